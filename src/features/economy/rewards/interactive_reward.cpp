/*
 * Shows rewards as pickups that are tapped or expire, then sends each on a flight and settles it
 * when the flight ends. The manager turns descriptors into rewards, takes a pickup for each and
 * calls Setup(), then Show(). Collect() asks the flight factory for a config; the pickup returns
 * to its pool once the flight's view has loaded, while the reward lands later through
 * CollectionComplete(). A pickup may thus serve a new reward before the old one lands, so the
 * landing works on its own copies, and `_use` tells one use from the next.
 */
#include "features/economy/rewards/interactive_reward.h"

#include <algorithm>
#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/listeners.h"
#include "base/static.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "features/economy/rewards/flying_object_factories.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_factory.h"
#include "game_data/currency/reward.h"
#include "input/audio/audio_controller.h"
#include "input/touch/tappable_object.h"
#include "ui/cameras/camera_utils.h"
#include "ui/tweens/tween_controller.h"
#include "ui/widgets/floating/floating_text.h"
#include "ui/widgets/flying/flying_object_config.h"
#include "ui/widgets/flying/flying_object_view_controller.h"

namespace Tarnix::Rewards {

void InteractiveReward::Describe(Fields<InteractiveReward>& fields) {
  fields.Optional("tweenController", &InteractiveReward::_tweenController);
  fields.Optional("showFloatingText", &InteractiveReward::_showFloatingText);
  fields.Optional("transformToPlaceCollectedEffect",
                  &InteractiveReward::transformToPlaceCollectedEffect);
  fields.Optional("image", &InteractiveReward::_image);
  fields.Method("OnObjectTapEnded", &InteractiveReward::OnObjectTapEnded);
}
REGISTER_TYPE(InteractiveReward);

// Must come before Show(), which reads what is stored here. From here on the manager lists the
// pickup, so a tap on another one collects it too.
void InteractiveReward::Setup(Vector3 position, Ref<IReward> reward, float dooberDuration,
                              RewardApplyType rewardApplyType,
                              Delegate<void()> onCollectionCompleteCallback) {
  _position = position;
  _reward = std::move(reward);
  _dooberDuration = dooberDuration;
  _rewardApplyType = rewardApplyType;
  _onCollectionCompleteCallback = std::move(onCollectionCompleteCallback);
  _collected = false;
  // Without a place of its own from the template, the effect appears at the pickup itself.
  if (!transformToPlaceCollectedEffect) transformToPlaceCollectedEffect = &Owner();
  InteractiveRewardManager::Instance()->RegisterInteractiveReward(this);
}

void InteractiveReward::Show() {
  Owner().SetLocalPosition(_position);
  if (_image && _reward) {
    // The sprite loader's form for a pooled object: a reward without a picture puts back the
    // template's own, where the plain load would leave the last pickup's showing.
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _image, _reward->DisplayInteractiveSpriteName(), nullptr, true, true);
  }
  if (_rewardApplyType == RewardApplyType::PRE_COLLECT && _reward) {
    // One that fails is logged and passed over: the pickup still shows and lands.
    Rewards::Apply({_reward});
    // The reward is already applied, but the counter must not show it before the landing. For a
    // reward of 50, the display value goes down by 50 here and up by 50 in CollectionComplete().
    RemoveFromDisplayValue(*_reward);
  }
  // Set for DISPLAY_VALUE_ONLY too, though nothing was taken off above: there the reward is
  // applied and its counter held back elsewhere, and only the giving back falls to the pickup.
  _counterHeldBack = _reward && (_rewardApplyType == RewardApplyType::PRE_COLLECT ||
                                 _rewardApplyType == RewardApplyType::DISPLAY_VALUE_ONLY);
  StartRoutine(CollectWhenExpired());
  if (_tweenController) _tweenController->PlayOneShot();
  Core::AudioController::Instance()->PlaySFXForAction(kDooberAppearAudioAction, 1);
}

// Waits once. If Collect() refuses at that moment, because pickups are disabled for instance, it
// is not tried again from here, and a later tap has to collect the pickup.
Routine InteractiveReward::CollectWhenExpired() {
  co_await WaitSeconds(_dooberDuration);
  Collect();
}

