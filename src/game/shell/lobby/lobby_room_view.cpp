#include "game/shell/lobby/lobby_room_view.h"

#include <algorithm>

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/collections/collectible_manager.h"
#include "features/events/tray/limited_time_lobby_view.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/shell/lobby/lobby_room_controller.h"
#include "game/shell/tutorials/ftue.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_mastery.h"
#include "game_data/rooms/visits.h"
#include "game_data/rooms/world.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "input/audio/audio_controller.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/color_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/tweens/value_tweens.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::Lobby {
namespace {

constexpr std::array<std::string_view, 5> kBackgroundParameters{"None", "Day", "Night", "Sunset",
                                                                "City"};

std::string_view ParameterOf(LobbyBackgroundType type) {
  // The server's number: tested before it is moved, so that none wraps into a known kind.
  const int kind = static_cast<int>(type);
  if (kind < -1 || kind >= static_cast<int>(kBackgroundParameters.size()) - 1) return "None";
  return kBackgroundParameters[kind + 1];
}

}  // namespace

void LobbyRoomView::Describe(Fields<LobbyRoomView>& fields) {
  fields.Required("roomNameLabel", &LobbyRoomView::_roomNameLabel);
  fields.Optional("gameTypeLabel", &LobbyRoomView::_gameTypeLabel);
  fields.Optional("timeLeftLabel", &LobbyRoomView::_timeLeftLabel);
  fields.Optional("timeLeftContainer", &LobbyRoomView::_timeLeftContainer);
  fields.Optional("roomCharacterImage", &LobbyRoomView::_roomCharacterImage);
  fields.Optional("newTagContainer", &LobbyRoomView::_newTagContainer);
  fields.Required("playButton", &LobbyRoomView::_playButton);
  fields.Optional("lockedContainer", &LobbyRoomView::_lockedContainer);
  fields.Optional("masteryStarsContainer", &LobbyRoomView::_masteryStarsContainer);
  fields.Optional("masteryStars", &LobbyRoomView::_masteryStars);
  fields.Optional("nextMasteryStarProgressBarIcons",
                  &LobbyRoomView::_nextMasteryStarProgressBarIcons);
  fields.Optional("masterySliderContainer", &LobbyRoomView::_masterySliderContainer);
  fields.Optional("masterySlider", &LobbyRoomView::_masterySlider);
  fields.Optional("collectiblesProgressBanner", &LobbyRoomView::_collectiblesProgressBanner);
  fields.Optional("collectiblesProgressLabel", &LobbyRoomView::_collectiblesProgressLabel);
  fields.Optional("tutorialArrow", &LobbyRoomView::_tutorialArrow);
  fields.Optional("tutorialArrowLeftOfPlay", &LobbyRoomView::_tutorialArrowLeftOfPlay);
  fields.Optional("gameTypeBadgeContainer", &LobbyRoomView::_gameTypeBadgeContainer);
  fields.Optional("gameTypeBadgeImage", &LobbyRoomView::_gameTypeBadgeImage);
  fields.Optional("characterTweenController", &LobbyRoomView::_characterTweenController);
  fields.Optional("newTagTweenController", &LobbyRoomView::_newTagTweenController);
  fields.Optional("playButtonTweenController", &LobbyRoomView::_playButtonTweenController);
  fields.Optional("tweenController", &LobbyRoomView::_tweenController);
  fields.Optional("tweenSliderValue", &LobbyRoomView::_tweenSliderValue);
  fields.Method("HandlePlayButtonTapped", &LobbyRoomView::HandlePlayButtonTapped);
}
REGISTER_TYPE(LobbyRoomView);

void LobbyRoomView::LoadInto(const Ref<Image>& image, const std::string& spriteName) {
  // The view is kept for the next room: one that names no picture shows the template's.
  if (!image) return;
  _imageHelpers.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      image, spriteName, nullptr, true, true));
}

