#pragma once

#include <array>
#include <string>

#include "client/config/app_config.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Core {

/// Who the player is to customer support, and a button that opens the support tool on them.
class DebugCsToolsView final : public Behaviour {
 public:
  static constexpr char kCsToolPath[] = "/cs/cs_tool.php?userId={0}";
  /// Filled with the game server's name; where the production tool is deployed.
  static constexpr char kProdCsHostFormat[] = "cs-{0}.glimmerhall.games";

  static void Describe(Fields<DebugCsToolsView>& fields);

  /// The tool's address for that user. The id is escaped, so that it stays one value of the query.
  static std::string CsToolUrl(const std::string& protocol, const std::string& host,
                               const std::string& userId);

  void OnCsToolButtonPressed();
  void OnWake() override;

 private:
  Ref<UI::FontController> _userIdText;
  Ref<UI::FontController> _environmentText;
  Ref<UI::FontController> _gameServerNameText;
};

/// Chooses the server environment of the build's configuration. Only a debug build switches.
class DebugEnvironmentSwitcher final : public Behaviour {
 public:
  using BuildEnvironment = Initialization::BuildEnvironment;
  static constexpr std::array kAllBuildEnvironments{
      BuildEnvironment::LOCAL,     BuildEnvironment::DEV_QA,     BuildEnvironment::WORKING_QA,
      BuildEnvironment::STABLE_QA, BuildEnvironment::STAGING_QA, BuildEnvironment::EXTERNAL_QA,
      BuildEnvironment::PROD};

  static void Describe(Fields<DebugEnvironmentSwitcher>& fields);

  void HandleApplyPressed();
  BuildEnvironment GetSelected() const;

  void OnWake() override;
  void OnEnable() override;

 private:
  Ref<Dropdown> _environmentDropdown;
};

/// The state of the dialog queue, and a button that clears it and lets it present again.
class DebugViewPresentationView final : public Behaviour {
 public:
  static void Describe(Fields<DebugViewPresentationView>& fields);

  void HandleClearPressed();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<TextGraphic> _viewPresentationLayers;
};

}  // namespace Tarnix::Core