// One tap collects all the visible pickups, but only the tapped one plays its reward's sound. The
// sound comes first because collecting can send this pickup to its pool, which clears `_reward`.
void InteractiveReward::OnObjectTapEnded(const Ref<Core::TappableObject>&) {
  if (_reward && !_reward->InteractiveSoundName().empty())
    Core::AudioController::Instance()->PlaySFX(_reward->InteractiveSoundName(), 1, 0, false);
  InteractiveRewardManager::Instance()->CollectAllInteractiveRewards();
}

void InteractiveReward::Collect() {
  if (InteractiveRewardsDisabled() || !IsActiveAndEnabled() || !_reward || _collected) return;
  // The flight starts from the sprite's position and bounds. Without a sprite the pickup is left
  // as it was, still uncollected and still holding the counter back.
  const Ref<SpriteRenderer> renderer = Owner().GetComponentInChildren<SpriteRenderer>();
  if (!renderer) return;
  // Cleared before the pickup can return to its pool: otherwise Forget() would add the reward to
  // the counter and the landing would add it again, showing 100 for a reward of 50.
  _counterHeldBack = false;  // the landing gives it back from here on
  // Its reward lands once, however often it is tapped or expires while its flight is on the way.
  _collected = true;

  using namespace FlyingObject;
  // A factory says that there is no flight by giving an invalid config, not an empty reference:
  // the result is used without a null test.
  const Ref<IFlyingObjectConfig> config =
      FlyingObjectConfigFactoryManager::GetFactory()->MakeConfig(
          *_reward, renderer->Owner().Position(), renderer->WorldBounds());
  // Forget() raises `_use`, so a late callback can tell that the pickup has moved on. A flight
  // begun at use 3 leaves the pickup alone once it is at use 4.
  const int use = _use;
  // The pickup stays in view until the flight's own view is ready to replace it.
  config->SetViewLoadedCallback(Bind(this, [this, use](const Ref<SceneObject>& view) {
    if (use == _use) CollectionStart(view);
  }));
  // A flight that could not show never began: its pickup goes as its reward lands.
  config->SetCompletionCallback(
      Closure([pickup = Ref<InteractiveReward>(this), use, reward = _reward,
               mode = _rewardApplyType, done = _onCollectionCompleteCallback] {
        // Skipped after a normal start: by then the pickup has gone back to its pool and its
        // `_use` no longer matches.
        if (pickup && pickup->_use == use) pickup->CollectionStart(nullptr);
        // Runs whatever became of the pickup, so the reward still lands when the pickup has been
        // reused.
        CollectionComplete(reward, mode, done);
      }));

  // Kept here: the pickup forgets them as it goes back to its pool.
  const Ref<IReward> reward = _reward;
  const Delegate<void()> done = _onCollectionCompleteCallback;
  const Ref<SceneObject> effectPlace = transformToPlaceCollectedEffect;
  if (!IFlyingObjectConfigExtensions::IsValid(*config)) {
    // No flight to wait for: the pickup goes and its reward lands at once.
    CollectionStart(nullptr);
    // `_rewardApplyType` can still be read from the member here, as Forget() does not touch it.
    CollectionComplete(reward, _rewardApplyType, done);
  } else {
    UI::FlyingObjectViewController::Present(New<UI::FlyingObjectViewController>(config));
  }

  // Shown at collection, not at landing. A reward whose text is "50" floats up as "+50".
  if (_showFloatingText && effectPlace && reward) {
    UI::FloatingTextViewController::Present(New<UI::WorldSpaceFloatingTextViewController>(
        kFloatingTextPrefab, effectPlace->Position(), "+" + reward->DisplayText()));
  }
}

// Ends one use of the pickup. The counter is given back before `_reward` is cleared, since the
// amount comes from it, and stopping the routines keeps this use's expiry from collecting the next
// reward.
void InteractiveReward::Forget() {
  ++_use;
  _collected = false;
  GiveBackTheCounter();
  StopAllRoutines();
  _reward = nullptr;
  _onCollectionCompleteCallback = nullptr;
}

void InteractiveReward::GiveBackTheCounter() {
  // The exchange drops the flag as it is read, so a second call adds nothing.
  if (std::exchange(_counterHeldBack, false) && _reward) AddToDisplayValue(*_reward);
}

