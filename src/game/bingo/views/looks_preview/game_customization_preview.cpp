/*
 * Shows a sample bingo card and a train of balls in the player's chosen looks, inside a dialog of
 * its own. When the dialog starts to show, its view has the dialog's controller make a preview
 * controller, which picks a room, deals made-up numbers, daubs and balls, and hands itself to the
 * preview view. That view then pulls picture names, numbers and daubs from it tile by tile. A
 * timer or a step to another room deals afresh and redraws card and balls. Dispose ends the timer
 * and lets the data go, when the dialog is dismissed or shows again.
 */
#include "game/bingo/views/looks_preview/game_customization_preview.h"

#include <algorithm>
#include <unordered_map>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/random.h"
#include "engine/ui/image.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/selection/game_customization_selection_dialog.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/application_controller_locator.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using Bingo::BallViewController;

// It ends with its controller too, should that go without its dispose.
Routine RegenerateEvery(float delay, Delegate<void()> refresh) {
  // Waits before the first refresh, because the controller's constructor has already dealt a card.
  while (refresh.IsCallable()) {
    co_await WaitSeconds(delay);
    refresh();
  }
}

template <class T>
Ref<T> SelectedForRoom(CategoryType category, const Ref<IRoom>& room) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  if (!manager) {
    return DefaultGameCustomizationFactory::GetDefaultGameCustomization<T>(
        static_cast<int>(category));
  }
  return SelectedGameCustomizationForRoom<T>(*manager, category, room);
}

bool IsInRoom() {
  return ApplicationControllerLocator::Get()->IsInRoom();
}

// The looks' dialog opens the preview through the opener that this registers.
const bool kOpenerRegistered = [] {
  // Runs with the static initialisers, whose order across source files C++ leaves open, so it does
  // no more than register. The dialog's controller is made when the opener is called.
  GameCustomizationPreviewOpener::Register([] {
    GameCustomizationPreviewDialogViewController::Present(
        New<GameCustomizationPreviewDialogViewController>(), UI::ViewPresentation::Immediate);
  });
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// The preview's view

void GameCustomizationPreviewView::Describe(Fields<GameCustomizationPreviewView>& fields) {
  fields.Required("ballContainer", &GameCustomizationPreviewView::_ballContainer);
  fields.Required("cardImage", &GameCustomizationPreviewView::_cardImage);
  fields.Required("daubImages", &GameCustomizationPreviewView::_daubImages);
  fields.Required("undaubedText", &GameCustomizationPreviewView::_undaubedText);
  fields.Required("daubedText", &GameCustomizationPreviewView::_daubedText);
  fields.Required("viewShowHideHelper", &GameCustomizationPreviewView::_viewShowHideHelper);
  fields.Optional("navigationButtons", &GameCustomizationPreviewView::_navigationButtons);
  fields.Optional("shouldAnimate", &GameCustomizationPreviewView::_shouldAnimate);
  fields.Optional("animationDelay", &GameCustomizationPreviewView::_animationDelay);
  fields.Method("GoToPreviousRoomPressed", &GameCustomizationPreviewView::GoToPreviousRoomPressed);
  fields.Method("GoToNextRoomPressed", &GameCustomizationPreviewView::GoToNextRoomPressed);
}
REGISTER_TYPE(GameCustomizationPreviewView);

void GameCustomizationPreviewView::OnWake() {
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void GameCustomizationPreviewView::OnDestroy() {
  StopSpriteLoads();
}

void GameCustomizationPreviewView::Configure(const GameCustomizationPreviewViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  if (_delegate) _delegate->PresentBallTrainViews(_ballContainer);
  const bool arrows = _dataSource && _dataSource->ShouldShowNavigationButtons();
  for (const auto& button : _navigationButtons) button->SetActive(arrows);
  Refresh();
}

void GameCustomizationPreviewView::OnViewDismiss(SceneObject&) {
  StopSpriteLoads();
  // With these gone, a late Refresh returns early and the room buttons do nothing.
  _dataSource = nullptr;
  _delegate = nullptr;
}

void GameCustomizationPreviewView::StopSpriteLoads() {
  for (const auto& helper : std::exchange(_helpers, {})) {
    if (helper) helper->Stop();
  }
}

void GameCustomizationPreviewView::Load(const Ref<Image>& image, const std::string& spriteName) {
  // The view is kept: an empty name shows the template's picture, the room's own card, say, when
  // the look names none.
  _helpers.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      image, spriteName, nullptr, true, true));
}

