#pragma once

#include <string>
#include <vector>

#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// Tells the player once what the bet modes are: a row for each, with its name, what it does and
// its multiplier. The bet-modes manager decides when; the dialog counts as seen once it has
// finished showing.
namespace Tarnix::Game::BetModes {

/// Asks the bet-modes manager for the intro whenever its state is entered.
class BetModesIntroStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

struct BetModesIntroItemViewConfig {
  std::string nameText;
  std::string descriptionText;
  std::string multiplierText;
};

/// One row of the dialog.
class BetModesIntroItemView final : public Behaviour,
                                    public UI::IConfigurable<BetModesIntroItemViewConfig> {
 public:
  static void Describe(Fields<BetModesIntroItemView>& fields);

  void Configure(const BetModesIntroItemViewConfig& config) override;

 private:
  Ref<UI::FontController> _nameLabel;
  Ref<UI::FontController> _descriptionLabel;
  Ref<UI::FontController> _multiplierLabel;
};

class IBetModesIntroViewDelegate : public virtual Object {
 public:
  virtual void SetUpItemViews(const std::vector<Ref<BetModesIntroItemView>>& itemViews) = 0;
};

struct BetModesIntroViewConfig {
  Ref<IBetModesIntroViewDelegate> viewDelegate;
};

/// The dialog's rows; how many there are is the template's choice.
class BetModesIntroView final : public Behaviour,
                                public UI::IConfigurable<BetModesIntroViewConfig> {
 public:
  static void Describe(Fields<BetModesIntroView>& fields);

  void Configure(const BetModesIntroViewConfig& config) override;

 private:
  std::vector<Ref<BetModesIntroItemView>> _itemViews;
};

class BetModesIntroViewController final : public UI::DialogController,
                                          public IBetModesIntroViewDelegate,
                                          public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kViewPrefabName[] = "bet_mode_intro_dialog";
  static constexpr char kMultiplierTextKey[] = "BETMODE:MOTD_DIALOG:MULTIPLIER_TEXT";

  BetModesIntroViewController() : DialogController(kViewPrefabName) {}

  /// Refused while another one waits or shows.
  static void Present(const Ref<BetModesIntroViewController>& controller,
                      UI::ViewPresentation type);

  void SetUpItemViews(const std::vector<Ref<BetModesIntroItemView>>& itemViews) override;
  void OnViewShowEnd(SceneObject& view) override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override { _introView = nullptr; }

  // The dialog while it exists is the presenter's.
  Ref<BetModesIntroView> _introView;
};

}  // namespace Tarnix::Game::BetModes