// Takes the pickup off the screen as its flight begins. Unregistering returns it to the pool, so
// callers must have copied what they need from it beforehand.
void InteractiveReward::CollectionStart(const Ref<SceneObject>&) {
  if (!IsActiveAndEnabled()) return;
  Core::AudioController::Instance()->PlaySFXForAction(kDooberCollectAudioAction, 1);
  InteractiveRewardManager::Instance()->UnregisterInteractiveReward(this);
}

// Settles a reward from its arguments alone. The first two modes only let the counter catch up, as
// the reward was applied earlier; ON_COLLECT applies it now; NEVER just tells the callback.
void InteractiveReward::CollectionComplete(const Ref<IReward>& reward,
                                           RewardApplyType rewardApplyType,
                                           const Delegate<void()>& completionCallback) {
  switch (rewardApplyType) {
    case RewardApplyType::PRE_COLLECT:
    case RewardApplyType::DISPLAY_VALUE_ONLY:
      if (reward) AddToDisplayValue(*reward);
      break;
    case RewardApplyType::ON_COLLECT:
      // A reward that fails still lands, and whoever waits for it hears so.
      Rewards::Apply({reward});
      break;
    case RewardApplyType::NEVER:
      break;
  }
  if (completionCallback) completionCallback();
}

// Calls nest: the layer is hidden on the first and shown again once as many enabling calls have
// come. After two disables and one enable the count is 1, and pickups stay hidden and cannot be
// collected.
void InteractiveReward::DisableInteractiveRewards() {
  Core::SceneChangeResettableInt& count = *InteractiveRewardDisableCount;
  if (count.Value() == 0) {
    if (const Ref<Camera> camera = Camera::Main())
      UI::CameraExtensions::LayerCullingHide(camera, kInteractiveRewardLayerName);
  }
  count.SetValue(count.Value() + 1);
}

void InteractiveReward::EnableInteractiveRewards() {
  Core::SceneChangeResettableInt& count = *InteractiveRewardDisableCount;
  // Held at zero, so that a surplus call cannot take the count to -1. The next disable would then
  // bring it to 0, which reads as enabled.
  count.SetValue(std::max(0, count.Value() - 1));
  if (count.Value() != 0) return;
  if (const Ref<Camera> camera = Camera::Main())
    UI::CameraExtensions::LayerCullingShow(camera, kInteractiveRewardLayerName);
}

bool InteractiveReward::InteractiveRewardsDisabled() {
  return InteractiveRewardDisableCount->Value() != 0;
}

void InteractiveRewardManager::Describe(Fields<InteractiveRewardManager>& fields) {
  fields.Optional("interactiveRewardAutoCollectDuration",
                  &InteractiveRewardManager::interactiveRewardAutoCollectDuration);
}
REGISTER_TYPE(InteractiveRewardManager);

void InteractiveRewardManager::OnEnable() {
  Core::EngineLifecycleHelper::RegisterForSceneLoaded(
      Bind(this, &InteractiveRewardManager::HandleSceneLoaded));
}

// Must name the same object and method that OnEnable() registered.
void InteractiveRewardManager::OnDisable() {
  Core::EngineLifecycleHelper::UnRegisterForSceneLoaded(
      Bind(this, &InteractiveRewardManager::HandleSceneLoaded));
}

void InteractiveRewardManager::Show(const IRewardDescriptor& descriptor, Vector3 position,
                                    RewardApplyType rewardApplyType,
                                    Delegate<void()> onCollectionCompleteCallback) {
  // The rectangle's corner is taken from x and z, and y is dropped: a position of (3, 5, 7) gives
  // a corner at (3, 7).
  Show(descriptor, Rect{position.x, position.z, kDefaultSize.x, kDefaultSize.z}, rewardApplyType,
       std::move(onCollectionCompleteCallback));
}

void InteractiveRewardManager::Show(const IRewardDescriptor& descriptor, const Rect& rect,
                                    RewardApplyType rewardApplyType,
                                    Delegate<void()> onCollectionCompleteCallback) {
  // A pickup taken from the pool shows at once, so that one that fails would stop the rest here.
  TellEach(RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(descriptor),
           [&](const Ref<IReward>& reward) {
             // The callback goes to each reward, so a descriptor that makes three rewards calls it
             // three times.
             Show(reward, rect, rewardApplyType, onCollectionCompleteCallback);
           });
}

