/*
 * Stands in for a social service whose bridge fails: requests throw std::runtime_error straight
 * out of the call, so callers meet the failure at once and not as a later notification. Queries,
 * Initialise and the event logs return normally.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/social/social_sdk.h"

namespace Tarnix::Testing {

/// A social service whose every call that asks for something is refused: the device's bridge
/// throws. Its queries answer, and it sends no notification.
class RefusingSocialSdk final : public Core::ISocialSdk {
 public:
  using P = Core::SocialProvider;
  bool IsLoggedIn(P) override { return loggedIn; }
  // False even with loggedIn set, so a caller that needs a permission is led to ask for it and is
  // refused.
  bool HasReadPermission(P, const std::string&) override { return false; }
  Core::SocialProfile StoredProfile(P) override { return {}; }
  Core::SocialProfile EmptyProfile(P) override { return {}; }
  // Returns quietly, but no notice that it has finished ever follows.
  void Initialise(P) override {}
  void LogIn(P, const std::string&) override { Refuse(); }
  void LogOut(P) override { Refuse(); }
  void GetContacts(P, bool, const std::string&) override { Refuse(); }
  void GetInvitableContacts(P, bool, const std::string&) override { Refuse(); }
  void AddAppRequest(P, int, const std::string&, const std::vector<std::string>&,
                     const std::string&, const std::string&) override {
    Refuse();
  }
  void RemoveAppRequests(P, int, const std::vector<std::string>&) override { Refuse(); }
  void RemoveAppRequestsFromUser(P, const std::string&) override { Refuse(); }
  void GetAppRequest(P, const std::string&) override { Refuse(); }
  void GetAllAppRequests(P) override { Refuse(); }
  void GetAppLink(P) override { Refuse(); }
  void FetchDeferredAppLinkData(P) override { Refuse(); }
  void RequestReadPermission(P, const std::string&) override { Refuse(); }
  // Events are dropped without a record, so code that logs them along the way isn't interrupted.
  void LogAppEvent(P, const std::string&, std::optional<float>,
                   const Core::SocialEventParameters&) override {}
  void LogPurchaseEvent(P, float, const std::string&, const Core::SocialEventParameters&) override {
  }

  // Set by the test alone: LogIn and LogOut throw without changing it.
  bool loggedIn = false;

 private:
  [[noreturn]] static void Refuse() { throw std::runtime_error("the bridge refused the call"); }
};

}  // namespace Tarnix::Testing
