#pragma once

#include <vector>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "features/social/requests/app_request_limits.h"

namespace Tarnix::Social {

/// How many gifts and item requests the player may still send and accept, and what was done.
/// Every allowance is at least 0. The forms with an item read only that item's own limit.
class IAppRequestManager : public virtual Object {
 public:
  virtual int GetNumAskForHelpAcceptRequestsAllowed() const = 0;
  virtual int GetNumAskForHelpAcceptRequestsAllowed(int itemId) const = 0;
  virtual int GetNumAskForHelpSendRequestsAllowed() const = 0;
  virtual int GetNumAskForHelpSendRequestsAllowed(int itemId) const = 0;
  virtual int GetNumGiftAcceptRequestsAllowed() const = 0;
  virtual int GetNumGiftAcceptRequestsAllowed(int itemId) const = 0;
  virtual int GetNumGiftSendRequestsAllowed() const = 0;
  virtual int GetNumGiftSendRequestsAllowed(int itemId) const = 0;

  virtual void OnAskForHelpSent(int itemId, int numRequests) = 0;
  virtual void OnAskForHelpAccepted(int itemId, int numRequests) = 0;
  virtual void OnGiftsSent(int itemId, int numRequests) = 0;
  virtual void OnGiftsAccepted(int itemId, int numRequests) = 0;
};

/// The game's manager: the server's four limit groups of "AppRequestUserInfo", each with the
/// account's limit and the items' own. A server update replaces every count.
class AppRequestManager final : public IAppRequestManager,
                                public Core::GameContextModel<AppRequestUserInfoMessage> {
 public:
  static constexpr char kGameContextKey[] = "AppRequestUserInfo";

  int GetNumAskForHelpAcceptRequestsAllowed() const override;
  int GetNumAskForHelpAcceptRequestsAllowed(int itemId) const override;
  int GetNumAskForHelpSendRequestsAllowed() const override;
  int GetNumAskForHelpSendRequestsAllowed(int itemId) const override;
  int GetNumGiftAcceptRequestsAllowed() const override;
  int GetNumGiftAcceptRequestsAllowed(int itemId) const override;
  int GetNumGiftSendRequestsAllowed() const override;
  int GetNumGiftSendRequestsAllowed(int itemId) const override;

  void OnAskForHelpSent(int itemId, int numRequests) override;
  void OnAskForHelpAccepted(int itemId, int numRequests) override;
  void OnGiftsSent(int itemId, int numRequests) override;
  void OnGiftsAccepted(int itemId, int numRequests) override;

  int GetGiftSendLimit() const { return _giftSendModel.GetMaxLimit(); }
  int GetGiftSendLimit(int itemId) const { return _giftSendModel.GetMaxLimit(itemId); }
  int GetNumGiftsSent() const { return _giftSendModel.GetCurrentAmount(); }
  int GetNumGiftsSent(int itemId) const { return _giftSendModel.GetCurrentAmount(itemId); }
  int GetGiftAcceptLimit() const { return _giftAcceptModel.GetMaxLimit(); }
  int GetGiftAcceptLimit(int itemId) const { return _giftAcceptModel.GetMaxLimit(itemId); }
  int GetNumGiftsAccepted() const { return _giftAcceptModel.GetCurrentAmount(); }
  int GetNumGiftsAccepted(int itemId) const { return _giftAcceptModel.GetCurrentAmount(itemId); }
  int GetAskForHelpSendLimit() const { return _askforHelpSendModel.GetMaxLimit(); }
  int GetAskForHelpSendLimit(int itemId) const { return _askforHelpSendModel.GetMaxLimit(itemId); }
  int GetAskForHelpSendAmount() const { return _askforHelpSendModel.GetCurrentAmount(); }
  int GetAskForHelpSendAmount(int itemId) const {
    return _askforHelpSendModel.GetCurrentAmount(itemId);
  }
  int GetAskForHelpAcceptLimit() const { return _askforHelpAcceptModel.GetMaxLimit(); }
  int GetAskForHelpAcceptLimit(int itemId) const {
    return _askforHelpAcceptModel.GetMaxLimit(itemId);
  }
  int GetAskForHelpAcceptAmount() const { return _askforHelpAcceptModel.GetCurrentAmount(); }
  int GetAskForHelpAcceptAmount(int itemId) const {
    return _askforHelpAcceptModel.GetCurrentAmount(itemId);
  }

  void DebugCurrentState() const {}

  /// Each update of the game context; an absent message changes nothing.
  void HandleDataUpdated(const Ref<AppRequestUserInfoMessage>& message) override;

 private:
  AppRequestModel _giftSendModel;
  AppRequestModel _giftAcceptModel;
  AppRequestModel _askforHelpAcceptModel;
  AppRequestModel _askforHelpSendModel;
};

/// Without the game's manager: the older store's account-wide limits for every item.
class LegacyAppRequestManager final : public IAppRequestManager {
 public:
  int GetNumAskForHelpAcceptRequestsAllowed() const override;
  int GetNumAskForHelpAcceptRequestsAllowed(int) const override {
    return GetNumAskForHelpAcceptRequestsAllowed();
  }
  int GetNumAskForHelpSendRequestsAllowed() const override;
  int GetNumAskForHelpSendRequestsAllowed(int) const override {
    return GetNumAskForHelpSendRequestsAllowed();
  }
  int GetNumGiftAcceptRequestsAllowed() const override;
  int GetNumGiftAcceptRequestsAllowed(int) const override {
    return GetNumGiftAcceptRequestsAllowed();
  }
  int GetNumGiftSendRequestsAllowed() const override;
  int GetNumGiftSendRequestsAllowed(int) const override { return GetNumGiftSendRequestsAllowed(); }

  void OnAskForHelpSent(int itemId, int numRequests) override;
  void OnAskForHelpAccepted(int itemId, int numRequests) override;
  void OnGiftsSent(int itemId, int numRequests) override;
  void OnGiftsAccepted(int itemId, int numRequests) override;
};

/// The installed manager, or the legacy one until the game installs its own.
class AppRequestManagerFactory final {
 public:
  static Ref<IAppRequestManager> GetManager();
  static void SetManager(Ref<IAppRequestManager> appRequestManager);
  static Ref<IAppRequestManager> GetDefaultManager();

 private:
  /// The installed manager; none until the game installs one, and never taken away.
  static Static<Ref<IAppRequestManager>> _appRequestManager;
  /// The legacy manager, made on first need.
  static Static<Ref<IAppRequestManager>> _defaultAppRequestManager;
};

/// Records a batch, one call per distinct item with its count, in order of first appearance.
namespace IAppRequestManagerExtensions {

void OnAskForHelpSent(IAppRequestManager& manager, const std::vector<int>& itemIds);
void OnAskForHelpAccepted(IAppRequestManager& manager, const std::vector<int>& itemIds);
void OnGiftsSent(IAppRequestManager& manager, const std::vector<int>& itemIds);
void OnGiftsAccepted(IAppRequestManager& manager, const std::vector<int>& itemIds);

}  // namespace IAppRequestManagerExtensions
}  // namespace Tarnix::Social
