#pragma once

#include <string>

#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "core/lifecycle/disposable.h"
#include "game_data/events/round_events.h"
#include "game_data/events/schedule_events.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game {
class IRoom;
}  // namespace Tarnix::Game

// The dialog that tells the player a bracket has ended and a new one has begun.
namespace Tarnix::Game::Tournament {

class ITournamentRoomData;

class IFlashTournamentBracketExpiredViewDataSource : public virtual Object {
 public:
  virtual std::string Body() const = 0;
};

class IFlashTournamentBracketExpiredViewDelegate : public virtual Object {
 public:
  virtual void HandlePlayNowPressed() = 0;
  virtual void HandleCloseButtonPressed() = 0;
};

struct FlashTournamentBracketExpiredViewConfig {
  Ref<IFlashTournamentBracketExpiredViewDataSource> dataSource;
  Ref<IFlashTournamentBracketExpiredViewDelegate> viewDelegate;
};

/// The flash manager's current bracket after the one that ended.
class FlashTournamentBracketExpiredViewDataSource final
    : public IFlashTournamentBracketExpiredViewDataSource {
 public:
  std::string Body() const override;
};

/// The super bracket `BracketId` after the one that ended.
class SuperTournamentBracketExpiredViewDataSource final
    : public IFlashTournamentBracketExpiredViewDataSource {
 public:
  explicit SuperTournamentBracketExpiredViewDataSource(int bracketId) : _bracketId(bracketId) {}
  int BracketId() const { return _bracketId; }
  void SetBracketId(int bracketId) { _bracketId = bracketId; }
  std::string Body() const override;

 private:
  int _bracketId;
};

/// Play Now goes into the flash tournament's room.
class FlashTournamentBracketExpiredViewDelegate final
    : public IFlashTournamentBracketExpiredViewDelegate {
 public:
  Ref<ITournamentRoomData> TournamentData() const;
  void HandlePlayNowPressed() override;
  void HandleCloseButtonPressed() override {}
};

/// Play Now, on the world map, goes to the furthest room's lobby, where ordinary rounds score.
class SuperTournamentBracketExpiredViewDelegate final
    : public IFlashTournamentBracketExpiredViewDelegate {
 public:
  void HandlePlayNowPressed() override;
  void HandleCloseButtonPressed() override {}
};

class FlashTournamentBracketExpiredView;

/// The bracket-over dialog, made afresh each time; one at a time in the queue.
class FlashTournamentBracketExpiredViewController final
    : public UI::DialogController,
      public IFlashTournamentBracketExpiredViewDelegate {
 public:
  FlashTournamentBracketExpiredViewController(
      Ref<IFlashTournamentBracketExpiredViewDataSource> dataSource,
      Ref<IFlashTournamentBracketExpiredViewDelegate> viewDelegate);

  /// Refused while another waits or shows.
  static void Present(const Ref<FlashTournamentBracketExpiredViewController>& controller,
                      UI::ViewPresentation mode);

  /// The dialog closes first, then the delegate acts.
  void HandlePlayNowPressed() override;
  void HandleCloseButtonPressed() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;

  Ref<IFlashTournamentBracketExpiredViewDataSource> _viewDataSource;
  Ref<IFlashTournamentBracketExpiredViewDelegate> _viewDelegate;
};

class FlashTournamentBracketExpiredView final
    : public Behaviour,
      public UI::IConfigurable<FlashTournamentBracketExpiredViewConfig> {
 public:
  static void Describe(Fields<FlashTournamentBracketExpiredView>& fields);
  void Configure(const FlashTournamentBracketExpiredViewConfig& config) override;

 private:
  void OnPlayNowPressed();
  void OnClosePressed();

  Ref<UI::FontController> _bodyText;
  Ref<IFlashTournamentBracketExpiredViewDelegate> _viewDelegate;
};

/// Hears that a new bracket became the player's and queues the bracket-over dialog, of the super
/// kind while a super tournament runs, else of the flash kind. One lives from the models'
/// registration on.
/// A bracket that ends while the player plays rounds in a room is told of once they leave it: not
/// over the cards, nor over the card picker of the next round, whose start it would hold up.
class FlashTournamentBracketExpiredController final
    : public Events::IEventListener<Events::TournamentChangedEvent>,
      public Events::IEventListener<Events::BingoGameBeginEvent>,
      public Core::IDisposable {
 public:
  static Ref<FlashTournamentBracketExpiredController> Create();

  void OnEventReceived(const Events::TournamentChangedEvent& event) override;
  void OnEventReceived(const Events::BingoGameBeginEvent& event) override;
  void AttachToEvents() override;
  void Dispose() override {
    _listening.Reset();
    _held = nullptr;
  }

 private:
  void HandleRoomExit(const Ref<IRoom>& room);
  /// Shows the dialog held back during the round, if there is one.
  void PresentHeld();
  /// Drops the dialog held back, as a switch of account begins.
  void ForgetHeld();

  /// From a round's start until the player leaves its room.
  bool _playing = false;
  Ref<FlashTournamentBracketExpiredViewController> _held;
  /// The account that the held news is for: another signed in meanwhile hears none of it.
  int _heldFor = 0;
  Subscription _listening;  // from its making until it is disposed of
};

}  // namespace Tarnix::Game::Tournament
