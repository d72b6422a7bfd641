#include "server/features/social.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <yaml-cpp/yaml.h>

#include <cstdlib>
#include <memory>

#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/sign_in_parameters.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/live_ops/foreign_user.gen.h"
#include "server/core.h"
#include "server/feature.h"
#include "server/game_data.h"

// Linking accounts to outside networks. A network's id belongs to one account: signing in with an
// id that no account holds links it to the player's. Moving a device onto the account that holds
// an id would take a proof that only the network can make, a signature that the server checks
// with the network's public key, as it checks the store's receipts; no network signs for this
// server. The Facebook profile that the client sends is encrypted with the server's public key,
// which every client carries, so anyone can make one: it proves nothing, and is only checked to
// name the id that the sign-in uses. So a device moves onto another account only while no device
// holds that account, and signing out brings a moved device home again.
namespace Tarnix::Server {
namespace {

constexpr char kFacebook[] = "facebook";
constexpr char kLinksRecord[] = "SocialSignOnLinks";
// Devices that came to this account from their own, by digest, with their own account's id.
constexpr char kGuestsRecord[] = "SocialSignOnGuests";
constexpr char kKeySetting[] = "GLIMMERHALL_SOCIAL_SIGN_ON_KEY";
constexpr size_t kBlockBytes = 512;

std::string OwnerCounter(const std::string& network, const std::string& socialId) {
  return "socialSignOn:" + network + ":" + socialId;
}

StringToStringDictionaryMessage& Links(Call& call) {
  return call.Record<StringToStringDictionaryMessage>(kLinksRecord);
}

StringToStringDictionaryMessage& Guests(Call& call) {
  return call.Record<StringToStringDictionaryMessage>(kGuestsRecord);
}

/// The account that owns the id, or 0.
int OwnerOf(Call& call, const std::string& network, const std::string& socialId) {
  return static_cast<int>(call.SharedCounter(OwnerCounter(network, socialId)));
}

void Link(Call& call, const std::string& network, const std::string& socialId) {
  call.SharedCounter(OwnerCounter(network, socialId)) = call.PlayerId();
  Links(call).data[network] = socialId;
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

/// The setting, or else the server's own file.
Key PrivateKey(Call& call) {
  std::string pem;
  if (const char* setting = std::getenv(kKeySetting); setting && *setting)
    pem = setting;
  else
    pem = call.Data().Yaml("sign_on.yaml")["privateKey"].as<std::string>("");
  const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), pem.size()),
                                                      BIO_free);
  return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
             EVP_PKEY_free);
}

std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> bytes(text.size() / 4 * 3);
  const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
  bytes.resize(length - padding);
  return bytes;
}

/// What the client encrypted for the server, or nothing when it can't be read.
std::optional<std::string> Decrypt(Call& call, const std::string& encrypted) {
  const auto bytes = DecodeBase64(encrypted);
  const Key key = PrivateKey(call);
  if (!bytes || !key || bytes->empty() || bytes->size() % kBlockBytes != 0) return std::nullopt;
  const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
    return std::nullopt;
  std::string plain;
  for (size_t offset = 0; offset < bytes->size(); offset += kBlockBytes) {
    std::vector<uint8_t> block(kBlockBytes);
    size_t length = block.size();
    if (EVP_PKEY_decrypt(context.get(), block.data(), &length, bytes->data() + offset,
                         kBlockBytes) <= 0)
      return std::nullopt;
    plain.append(reinterpret_cast<const char*>(block.data()), length);
  }
  return plain;
}

/// Refuses a sign-in whose profile doesn't name the id that it signs in with: a Facebook profile,
/// readable with the server's key, naming both the Facebook id and the social id. Since anyone can
/// encrypt for the server, this is no proof of the id.
void CheckProfile(Call& call, const std::string& network, const std::string& socialId,
                  const LoginMessage& login) {
  if (network != kFacebook)
    throw Refusal("This server can't confirm an account of " + network, 403);
  const auto& parameters = login.signinParameters;
  const auto facebook = parameters ? parameters->facebook : nullptr;
  if (!facebook || socialId.empty()) throw Refusal("The sign-in names no Facebook account.", 403);
  const auto profile = Decrypt(call, facebook->fbProfile);
  if (!profile) throw Refusal("The Facebook profile can't be read.", 403);
  YAML::Node json;
  try {
    json = YAML::Load(*profile);
  } catch (const YAML::Exception&) {
    throw Refusal("The Facebook profile can't be read.", 403);
  }
  if (!json.IsMap() || json["id"].as<std::string>("") != facebook->fbuid ||
      json["token_for_business"].as<std::string>("") != socialId)
    throw Refusal("The Facebook profile doesn't match the account.", 403);
}

Ref<ForeignUserInfoMessage> ProfileOf(int playerId, const std::string& fbuid) {
  auto profile = New<ForeignUserInfoMessage>();
  profile->userId = playerId;
  profile->fbuid = fbuid;
  return profile;
}

