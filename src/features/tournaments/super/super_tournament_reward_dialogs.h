#pragma once

#include "features/tournaments/dialogs/tournament_reward_dialogs.h"

// What the super tournament brings to the flash and super prize table and collect dialog: the
// header that names a super bracket by its id, and collecting through the super manager.
namespace Tarnix::Game::Tournament {

/// The super tournament's table: the same, with the bracket of its own id in the header.
class SuperTournamentPayoutViewDataSource final : public FlashTournamentPayoutViewDataSource {
 public:
  using FlashTournamentPayoutViewDataSource::FlashTournamentPayoutViewDataSource;
  std::string HeaderText() const override;
};

class SuperTournamentPayoutViewDelegate final : public IFlashTournamentPayoutViewDelegate {
 public:
  void HandleCloseButtonPressed() override {}
  void HandleRankButtonPressed(int) override {}
  void MarkTournamentGrandPrizeAsSeen(TournamentId) override {}
};

/// Collects a super bracket's reward through the super tournaments' manager.
class SuperTournamentRewardViewDelegate final : public IFlashTournamentRewardViewDelegate {
 public:
  explicit SuperTournamentRewardViewDelegate(int bracketId) : _bracketId(bracketId) {}
  void CollectRewards() override;

 private:
  int _bracketId = 0;
};

}  // namespace Tarnix::Game::Tournament
