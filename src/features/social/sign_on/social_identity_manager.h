#pragma once

#include <string>
#include <vector>

#include "base/object.h"
#include "features/social/social_constants.h"
#include "protocol/messages/core/api/sign_in_parameters.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix {
class LoginMessage;
class ResponseMessage;
class StringToStringDictionaryMessage;
}  // namespace Tarnix

namespace Tarnix::Core::SocialSignOn {

/// What a network hands the server at sign-in. Only Facebook has any. The saved ones live in
/// "/socialNetworkSignInParameters.pb" and ride in every login.
class SocialNetworkSignInParameters final : public Object {
 public:
  static constexpr char kFileName[] = "/socialNetworkSignInParameters.pb";

  /// Nothing read yet.
  SocialNetworkSignInParameters();
  /// Over that message, or an empty one.
  explicit SocialNetworkSignInParameters(Ref<SocialNetworkSignInParametersMessage> message);

  /// From the file; a missing or unreadable one gives empty parameters.
  static Ref<SocialNetworkSignInParameters> LoadFromCache();
  static std::string CachePath();

  /// Takes only a `FacebookSignInParametersMessage` for "facebook"; ignores the rest.
  void SetSignInParameters(const std::string& network, const Ref<ProtobufMessage>& parameters,
                           bool writeToCache);
  void RemoveSignInParameters(const std::string& network, bool writeToCache);
  void Clear(bool writeToCache);
  bool IsEmpty() const;
  void SetSignInParametersOnLoginMessage(LoginMessage& login) const;
  const Ref<SocialNetworkSignInParametersMessage>& Message() const { return _message; }

  void CacheMessage();
  void LoadMessageFromCache();
  void ClearMessageFromCache();

 private:
  Ref<SocialNetworkSignInParametersMessage> _message;
  /// The file, named once when the parameters are made.
  ProtobufCache<SocialNetworkSignInParametersMessage> _messageCache;
};

/// Which outside accounts the device is signed in with, which ids the player turned away, and the
/// saved sign-in parameters. Every call reads or writes the device settings at once.
class SocialIdentityManager final : public Object {
 public:
  /// "socialSignOn_<network>".
  static std::string GetNetworkKey(const std::string& network);
  /// "socialSignOn_<network>_disabledIds".
  static std::string GetNetworkDisableKey(const std::string& network);
  /// Appends both keys of every network.
  static void SetKnownPlayerPrefsKeys(std::vector<std::string>& keys);

  std::string GetSocialId(const std::string& network) const;
  std::string GetSocialIdForNetwork(const std::string& network) const {
    return GetSocialId(network);
  }
  /// An empty id keeps the old one.
  void UpdateSocialId(const std::string& socialId, const std::string& network);
  void RemoveSocialId(const std::string& network);
  SocialIdMap GetSignedInSocialIds() const;
  bool DoSignedInSocialIdsContainNetwork(const std::string& network) const;
  std::vector<std::string> GetListOfSignedInNetworks() const;
  /// Whether the first known network of the map has that stored id.
  bool DoSignedInSocialIdsContainSocialId(const SocialIdMap& socialIds) const;

  bool IsSocialSignOnDisabled(const std::string& network, const std::string& socialId) const;
  void DisableSocialSignOn(const std::string& network, const std::string& socialId);
  /// Without an id, forgets every turned-away id of the network.
  void EnableSocialSignOn(const std::string& network, const std::string& socialId);

  void UpdateAdditionalIds(const Ref<ProtobufMessage>& message, const std::string& network);
  void RemoveAdditionalIds(const std::string& network);
  const Ref<SocialNetworkSignInParameters>& GetAdditionalIds();

 private:
  Ref<SocialNetworkSignInParameters> _signInParameters;
};

/// Wire forms of the id maps.
Ref<StringToStringDictionaryMessage> ToDictionaryMessage(const SocialIdMap& ids);
SocialIdMap FromDictionaryMessage(const Ref<StringToStringDictionaryMessage>& message);

/// Fill the sign-on requests.
namespace SocialSignInMessageExtensions {
Ref<SocialSignInMessage> Initialize(Ref<SocialSignInMessage> message, const SocialIdMap& socialIds,
                                    const Ref<SocialNetworkSignInParameters>& parameters);
}
namespace SocialUserProfileRequestMessageExtensions {
Ref<SocialUserProfileRequestMessage> Initialize(Ref<SocialUserProfileRequestMessage> message,
                                                const SocialIdMap& socialIds);
}
namespace SocialSignOutAttemptRequestMessageExtensions {
Ref<SocialSignOutAttemptRequestMessage> Initialize(Ref<SocialSignOutAttemptRequestMessage> message,
                                                   const SocialIdMap& socialIds);
}
namespace SocialSignOutMessageExtensions {
Ref<SocialSignOutMessage> Initialize(Ref<SocialSignOutMessage> message,
                                     const SocialIdMap& socialIds);
}

/// Read the answers; an answer of another type counts as none.
namespace SocialSignOnResponseMessageExtensions {
SocialIdMap GetSocialIdsWithSocialAccountFromLoginResponseMessage(
    const Ref<ResponseMessage>& response);
/// Also from a `SocialSignInResponseMessage`.
SocialIdMap GetSocialIdsWithSocialAccountFromSocialSignInResponse(
    const Ref<ResponseMessage>& response);
Ref<SocialUserProfileResponseMessage> GetSocialUserProfileResponseMessage(
    const Ref<ResponseMessage>& response);
Ref<SocialSignOutAttemptResponseMessage> GetSocialSignOutAttemptResponseMessage(
    const Ref<ResponseMessage>& response);
bool UserReloadedFromSocialSignOutResponseMessage(const Ref<ResponseMessage>& response);
}  // namespace SocialSignOnResponseMessageExtensions

namespace SocialUserProfileResponseMessageExtensions {
Ref<ProtobufMessage> GetSocialUserProfileProtobufMessage(
    const Ref<SocialUserProfileResponseMessage>& message);
}
namespace SocialSignOutAttemptResponseMessageExtensions {
Ref<ProtobufMessage> GetSocialUserProfileProtobufMessage(
    const Ref<SocialSignOutAttemptResponseMessage>& message);
}

}  // namespace Tarnix::Core::SocialSignOn
