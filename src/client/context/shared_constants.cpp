/*
 * Takes in updates of the game context and works out what the constants' getters need from them.
 * Record() chooses between the delivered record and a blank one, and each update that the model
 * hears of recalculates whether the device's language needs the system's fonts. The helpers at the
 * end read logging priorities out of the tracking preferences, with "root" as a category like the
 * others.
 */
#include "client/context/shared_constants.h"

#include <algorithm>

#include "client/context/game_context_controller.h"
#include "platform/device/device_utils.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::Core {
namespace {

// The lambda looks the model up when it is run, so no reference to it is held here.
const DeviceConstants::Served kServesTheDevice{
    [] { return Ref<IDeviceConstants>(SharedConstants::Instance()); }};

}  // namespace

// Gives null when the entry holds something other than a protobuf message, or a message that isn't
// an ISharedConstants. get_if accepts a null pointer, so the result of Find needs no check first.
Ref<SharedConstantsMessage> SharedConstants::RecordIn(const GameContextData& updated) {
  const auto* message = std::get_if<Ref<ProtobufMessage>>(updated.Find(kGameContextKey));
  const Ref<ISharedConstants> constants = message ? As<ISharedConstants>(*message) : nullptr;
  return constants ? constants->SharedConstants() : nullptr;
}

SharedConstants::SharedConstants() {
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &SharedConstants::HandleGameContextUpdated));
}

void SharedConstants::HandleOnDispose() {
  _gameContextUpdated.Reset();
}

// The reference points into the delivered record or into _blank, so it must not be kept across an
// update.
const SharedConstantsMessage& SharedConstants::Record() const {
  return HasData() ? *Data()->SharedConstants() : *_blank;
}

void SharedConstants::HandleGameContextUpdated(const GameContextData&) {
  CheckIfFontsDowngradeRequired();
}

// Without data the flag stays as it was.
void SharedConstants::CheckIfFontsDowngradeRequired() {
  if (!HasData()) return;

  const std::string& language = DeviceUtils::Instance()->LanguageCode();
  // An entry matches anywhere in the language code: "zh" covers "zh-Hant" as well. An empty entry
  // would match every language.
  const bool isListed = std::ranges::any_of(
      FontsDowngradeLanguages(),
      [&](const std::string& entry) { return language.find(entry) != std::string::npos; });
  // A single additional font asset is enough to keep the game's own fonts, even for a listed
  // language.
  _isFontsDowngradeRequired = isListed && AdditionalFontAssets().empty();
}

namespace TrackingPreferencesMessageExtensions {

constexpr char kRootCategory[] = "root";

bool HasPriorityForCategory(const TrackingPreferenceMessage& preferences,
                            const std::string& category) {
  return preferences.data.Contains(category);
}

int GetPriorityForCategory(const TrackingPreferenceMessage& preferences,
                           const std::string& category) {
  const auto details = preferences.data.GetOr(category);
  // A null entry counts as not set, the same as a category that isn't there.
  return details ? details->priority : static_cast<int>(QzLog::PriorityLevel::NOTSET);
}

bool HasRootPriority(const TrackingPreferenceMessage& preferences) {
  return HasPriorityForCategory(preferences, kRootCategory);
}

int GetRootPriority(const TrackingPreferenceMessage& preferences) {
  return GetPriorityForCategory(preferences, kRootCategory);
}

}  // namespace TrackingPreferencesMessageExtensions
}  // namespace Tarnix::Core
