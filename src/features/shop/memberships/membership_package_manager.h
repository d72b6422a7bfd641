#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/api/request_observer.h"
#include "client/forward.h"
#include "core/forward.h"
#include "features/shop/memberships/membership_package.h"

// Whether a membership runs, may be collected or bought, and how long until then. No start-up of
// this game sets a manager, so the factory answers with the null one: none is on offer.
namespace Tarnix::Membership {

using CollectSuccess = Delegate<void()>;
using CollectError = Delegate<void(const std::string& error)>;

/// Every time is in Unix seconds, normally the server's corrected now.
class IMembershipPackageManager : public virtual Object {
 public:
  virtual Core::QzEvent<>& OnUserMembershipUpdated() = 0;
  virtual Core::QzEvent<const Ref<IMembershipPackage>&>& OnActiveMembershipExpired() = 0;
  virtual bool IsMembershipPurchasingEnabled() const = 0;
  virtual int NumberOfActiveMemberships() const = 0;
  virtual std::string MembershipProductIdentifierTemplate(MembershipType type) const = 0;
  virtual Ref<IMembershipPackage> MembershipPackageForProductId(
      const std::string& productId) const = 0;
  virtual Ref<IMembershipPackage> MembershipPackageForMembershipId(int membershipId) const = 0;
  virtual Ref<IMembershipPackage> MembershipPackageWithShortestCoolDownRemaining(
      int64_t time) const = 0;
  virtual Ref<IMembershipPackage> ActiveMembershipWithType(MembershipType type,
                                                           int64_t time) const = 0;
  virtual Ref<IMembershipPackage> CollectableMembershipWithType(MembershipType type,
                                                                int64_t time) const = 0;
  virtual bool CanPurchaseMembership(int64_t time) const = 0;
  virtual bool IsMembershipPackageActive(const IMembershipPackage& package, int64_t time) const = 0;
  virtual bool IsMembershipPackageAvailableForPurchase(const IMembershipPackage& package,
                                                       int64_t time) const = 0;
  virtual bool IsMembershipReadyToCollect(const IMembershipPackage& package,
                                          int64_t time) const = 0;
  virtual int64_t IntervalCountForMembershipPackage(const IMembershipPackage& package) const = 0;
  virtual int64_t CurrentIntervalForMembershipPackage(const IMembershipPackage& package,
                                                      int64_t time) const = 0;
  virtual int64_t CollectionCooldownTimeRemaining(const IMembershipPackage& package,
                                                  int64_t time) const = 0;
  /// What it pays is the server's to decide.
  virtual void CollectMembership(const Ref<IMembershipPackage>& package, int64_t time,
                                 CollectSuccess successCallback, CollectError errorCallback) = 0;
  virtual int64_t LongestMembershipExpirationTimeRemaining(int64_t time) const = 0;
  virtual int64_t ExpirationTimeRemaining(const IMembershipPackage& package,
                                          int64_t time) const = 0;
  virtual int64_t ShortestCollectionCooldownTimeRemaining(int64_t time) const = 0;
  /// The seconds from now to every collection still to come.
  virtual std::vector<int64_t> CollectionCooldownTimeRemainingForAllMemberships(
      int64_t time) const = 0;
};

class MembershipPackageManager final : public IMembershipPackageManager,
                                       public Core::IAPIRequestObserver,
                                       public Core::IDisposable {
 public:
  /// The most collections still to come that are listed for one membership: they are for notices,
  /// and a membership that the server lets run for ever would list them for ever.
  static constexpr size_t kMostCollectionsListed = 100;

  MembershipPackageManager(Ref<IMembershipData> membershipData,
                           Ref<IMembershipUserData> membershipUserData,
                           Ref<Core::ISharedConstantsDataSource> sharedConstants);
  ~MembershipPackageManager() override;
  void Dispose() override;

  Core::QzEvent<>& OnUserMembershipUpdated() override { return _onUserMembershipUpdated; }
  Core::QzEvent<const Ref<IMembershipPackage>&>& OnActiveMembershipExpired() override {
    return _onActiveMembershipExpired;
  }
  bool IsMembershipPurchasingEnabled() const override;
  int NumberOfActiveMemberships() const override;
  std::string MembershipProductIdentifierTemplate(MembershipType type) const override;
  Ref<IMembershipPackage> MembershipPackageForProductId(
      const std::string& productId) const override;
  Ref<IMembershipPackage> MembershipPackageForMembershipId(int membershipId) const override;
  Ref<IMembershipPackage> MembershipPackageWithShortestCoolDownRemaining(
      int64_t time) const override;
  Ref<IMembershipPackage> ActiveMembershipWithType(MembershipType type,
                                                   int64_t time) const override;
  Ref<IMembershipPackage> CollectableMembershipWithType(MembershipType type,
                                                        int64_t time) const override;
  bool CanPurchaseMembership(int64_t) const override { return IsMembershipPurchasingEnabled(); }
  bool IsMembershipPackageActive(const IMembershipPackage& package, int64_t time) const override;
  bool IsMembershipPackageAvailableForPurchase(const IMembershipPackage& package,
                                               int64_t time) const override;
  bool IsMembershipReadyToCollect(const IMembershipPackage& package, int64_t time) const override;
  int64_t IntervalCountForMembershipPackage(const IMembershipPackage& package) const override;
  int64_t CurrentIntervalForMembershipPackage(const IMembershipPackage& package,
                                              int64_t time) const override;
  int64_t CollectionCooldownTimeRemaining(const IMembershipPackage& package,
                                          int64_t time) const override;
  void CollectMembership(const Ref<IMembershipPackage>& package, int64_t time,
                         CollectSuccess successCallback, CollectError errorCallback) override;
  int64_t LongestMembershipExpirationTimeRemaining(int64_t time) const override;
  int64_t ExpirationTimeRemaining(const IMembershipPackage& package, int64_t time) const override;
  int64_t ShortestCollectionCooldownTimeRemaining(int64_t time) const override;
  std::vector<int64_t> CollectionCooldownTimeRemainingForAllMemberships(
      int64_t time) const override;

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

 private:
  std::vector<Ref<IMembershipPackage>> ActiveMemberships(int64_t time) const;
  /// The active membership, of that type if one is given, whose collection comes soonest; the
  /// null one when there is none.
  Ref<IMembershipPackage> ShortestCoolDownAmong(int64_t now,
                                                std::optional<MembershipType> type) const;
  int64_t CollectionDate(const IMembershipPackage& package, int64_t time) const;
  void HandleUserMembershipUpdated();
  void StartExpiryTimer();
  static Routine ExpireAfter(Weak<MembershipPackageManager> manager, int64_t seconds,
                             Ref<IMembershipPackage> package);
  /// Whether this end of the membership has yet to be told, and notes that it now has been: two
  /// collections under way at once, or an answer and the watch, each see the same end.
  bool FirstToTellEndOf(const IMembershipPackage& package);

  Ref<IMembershipData> _membershipData;
  Ref<IMembershipUserData> _membershipUserData;
  Ref<Core::ISharedConstantsDataSource> _sharedConstants;
  /// A collection under way and whom its answer goes to.
  struct Collect {
    Ref<IAPIRequest> request;
    CollectSuccess success;
    CollectError error;
  };
  /// Empty when the request is no collection of ours, or was answered already.
  Collect TakeCollect(const Ref<IAPIRequest>& request);

  std::vector<Collect> _collects;
  Core::QzEvent<> _onUserMembershipUpdated;
  Core::QzEvent<const Ref<IMembershipPackage>&> _onActiveMembershipExpired;
  Ref<Core::ICoroutineHelper> _expiryTimer;
  /// Each membership's end time when its end was last told: a later end, bought anew, is told too.
  OrderedMap<int, int64_t> _endsTold;
};

class NullMembershipPackageManager final : public IMembershipPackageManager {
 public:
  Core::QzEvent<>& OnUserMembershipUpdated() override;
  Core::QzEvent<const Ref<IMembershipPackage>&>& OnActiveMembershipExpired() override;
  bool IsMembershipPurchasingEnabled() const override { return false; }
  int NumberOfActiveMemberships() const override { return 0; }
  std::string MembershipProductIdentifierTemplate(MembershipType) const override { return {}; }
  Ref<IMembershipPackage> MembershipPackageForProductId(const std::string&) const override {
    return New<NullMembershipPackage>();
  }
  Ref<IMembershipPackage> MembershipPackageForMembershipId(int) const override {
    return New<NullMembershipPackage>();
  }
  Ref<IMembershipPackage> MembershipPackageWithShortestCoolDownRemaining(int64_t) const override {
    return New<NullMembershipPackage>();
  }
  Ref<IMembershipPackage> ActiveMembershipWithType(MembershipType, int64_t) const override {
    return New<NullMembershipPackage>();
  }
  Ref<IMembershipPackage> CollectableMembershipWithType(MembershipType, int64_t) const override {
    return New<NullMembershipPackage>();
  }
  bool CanPurchaseMembership(int64_t) const override { return false; }
  bool IsMembershipPackageActive(const IMembershipPackage&, int64_t) const override {
    return false;
  }
  bool IsMembershipPackageAvailableForPurchase(const IMembershipPackage&, int64_t) const override {
    return false;
  }
  bool IsMembershipReadyToCollect(const IMembershipPackage&, int64_t) const override {
    return false;
  }
  int64_t IntervalCountForMembershipPackage(const IMembershipPackage&) const override { return 0; }
  int64_t CurrentIntervalForMembershipPackage(const IMembershipPackage&, int64_t) const override {
    return 0;
  }
  int64_t CollectionCooldownTimeRemaining(const IMembershipPackage&, int64_t) const override {
    return 0;
  }
  void CollectMembership(const Ref<IMembershipPackage>&, int64_t, CollectSuccess,
                         CollectError) override {}
  int64_t LongestMembershipExpirationTimeRemaining(int64_t) const override { return 0; }
  int64_t ExpirationTimeRemaining(const IMembershipPackage&, int64_t) const override { return 0; }
  int64_t ShortestCollectionCooldownTimeRemaining(int64_t) const override { return 0; }
  std::vector<int64_t> CollectionCooldownTimeRemainingForAllMemberships(int64_t) const override {
    return {};
  }
};

class MembershipPackageManagerFactory final {
 public:
  MembershipPackageManagerFactory() = delete;
  /// The null manager until one is set.
  static Ref<IMembershipPackageManager> GetMembershipPackageManager();
  static void SetMembershipPackageManager(Ref<IMembershipPackageManager> manager);

 private:
  /// The manager set, or the null manager once asked for with none set.
  static inline Static<Ref<IMembershipPackageManager>> _manager;
};

}  // namespace Tarnix::Membership
