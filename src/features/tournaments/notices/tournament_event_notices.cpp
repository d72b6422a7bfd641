/*
 * Connects the limited-time event manager to the tournament notices, so that it can open them
 * through registered callbacks. At start-up one presenter is registered for each of the two
 * tournament event types, along with an opener for the super tournament's hub. When called, a
 * presenter picks the dialog for the notice type, builds its data source and delegate, and passes
 * them to Queue. Its result tells the caller whether there was a dialog to present.
 */
#include <utility>

#include "client/context/feature_installer.h"
#include "features/events/manager/bingo_limited_time_event_manager.h"
#include "features/tournaments/flash/flash_tournament_event_dialogs.h"
#include "features/tournaments/notices/flash_tournament_event_dialog_data.h"
#include "features/tournaments/super/super_tournament_manager.h"

namespace Tarnix::Game {
namespace {

using BingoEvents::ILimitedTimeEvent;
using BingoEvents::LimitedTimeEventNoticeType;
using enum LimitedTimeEventNoticeType;

/// Queues a notice's dialog, made with its data source and delegate.
template <class Controller, class DataSource, class Delegate>
bool Queue(Ref<DataSource> dataSource, Ref<Delegate> delegate, int eventId,
           UI::ViewPresentation presentation) {
  // The caller names just the controller; the other two types follow from the arguments. Both
  // references are moved into the controller, so they must not be used after this line.
  Controller::Present(New<Controller>(std::move(dataSource), std::move(delegate), eventId),
                      presentation);
  return true;
}

/// The flash tournament's three notices; its other notices have no dialog.
bool PresentFlashTournamentNotice(const Ref<ILimitedTimeEvent>& e,
                                  LimitedTimeEventNoticeType noticeType,
                                  UI::ViewPresentation presentation) {
  using namespace Tournament;
  // The data sources get no bracket here: they ask the flash manager when they are read, so a
  // waiting dialog shows whatever bracket is current by then.
  switch (noticeType) {
    case EventNoticeTypeIntro:
      return Queue<FlashTournamentIntroViewController>(New<FlashTournamentIntroViewDataSource>(),
                                                       New<FlashTournamentIntroViewDelegate>(e),
                                                       e->EventId(), presentation);
    case EventNoticeTypeAlmostExpired:
      return Queue<FlashTournamentAlmostExpiredViewController>(
          New<FlashTournamentAlmostExpiredViewDataSource>(),
          New<FlashTournamentAlmostExpiredViewDelegate>(e), e->EventId(), presentation);
    case EventNoticeTypeExpired:
      return Queue<FlashTournamentExpiredViewController>(
          New<FlashTournamentExpiredViewDataSource>(), New<FlashTournamentExpiredViewDelegate>(e),
          e->EventId(), presentation);
    // False reports that nothing was presented for this notice type.
    default:
      return false;
  }
}

/// The same dialogs for the super tournament's current bracket, while it has an event.
bool PresentSuperTournamentNotice(const Ref<ILimitedTimeEvent>& e,
                                  LimitedTimeEventNoticeType noticeType,
                                  UI::ViewPresentation presentation) {
  using namespace Tournament;
  const auto super = SuperTournamentManager::Instance();
  // Event ids start at 1, so an id of 0 counts as no event and nothing is presented.
  if (super->EventId() < 1) return false;
  // Read once and given to both the data source and the delegate, so the two agree on the bracket
  // even if the manager moves on to another while the dialog is waiting.
  const int bracket = super->BracketId();
  switch (noticeType) {
    case EventNoticeTypeIntro:
      // The controllers are the flash tournament's own; the data source and delegate passed in are
      // what make the dialog a super tournament's.
      return Queue<FlashTournamentIntroViewController>(
          New<SuperTournamentIntroViewDataSource>(bracket),
          New<SuperTournamentIntroViewDelegate>(e, bracket), e->EventId(), presentation);
    case EventNoticeTypeAlmostExpired:
      return Queue<FlashTournamentAlmostExpiredViewController>(
          New<SuperTournamentAlmostExpiredViewDataSource>(bracket),
          New<SuperTournamentAlmostExpiredViewDelegate>(e, bracket), e->EventId(), presentation);
    case EventNoticeTypeExpired:
      return Queue<FlashTournamentExpiredViewController>(
          New<SuperTournamentExpiredViewDataSource>(bracket),
          New<SuperTournamentExpiredViewDelegate>(e, bracket), e->EventId(), presentation);
    default:
      return false;
  }
}

/// Lets the event manager open the flash and super tournaments' event notices and the super
/// tournament's hub, which live with the tournaments.
void StartTournamentEventNotices(Core::FeatureInstall&) {
  using BingoEvents::BingoLimitedTimeEventManager;
  using BingoEvents::EventTaskType;
  // The task type has to match its presenter, as both functions have the same signature and a
  // mix-up would compile.
  BingoLimitedTimeEventManager::SetTournamentNoticePresenter(
      EventTaskType::FlashTournament, Closure(&PresentFlashTournamentNotice));
  BingoLimitedTimeEventManager::SetTournamentNoticePresenter(
      EventTaskType::SuperTournament, Closure(&PresentSuperTournamentNotice));
  // Any bracket, and nobody waits for it to close.
  BingoLimitedTimeEventManager::SetSuperTournamentHubOpener(Closure(
      [] { Tournament::SuperTournamentManager::Instance()->PresentHubDialog(-1, nullptr); }));
}
// Nothing else in this file refers to the start function, so without this object the callbacks
// would not be registered.
const Core::FeatureInstaller kTournamentEventNotices{Core::FeatureStage::Started, 610,
                                                     &StartTournamentEventNotices};

}  // namespace
}  // namespace Tarnix::Game