void GetSocialUserProfile(Call& call, const SocialUserProfileRequestMessage& request) {
  auto answer = New<SocialUserProfileResponseMessage>();
  if (request.socialIds)
    for (const auto& [network, socialId] : request.socialIds->data) {
      const int owner = OwnerOf(call, network, socialId);
      if (owner == 0 || owner == call.PlayerId() || !call.IsPlayer(owner)) continue;
      // Nobody on the client chooses between two accounts: the one that owns the id wins, where
      // the device may go there. An account that another device holds is only named, so that the
      // client keeps its own.
      answer->autoSelect = !call.HasDevice(owner);
      answer->socialUserProfile = New<SelfDescribingProtobufMessage>(
          *ProfileOf(owner, network == kFacebook ? socialId : ""));
      break;
    }
  call.Return(*answer);
}

void SocialSignIn(Call& call, const SocialSignInMessage& request) {
  const auto& login = request.loginMessage;
  if (!login || !login->socialIds || login->socialIds->data.size() != 1)
    throw Refusal("A sign-in names one network.");
  if (login->asid.empty() || !call.IsOwnDevice(login->asid))
    throw Refusal("The sign-in names another device.", 403);
  const auto& [network, socialId] = *login->socialIds->data.begin();
  CheckProfile(call, network, socialId, *login);

  const int owner = OwnerOf(call, network, socialId);
  if (owner == 0 || owner == call.PlayerId() || !call.IsPlayer(owner)) {
    Link(call, network, socialId);
    auto answer = New<SocialSignInResponseMessage>();
    answer->socialIdsWithSocialAccount = SocialIdsWithAccount(call);
    call.Return(*answer);
    return;
  }
  if (call.HasDevice(owner)) {
    throw Refusal("That " + network +
                      " account belongs to a player on another device, and this server " +
                      "can't confirm that it is yours.",
                  403);
  }
  // The device goes to the account that owns the id, which no device holds, and remembers its own.
  const std::string device = Call::DeviceDigest(login->asid);
  std::string home = std::to_string(call.PlayerId());
  if (const auto* known = Guests(call).data.Find(device)) home = *known;
  Guests(call).data.Remove(device);
  call.MoveDeviceTo(login->asid, owner, [device, home](Call& next) {
    Guests(next).data[device] = home;
    auto answer = New<SocialSignInResponseMessage>();
    answer->socialIdsWithSocialAccount = SocialIdsWithAccount(next);
    next.Return(*answer);
  });
}

/// The account that the devices lent to this one go home to, or none.
std::optional<int> HomeOfGuests(Call& call) {
  for (const auto& [device, home] : Guests(call).data) return std::stoi(home);
  return std::nullopt;
}

void CheckLinked(Call& call, const Ref<StringToStringDictionaryMessage>& socialIds) {
  if (!socialIds || socialIds->data.size() == 0) throw Refusal("The sign-out names no network.");
  for (const auto& [network, socialId] : socialIds->data) {
    const auto* linked = Links(call).data.Find(network);
    if (!linked || *linked != socialId)
      throw Refusal("The account isn't linked to " + network, 403);
  }
}

void SocialSignOutAttempt(Call& call, const SocialSignOutAttemptRequestMessage& request) {
  CheckLinked(call, request.socialIds);
  auto answer = New<SocialSignOutAttemptResponseMessage>();
  if (const auto home = HomeOfGuests(call); home && call.IsPlayer(*home)) {
    answer->userWillGetTransferred = true;
    answer->userWillReload = true;
    answer->guestUserProfile = New<SelfDescribingProtobufMessage>(*ProfileOf(*home, ""));
  }
  call.Return(*answer);
}

void SocialSignOut(Call& call, const SocialSignOutMessage& request) {
  CheckLinked(call, request.socialIds);
  auto answer = New<SocialSignOutResponseMessage>();
  // The account keeps its link, so that signing in again finds it. The devices that it lent
  // itself to go home; with several, each of them does, since a sign-out doesn't say which.
  auto& guests = Guests(call).data;
  std::vector<std::pair<std::string, int>> homes;
  for (const auto& [device, home] : guests) homes.emplace_back(device, std::stoi(home));
  guests.Clear();
  for (const auto& [device, home] : homes) {
    if (!call.IsPlayer(home)) continue;
    answer->userReloaded = true;
    answer->transferredToGuestAccount = true;
    call.MoveDeviceDigestTo(device, home, [answer](Call& next) { next.Return(*answer); });
  }
  call.Return(*answer);
}

/// The profile is only looked at: this server keeps no profiles of other networks.
void UpdateSocialProfile(Call& call, const UpdateSocialProfileMessage& request) {
  if (!Decrypt(call, request.socialProfile)) throw Refusal("The profile can't be read.");
}

const Method<SocialUserProfileRequestMessage> kGetSocialUserProfile{GetSocialUserProfile};
const Method<SocialSignInMessage> kSocialSignIn{SocialSignIn};
const Method<SocialSignOutAttemptRequestMessage> kSocialSignOutAttempt{SocialSignOutAttempt};
const Method<SocialSignOutMessage> kSocialSignOut{SocialSignOut};
const Method<UpdateSocialProfileMessage> kUpdateSocialProfile{UpdateSocialProfile};

}  // namespace

void LinkSocialId(Call& call, const std::string& network, const std::string& socialId) {
  Link(call, network, socialId);
}

Ref<StringToStringDictionaryMessage> SocialIdsWithAccount(Call& call) {
  auto ids = New<StringToStringDictionaryMessage>();
  ids->data = Links(call).data;
  return ids;
}

}  // namespace Tarnix::Server