void LobbyRoomView::Configure(const LobbyRoomViewConfig& config) {
  _delegate = config.viewDelegate;
  _dataSource = config.viewDataSource;
  ClearImageHelpers();
  const ILobbyRoomViewDataSource& room = *_dataSource;

  _roomNameLabel->SetText(room.RoomDisplayName());
  if (_gameTypeLabel) _gameTypeLabel->SetText(room.GameTypeTitle());
  const std::string timeLeft = room.TimeLeftText();
  if (_timeLeftContainer) _timeLeftContainer->SetActive(!timeLeft.empty());
  if (_timeLeftLabel) _timeLeftLabel->SetText(timeLeft);

  LoadInto(_roomCharacterImage, room.CharacterImageName());
  const std::string banner = room.CollectiblesProgressBannerImageName();
  if (_collectiblesProgressBanner) _collectiblesProgressBanner->Owner().SetActive(!banner.empty());
  LoadInto(_collectiblesProgressBanner, banner);
  if (_collectiblesProgressLabel) {
    const std::string progress = room.CollectiblesProgressText();
    _collectiblesProgressLabel->SetText(progress);
    _collectiblesProgressLabel->Owner().SetActive(!progress.empty());
  }
  if (_characterTweenController) _characterTweenController->PlayOneShot();

  const bool interactable = room.IsRoomInteractable();
  _playButton->SetInteractable(interactable);
  _playButton->Owner().SetActive(interactable);
  if (_lockedContainer) _lockedContainer->SetActive(!interactable);
  const bool arrow = room.ShouldShowTutorialArrow();
  const bool onTheLeft = config.tutorialArrowLeftOfPlay && _tutorialArrowLeftOfPlay;
  if (_tutorialArrow) _tutorialArrow->SetActive(arrow && !onTheLeft);
  if (_tutorialArrowLeftOfPlay) _tutorialArrowLeftOfPlay->SetActive(arrow && onTheLeft);
  if (_playButtonTweenController) {
    if (interactable) {
      _playButtonTweenController->ResetController();
      _playButtonTweenController->Play();
    } else {
      _playButtonTweenController->Stop();
    }
  }
  const bool newTag = room.ShouldShowNewTag();
  if (_newTagContainer) _newTagContainer->SetActive(newTag);
  if (newTag && _newTagTweenController) _newTagTweenController->PlayOneShot();

  const bool mastery = room.ShouldShowMastery();
  if (_masteryStarsContainer) _masteryStarsContainer->SetActive(mastery);
  if (_masterySliderContainer) _masterySliderContainer->SetActive(mastery);
  for (size_t i = 0; i < _masteryStars.size(); ++i) {
    if (_masteryStars[i])
      UI::ToggleExtensions::SetIsOn(*_masteryStars[i],
                                    room.IsStarActiveAtIndex(static_cast<int>(i)));
  }
  for (size_t i = 0; i < _nextMasteryStarProgressBarIcons.size(); ++i) {
    if (_nextMasteryStarProgressBarIcons[i])
      _nextMasteryStarProgressBarIcons[i]->SetActive(
          room.IsNextMasteryStarProgressBarIconActiveAtIndex(static_cast<int>(i)));
  }
  // The bar of the room before, still easing, would otherwise end on that room's value.
  StopMasteryEase();
  if (_masterySlider) {
    if (config.animateMasterySlider) {
      AnimateMasterySlider(_masterySlider->Value(), room.MasterySliderRatio());
    } else {
      _masterySlider->SetValueWithoutNotify(room.MasterySliderRatio());
    }
  }

  const std::string badge = room.GameTypeBadgeImageName();
  if (_gameTypeBadgeContainer) _gameTypeBadgeContainer->SetActive(!badge.empty());
  LoadInto(_gameTypeBadgeImage, badge);
}

void LobbyRoomView::OnWake() {
  // The bar's tween runs on the controller's clock, wherever the template put the two.
  if (_tweenController && _tweenSliderValue)
    _tweenSliderValue->SetParentController(_tweenController);
}

void LobbyRoomView::AnimateMasterySlider(float fromValue, float toValue) {
  if (!_masterySlider) return;
  // A hidden bar, or one of a room without mastery, takes its value at once.
  const bool shown = _dataSource && _dataSource->ShouldShowMastery();
  if (!shown || !Owner().IsActiveInHierarchy() || !_tweenController || !_tweenSliderValue)
    return _masterySlider->SetValueWithoutNotify(toValue);
  StopMasteryEase();
  _masteryEaseTarget = toValue;
  _tweenSliderValue->SetSource(fromValue);
  _tweenSliderValue->SetTarget(toValue);
  _tweenSliderValue->SetTargetSlider(_masterySlider);
  _tweenController->PlayOneShot(Bind(this, [this] { _masteryEaseTarget.reset(); }));
}

