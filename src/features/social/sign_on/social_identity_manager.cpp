/*
 * Remembers which social networks the player is signed in to and builds and reads the messages
 * that carry this to and from the server. Social ids and the lists of disabled ids are kept in the
 * settings under keys made from the network's name, while the extra Facebook sign-in parameters
 * are kept in a cache file, loaded on first use. The message helpers put the ids and parameters
 * into requests, and unpack the self-describing records in responses, giving null, false or an
 * empty map when the expected type isn't there.
 */
#include "features/social/sign_on/social_identity_manager.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/login_controller.h"
#include "client/context/shared_constants.h"
#include "client/models/system_data.h"
#include "core/storage/player_prefs_x.h"
#include "engine/storage/settings.h"
#include "features/social/sign_on/social_sign_on_tracking.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"

namespace Tarnix::Core::SocialSignOn {

// Besides the display names, this is the list of networks that the identity code walks. A network
// left out here is missing from GetSignedInSocialIds and from the known settings keys, even if an
// id is stored for it.
const OrderedMap<std::string, std::string>& SocialConstants::kSocialNetworkDisplayNames() {
  static const OrderedMap<std::string, std::string> names = [] {
    OrderedMap<std::string, std::string> map;
    map[kFacebook] = kFacebookDisplayName;
    map[kGameCenter] = kGameCenterDisplayName;
    map[kGooglePlay] = kGooglePlayDisplayName;
    return map;
  }();
  return names;
}

namespace {

std::string ApiVersion() {
  return SharedConstants::Instance()->SocialSignOnApiVersion();
}

/// The record carried, or none; a record that names no type carries none either.
Ref<ProtobufMessage> Contained(const Ref<SelfDescribingProtobufMessage>& message) {
  return message && !message->messageType.empty() ? GetContainedMessage(message) : nullptr;
}

/// The method's own answer inside the call result, or none.
Ref<ProtobufMessage> ReturnMessage(const Ref<ResponseMessage>& response) {
  return response && response->callResult ? Contained(response->callResult->returnMessage)
                                          : nullptr;
}

}  // namespace

// --- parameters ---

SocialNetworkSignInParameters::SocialNetworkSignInParameters() : _messageCache(CachePath()) {}

// A null message is replaced by an empty one, so an object made this way starts with a message to
// fill.
SocialNetworkSignInParameters::SocialNetworkSignInParameters(
    Ref<SocialNetworkSignInParametersMessage> message)
    : _message(message ? std::move(message) : New<SocialNetworkSignInParametersMessage>()),
      _messageCache(CachePath()) {}

Ref<SocialNetworkSignInParameters> SocialNetworkSignInParameters::LoadFromCache() {
  auto parameters = New<SocialNetworkSignInParameters>();
  parameters->LoadMessageFromCache();
  return parameters;
}

std::string SocialNetworkSignInParameters::CachePath() {
  return DeviceUtils::Instance()->PersistentDataPath() + kFileName;
}

// Only Facebook has parameters to keep: another network, a null message or a message of another
// type is ignored without notice. The new record replaces the old one whole, with no merging of
// fields.
void SocialNetworkSignInParameters::SetSignInParameters(const std::string& network,
                                                        const Ref<ProtobufMessage>& parameters,
                                                        bool writeToCache) {
  const auto facebook = As<FacebookSignInParametersMessage>(parameters);
  if (!facebook || network != SocialConstants::kFacebook) return;
  if (!_message) _message = New<SocialNetworkSignInParametersMessage>();
  _message->facebook = facebook;
  if (writeToCache) CacheMessage();
}

void SocialNetworkSignInParameters::RemoveSignInParameters(const std::string& network,
                                                           bool writeToCache) {
  // With no Facebook record in memory this returns early and leaves the cache file as it is. Clear
  // differs: when asked to write, it goes on to the file whatever memory holds.
  if (!_message || !_message->facebook || network != SocialConstants::kFacebook) return;
  _message->facebook = nullptr;
  if (!writeToCache) return;
  // An emptied message has its file deleted, so no empty record is left to be loaded at the next
  // start.
  if (IsEmpty())
    ClearMessageFromCache();
  else
    CacheMessage();
}

void SocialNetworkSignInParameters::Clear(bool writeToCache) {
  if (_message) _message->facebook = nullptr;
  if (writeToCache) ClearMessageFromCache();
}

// A message without a Facebook record counts as empty too, so this can be true after a successful
// load.
bool SocialNetworkSignInParameters::IsEmpty() const {
  return !_message || !_message->facebook;
}

// Hands over the held message itself and not a copy, so a later change to the parameters also
// shows in a login that hasn't been serialized yet. With none held, the login gets an empty
// message instead of null.
void SocialNetworkSignInParameters::SetSignInParametersOnLoginMessage(LoginMessage& login) const {
  login.signinParameters = _message ? _message : New<SocialNetworkSignInParametersMessage>();
}

void SocialNetworkSignInParameters::CacheMessage() {
  // What was kept before stays, and rides in the logins of the next start.
  if (_message && !_messageCache.WriteToCache(_message))
    Log::Warning("Could not keep the sign-in parameters in {0}", CachePath());
}

// A missing file and a failed read end the same way, with an empty message, so _message is set
// once this returns.
void SocialNetworkSignInParameters::LoadMessageFromCache() {
  _message = _messageCache.CacheExists() ? _messageCache.ReadFromCache() : nullptr;
  if (!_message) _message = New<SocialNetworkSignInParametersMessage>();
}

void SocialNetworkSignInParameters::ClearMessageFromCache() {
  // Still there, the parameters ride in the logins of the next start.
  if (_messageCache.CacheExists() && !_messageCache.DeleteCache())
    Log::Warning("Could not remove the sign-in parameters kept in {0}", CachePath());
}

// --- identities ---

std::string SocialIdentityManager::GetNetworkKey(const std::string& network) {
  // For a prefix P and a network N this gives "P_N", and GetNetworkDisableKey adds its suffix D to
  // make "P_N_D". Players' saved ids sit under these names, so a change to either format would
  // leave the stored values unfound.
  return Format("{0}_{1}", SocialConstants::kSocialSignOnPrefix, network);
}

std::string SocialIdentityManager::GetNetworkDisableKey(const std::string& network) {
  return Format("{0}_{1}", GetNetworkKey(network), SocialConstants::kDisabledSuffix);
}

// Adds two keys for each network in the display-name table to whatever the list already holds.
void SocialIdentityManager::SetKnownPlayerPrefsKeys(std::vector<std::string>& keys) {
  for (const auto& [network, name] : SocialConstants::kSocialNetworkDisplayNames()) {
    keys.push_back(GetNetworkKey(network));
    keys.push_back(GetNetworkDisableKey(network));
  }
}

std::string SocialIdentityManager::GetSocialId(const std::string& network) const {
  return Settings::GetString(GetNetworkKey(network));
}

void SocialIdentityManager::UpdateSocialId(const std::string& socialId,
                                           const std::string& network) {
  // An empty id leaves the stored one standing; signing a network out takes RemoveSocialId.
  if (socialId.empty()) return;
  Settings::SetString(GetNetworkKey(network), socialId);
}

void SocialIdentityManager::RemoveSocialId(const std::string& network) {
  Settings::DeleteKey(GetNetworkKey(network));
}

// An empty id means not signed in, so the map holds only networks that have an id.
SocialIdMap SocialIdentityManager::GetSignedInSocialIds() const {
  SocialIdMap ids;
  for (const auto& [network, name] : SocialConstants::kSocialNetworkDisplayNames())
    if (auto id = GetSocialId(network); !id.empty()) ids[network] = std::move(id);
  return ids;
}

// The table check keeps this in step with GetSignedInSocialIds: an id stored for a network outside
// the table doesn't count.
bool SocialIdentityManager::DoSignedInSocialIdsContainNetwork(const std::string& network) const {
  return SocialConstants::kSocialNetworkDisplayNames().Contains(network) &&
         !GetSocialId(network).empty();
}

std::vector<std::string> SocialIdentityManager::GetListOfSignedInNetworks() const {
  std::vector<std::string> networks;
  for (const auto& [network, id] : GetSignedInSocialIds()) networks.push_back(network);
  return networks;
}

// The first network of the table that is found in the given map decides alone, and later ones
// aren't compared. If Facebook comes first and its id differs from the stored one, the answer is
// false even when the Game Center ids match.
bool SocialIdentityManager::DoSignedInSocialIdsContainSocialId(const SocialIdMap& socialIds) const {
  for (const auto& [network, name] : SocialConstants::kSocialNetworkDisplayNames())
    if (const auto* id = socialIds.Find(network)) return *id == GetSocialId(network);
  return false;
}

// Disabling is per id and not per network: with "a" in the list, "a" is refused while "b" on the
// same network may still sign on.
bool SocialIdentityManager::IsSocialSignOnDisabled(const std::string& network,
                                                   const std::string& socialId) const {
  const auto ids = PlayerPrefsX::GetStringArray(GetNetworkDisableKey(network));
  return std::ranges::find(ids, socialId) != ids.end();
}

void SocialIdentityManager::DisableSocialSignOn(const std::string& network,
                                                const std::string& socialId) {
  // Tracked before the checks below, so an empty or already listed id is recorded as well, though
  // nothing is stored for it.
  QzLogSocialSignOnTracker::TrackLoginFlow("disableSocialSignon", "success", network);
  auto ids = PlayerPrefsX::GetStringArray(GetNetworkDisableKey(network));
  // Keeps each id in the list once, however often it is disabled.
  if (socialId.empty() || std::ranges::find(ids, socialId) != ids.end()) return;
  ids.push_back(socialId);
  PlayerPrefsX::SetStringArray(GetNetworkDisableKey(network), ids);
}

void SocialIdentityManager::EnableSocialSignOn(const std::string& network,
                                               const std::string& socialId) {
  const std::string key = GetNetworkDisableKey(network);
  // An empty id enables the whole network by dropping its list, whereas DisableSocialSignOn stores
  // nothing for an empty id.
  if (socialId.empty()) return Settings::DeleteKey(key);
  auto ids = PlayerPrefsX::GetStringArray(key);
  std::erase(ids, socialId);
  // The key goes with its last id. From a list of "a" and "b", enabling "a" stores just "b", and
  // enabling "b" then deletes the key.
  if (ids.empty())
    Settings::DeleteKey(key);
  else
    PlayerPrefsX::SetStringArray(key, ids);
}

void SocialIdentityManager::UpdateAdditionalIds(const Ref<ProtobufMessage>& message,
                                                const std::string& network) {
  if (!message) return;
  // The true asks for the cache file to be written at once, so the parameters survive a restart.
  GetAdditionalIds()->SetSignInParameters(network, message, true);
}

void SocialIdentityManager::RemoveAdditionalIds(const std::string& network) {
  GetAdditionalIds()->RemoveSignInParameters(network, true);
}

// The file is read on the first call only. From then on the object in memory is what counts, and
// every change must go through it to be seen here and written out.
const Ref<SocialNetworkSignInParameters>& SocialIdentityManager::GetAdditionalIds() {
  if (!_signInParameters) _signInParameters = SocialNetworkSignInParameters::LoadFromCache();
  return _signInParameters;
}

// --- messages ---

Ref<StringToStringDictionaryMessage> ToDictionaryMessage(const SocialIdMap& ids) {
  auto message = New<StringToStringDictionaryMessage>();
  message->data = ids;
  return message;
}

// A null message gives an empty map, so the response readers needn't check whether the field was
// sent.
SocialIdMap FromDictionaryMessage(const Ref<StringToStringDictionaryMessage>& message) {
  return message ? message->data : SocialIdMap{};
}

// Wraps a complete login inside the sign-in request. The message passed in is filled and returned,
// so it must not be null.
Ref<SocialSignInMessage> SocialSignInMessageExtensions::Initialize(
    Ref<SocialSignInMessage> message, const SocialIdMap& socialIds,
    const Ref<SocialNetworkSignInParameters>& parameters) {
  auto login = New<LoginMessage>();
  // Comes first so that the values set below have the last word over anything it fills in.
  LoginMessageExtensions::Initialize(*login);
  const std::string sdv = SystemDataVersion::Instance()->SDV();
  // With no system data version yet, the server is sent "0" and not an empty string.
  login->systemDataVersion = sdv.empty() ? "0" : sdv;
  login->systemDataPatchId = SystemDataPatchId::Instance()->PatchId();
  login->socialIds = ToDictionaryMessage(socialIds);
  // Parameters that are null or hold no message become an empty one, so the field is set in every
  // login built here.
  login->signinParameters = parameters && parameters->Message()
                                ? parameters->Message()
                                : New<SocialNetworkSignInParametersMessage>();
  login->requestMessage = New<RequestMessage>();
  message->loginMessage = login;
  message->apiVersion = ApiVersion();
  return message;
}

// This and the two sign-out versions below follow one pattern: they fill the given message with
// the ids and the API version, then return that same message so the call can be chained.
Ref<SocialUserProfileRequestMessage> SocialUserProfileRequestMessageExtensions::Initialize(
    Ref<SocialUserProfileRequestMessage> message, const SocialIdMap& socialIds) {
  message->socialIds = ToDictionaryMessage(socialIds);
  message->apiVersion = ApiVersion();
  return message;
}

Ref<SocialSignOutAttemptRequestMessage> SocialSignOutAttemptRequestMessageExtensions::Initialize(
    Ref<SocialSignOutAttemptRequestMessage> message, const SocialIdMap& socialIds) {
  message->socialIds = ToDictionaryMessage(socialIds);
  message->apiVersion = ApiVersion();
  return message;
}

Ref<SocialSignOutMessage> SocialSignOutMessageExtensions::Initialize(
    Ref<SocialSignOutMessage> message, const SocialIdMap& socialIds) {
  message->socialIds = ToDictionaryMessage(socialIds);
  message->apiVersion = ApiVersion();
  return message;
}

// An empty map has two meanings: the response held no login answer, or it did and named no ids
// with an account. Callers that need to tell them apart must look at the response itself.
SocialIdMap
SocialSignOnResponseMessageExtensions::GetSocialIdsWithSocialAccountFromLoginResponseMessage(
    const Ref<ResponseMessage>& response) {
  const auto login = As<LoginResponseMessage>(ReturnMessage(response));
  return login ? FromDictionaryMessage(login->socialIdsWithSocialAccount) : SocialIdMap{};
}

SocialIdMap
SocialSignOnResponseMessageExtensions::GetSocialIdsWithSocialAccountFromSocialSignInResponse(
    const Ref<ResponseMessage>& response) {
  // A sign-in can be answered with its own message or with a full login response, and both carry
  // the same map. The type found decides which one is read, and any other gives an empty map.
  const auto answer = ReturnMessage(response);
  if (const auto signIn = As<SocialSignInResponseMessage>(answer))
    return FromDictionaryMessage(signIn->socialIdsWithSocialAccount);
  if (const auto login = As<LoginResponseMessage>(answer))
    return FromDictionaryMessage(login->socialIdsWithSocialAccount);
  return {};
}

// Null when the response, its call result or the record inside is missing, or when the record is
// of another type.
Ref<SocialUserProfileResponseMessage>
SocialSignOnResponseMessageExtensions::GetSocialUserProfileResponseMessage(
    const Ref<ResponseMessage>& response) {
  return As<SocialUserProfileResponseMessage>(ReturnMessage(response));
}

Ref<SocialSignOutAttemptResponseMessage>
SocialSignOnResponseMessageExtensions::GetSocialSignOutAttemptResponseMessage(
    const Ref<ResponseMessage>& response) {
  return As<SocialSignOutAttemptResponseMessage>(ReturnMessage(response));
}

// False covers both an answer saying that the user wasn't reloaded and the lack of a sign-out
// answer, so it doesn't show by itself that the sign-out failed.
bool SocialSignOnResponseMessageExtensions::UserReloadedFromSocialSignOutResponseMessage(
    const Ref<ResponseMessage>& response) {
  const auto answer = As<SocialSignOutResponseMessage>(ReturnMessage(response));
  return answer && answer->userReloaded;
}

// The profile is itself a self-describing record, so its concrete type is known only after
// unpacking; the caller has to cast the result and allow for null.
Ref<ProtobufMessage>
SocialUserProfileResponseMessageExtensions::GetSocialUserProfileProtobufMessage(
    const Ref<SocialUserProfileResponseMessage>& message) {
  return message ? Contained(message->socialUserProfile) : nullptr;
}

Ref<ProtobufMessage>
SocialSignOutAttemptResponseMessageExtensions::GetSocialUserProfileProtobufMessage(
    const Ref<SocialSignOutAttemptResponseMessage>& message) {
  // Here the profile is the guest's, the one field that differs from the profile response above.
  return message ? Contained(message->guestUserProfile) : nullptr;
}

}  // namespace Tarnix::Core::SocialSignOn