void GameCustomizationPreviewView::Refresh() {
  // Loads for the last card end first, or a slow one could put its picture over the new look.
  StopSpriteLoads();
  if (!_dataSource) return;
  Load(_cardImage, _dataSource->CardImageName());
  for (int index = 0; index < Count(_daubImages); ++index) {
    const bool daubed = _dataSource->IsDaubed(index);
    const std::string number = _dataSource->CardNumber(index);
    _daubImages[index]->Owner().SetActive(daubed);
    if (daubed) Load(_daubImages[index], _dataSource->DaubImageName(index));
    // A tile has its two texts at the same place in the two lists, and just the one that fits its
    // state is active. A tile past the end of a list goes without that text.
    if (IsIndexOf(_daubedText, index)) {
      _daubedText[index]->Owner().SetActive(daubed);
      if (daubed) _daubedText[index]->SetText(number);
    }
    if (IsIndexOf(_undaubedText, index)) {
      _undaubedText[index]->Owner().SetActive(!daubed);
      if (!daubed) _undaubedText[index]->SetText(number);
    }
  }
}

void GameCustomizationPreviewView::GoToPreviousRoomPressed() {
  // The delegate is tested first, so a press without one does not use up the step. Both buttons
  // share _roomSteps, so a press of one counts against the other.
  if (_delegate && _roomSteps.First()) _delegate->GoToPreviousRoom();
}

void GameCustomizationPreviewView::GoToNextRoomPressed() {
  if (_delegate && _roomSteps.First()) _delegate->GoToNextRoom();
}

// ---------------------------------------------------------------------------------------------
// The preview's controller

GameCustomizationPreviewViewController::GameCustomizationPreviewViewController(
    Ref<GameCustomizationPreviewView> view)
    : _view(std::move(view)) {
  // In a room the preview keeps to that room and _roomList stays empty, which makes
  // GoToRoomWithOffset do nothing.
  if (IsInRoom()) {
    _room = RoomList::Instance()->LoadById(ApplicationControllerLocator::Get()->GetCurrentRoomId());
  } else {
    _roomList = RoomList::Instance()->GetUnlockedRooms();
    // Before the server's constants have come, the first world stands in: the one that the server
    // itself takes when it names none.
    const int world = AppConstants::IsAvailable() ? AppConstants::Instance()->DefaultWorldId() : 1;
    _room = RoomList::Instance()->GetFurthestUnlockedRoomInWorld(world);
  }
  // A world with no room open yet, or one that the server names without rooms, has none to show:
  // the preview then deals no card.
  if (!_room) _room = NullRoom::Instance();
  // Dealt before the view is configured, as Configure at once builds the ball train and reads the
  // card.
  GenerateFakeData();
  if (!_view) return;
  _view->Configure({.viewDataSource = this, .viewDelegate = this});
  const float delay = _view->AnimationDelay();
  // A delay of nearly zero starts no timer: it would deal a new card without a pause.
  if (_view->ShouldAnimate() && delay > 0 && delay > 1e-5f) {
    _refreshCoroutineHelper = Core::CoroutineHelper::StartCoroutine(
        RegenerateEvery(delay, BindWeak(this, &GameCustomizationPreviewViewController::Refresh)));
  }
}

void GameCustomizationPreviewViewController::Refresh() {
  GenerateFakeData();
  if (_view) _view->Refresh();
  if (_ballViewControllerCollection) _ballViewControllerCollection->Refresh();
}

void GameCustomizationPreviewViewController::Dispose() {
  // The timer stops first: a refresh deals from _room, which is cleared below.
  if (const auto routine = std::exchange(_refreshCoroutineHelper, nullptr)) routine->Stop();
  _standardWinPatterns.reset();
  if (const auto balls = std::exchange(_ballViewControllerCollection, nullptr)) balls->Dispose();
  _room = nullptr;
  _roomList.clear();
  _view = nullptr;
  _ballTrainContainer = nullptr;
  _ballData.clear();
  _daubedTiles.clear();
}

const std::vector<Bingo::WinPattern>&
GameCustomizationPreviewViewController::StandardWinPatterns() {
  // Fetched once and kept until Dispose, as each deal for a room that names no pattern comes here.
  // The reference returned is good only until then.
  if (!_standardWinPatterns) {
    _standardWinPatterns = Bingo::WinPatternList::Instance()
                               ->GetMapForWinPatternType(Bingo::WinPatternType::StandardBingo)
                               .WinPatterns();
  }
  return *_standardWinPatterns;
}

