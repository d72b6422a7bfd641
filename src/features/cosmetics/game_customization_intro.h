#pragma once

#include <string>

#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

// The dialogs that introduce the looks and hand out the free intro items: one for a player who has
// none of them, one per missing item for a player who has some.
namespace Tarnix::Game::GameCustomization {

/// On a state of a screen's graph: offers the introduction each time the state is entered.
class GameCustomizationIntroStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

/// The introduction to the looks. Closing it gives the player every intro item.
/// Its `_dialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class GameCustomizationIntroViewController final : public UI::DialogController {
 public:
  static constexpr char kPrefabName[] = "game_customization_intro_dialog";

  GameCustomizationIntroViewController() : DialogController(kPrefabName) {}

  /// Refused while one is showing or waiting.
  static void Present(const Ref<GameCustomizationIntroViewController>& controller,
                      UI::ViewPresentation type);

 private:
  void OnViewCreated(UI::Dialog&) override {}
  void OnDismissed() override;
};

class IGameCustomizationIndividualIntroRewardViewDataSource : public virtual Object {
 public:
  virtual std::string DescriptionText() const = 0;
};

class IGameCustomizationIndividualIntroRewardViewDelegate : public virtual Object {
 public:
  virtual void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) = 0;
};

struct GameCustomizationIndividualIntroRewardViewConfig {
  Ref<IGameCustomizationIndividualIntroRewardViewDataSource> DataSource;
  Ref<IGameCustomizationIndividualIntroRewardViewDelegate> Delegate;
};

class GameCustomizationIndividualIntroRewardView final
    : public Behaviour,
      public UI::IConfigurable<GameCustomizationIndividualIntroRewardViewConfig> {
 public:
  static void Describe(Fields<GameCustomizationIndividualIntroRewardView>& fields);

  void Configure(const GameCustomizationIndividualIntroRewardViewConfig& config) override;

 private:
  Ref<UI::FontController> _descriptionText;
  Ref<Game::RewardItemViewList> _rewardItemViewList;
};

/// One intro item that the player still lacks, shown as a reward; closing the dialog gives it. Its
/// dialog is reused from one item to the next, and each takes it with its own words and reward: the
/// items come one after another, so one kept dialog serves them all rather than a copy each.
/// Its `_dialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class GameCustomizationIndividualIntroRewardViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IGameCustomizationIndividualIntroRewardViewDataSource,
      public IGameCustomizationIndividualIntroRewardViewDelegate {
 public:
  static constexpr char kPrefabName[] = "game_customization_individual_intro_reward_dialog";
  static constexpr char kDescriptionKeyFormat[] =
      "GAME_CUSTOMIZATION:CATEGORY:{0}:INTRO_REWARD_DESCRIPTION_TEXT";

  explicit GameCustomizationIndividualIntroRewardViewController(int gameCustomizationId)
      : DialogPresenter(kPrefabName), _gameCustomizationId(gameCustomizationId) {}

  /// Refused while one for the same item is showing or waiting.
  static void Present(const Ref<GameCustomizationIndividualIntroRewardViewController>& controller,
                      UI::ViewPresentation type);

  int GameCustomizationId() const { return _gameCustomizationId; }
  std::string DescriptionText() const override;
  void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  int _gameCustomizationId;
};

}  // namespace Tarnix::Game::GameCustomization
