#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/social/social_sdk.h"

namespace Tarnix::Core {

/// The social service of a device without one. It says that it is initialised on the frame after
/// it is asked, is never logged in, and answers every log-in and every request on a later frame:
/// a log-in fails (or, when `SetCancelsLogIns` says so, is cancelled), and everything else fails
/// with `kUnavailable`. App and purchase events go nowhere.
class StandInSocialSdk final : public ISocialSdk {
 public:
  static constexpr char kUnavailable[] = "Social networks are not available on this device.";

  /// The one in the locator, if it is this kind.
  static Ref<StandInSocialSdk> Current();

  void SetCancelsLogIns(bool cancels) { _cancelsLogIns = cancels; }
  int LogInCount() const { return _logInCount; }
  /// Runs the answers that are due; the engine calls it every frame.
  void Poll();

  bool IsLoggedIn(SocialProvider) override { return false; }
  bool HasReadPermission(SocialProvider, const std::string&) override { return false; }
  SocialProfile StoredProfile(SocialProvider) override { return {}; }
  SocialProfile EmptyProfile(SocialProvider) override { return {}; }

  void Initialise(SocialProvider provider) override;
  void LogIn(SocialProvider provider, const std::string& payload) override;
  void LogOut(SocialProvider provider) override;
  void GetContacts(SocialProvider provider, bool fromStart, const std::string& payload) override;
  void GetInvitableContacts(SocialProvider provider, bool fromStart,
                            const std::string& payload) override;
  void AddAppRequest(SocialProvider provider, int internalRequestId, const std::string& message,
                     const std::vector<std::string>& recipients, const std::string& extraData,
                     const std::string& dialogTitle) override;
  void RemoveAppRequests(SocialProvider provider, int internalRequestId,
                         const std::vector<std::string>& requestIds) override;
  void RemoveAppRequestsFromUser(SocialProvider provider, const std::string& senderId) override;
  void GetAppRequest(SocialProvider provider, const std::string& requestId) override;
  void GetAllAppRequests(SocialProvider provider) override;
  void GetAppLink(SocialProvider provider) override;
  void FetchDeferredAppLinkData(SocialProvider provider) override;
  void RequestReadPermission(SocialProvider provider, const std::string& permission) override;
  void LogAppEvent(SocialProvider, const std::string&, std::optional<float>,
                   const SocialEventParameters&) override {}
  void LogPurchaseEvent(SocialProvider, float, const std::string&,
                        const SocialEventParameters&) override {}

 private:
  void Later(std::function<void()> run);

  std::vector<std::function<void()>> _answers;
  bool _cancelsLogIns = false;
  int _logInCount = 0;
};

}  // namespace Tarnix::Core
