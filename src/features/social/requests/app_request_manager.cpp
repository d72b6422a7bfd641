/*
 * Answers how many gifts and help requests may still be sent or accepted, and records those that
 * were. `AppRequestManager` keeps one model for each of the four kinds, filled by server updates
 * and raised by the `On...` methods in between. `LegacyAppRequestManager` keeps no counts itself
 * and passes everything to `FacebookUserInfo`. The factory decides which of them callers get, and
 * the batch functions work with either through the interface.
 */
#include "features/social/requests/app_request_manager.h"

#include <algorithm>

#include "base/static.h"
#include "core/collections/count_map.h"
#include "features/social/requests/facebook_user_info.h"

namespace Tarnix::Social {
namespace {

// The ids 7, 3, 7 become `record(7, 2)` and `record(3, 1)`; an empty list makes no call. The
// member pointer is called virtually, so the manager's own override runs.
void RecordBatch(IAppRequestManager& manager, const std::vector<int>& itemIds,
                 void (IAppRequestManager::*record)(int, int)) {
  for (const auto& [itemId, count] : Core::CountMap<int>(itemIds)) (manager.*record)(itemId, count);
}

}  // namespace

int AppRequestManager::GetNumAskForHelpAcceptRequestsAllowed() const {
  return _askforHelpAcceptModel.Allowance();
}
// Leaves the account's limit out: an item without an entry gives `kUnlimited` even when the
// account has nothing left. A caller bound by both must also read the form without an item. The
// other pairs work the same way.
int AppRequestManager::GetNumAskForHelpAcceptRequestsAllowed(int itemId) const {
  return _askforHelpAcceptModel.Allowance(itemId);
}
int AppRequestManager::GetNumAskForHelpSendRequestsAllowed() const {
  return _askforHelpSendModel.Allowance();
}
int AppRequestManager::GetNumAskForHelpSendRequestsAllowed(int itemId) const {
  return _askforHelpSendModel.Allowance(itemId);
}
int AppRequestManager::GetNumGiftAcceptRequestsAllowed() const {
  return _giftAcceptModel.Allowance();
}
int AppRequestManager::GetNumGiftAcceptRequestsAllowed(int itemId) const {
  return _giftAcceptModel.Allowance(itemId);
}
int AppRequestManager::GetNumGiftSendRequestsAllowed() const {
  return _giftSendModel.Allowance();
}
int AppRequestManager::GetNumGiftSendRequestsAllowed(int itemId) const {
  return _giftSendModel.Allowance(itemId);
}

// Raises the account's count and the item's, if it has one, so the allowances shrink at once
// without waiting for the server. With a limit of 50 and 48 sent, 5 more leave the count at 50 and
// the allowance at 0. The three methods below do this for their own kinds.
void AppRequestManager::OnAskForHelpSent(int itemId, int numRequests) {
  _askforHelpSendModel.AddCurrentAmount(numRequests, itemId);
}
void AppRequestManager::OnAskForHelpAccepted(int itemId, int numRequests) {
  _askforHelpAcceptModel.AddCurrentAmount(numRequests, itemId);
}
void AppRequestManager::OnGiftsSent(int itemId, int numRequests) {
  _giftSendModel.AddCurrentAmount(numRequests, itemId);
}
void AppRequestManager::OnGiftsAccepted(int itemId, int numRequests) {
  _giftAcceptModel.AddCurrentAmount(numRequests, itemId);
}

void AppRequestManager::HandleDataUpdated(const Ref<AppRequestUserInfoMessage>& message) {
  // Without a message all counts stay, but a message that lacks one group resets that group to
  // unlimited with nothing used.
  if (!message) return;
  _giftSendModel.InitWithMessage(message->giftSendInfo.Get());
  _giftAcceptModel.InitWithMessage(message->giftAcceptInfo.Get());
  _askforHelpAcceptModel.InitWithMessage(message->askForHelpAcceptInfo.Get());
  _askforHelpSendModel.InitWithMessage(message->askForHelpSendInfo.Get());
}

int LegacyAppRequestManager::GetNumAskForHelpAcceptRequestsAllowed() const {
  return FacebookUserInfo::Instance()->NumAskForHelpAcceptRequestsAllowed();
}
int LegacyAppRequestManager::GetNumAskForHelpSendRequestsAllowed() const {
  return FacebookUserInfo::Instance()->NumAskForHelpSendRequestsAllowed();
}
int LegacyAppRequestManager::GetNumGiftAcceptRequestsAllowed() const {
  return FacebookUserInfo::Instance()->NumGiftAcceptRequestsAllowed();
}
int LegacyAppRequestManager::GetNumGiftSendRequestsAllowed() const {
  return FacebookUserInfo::Instance()->NumGiftSendRequestsAllowed();
}
// The item id is dropped because the older store takes only a number, so requests for different
// items draw on one shared count.
void LegacyAppRequestManager::OnAskForHelpSent(int, int numRequests) {
  FacebookUserInfo::Instance()->OnAskForHelpSent(numRequests);
}
void LegacyAppRequestManager::OnAskForHelpAccepted(int, int numRequests) {
  FacebookUserInfo::Instance()->OnAskForHelpAccepted(numRequests);
}
void LegacyAppRequestManager::OnGiftsSent(int, int numRequests) {
  FacebookUserInfo::Instance()->OnGiftsSent(numRequests);
}
void LegacyAppRequestManager::OnGiftsAccepted(int, int numRequests) {
  FacebookUserInfo::Instance()->OnGiftsAccepted(numRequests);
}

Static<Ref<IAppRequestManager>> AppRequestManagerFactory::_appRequestManager;
Static<Ref<IAppRequestManager>> AppRequestManagerFactory::_defaultAppRequestManager;

// Chooses anew at each call. A reference kept from before `SetManager` still points to the earlier
// manager, so ask again rather than store it for long.
Ref<IAppRequestManager> AppRequestManagerFactory::GetManager() {
  return *_appRequestManager ? *_appRequestManager : GetDefaultManager();
}

// Setting a null reference would bring the legacy manager back, since `GetManager` tests for
// exactly that.
void AppRequestManagerFactory::SetManager(Ref<IAppRequestManager> appRequestManager) {
  *_appRequestManager = std::move(appRequestManager);
}

// Gives the legacy manager even when another is installed.
Ref<IAppRequestManager> AppRequestManagerFactory::GetDefaultManager() {
  if (!*_defaultAppRequestManager) *_defaultAppRequestManager = New<LegacyAppRequestManager>();
  return *_defaultAppRequestManager;
}

namespace IAppRequestManagerExtensions {

// The pointer's type selects the interface's method for one item and a count, not this function of
// the same name.
void OnAskForHelpSent(IAppRequestManager& manager, const std::vector<int>& itemIds) {
  RecordBatch(manager, itemIds, &IAppRequestManager::OnAskForHelpSent);
}
void OnAskForHelpAccepted(IAppRequestManager& manager, const std::vector<int>& itemIds) {
  RecordBatch(manager, itemIds, &IAppRequestManager::OnAskForHelpAccepted);
}
void OnGiftsSent(IAppRequestManager& manager, const std::vector<int>& itemIds) {
  RecordBatch(manager, itemIds, &IAppRequestManager::OnGiftsSent);
}
void OnGiftsAccepted(IAppRequestManager& manager, const std::vector<int>& itemIds) {
  RecordBatch(manager, itemIds, &IAppRequestManager::OnGiftsAccepted);
}

}  // namespace IAppRequestManagerExtensions
}  // namespace Tarnix::Social
