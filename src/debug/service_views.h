#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix::UI {
class FontController;
}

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

}  // namespace Tarnix::Core