void LobbyRoomView::StopMasteryEase() {
  // Where it stands: a reset would take the bar back to where the ease began.
  if (_tweenController && _masteryEaseTarget) {
    _tweenController->Stop();
    _tweenController->SetOnCompleteCallback(nullptr);
  }
  _masteryEaseTarget.reset();
}

// Putting the details away, as the world map does, ends the ease: the bar takes its end at once,
// where it stood part of the way for good.
void LobbyRoomView::OnDisable() {
  const std::optional<float> target = _masteryEaseTarget;
  StopMasteryEase();
  if (target && _masterySlider) _masterySlider->SetValueWithoutNotify(*target);
}

void LobbyRoomView::ClearImageHelpers() {
  for (const auto& helper : _imageHelpers) helper->Stop();
  _imageHelpers.clear();
}

void LobbyRoomView::Release() {
  ClearImageHelpers();
  StopMasteryEase();
  _delegate = nullptr;
  _dataSource = nullptr;
}

void LobbyRoomView::HandlePlayButtonTapped() {
  if (_delegate) _delegate->HandlePlayButtonTapped();
}

void LobbyRoomView::HideCollectiblesProgress() {
  if (_collectiblesProgressLabel) _collectiblesProgressLabel->Owner().SetActive(false);
}

LobbyRoomViewController::LobbyRoomViewController(Ref<ICurrentRoomDataSource> currentRoomDataSource)
    : _currentRoomDataSource(std::move(currentRoomDataSource)), _currentRoom(NullRoom::Instance()) {
  if (_currentRoomDataSource) {
    // Weak: the carousel must not keep the room details, which keep the carousel.
    _currentRoomChanged = _currentRoomDataSource->CurrentRoomChanged.Subscribe(
        BindWeak(this, &LobbyRoomViewController::HandleCurrentRoomChanged));
  }
  // The run's end of the first tutorial was this account's: another that the device moves to, from
  // the settings over the lobby, plays its own first tutorial, and the arrow waits for that.
  _userSwitch = Core::SocialSignOn::SocialSignOnManager::OnWillSwitchUser().Subscribe(
      Closure([] { ftueFinishedThisSession = false; }));
}

void LobbyRoomViewController::Present(const Ref<LobbyRoomView>& view) {
  _view = view;
  if (_currentRoomDataSource) _currentRoom = _currentRoomDataSource->CurrentRoom();
  ConfigureViews(false);
  // Its end, finished or declined, lets the tutorial arrow show in this run at once.
  const int ftue = AppConstants::Instance()->FTUETutorialId();
  if (Tutorials::TutorialManager::Instance()->IsTutorialComplete(ftue)) return;
  _tutorialEnds += Tutorials::TutorialManager::TutorialComplete().Subscribe(
      BindWeak(this, &LobbyRoomViewController::HandleTutorialComplete));
  _tutorialEnds += Tutorials::FTUE::OnCancelTutorial().Subscribe(
      BindWeak(this, &LobbyRoomViewController::HandleTutorialFinished));
}

void LobbyRoomViewController::HandleTutorialComplete(int tutorialId) {
  if (tutorialId == AppConstants::Instance()->FTUETutorialId()) HandleTutorialFinished();
}

void LobbyRoomViewController::HandleTutorialFinished() {
  ftueFinishedThisSession = true;
  ConfigureViews(false);
  StopFollowingTutorial();
}

void LobbyRoomViewController::StopFollowingTutorial() {
  _tutorialEnds.Clear();
}

void LobbyRoomViewController::ConfigureViews(bool shouldAnimate) {
  if (_view) {
    _view->Configure({.viewDelegate = this,
                      .viewDataSource = this,
                      .animateMasterySlider = shouldAnimate,
                      .tutorialArrowLeftOfPlay = _currentRoom && IsTournament()});
  }
  PresentTournamentLobbyViewIfNecessary();
  RefreshLimitedTimeLobbyViewIfNecessary();
}

