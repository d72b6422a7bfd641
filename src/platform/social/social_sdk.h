#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/multicast.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"

namespace Tarnix::Core {

/// The outside networks that the social service reaches. The game uses only Facebook.
enum class SocialProvider { Facebook, Other };

/// The value of an app event's parameter, as the network keeps it: a number stays a number.
using SocialEventValue = std::variant<std::string, int64_t>;
/// An app event's or a purchase's parameters, by name.
using SocialEventParameters = OrderedMap<std::string, SocialEventValue>;

/// One person as the social service knows them. The empty profile has every text empty.
struct SocialProfile {
  std::string profileId;  ///< the network's user id
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string avatarUrl;
  std::string gender;
  std::string tokenForBusiness;
  /// The record exactly as the service received it.
  std::string json;

  bool IsEmpty() const { return profileId.empty() && userName.empty() && json.empty(); }
};

/// A page of a friends list; only its people are read.
struct SocialContactsPage {
  std::vector<SocialProfile> profiles;
};

struct SocialJsonField;

/// A parsed JSON value, as app requests arrive: a text (numbers and booleans as written), or an
/// object of named values in their order. `null` and arrays read as empty texts.
struct SocialJson {
  std::string text;
  std::vector<SocialJsonField> fields;
  bool isObject = false;

  /// The named member, if this is an object that has it.
  const SocialJson* Find(const std::string& name) const;
};

struct SocialJsonField {
  std::string name;
  SocialJson value;
};

inline const SocialJson* SocialJson::Find(const std::string& name) const {
  for (const auto& field : fields)
    if (field.name == name) return &field.value;
  return nullptr;
}

/// App links and deferred app-link data: named values, written as text.
using SocialLinkData = OrderedMap<std::string, std::string>;
using SocialRequestFailures = OrderedMap<std::string, std::string>;

/// The social service through which the game reaches Facebook: neutral operations and broadcast
/// notifications, every one naming its provider. Queries answer at once; every notification comes
/// on the main thread, and never inside the call that caused it.
class ISocialSdk : public virtual Object {
 public:
  virtual bool IsLoggedIn(SocialProvider provider) = 0;
  virtual bool HasReadPermission(SocialProvider provider, const std::string& permission) = 0;
  /// Saved at the last log-in; the empty profile before one.
  virtual SocialProfile StoredProfile(SocialProvider provider) = 0;
  virtual SocialProfile EmptyProfile(SocialProvider provider) = 0;

  /// `Initialised` follows, after this returns.
  virtual void Initialise(SocialProvider provider) = 0;
  virtual void LogIn(SocialProvider provider, const std::string& payload) = 0;
  virtual void LogOut(SocialProvider provider) = 0;
  virtual void GetContacts(SocialProvider provider, bool fromStart, const std::string& payload) = 0;
  virtual void GetInvitableContacts(SocialProvider provider, bool fromStart,
                                    const std::string& payload) = 0;
  /// Opens the network's request dialog.
  virtual void AddAppRequest(SocialProvider provider, int internalRequestId,
                             const std::string& message, const std::vector<std::string>& recipients,
                             const std::string& extraData, const std::string& dialogTitle) = 0;
  virtual void RemoveAppRequests(SocialProvider provider, int internalRequestId,
                                 const std::vector<std::string>& requestIds) = 0;
  virtual void RemoveAppRequestsFromUser(SocialProvider provider, const std::string& senderId) = 0;
  virtual void GetAppRequest(SocialProvider provider, const std::string& requestId) = 0;
  virtual void GetAllAppRequests(SocialProvider provider) = 0;
  virtual void GetAppLink(SocialProvider provider) = 0;
  virtual void FetchDeferredAppLinkData(SocialProvider provider) = 0;
  virtual void RequestReadPermission(SocialProvider provider, const std::string& permission) = 0;
  virtual void LogAppEvent(SocialProvider provider, const std::string& eventName,
                           std::optional<float> valueToSum,
                           const SocialEventParameters& parameters) = 0;
  virtual void LogPurchaseEvent(SocialProvider provider, float amount, const std::string& currency,
                                const SocialEventParameters& parameters) = 0;

  Multicast<void(SocialProvider)> Initialised;
  Multicast<void(SocialProvider, std::string)> LoginCancelled;  // payload
  /// With the service's message and the payload.
  Multicast<void(SocialProvider, std::string, std::string)> LoginFailed;
  /// Carries the profile now stored. The game's gateway listens to it where a service sends it.
  Multicast<void(SocialProvider, SocialProfile)> LoginFinished;
  Multicast<void(SocialProvider, std::string)> LogoutFailed;
  Multicast<void(SocialProvider)> LogoutFinished;
  /// Message, from start, payload.
  Multicast<void(SocialProvider, std::string, bool, std::string)> GetContactsFailed;
  Multicast<void(SocialProvider, SocialContactsPage, std::string)> GetContactsFinished;
  Multicast<void(SocialProvider, std::string, bool, std::string)> GetInvitableContactsFailed;
  Multicast<void(SocialProvider, SocialContactsPage, std::string)> GetInvitableContactsFinished;
  Multicast<void(SocialProvider, int, std::string)> AddAppRequestFailed;
  /// Internal id, the network's request id, the recipients.
  Multicast<void(SocialProvider, int, std::string, std::vector<std::string>)> AddAppRequestFinished;
  Multicast<void(SocialProvider, std::string)> GetAppLinkFailed;
  Multicast<void(SocialProvider, SocialLinkData)> GetAppLinkFinished;
  Multicast<void(SocialProvider, std::string)> FetchDeferredAppLinkDataFailed;
  Multicast<void(SocialProvider, SocialLinkData)> FetchDeferredAppLinkDataFinished;
  Multicast<void(SocialProvider, std::string, std::string)> ReadPermissionFailed;
  Multicast<void(SocialProvider, std::string)> ReadPermissionFinished;
  /// Internal id, removed ids, failed ids with their errors.
  Multicast<void(SocialProvider, int, std::vector<std::string>, SocialRequestFailures)>
      RemoveAppRequestsFinished;
  Multicast<void(SocialProvider, std::string, std::string)> RemoveAppRequestsFromUserFailed;
  Multicast<void(SocialProvider, std::string, std::vector<std::string>, SocialRequestFailures)>
      RemoveAppRequestsFromUserFinished;
  Multicast<void(SocialProvider, std::string, std::string)> GetAppRequestFailed;
  Multicast<void(SocialProvider, std::string, SocialJson)> GetAppRequestFinished;
  Multicast<void(SocialProvider, std::string)> GetAllAppRequestsFailed;
  Multicast<void(SocialProvider, std::vector<SocialJson>)> GetAllAppRequestsFinished;
};

class SocialSdkLocator final {
 public:
  SocialSdkLocator() = delete;
  /// The device's own stand-in unless another was set.
  static ISocialSdk& Get();
  static void Set(Ref<ISocialSdk> sdk);

 private:
  friend class StandInSocialSdk;
  static inline Static<Ref<ISocialSdk>> _sdk;
};
}  // namespace Tarnix::Core
