/*
 * Implements the cosmetic items for balls, daubs, cards and voice packs. Catalogue items read
 * their look from a message's display infos and options, while the built-in defaults use fixed app
 * string keys and the null objects mostly give empty values. Image and voice getters take either
 * the item's own setting or that of the room or game type passed in. The defaults and null objects
 * are single shared instances made on first use. The free functions at the end check an item and
 * drive the download of its content package.
 */
#include "features/cosmetics/game_customization.h"

#include "assets/packages/package_manager.h"
#include "base/format.h"
#include "base/static.h"
#include "client/models/app_strings.h"
#include "core/math/color_utils.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/customization.gen.h"

namespace Tarnix::Game::GameCustomization {
namespace {

// Items hold string keys, not texts. A missing display info arrives here as an empty key and is
// still looked up.
std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

// An index outside the list gives an empty name: with five names, -1 and 5 both do.
std::string GameTypeBallImage(const Bingo::GameType& gameType, int index) {
  const auto& names = gameType.BallImageNames();
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return names[index];
}

std::string RoomCardImage(const Ref<IRoom>& room) {
  return room ? room->GameCardImage() : std::string();
}

// Each `Instance()` passes its own static slot, so every type gets one object, made at the first
// call.
template <class T>
Ref<T> Shared(Static<Ref<T>>& instance) {
  if (!*instance) *instance = New<T>();
  return *instance;
}

// Lives at namespace scope because `Colors()` returns a reference, which must outlive the call.
const std::vector<Color32> kNoColors;

}  // namespace

GameCustomization::GameCustomization(Ref<GameCustomizationMessage> message)
    : _message(std::move(message)) {}

// Id 0 for an item without a record is also the id of the defaults and null objects, so an id
// alone can't tell them apart.
int GameCustomization::Id() const {
  return _message ? _message->id : 0;
}

int GameCustomization::DisplayPriority() const {
  return _message ? _message->displayPriority : 0;
}

std::string GameCustomization::Name() const {
  return Text(GetDisplayInfo("name"));
}

std::string GameCustomization::Description() const {
  return Text(GetDisplayInfo("description"));
}

int GameCustomization::Category() const {
  return _message ? _message->category : 0;
}

// The flags are bits: a value of 3 makes an item both free and hidden if unowned, a value of 2
// only hidden.
bool GameCustomization::FreeToUse() const {
  return _message && (_message->flags & GameCustomizationFlagFreeToUse) != 0;
}

bool GameCustomization::HideIfUnowned() const {
  return _message && (_message->flags & GameCustomizationFlagHideIfUnowned) != 0;
}

std::string GameCustomization::PackageName() const {
  return _message ? _message->packageName : std::string();
}

// Only an absent key gives the default. A key stored with an empty value returns that empty value,
// so a daub's `forceDaubImage` stored as "" doesn't fall back to `Image()`.
std::string GameCustomization::GetDisplayInfo(const std::string& key,
                                              const std::string& defaultValue) const {
  if (!_message || !_message->displayInfos) return defaultValue;
  const std::string* value = _message->displayInfos->data.Find(key);
  return value ? *value : defaultValue;
}

// A stored false wins over a default of true.
bool GameCustomization::GetOptions(const std::string& key, bool defaultValue) const {
  if (!_message || !_message->options) return defaultValue;
  const bool* value = _message->options->data.Find(key);
  return value ? *value : defaultValue;
}

// The colours are parsed once, here, so that `Colors()` can return a reference to a finished list.
BallGameCustomization::BallGameCustomization(Ref<GameCustomizationMessage> message)
    : GameCustomization(std::move(message)) {
  const std::string colors = GetDisplayInfo("colors");
  // Without this return the loop would still run once and add a colour made from an empty piece.
  if (colors.empty()) return;
  size_t start = 0;
  while (true) {
    const size_t comma = colors.find(',', start);
    // For "FF0000,00FF00" the first comma is at 6, so the first piece is characters 0 to 5 and
    // `start` becomes 7. The next search finds no comma, and `npos` as the length takes the rest.
    // A trailing comma adds one more, empty piece.
    _colors.push_back(Core::ColorUtils::HexStringToColor(std::string_view(colors).substr(
        start, comma == std::string::npos ? comma : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// The sources are tried in order: the game type's balls, one fixed image for all columns, then the
// format filled with the column. The fixed image ignores `index`.
std::string BallGameCustomization::GetImageName(const Bingo::GameType& gameType, int index) const {
  if (UseGameTypeBalls()) return GameTypeBallImage(gameType, index);
  if (const std::string image = Image(); !image.empty()) return image;
  return FormatRuntime(ImageFormat(), index);
}

// The room matters only with `useRoomCard`; otherwise the item's own image is used, whatever the
// room.
std::string CardGameCustomization::GetImageName(const Ref<IRoom>& room) const {
  return UseRoomCard() ? RoomCardImage(room) : GetDisplayInfo("image");
}

// With the host's voice chosen, a room that isn't valid falls back to "female". The validity test
// must come before the room is dereferenced.
std::string VoicePackGameCustomization::GetVoicePrefix(const Ref<IRoom>& room) const {
  if (!UseHostVoicePrefix()) return GetDisplayInfo("voicePrefix");
  return IRoomExtensions::IsValid(room) ? room->VoicePrefix() : "female";
}

// The key is looked up at each call; the object stores only pointers to the keys, which are string
// literals and so outlive it.
std::string DefaultGameCustomization::DisplayImage() const {
  return Text(_imageKey);
}

std::string DefaultGameCustomization::Name() const {
  return Text(_nameKey);
}

std::string DefaultGameCustomization::Description() const {
  return Text(_descriptionKey);
}

DefaultBallGameCustomization::DefaultBallGameCustomization()
    : DefaultGameCustomization(CategoryType::Ball, "CUSTOM_BALL:DEFAULT_IMAGE_NAME",
                               "CUSTOM_BALL:DEFAULT_NAME", "CUSTOM_BALL:DEFAULT_DESCRIPTION") {}

Ref<DefaultBallGameCustomization> DefaultBallGameCustomization::Instance() {
  static Static<Ref<DefaultBallGameCustomization>> instance;
  return Shared(instance);
}

const std::vector<Color32>& DefaultBallGameCustomization::Colors() const {
  return kNoColors;
}

// The same lookup as a catalogue ball with `useGameTypeBalls`, including the empty name for an
// index out of range.
std::string DefaultBallGameCustomization::GetImageName(const Bingo::GameType& gameType,
                                                       int index) const {
  return GameTypeBallImage(gameType, index);
}

DefaultDaubGameCustomization::DefaultDaubGameCustomization()
    : DefaultGameCustomization(CategoryType::Daub, "CUSTOM_DAUB:DEFAULT_IMAGE_NAME",
                               "CUSTOM_DAUB:DEFAULT_NAME", "CUSTOM_DAUB:DEFAULT_DESCRIPTION") {}

Ref<DefaultDaubGameCustomization> DefaultDaubGameCustomization::Instance() {
  static Static<Ref<DefaultDaubGameCustomization>> instance;
  return Shared(instance);
}

DefaultCardGameCustomization::DefaultCardGameCustomization()
    : DefaultGameCustomization(CategoryType::Card, "CUSTOM_CARD:DEFAULT_IMAGE_NAME",
                               "CUSTOM_CARD:DEFAULT_NAME", "CUSTOM_CARD:DEFAULT_DESCRIPTION") {}

Ref<DefaultCardGameCustomization> DefaultCardGameCustomization::Instance() {
  static Static<Ref<DefaultCardGameCustomization>> instance;
  return Shared(instance);
}

std::string DefaultCardGameCustomization::GetImageName(const Ref<IRoom>& room) const {
  return RoomCardImage(room);
}

DefaultVoicePackGameCustomization::DefaultVoicePackGameCustomization()
    : DefaultGameCustomization(CategoryType::VoicePack, "DEFAULT_VOICE_PACK:DISPLAY_IMAGE_NAME",
                               "DEFAULT_VOICE_PACK:DEFAULT_NAME",
                               "DEFAULT_VOICE_PACK:DEFAULT_DESCRIPTION") {}

Ref<DefaultVoicePackGameCustomization> DefaultVoicePackGameCustomization::Instance() {
  static Static<Ref<DefaultVoicePackGameCustomization>> instance;
  return Shared(instance);
}

// Tests only for null, so a missing room gives an empty prefix here, not the "female" of a
// catalogue voice pack.
std::string DefaultVoicePackGameCustomization::GetVoicePrefix(const Ref<IRoom>& room) const {
  return room ? room->VoicePrefix() : std::string();
}

Ref<NullGameCustomization> NullGameCustomization::Instance() {
  static Static<Ref<NullGameCustomization>> instance;
  return Shared(instance);
}

Ref<NullBallGameCustomization> NullBallGameCustomization::Instance() {
  static Static<Ref<NullBallGameCustomization>> instance;
  return Shared(instance);
}

const std::vector<Color32>& NullBallGameCustomization::Colors() const {
  return kNoColors;
}

// Not empty like the other values of this null object: the game type's own balls are still named.
std::string NullBallGameCustomization::GetImageName(const Bingo::GameType& gameType,
                                                    int index) const {
  return GameTypeBallImage(gameType, index);
}

Ref<NullDaubGameCustomization> NullDaubGameCustomization::Instance() {
  static Static<Ref<NullDaubGameCustomization>> instance;
  return Shared(instance);
}

Ref<NullCardGameCustomization> NullCardGameCustomization::Instance() {
  static Static<Ref<NullCardGameCustomization>> instance;
  return Shared(instance);
}

// A missing card item still shows the room's card, as the default does.
std::string NullCardGameCustomization::GetImageName(const Ref<IRoom>& room) const {
  return RoomCardImage(room);
}

Ref<NullVoicePackGameCustomization> NullVoicePackGameCustomization::Instance() {
  static Static<Ref<NullVoicePackGameCustomization>> instance;
  return Shared(instance);
}

namespace DefaultGameCustomizationFactory {

// Any int may be cast to the enum. One that matches no case, such as 0 or 5, leaves the switch and
// gets the plain null object.
Ref<IGameCustomization> GetDefaultGameCustomization(int category) {
  switch (static_cast<CategoryType>(category)) {
    case CategoryType::Ball:
      return DefaultBallGameCustomization::Instance();
    case CategoryType::Daub:
      return DefaultDaubGameCustomization::Instance();
    case CategoryType::Card:
      return DefaultCardGameCustomization::Instance();
    case CategoryType::VoicePack:
      return DefaultVoicePackGameCustomization::Instance();
  }
  return NullGameCustomization::Instance();
}

}  // namespace DefaultGameCustomizationFactory

inline namespace IGameCustomizationExtensions {

// Goes by type, not by id. The defaults also have id 0 but pass, since they derive from
// `FixedGameCustomization` and not from the null class.
bool IsValid(const Ref<IGameCustomization>& item) {
  return item && !Is<NullGameCustomization>(item);
}

// A null item counts as one without a package, and the package manager isn't asked.
bool IsDownloaded(const Ref<IGameCustomization>& item) {
  const std::string package = item ? item->PackageName() : std::string();
  return package.empty() || Core::PackageManager::Instance()->IsDownloaded(package);
}

// Without a package this is true, just as `IsDownloaded` is, so the two answers exclude each other
// only for items that have one.
bool IsDownloading(const Ref<IGameCustomization>& item) {
  const std::string package = item ? item->PackageName() : std::string();
  if (package.empty()) return true;
  const auto packages = Core::PackageManager::Instance();
  if (packages->IsDownloaded(package)) return false;
  // A package still waiting for its turn counts as downloading too.
  return packages->WillBeDownloaded(package) || packages->IsDownloading(package);
}

// A null item or one without a package has nothing to fetch. Only a download already running is
// filtered out here; other packages are passed on to the package manager.
void Download(const Ref<IGameCustomization>& item) {
  const std::string package = item ? item->PackageName() : std::string();
  if (package.empty()) return;
  const auto packages = Core::PackageManager::Instance();
  if (packages->IsDownloading(package)) return;
  packages->AddPackageNameAndStartDownloading(package);
}

}  // namespace IGameCustomizationExtensions

}  // namespace Tarnix::Game::GameCustomization