void InteractiveRewardManager::Show(const Ref<IReward>& reward, const Rect& rect,
                                    RewardApplyType rewardApplyType,
                                    Delegate<void()> onCollectionCompleteCallback) {
  // The finder needs a reward to place; without either, the rectangle's corner is used, with z at
  // 0.
  const Vector3 position = positionFinder && reward
                               ? positionFinder->PositionForReward(*reward, rect)
                               : Vector3(rect.x, rect.y, 0);
  AddReward(reward, position, rewardApplyType, std::move(onCollectionCompleteCallback));
}

// Uses the position as given, without asking the position finder.
void InteractiveRewardManager::Show(const Ref<IReward>& reward, Vector3 position,
                                    RewardApplyType rewardApplyType,
                                    Delegate<void()> onCollectionCompleteCallback) {
  AddReward(reward, position, rewardApplyType, std::move(onCollectionCompleteCallback));
}

void InteractiveRewardManager::AddReward(const Ref<IReward>& reward, Vector3 position,
                                         RewardApplyType rewardApplyType,
                                         Delegate<void()> onCollectionCompleteCallback) {
  // Read now and captured by value with the rest, so the closure needs nothing from the manager if
  // the prefab arrives later.
  const float duration = interactiveRewardAutoCollectDuration;
  Core::PrefabObjectPoolingConfig pooling;
  pooling.objectPoolingLimit = kPrefabPoolLimit;
  Core::PrefabLoader::InstantiateOnObjectWithConfig(
      &Owner(), kPrefabName,
      Closure([reward, position, rewardApplyType, duration,
               done = std::move(onCollectionCompleteCallback)](const Ref<SceneObject>& object) {
        const Ref<InteractiveReward> pickup =
            object ? object->GetComponent<InteractiveReward>() : nullptr;
        if (!pickup) {
          // No pickup to show or tap: its reward lands at once, as one collected would. A reward
          // applied elsewhere still lets go of the counter held back for it.
          if (object) Destroy(object);
          if (reward) {
            switch (rewardApplyType) {
              // Unlike Show(), this takes nothing off the display value after applying, as no
              // landing will follow to add it back.
              case RewardApplyType::PRE_COLLECT:
              case RewardApplyType::ON_COLLECT:
                Rewards::Apply({reward});
                break;
              case RewardApplyType::DISPLAY_VALUE_ONLY:
                AddToDisplayValue(*reward);
                break;
              case RewardApplyType::NEVER:
                break;
            }
          }
          if (done) done();
          return;
        }
        pickup->Setup(position, reward, duration, rewardApplyType, done);
        pickup->Show();
      }),
      pooling);
}

void InteractiveRewardManager::RegisterInteractiveReward(
    const Ref<InteractiveReward>& rewardObject) {
  _visibleRewards.push_back(rewardObject);
}

void InteractiveRewardManager::UnregisterInteractiveReward(
    const Ref<InteractiveReward>& rewardObject) {
  // CollectionStart() passes a reference of its own, not the list's element. Erasing shifts the
  // list, and the object is still needed on the next line.
  std::erase(_visibleRewards, rewardObject);
  ReturnToPool(&rewardObject->Owner());
}

// Walks a copy, because a pickup without a flight unregisters itself during Collect() and so
// changes the list.
void InteractiveRewardManager::CollectAllInteractiveRewards() {
  // Each pickup's landing calls its own callback: one that throws leaves the others to collect.
  TellEach(std::vector(_visibleRewards), [](const Ref<InteractiveReward>& pickup) {
    if (pickup) pickup->Collect();
  });
}

// Puts the pickups away without collecting them: no reward is applied and no completion callback
// is called from here. The list is emptied first, so nothing done on the way to the pool can
// disturb the loop.
void InteractiveRewardManager::HandleSceneLoaded(Scene&, LoadMode) {
  for (const Ref<InteractiveReward>& pickup : std::exchange(_visibleRewards, {})) {
    if (pickup) ReturnToPool(&pickup->Owner());
  }
}

void InteractiveRewardManager::ReturnToPool(const Ref<SceneObject>& object) {
  // The name and limit must be the ones AddReward() loads with, so that the object returns to the
  // pool it came from.
  Core::PrefabLoader::DestroyObject(object, kPrefabName, kPrefabPoolLimit, "");
}

}  // namespace Tarnix::Rewards
