/*
 * Shows the world map as two elements, the lobby HUD and a background, and counts them into one
 * progress value. `ShowWorldMap` clears the count, then builds the HUD and the background in turn;
 * the background may have to wait in a routine for its template. Both report to
 * `HandleProgressCompleteEvent`, which raises the map's own progress events. Showing again or
 * disposing first drops the subscriptions and any running wait, so that an element on its way out
 * can't count for the next showing.
 */
#include "game/shell/world_map/world_map_controller.h"

#include <algorithm>
#include <limits>

#include "assets/manager/asset_manager.h"
#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/economy/slots/slots_hud_view.h"
#include "features/events/tray/limited_time_events_tray.h"
#include "game/bingo/hud/game_background.h"
#include "game/shell/hud/mystery_box_hud.h"
#include "game/shell/hud/world_map_view.h"
#include "game/shell/loading/bingo_factory_initializer.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/world.h"

namespace Tarnix::Game {

void WorldMapController::PreloadBackground(Delegate<void()> handlePreloadComplete) {
  // The routine calls the handler without a check, so an empty one is replaced by one that does
  // nothing.
  if (!handlePreloadComplete) handlePreloadComplete = Closure([] {});
  Core::CoroutineHelper::StartCoroutine(
      PreLoadWorldMapBackground(std::move(handlePreloadComplete)));
}

Routine WorldMapController::PreLoadWorldMapBackground(Delegate<void()> handlePreloadComplete) {
  const Ref<Core::AssetLoadRequest> request =
      Core::AssetManager::Load<Object>(kBackgroundImageName, true);
  while (true) {
    // Without a request there is nothing to wait for, so the caller is called back at once instead
    // of never.
    if (!request || request->IsFinished()) {
      handlePreloadComplete();
      co_return;
    }
    co_await NextFrame();
  }
}

bool WorldMapController::ShouldPlayWorldMapIntroTutorial(int level) const {
  return WorldManager::Instance()->HasMultipleWorldsUnlockedAtLevel(level);
}

Ref<IRoom> WorldMapController::Room() const {
  return NullRoom::Instance();
}

float WorldMapController::Progress() const {
  // With nothing to load the map counts as complete, which also avoids dividing by zero.
  if (_totalElementsToLoad == 0) return 1;
  return static_cast<float>(_elementsLoaded) / static_cast<float>(_totalElementsToLoad);
}

void WorldMapController::ShowWorldMap() {
  _elementsLoaded = 0;  // each showing counts its own
  // Entries are plain addresses. A new HUD could be given the address of an old one, and an entry
  // left here would keep it from being counted.
  _elementsDone.clear();
  ShowLobbyHUD();
  ShowWorldMapBackground();
}

void WorldMapController::ShowLobbyHUD() {
  // A map shown again without a `Dispose` between would leave the last HUD up
  // under the new one, so it goes first; the background below does the same.
  _lobbyHUDLoaded.Reset();
  if (const auto old = std::exchange(_lobbyHUDViewController, nullptr)) old->Dismiss();
  _lobbyHUDViewController = New<LobbyHUDViewController>(
      this, nullptr,
      LobbyHUDSubviewControllers{
          .mysteryBoxHUDViewController = New<MysteryBoxHUDViewController>(),
          .scratcherHUDViewController = New<MysteryBox::ScratcherHUDViewController>(),
          .gameCustomizationHUDViewController =
              New<GameCustomization::GameCustomizationHUDViewController>(
                  New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>()),
          .slotsHUDViewController = New<Slots::SlotsHUDViewController>(),
          .worldMapViewController = New<WorldMap::WorldMapViewController>(),
          .limitedTimeEventsTrayViewController =
              New<BingoEvents::LimitedTimeEventsTrayViewController>(),
      });
  // Subscribed before the HUD is presented, so a completion raised while presenting is counted
  // too.
  _lobbyHUDLoaded = _lobbyHUDViewController->ProgressCompleteEvent.Subscribe(
      BindWeak(this, &WorldMapController::HandleProgressCompleteEvent));
  LobbyHUDViewController::Present(_lobbyHUDViewController);
}

void WorldMapController::ShowWorldMapBackground() {
  _backgroundLoaded.Reset();
  if (const auto old = std::exchange(_gameBackground, nullptr)) old->Dispose();
  if (const auto wait = std::exchange(_backgroundWait, nullptr)) wait->Stop();
  if (!HasBackgroundTemplateOrNoneToWaitFor()) {
    // The template was found missing just now, so the routine waits at least one frame before it
    // clears `_backgroundWait`; the handle stored here can't overwrite that.
    _backgroundWait = Core::CoroutineHelper::StartCoroutine(WaitForBackgroundTemplate());
    return;
  }
  CreateBackground();
}

bool WorldMapController::HasBackgroundTemplateOrNoneToWaitFor() {
  return Bingo::GameBackgroundFactory::GameBackgroundPrefab() ||
         BingoFactoryInitializer::HaveFilledTheFactories();
}

Routine WorldMapController::WaitForBackgroundTemplate() {
  while (!HasBackgroundTemplateOrNoneToWaitFor()) co_await NextFrame();
  // Cleared before the background is made: the events raised from there may lead to `Dispose` or a
  // new showing, which would otherwise stop the routine that is running them.
  _backgroundWait = nullptr;
  CreateBackground();
}

void WorldMapController::CreateBackground() {
  try {
    _gameBackground = New<Bingo::GameBackground>(kBackgroundImageName);
  } catch (const std::exception& error) {
    // A template that failed to pool, or one taken without its view: the map shows on the scene's
    // own backdrop.
    Log::Warning("The world map's background could not be made: {0}", error.what());
    // There is no background to count, so the map counts itself in its place. Otherwise progress
    // would stay at 1 of 2, and whoever waits for completion would wait for good.
    HandleProgressCompleteEvent(*this);
    return;
  }
  // A background that is complete already is counted directly, as its event may have been raised
  // before anyone could subscribe.
  if (Core::IProgressNotifierExtensions::IsProgressComplete(*_gameBackground)) {
    HandleProgressCompleteEvent(*_gameBackground);
    return;
  }
  _backgroundLoaded = _gameBackground->ProgressCompleteEvent.Subscribe(
      BindWeak(this, &WorldMapController::HandleProgressCompleteEvent));
}

void WorldMapController::HandleProgressCompleteEvent(Core::IProgressNotifier& n) {
  // The HUD tells of its completion at each end of its showing: each element counts once, so the
  // map's progress stops at 1 and it tells of its own completion once.
  if (std::ranges::find(_elementsDone, &n) != _elementsDone.end()) return;
  _elementsDone.push_back(&n);
  ++_elementsLoaded;
  ProgressUpdatedEvent(*this);
  // With two elements the first gives 1 / 2 = 0.5 and only an update; the second gives 2 / 2 = 1,
  // an update and then the completion.
  if (Progress() >= 1.0f - std::numeric_limits<float>::epsilon()) ProgressCompleteEvent(*this);
}

void WorldMapController::Dispose() {
  if (const auto wait = std::exchange(_backgroundWait, nullptr)) wait->Stop();
  // The subscription goes before the HUD is dismissed, since the HUD reports completion at the end
  // of a showing as well.
  _lobbyHUDLoaded.Reset();
  if (const auto hud = std::exchange(_lobbyHUDViewController, nullptr)) hud->Dismiss();
  _backgroundLoaded.Reset();
  if (const auto background = std::exchange(_gameBackground, nullptr)) background->Dispose();
}

}  // namespace Tarnix::Game