void GameCustomizationPreviewViewController::GenerateFakeData() {
  // Cleared before the early return, so a room without a usable card leaves no numbers, daubs or
  // balls of the last one.
  _cardNumbers.clear();
  _daubedTiles.clear();
  _ballData.clear();
  const Ref<Bingo::GameType> gameType = IRoomExtensions::GetGameType(_room);
  const int width = gameType ? gameType->CardWidth() : 0;
  const int height = gameType ? gameType->CardHeight() : 0;
  // A grid of more tiles than a pattern can name is no card to show; the server's sizes alone
  // would otherwise set how long the deal below runs.
  if (width <= 0 || height <= 0 || int64_t{width} * height > Bingo::kMostMaskedTiles) return;
  // With 75 balls and a width of 5, each column has 15 numbers. Fewer balls than the width give 0,
  // and then no numbers are dealt.
  const int perColumn = std::max(gameType->BallCount() / width, 0);

  // Each column's numbers come from its own range, with no repeats: a shuffle of the range that
  // stops after the column's tiles, keeping only the places it moved, so that the work is the
  // card's and not the range's, whose size the server's ball count sets.
  for (int column = 0; column < height; ++column) {
    // Column 2 of that card starts at 2 * 15 + 1 = 31 and runs to 45. Worked in 64 bits, since a
    // large ball count could overflow an int.
    const int64_t first = int64_t{column} * perColumn + 1;
    std::unordered_map<int, int> moved;  // a place of the range and the offset that stands there
    const auto at = [&](int place) {
      const auto found = moved.find(place);
      return found == moved.end() ? place : found->second;
    };
    for (int draw = 0; draw < width && draw < perColumn; ++draw) {
      // Say draw 0 picks place 7: offset 7 comes out, and place 7 now holds 0. If draw 1 picks 7
      // as well, it gets offset 0, and place 7 then holds 1. In column 0 that deals 8, then 1,
      // with no repeat.
      const int pick = Random::Range(draw, perColumn);
      const int offset = at(pick);
      moved[pick] = at(draw);
      _cardNumbers.push_back(SaturateToInt(first + offset));
    }
  }

  int winPatternId = 0;
  if (const auto& ids = _room->WinPatternIds(); !ids.empty())
    winPatternId = ids[Random::Range(0, Count(ids))];
  // Id 0 counts as no pattern, whether the room names none or the draw hit a 0; a standard one is
  // drawn instead.
  if (winPatternId == 0) {
    const auto& standard = StandardWinPatterns();
    if (!standard.empty())
      winPatternId = standard[Random::Range(0, Count(standard))].WinPatternId();
  }
  const Bingo::WinPattern pattern = Bingo::WinPatternList::Instance()->LoadById(
      winPatternId, Bingo::WinPatternType::StandardBingo);
  _daubedTiles = pattern.TileIndices();

  // Ball 0 is the last column's, so that the train reads from the first column at its front.
  const auto ballSkin = SelectedForRoom<IBallGameCustomization>(CategoryType::Ball, _room);
  for (int column = kBallCount - 1; column >= 0; --column) {
    // Looks for a daubed tile in this column, so that the ball carries a number the card shows as
    // hit. On a card 5 wide, tile 13 is in column 13 / 5 = 2.
    const auto inColumn = std::ranges::find_if(_daubedTiles, [&](int tile) {
      return tile / width == column && IsIndexOf(_cardNumbers, tile);
    });
    // With no such tile, a random number of the column's range does: 31 to 45 for column 2 of the
    // 75-ball card. The floor of 1 keeps the random range from being empty.
    const int number = inColumn != _daubedTiles.end()
                           ? _cardNumbers[*inColumn]
                           : SaturateToInt(int64_t{column} * perColumn + 1 +
                                           Random::Range(0, std::max(perColumn, 1)));
    _ballData.push_back(New<Bingo::Ball>(number, column, gameType, ballSkin));
  }
}

bool GameCustomizationPreviewViewController::IsFreeTile(int index) const {
  const Ref<Bingo::GameType> gameType = IRoomExtensions::GetGameType(_room);
  if (!gameType) return false;
  const int width = gameType->CardWidth();
  const int height = gameType->CardHeight();
  // An even number of tiles has no middle one, so such a card has no free tile.
  if (width <= 0 || height <= 0 || (int64_t{width} * height) % 2 == 0) return false;
  // On a 5 by 5 card this holds for tile 12 alone: 12 / 5 = 2 and 12 % 5 = 2.
  return index / height == width / 2 && index % height == height / 2;
}

bool GameCustomizationPreviewViewController::ShouldShowNavigationButtons() const {
  // The arrows need a card look that follows the room. Inside a room they stay hidden, as the
  // empty _roomList would leave them nothing to step through.
  return SelectedForRoom<ICardGameCustomization>(CategoryType::Card, _room)->UseRoomCard() &&
         !IsInRoom();
}

std::string GameCustomizationPreviewViewController::CardImageName() const {
  return SelectedForRoom<ICardGameCustomization>(CategoryType::Card, _room)->GetImageName(_room);
}