void LobbyRoomViewController::HandleCurrentRoomChanged(const Ref<IRoom>& room) {
  _currentRoom = room;
  ConfigureViews(true);
  Core::AudioController::Instance()->PlaySFX(kChangeRoomAudioString);
}

void LobbyRoomViewController::HandlePlayButtonTapped() {
  if (!LobbyRoomController::IsTheFramesFirstRoomTap()) return;
  if (IRoomExtensions::CanEnterRoom(_currentRoom)) {
    ApplicationControllerLocator::Get()->GoToBingoRoom(_currentRoom->RoomId());
  } else {
    IRoomExtensions::ShowEnterRoomErrorMessage(_currentRoom);
  }
}

void LobbyRoomViewController::PresentTournamentLobbyViewIfNecessary() {
  if (IsTournament()) SwapSubview(true);
}

void LobbyRoomViewController::RefreshLimitedTimeLobbyViewIfNecessary() {
  if (!IsTournament()) SwapSubview(false);
}

namespace {

Routine UntilEndOfFrame() {
  co_await Core::CoroutineHelper::WaitForEndOfFrame();
}

}  // namespace

void LobbyRoomViewController::SwapSubview(bool tournament) {
  if (_presentSubviewHelper) _presentSubviewHelper->Stop();
  // Weak: a swap still pending when the lobby goes must not keep the controller.
  _presentSubviewHelper = Core::CoroutineHelper::StartCoroutine(
      UntilEndOfFrame(), BindWeak(this, [this, tournament](bool stopped) {
        if (!stopped) FinishSwap(tournament);
      }));
}

void LobbyRoomViewController::FinishSwap(bool tournament) {
  _presentSubviewHelper = nullptr;
  if (const auto old = std::exchange(_subViewDisposable, nullptr)) old->Dispose();
  if (tournament) {
    _subViewDisposable =
        Tournament::TournamentManagerFactory::GetManager()->PresentTournamentLobbyView(
            _currentRoom->RoomId());
    return;
  }
  if (!IsLimitedTimeRoom()) return;
  auto countdown = New<BingoEvents::LimitedTimeLobbyViewController>(_currentRoom);
  BingoEvents::LimitedTimeLobbyViewController::Present(countdown);
  _subViewDisposable = countdown;
}

bool LobbyRoomViewController::IsTournament() const {
  return WorldManager::Instance()->LoadById(_currentRoom->WorldId())->IsTournament();
}

bool LobbyRoomViewController::IsLimitedTimeRoom() const {
  return _currentRoom->TimeRemaining() >= 0;
}

bool LobbyRoomViewController::IsRoomUnlocked() const {
  // The null room, shown where the carousel has no room, is no room to enter, whatever the level:
  // Play stays away rather than offering a room that would only be refused.
  return _currentRoom->RoomId() != 0 &&
         Core::UserInfo::Instance()->Level() >= _currentRoom->MinLevel();
}

bool LobbyRoomViewController::ShouldShowNewTag() const {
  const auto tournaments = Tournament::TournamentManagerFactory::GetManager();
  if (tournaments->IsRoomIdAnActiveTournament(_currentRoom->RoomId())) {
    // Only a tournament that is known has a group whose visit counts.
    const Ref<Tournament::ITournamentRoomData> data =
        tournaments->LoadTournamentDataByRoomId(_currentRoom->RoomId());
    if (Tournament::IsValid(data) &&
        Bingo::VisitedTournamentGroups::Instance()->HasTournamentGroupBeenVisited(
            data->TournamentGroupId()))
      return false;
    return IsRoomUnlocked();
  }
  if (Bingo::VisitedRooms::Instance()->HasRoomBeenVisited(_currentRoom->RoomId())) return false;
  return IsRoomUnlocked();
}

bool LobbyRoomViewController::ShouldShowMastery() const {
  return !Tournament::TournamentManagerFactory::GetManager()->IsRoomIdAnActiveTournament(
      _currentRoom->RoomId());
}

std::string LobbyRoomViewController::RoomDisplayName() const {
  if (IsRoomUnlocked()) return _currentRoom->DisplayName();
  return Core::AppStrings::Instance()->StringForKey(kRoomLockedKey, _currentRoom->MinLevel());
}

std::string LobbyRoomViewController::CharacterImageName() const {
  return _currentRoom->CharacterImageName();
}

