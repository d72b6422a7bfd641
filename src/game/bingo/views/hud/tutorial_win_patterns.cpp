#include "game/bingo/views/hud/tutorial_win_patterns.h"

#include <algorithm>

#include "base/log.h"
#include "engine/authoring/fields.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {
namespace {

/// The room of the round under way or, before one is dealt (the room's introduction plays this
/// tutorial as the player comes in), the room being visited; none outside a room.
Ref<IRoom> CurrentRoom() {
  const auto application = ApplicationControllerLocator::Get();
  const auto roomController = application ? application->GetBingoRoomController() : nullptr;
  const auto game = roomController ? roomController->BingoGame() : nullptr;
  if (const auto room = game ? game->Room() : nullptr; IRoomExtensions::IsValid(room)) return room;
  const auto visit = As<IBingoRoomStateDataSource>(roomController);
  const auto room = visit ? visit->Room() : nullptr;
  return IRoomExtensions::IsValid(room) ? room : nullptr;
}

}  // namespace

void TutorialWinPatternsView::Describe(Fields<TutorialWinPatternsView>& fields) {
  fields.Required("winPatternsContainer", &TutorialWinPatternsView::_winPatternsContainer);
  fields.Method("OnContinueButtonPressed", &TutorialWinPatternsView::OnContinueButtonPressed);
}
REGISTER_TYPE(TutorialWinPatternsView);

void TutorialWinPatternsView::OnWake() {
  _viewEvents = Owner().GetComponent<UI::ViewShowHideHelper>()->Subscribe(this);
}

void TutorialWinPatternsView::OnDestroy() {
  _viewEvents.Reset();
}

void TutorialWinPatternsView::OnViewShowBegin(SceneObject&) {
  if (_viewDelegate) _viewDelegate->PresentWinPatterns(_winPatternsContainer);
}

void TutorialWinPatternsView::OnContinueButtonPressed() {
  if (_viewDelegate) _viewDelegate->OnContinueButtonPressed();
}

TutorialWinPatternsViewController::TutorialWinPatternsViewController(Delegate<void()> viewDismissed,
                                                                     Delegate<void()> viewShown)
    : DialogController(kPrefabName, false),
      _viewDismissed(viewDismissed ? std::move(viewDismissed) : Closure([] {})),
      _viewShown(viewShown ? std::move(viewShown) : Closure([] {})) {}

void TutorialWinPatternsViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<TutorialWinPatternsView>();
  // Without its patterns it has no Continue, and the step that shows it would wait for good.
  if (!CameWith(view)) return;
  view->SetViewDelegate(this);
}

void TutorialWinPatternsViewController::PresentWinPatterns(const Ref<SceneObject>& container) {
  _winPatternsContainerName = container ? container->Name() : std::string();
  if (_winPatternCycleVC) _winPatternCycleVC->Dismiss();
  _winPatternCycleVC = New<WinPatternCycleViewController>(this);
  _winPatternCycleVC->Configure({.IsAnimated = false});
  _winPatternCycleVC->Present();
}

void TutorialWinPatternsViewController::OnViewShowBegin(SceneObject&) {
  _viewShown();
}

void TutorialWinPatternsViewController::OnDismissed() {
  if (const auto panel = std::exchange(_winPatternCycleVC, nullptr)) panel->Dismiss();
  // One taken away before it showed was taken by the tutorial step that asked for it, which has
  // ended and waits for nothing: told, it would end again. Every other ending is told.
  if (HowItEnded() != Ending::Abandoned) _viewDismissed();
}

std::vector<int> TutorialWinPatternsViewController::TileIndicesForWinPatternId(
    int winPatternId) const {
  return WinPatternList::Instance()
      ->LoadById(winPatternId, WinPatternType::StandardBingo)
      .TileIndices();
}

std::vector<int> TutorialWinPatternsViewController::WinPatternForGroup(int groupIndex) const {
  const Ref<IRoom> room = CurrentRoom();
  return room ? room->WinPatternForGroup(groupIndex) : std::vector<int>();
}

int TutorialWinPatternsViewController::WinPatternGroupCount() const {
  // As many grids as the collection has pattern groups, but never more than the room has.
  const Ref<IRoom> room = CurrentRoom();
  if (!room) return 0;
  const int collectionGroups =
      static_cast<int>(WinPatternList::Instance()->GroupedCollectionWinPatterns().size());
  return std::min(collectionGroups, room->WinPatternGroupCount());
}

}  // namespace Tarnix::Game::Bingo