std::string GameCustomizationPreviewViewController::CardNumber(int index) const {
  // The free tile carries no number. Tiles that got none, on a larger template or an undealt card,
  // read 0.
  if (IsFreeTile(index)) return {};
  return IsIndexOf(_cardNumbers, index) ? std::to_string(_cardNumbers[index]) : "0";
}

std::string GameCustomizationPreviewViewController::DaubImageName(int index) const {
  const auto daub = SelectedForRoom<IDaubGameCustomization>(CategoryType::Daub, _room);
  return IsFreeTile(index) ? daub->ForceDaubImage() : daub->Image();
}

bool GameCustomizationPreviewViewController::IsDaubed(int index) const {
  // The free tile counts as daubed even when the pattern leaves it out.
  return IsFreeTile(index) || std::ranges::find(_daubedTiles, index) != _daubedTiles.end();
}

void GameCustomizationPreviewViewController::GoToRoomWithOffset(int offset) {
  if (_roomList.empty() || !_room) return;
  _room = IRoomListExtensions::GetRoomWithIndexOffset(_roomList, _room->RoomId(), offset);
  // A new deal and not just a redraw: game type, patterns and looks all depend on the room.
  Refresh();
}

void GameCustomizationPreviewViewController::GoToPreviousRoom() {
  GoToRoomWithOffset(-1);
}

void GameCustomizationPreviewViewController::GoToNextRoom() {
  GoToRoomWithOffset(1);
}

void GameCustomizationPreviewViewController::PresentBallTrainViews(
    const Ref<SceneObject>& container) {
  // Kept before the collection refreshes, because MakeViewController hands it to each new ball's
  // controller.
  _ballTrainContainer = container;
  _ballViewControllerCollection = New<UI::ViewControllerCollection<BallViewController>>(
      Weak<UI::IViewControllerCollectionDelegate<BallViewController>>(this));
  _ballViewControllerCollection->Refresh();
}

Ref<BallViewController> GameCustomizationPreviewViewController::MakeViewController(int index) {
  const auto controller = New<BallViewController>(_ballTrainContainer);
  ConfigureViewController(*controller, index);
  return controller;
}

void GameCustomizationPreviewViewController::ConfigureViewController(
    BallViewController& viewController, int index) {
  // A place with no ball dealt gets a null source, as after a deal that gave no card.
  viewController.ConfigureView(
      {.customBallViewDataSource = IsIndexOf(_ballData, index) ? _ballData[index] : nullptr,
       .animationParameterName = "DefaultBall"},
      true);
}

// ---------------------------------------------------------------------------------------------
// The dialog

void GameCustomizationPreviewDialogView::Describe(
    Fields<GameCustomizationPreviewDialogView>& fields) {
  fields.Required("previewView", &GameCustomizationPreviewDialogView::_previewView);
  fields.Required("viewShowHideHelper", &GameCustomizationPreviewDialogView::_viewShowHideHelper);
  fields.Method("OnCloseButtonPressed", &GameCustomizationPreviewDialogView::OnCloseButtonPressed);
}
REGISTER_TYPE(GameCustomizationPreviewDialogView);

void GameCustomizationPreviewDialogView::OnWake() {
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void GameCustomizationPreviewDialogView::OnDestroy() {}

void GameCustomizationPreviewDialogView::OnViewShowBegin(SceneObject&) {
  if (_delegate) _delegate->PresentPreviewView(_previewView);
}

void GameCustomizationPreviewDialogView::OnCloseButtonPressed() {
  if (_delegate) _delegate->HandleCloseButtonPressed();
}

void GameCustomizationPreviewDialogViewController::Present(
    const Ref<GameCustomizationPreviewDialogViewController>& controller,
    UI::ViewPresentation type) {
  PresentUnique<GameCustomizationPreviewDialogViewController>(controller, type);
}

void GameCustomizationPreviewDialogViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<GameCustomizationPreviewDialogView>();
  if (!CameWith(_view)) return;
  // Must come before the dialog shows: while the view's _delegate is empty, its show event and
  // close button pass nothing on.
  _view->Configure(this);
}

void GameCustomizationPreviewDialogViewController::PresentPreviewView(
    const Ref<GameCustomizationPreviewView>& previewView) {
  // If the dialog shows again before it is dismissed, the earlier preview's timer and balls must
  // end before another takes the same view.
  if (_previewViewController) _previewViewController->Dispose();
  _previewViewController = New<GameCustomizationPreviewViewController>(previewView);
}

void GameCustomizationPreviewDialogViewController::OnDismissed() {
  if (const auto preview = std::exchange(_previewViewController, nullptr)) preview->Dispose();
  _view = nullptr;
}

}  // namespace Tarnix::Game::GameCustomization