float LobbyRoomViewController::MasterySliderRatio() const {
  // The share of the way from the room's mastery level to the next.
  const auto mastery = Mastery();
  const int roomId = _currentRoom->RoomId();
  const int needed = mastery->GetProgressNeededForNextMasteryLevel(roomId);
  // Nothing more to earn: full past the last level, but empty for a room that has no mastery
  // schedule at all, which a full bar over no stars would misreport.
  if (needed <= 0) return mastery->GetMasteryLevel(roomId) > 0 ? 1.0f : 0.0f;
  const float share = static_cast<float>(mastery->GetProgressInCurrentMasteryLevel(roomId)) /
                      static_cast<float>(needed);
  return std::clamp(share, 0.0f, 1.0f);
}

std::string LobbyRoomViewController::CollectiblesProgressBannerImageName() const {
  return Collectibles::CollectibleManagerFactory::GetManager()
      ->GetCurrentCollectionLevel(_currentRoom->RoomId())
      ->LobbyBannerImageName();
}

std::string LobbyRoomViewController::CollectiblesProgressText() const {
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  const auto level = collectibles->GetCurrentCollectionLevel(_currentRoom->RoomId());
  if (!level) return {};
  const int owned = collectibles->GetOwnedCollectiblesCount(_currentRoom->RoomId(), level->Level());
  const int possible =
      collectibles->GetPossibleCollectiblesCount(_currentRoom->RoomId(), level->Level());
  // With several levels the banner says which level the count is of.
  if (collectibles->MultipleCollectionLevelsEnabled()) {
    return Core::AppStrings::Instance()->StringForKey("LOBBY_VIEW:COLLECTION_BUTTON:PROGRESS",
                                                      level->ShortName(), owned, possible);
  }
  return Core::AppStrings::Instance()->StringForKey("COLLECTIBLES_DIALOG:COLLECTIBLE_PROGRESS",
                                                    owned, possible);
}

bool LobbyRoomViewController::ShouldShowTutorialArrow() const {
  const bool ftueOver =
      ftueFinishedThisSession || Tutorials::TutorialManager::Instance()->IsTutorialComplete(
                                     AppConstants::Instance()->FTUETutorialId());
  const bool noCardPlayedYet = Bingo::BingoUserAchievements::Instance()->CardsPlayed() < 1;
  return IsRoomUnlocked() && ftueOver && noCardPlayedYet;
}

std::string LobbyRoomViewController::GameTypeBadgeImageName() const {
  const Ref<Bingo::GameType> gameType = IRoomExtensions::GetGameType(_currentRoom);
  return gameType ? gameType->BadgeImage() : std::string();
}

std::string LobbyRoomViewController::GameTypeTitle() const {
  const Ref<Bingo::GameType> gameType = IRoomExtensions::GetGameType(_currentRoom);
  if (!gameType || !gameType->DisplayInfo()) return {};
  return gameType->DisplayInfo()->Title();
}

std::string LobbyRoomViewController::TimeLeftText() const {
  // A limited-time room outside the tournaments has its own countdown view in this place.
  if (!IsTournament()) return {};
  const int64_t left = _currentRoom->TimeRemaining();
  if (left <= 0) return {};
  return Core::AppStrings::Instance()->StringForKey(
      "LOBBY_VIEW:TIME_LEFT", Core::TimeUtils::FormatTwoDigitDHMSString(
                                  static_cast<int>(std::min<int64_t>(left, INT32_MAX))));
}

bool LobbyRoomViewController::IsStarActiveAtIndex(int index) const {
  return index < Mastery()->GetMasteryLevel(_currentRoom->RoomId());
}

bool LobbyRoomViewController::IsNextMasteryStarProgressBarIconActiveAtIndex(int index) const {
  return index == Mastery()->GetMasteryLevel(_currentRoom->RoomId());
}

Ref<RoomMastery::IRoomMasteryManager> LobbyRoomViewController::Mastery() const {
  return _currentRoomDataSource ? _currentRoomDataSource->RoomMasteryManager()
                                : RoomMastery::RoomMasteryManagerFactory::GetRoomMasteryManager();
}

