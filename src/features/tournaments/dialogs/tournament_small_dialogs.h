#pragma once

#include <vector>

#include "features/economy/rewards/reward_item_view_list.h"
#include "game_data/currency/reward.h"
#include "game_data/tournaments/tournament_id.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/views/dialog.h"

// The hub's two small dialogs: coins the player lacks for a match, and a tournament's grand prize.
namespace Tarnix::Game::Tournament {

class ITournamentNeedMoreCoinsViewDelegate : public virtual Object {
 public:
  virtual void HandlePlayNow() = 0;
};

class TournamentNeedMoreCoinsView final : public Behaviour {
 public:
  static void Describe(Fields<TournamentNeedMoreCoinsView>& fields);
  void SetDelegate(Ref<ITournamentNeedMoreCoinsViewDelegate> viewDelegate) {
    _delegate = std::move(viewDelegate);
  }
  void OnPlayNowPressed();

 private:
  Ref<ITournamentNeedMoreCoinsViewDelegate> _delegate;
};

/// Its one button takes the player to the furthest room of the default world to earn coins.
class TournamentNeedMoreCoinsViewController final : public UI::DialogController,
                                                    public ITournamentNeedMoreCoinsViewDelegate {
 public:
  static constexpr char kPrefabName[] = "tournament_need_more_coins_dialog";

  TournamentNeedMoreCoinsViewController() : DialogController(kPrefabName) {}
  static void Present(const Ref<TournamentNeedMoreCoinsViewController>& controller,
                      UI::ViewPresentation type) {
    ViewPresenter::Present(controller, type);
  }
  void Dismiss() { ViewPresenter::Dismiss(); }
  void HandlePlayNow() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
};

/// A tournament's grand prize, once per tournament: dismissing it marks it as seen.
class TournamentGrandPrizeInfoViewController final : public UI::DialogController {
 public:
  static constexpr char kPrefabName[] = "tournament_grand_prize_dialog";
  TournamentGrandPrizeInfoViewController(const Rewards::RewardList& grandPrizeRewards,
                                         TournamentId tournamentId);
  /// The tournament whose grand prize it shows.
  struct GrandPrize {
    TournamentId tournamentId;
    bool operator==(const GrandPrize&) const = default;
  };
  /// Behind the dialogs that wait it is refused while this tournament's waits or shows: every hub
  /// that opens before it was seen offers it.
  static void Present(const Ref<TournamentGrandPrizeInfoViewController>& controller,
                      UI::ViewPresentation type) {
    if (type != UI::ViewPresentation::Background) return ViewPresenter::Present(controller, type);
    PresentAs<UI::UniqueValuePresentViewAction<GrandPrize>>(controller, type,
                                                            GrandPrize{controller->_tournamentId});
  }
  const std::vector<Game::RewardItemViewDataSource>& RewardRows() const { return _rewardRows; }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;

  std::vector<Game::RewardItemViewDataSource> _rewardRows;
  TournamentId _tournamentId;
};

}  // namespace Tarnix::Game::Tournament