void LobbyRoomViewController::Dispose() {
  _currentRoomChanged.Reset();
  _userSwitch.Reset();
  _currentRoomDataSource = nullptr;
  if (const auto view = std::exchange(_view, nullptr)) view->Release();
  StopFollowingTutorial();
  // A swap still waiting for the end of the frame would show a view for a lobby that has gone.
  if (const auto helper = std::exchange(_presentSubviewHelper, nullptr)) helper->Stop();
  if (const auto old = std::exchange(_subViewDisposable, nullptr)) old->Dispose();
}

void LobbyBackgroundView::Describe(Fields<LobbyBackgroundView>& fields) {
  fields.Optional("animator", &LobbyBackgroundView::_animator);
  fields.Optional("specialLobbyEffect", &LobbyBackgroundView::_specialLobbyEffect);
  fields.Optional("renderer", &LobbyBackgroundView::_renderer);
  fields.Optional("tweenSharedMaterial", &LobbyBackgroundView::_tweenSharedMaterial);
  fields.Optional("targetColorProperty", &LobbyBackgroundView::_targetColorProperty);
  fields.Optional("defaultInfluence", &LobbyBackgroundView::_defaultInfluence);
}
REGISTER_TYPE(LobbyBackgroundView);

Material* LobbyBackgroundView::SharedMaterial() const {
  return _renderer ? _renderer->SharedMaterial().Get() : nullptr;
}

void LobbyBackgroundView::OnWake() {
  if (_tweenSharedMaterial) _tweenSharedMaterial->SetTargetColorProperty(_targetColorProperty);
  const Ref<Material> authored = _renderer ? _renderer->SharedMaterial() : nullptr;
  if (!authored) return;
  // The content's material stays in memory after a backdrop goes, with the last room's picture and
  // colour in it: each backdrop tints and fills a copy of its own, which its picture and its lights
  // share, so that the next one begins with the picture the content names.
  const Ref<Material> own = authored->Copy();
  for (const Ref<Renderer>& renderer : Owner().GetComponentsInChildren<Renderer>(Inactive::Include))
    if (renderer->SharedMaterial() == authored) renderer->SetSharedMaterial(own);
  _startingTexture = own->MainTexture();
}

void LobbyBackgroundView::OnEnable() {
  // A backdrop that comes in brings its picture and its lights up from nothing.
  if (Material* material = SharedMaterial()) material->SetColor(_targetColorProperty, kClear);
}

void LobbyBackgroundView::Configure(const LobbyBackgroundViewConfig& config) {
  if (_specialLobbyEffect) _specialLobbyEffect->SetActive(config.IsSpecialWorld);
  if (_animator) {
    for (const std::string_view parameter : kBackgroundParameters)
      _animator->SetBool(parameter, false);
    _animator->SetBool(config.AnimatedParameterName, true);
  }

  if (_tweenSharedMaterial) {
    _tweenSharedMaterial->SetTarget(config.Color.ToColor());
    if (const auto& controller = _tweenSharedMaterial->ParentController())
      controller->PlayOneShot();
  }

  _loadSharedMaterialCoroutine.Stop();
  Material* material = SharedMaterial();
  if (!material) return;
  if (config.BoardTextureName.empty()) {
    material->SetMainTexture(_startingTexture);
    material->SetFloat(kInfluenceKey, _defaultInfluence);
  } else {
    // The room's own picture shows as it was drawn. Set first: a load that ends at once (one that
    // can't be had) settles the influence itself.
    material->SetFloat(kInfluenceKey, 0);
    _loadSharedMaterialCoroutine = StartRoutine(LoadSharedMaterial(config.BoardTextureName));
  }
}

Routine LobbyBackgroundView::LoadSharedMaterial(std::string textureName) {
  // Rooms name their pictures as files; the assets know them without the extension.
  if (const size_t dot = textureName.rfind('.'); dot != std::string::npos) textureName.resize(dot);
  const Ref<Core::AssetLoadRequest> request = Core::AssetManager::Load<Texture>(textureName, true);
  while (!request->IsFinished()) co_await NextFrame();
  Material* material = SharedMaterial();
  if (!material) co_return;
  if (const Ref<Texture> texture = request->Asset<Texture>()) {
    material->SetMainTexture(texture);
    co_return;
  }
  // The picture shown till now is the room before's: one whose own can't be had is shown as a room
  // without a picture of its own is, on the first picture in its colour.
  material->SetMainTexture(_startingTexture);
  material->SetFloat(kInfluenceKey, _defaultInfluence);
}

}  // namespace Tarnix::Game::Lobby

namespace Tarnix::Game {

using namespace Lobby;

LobbyBackgroundViewController::LobbyBackgroundViewController(
    LobbyBackgroundViewControllerConfig config)
    : _config(std::move(config)), _currentRoom(NullRoom::Instance()) {
  _prefabConfig.objectPoolKey = NonDisablingObjectPool::kObjectPoolKey;
  _prefabConfig.objectPoolingLimit = kPoolLimit;
}

void LobbyBackgroundViewController::ShowView() {
  Core::PrefabLoader::Instantiate(kViewPrefabName,
                                  Bind(this, &LobbyBackgroundViewController::HandleLoaded), nullptr,
                                  _prefabConfig);
}

void LobbyBackgroundViewController::HandleLoaded(const Ref<SceneObject>& object) {
  if (_disposed) {
    Core::PrefabLoader::DestroyObject(object, kViewPrefabName, _prefabConfig.objectPoolingLimit,
                                      _prefabConfig.objectPoolKey);
    return;
  }
  _lobbyBackgroundView = object->GetComponent<LobbyBackgroundView>();
  if (!_lobbyBackgroundView) {
    // What comes in the place of a background that can't be loaded goes: nothing would ever take
    // it away, and another would stand at the scene's root at each showing of the lobby. The lobby
    // goes on without a background.
    Destroy(*object);
  } else {
    if (_config.container) object->SetParent(_config.container, Keep::World);
    object->SetActive(true);
  }
  // The room to show is the one centred last: `SetCurrentRoom` kept it as the configuration's
  // while the backdrop was on its way. The current room is forgotten, so that the backdrop, which
  // has shown no room yet, is configured whatever the room's light and colour.
  _currentRoom = NullRoom::Instance();
  SetCurrentRoom(_config.initialRoom ? _config.initialRoom : NullRoom::Instance());
  _lobbyBackgroundFinishedLoading = true;
  ProgressUpdatedEvent(*this);
  ProgressCompleteEvent(*this);
}

void LobbyBackgroundViewController::SetCurrentRoom(const Ref<IRoom>& room) {
  if (!room) return;
  if (!_lobbyBackgroundView) {
    // Kept as the room to show on arrival: applying the lobby's first room then, after the player
    // has paged on, would put the wrong room's backdrop behind the centred one.
    _config.initialRoom = room;
    return;
  }
  // A room of the same light and colour keeps the backdrop as it is, unless it has a picture of its
  // own: the backdrop is the centred room's picture, and the last room's would stand behind it.
  // After the null room, which the backdrop has never been configured for, any room configures it.
  if (_currentRoom->RoomId() != 0 &&
      room->GetLobbyBackgroundType() == _currentRoom->GetLobbyBackgroundType() &&
      room->Color() == _currentRoom->Color() &&
      room->BoardTextureName() == _currentRoom->BoardTextureName())
    return;
  _currentRoom = room;
  Refresh(std::string(ParameterOf(room->GetLobbyBackgroundType())),
          room->WorldId() == AppConstants::Instance()->SpecialWorldId(), room->Color(),
          room->BoardTextureName());
}

void LobbyBackgroundViewController::Refresh(const std::string& parameterName, bool isSpecialWorld,
                                            Color32 color, const std::string& boardTextureName) {
  if (!_lobbyBackgroundView) return;
  _lobbyBackgroundView->Configure({.AnimatedParameterName = parameterName,
                                   .IsSpecialWorld = isSpecialWorld,
                                   .Color = color,
                                   .BoardTextureName = boardTextureName});
}

void LobbyBackgroundViewController::Dispose() {
  _disposed = true;
  if (!_lobbyBackgroundView) return;
  Core::PrefabLoader::DestroyObject(&_lobbyBackgroundView->Owner(), kViewPrefabName,
                                    _prefabConfig.objectPoolingLimit, _prefabConfig.objectPoolKey);
  _lobbyBackgroundView = nullptr;
}

}  // namespace Tarnix::Game
