/*
 * Declares the data side of memberships: the packages on offer and the memberships that the player
 * holds, each as an interface with one class over a server message and one null class. Two models
 * receive the server's lists and hand out entries by id. The wrappers give a fallback for a field
 * when their message is missing, so readers need no null checks of their own. UserMembershipInfo
 * also raises an event after an update, which is how the manager learns to reset its expiry timer.
 */
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/format.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "protocol/messages/live_ops/shop/membership.gen.h"

namespace Tarnix {
// Naming the class is enough for the signatures here. Code that reads a reward's fields includes
// the item message header itself.
class ItemQuantityMessage;
}  // namespace Tarnix

// The server's membership packages and the player's memberships, read by the membership manager.
namespace Tarnix::Membership {

// The numbers are the server's: a message's type is cast to this without a check, so a value
// outside these two names can occur. Changing a number changes which packages match a type.
enum class MembershipType : int32_t { Favor = 1, Energy = 2 };

using ItemQuantities = std::vector<Ref<ItemQuantityMessage>>;

// A membership that the server offers. What the player holds of it, such as its start and end, is
// in IUserMembership.
class IMembershipPackage : public virtual Object {
 public:
  // False only for the null package, which is how a caller tells that a lookup found nothing.
  virtual bool IsValid() const = 0;
  virtual int MembershipId() const = 0;
  /// Seconds, as the next three.
  virtual int Duration() const = 0;
  // From 86400 up, the manager counts in whole UTC days; below that, it measures to the second.
  virtual int CollectionInterval() const = 0;
  // Used for intervals of a day or more: it is taken off a time before the time is cut to its day.
  // With 3600, the collection day begins at 01:00 UTC.
  virtual int CollectionTimeOffset() const = 0;
  // The manager asks for this before a purchase, but not before a collection.
  virtual bool IsUserEligible() const = 0;
  virtual int DisplayPriority() const = 0;
  // The return type is written in full because the method's name hides the enum's inside the
  // class.
  virtual Membership::MembershipType MembershipType() const = 0;
  /// What joining gives.
  virtual ItemQuantities InitialRewards() const = 0;
  virtual ItemQuantities RecurringRewards() const = 0;
  virtual std::string DisplayImageInfoValue(const std::string& displayKey,
                                            const std::string& defaultValue) const = 0;
  /// The format with its {0}, {1}... filled in; the format itself without arguments.
  virtual std::string StringForDisplayTextInfoKey(
      const std::string& displayKey,
      std::optional<std::span<const FormatArg>> args = std::nullopt) const = 0;
};

class MembershipPackage final : public IMembershipPackage {
 public:
  explicit MembershipPackage(Ref<MembershipPackageMessage> message)
      : _message(std::move(message)) {}

  // Tells which class this is, not whether a message is present: a package around a null message
  // is still valid and reads as zeros.
  bool IsValid() const override { return true; }
  int MembershipId() const override { return _message ? _message->membershipId : 0; }
  int Duration() const override { return _message ? _message->duration : 0; }
  int CollectionInterval() const override { return _message ? _message->collectionInterval : 0; }
  int CollectionTimeOffset() const override {
    return _message ? _message->collectionTimeOffset : 0;
  }
  bool IsUserEligible() const override { return _message && _message->isUserEligible; }
  int DisplayPriority() const override { return _message ? _message->displayPriority : 0; }
  Membership::MembershipType MembershipType() const override {
    return _message ? static_cast<Membership::MembershipType>(_message->membershipType)
                    : Membership::MembershipType::Favor;
  }
  ItemQuantities InitialRewards() const override;
  ItemQuantities RecurringRewards() const override;
  std::string DisplayImageInfoValue(const std::string& displayKey,
                                    const std::string& defaultValue) const override;
  // A default argument is chosen by the static type at the call, so every override repeats the
  // interface's one to keep calls alike.
  std::string StringForDisplayTextInfoKey(
      const std::string& displayKey,
      std::optional<std::span<const FormatArg>> args = std::nullopt) const override;

 private:
  // No text builder is shared among the packages for their formatting: each text is handed back
  // by value, so one kept for them all would only copy what is made anyway.
  Ref<MembershipPackageMessage> _message;
};

class NullMembershipPackage final : public IMembershipPackage {
 public:
  bool IsValid() const override { return false; }
  int MembershipId() const override { return 0; }
  int Duration() const override { return 0; }
  int CollectionInterval() const override { return 0; }
  int CollectionTimeOffset() const override { return 0; }
  // This keeps a null package from ever being available for purchase.
  bool IsUserEligible() const override { return false; }
  int DisplayPriority() const override { return 0; }
  Membership::MembershipType MembershipType() const override {
    // There is no type for "none", so a null package passes for a Favor one. Check IsValid()
    // before sorting by type.
    return Membership::MembershipType::Favor;
  }
  ItemQuantities InitialRewards() const override { return {}; }
  ItemQuantities RecurringRewards() const override { return {}; }
  // The caller's default is not used here: the null package gives empty text.
  std::string DisplayImageInfoValue(const std::string&, const std::string&) const override {
    return {};
  }
  std::string StringForDisplayTextInfoKey(
      const std::string&, std::optional<std::span<const FormatArg>> = std::nullopt) const override {
    return {};
  }
};

/// Unix seconds.
class IUserMembership : public virtual Object {
 public:
  virtual int MembershipId() const = 0;
  virtual int64_t StartTime() const = 0;
  // For intervals shorter than a day, the manager lets the membership run up to one interval past
  // this time.
  virtual int64_t EndTime() const = 0;
  virtual int64_t LastCollectedTime() const = 0;
};

class UserMembership final : public IUserMembership {
 public:
  explicit UserMembership(Ref<UserMembershipMessage> message) : _message(std::move(message)) {}

  int MembershipId() const override { return _message ? _message->membershipId : 0; }
  int64_t StartTime() const override { return _message ? _message->startTime : 0; }
  int64_t EndTime() const override { return _message ? _message->endTime : 0; }
  /// Now, without a record.
  int64_t LastCollectedTime() const override;

 private:
  Ref<UserMembershipMessage> _message;
};

class NullUserMembership final : public IUserMembership {
 public:
  int MembershipId() const override { return 0; }
  int64_t StartTime() const override { return 0; }
  int64_t EndTime() const override { return 0; }
  int64_t LastCollectedTime() const override;
};

// What the manager needs to know of the packages on offer. It disposes of this object in its own
// Dispose.
class IMembershipData : public virtual Core::IDisposable {
 public:
  // The manager dereferences the result without a test, so a miss must give a null package and not
  // a null pointer.
  virtual Ref<IMembershipPackage> MembershipPackageForProductId(
      const std::string& productId) const = 0;
  virtual Ref<IMembershipPackage> MembershipPackageForMembershipId(int membershipId) const = 0;
  virtual std::vector<Ref<IMembershipPackage>> AllMembershipPackages() const = 0;
};

/// The packages by store product id and by membership id.
class MembershipPackageList final : public Core::GameContextModel<MembershipPackageListMessage>,
                                    public IMembershipData {
 public:
  static constexpr char kMembershipPackageListPropertyName[] = "MembershipPackageList";

  Ref<IMembershipPackage> MembershipPackageForProductId(
      const std::string& productId) const override;
  Ref<IMembershipPackage> MembershipPackageForMembershipId(int membershipId) const override;
  std::vector<Ref<IMembershipPackage>> AllMembershipPackages() const override;
  // Sends a disposal asked for through the interface on to the model base.
  void Dispose() override { GameContextModel::Dispose(); }

 private:
  void HandleDataUpdated(const Ref<MembershipPackageListMessage>& data) override;

  // Both maps refer to the same package objects and are cleared and filled together. Changing just
  // one would let the two lookups disagree.
  OrderedMap<std::string, Ref<IMembershipPackage>> _byProductId;
  OrderedMap<int, Ref<IMembershipPackage>> _byMembershipId;
};

class IMembershipUserData : public virtual Core::IDisposable {
 public:
  // Raised after the records have been replaced, never while the map is half filled.
  virtual Core::QzEvent<>& OnUserMembershipUpdated() = 0;
  virtual Ref<IUserMembership> GetUserMembership(const IMembershipPackage& membership) const = 0;
};

class UserMembershipInfo final : public Core::GameContextModel<UserMembershipListMessage>,
                                 public IMembershipUserData {
 public:
  static constexpr char kUserMembershipInfoPropertyName[] = "UserMembershipList";

  Core::QzEvent<>& OnUserMembershipUpdated() override { return _onUpdated; }
  Ref<IUserMembership> GetUserMembership(const IMembershipPackage& membership) const override;
  void Dispose() override { GameContextModel::Dispose(); }

 private:
  void HandleDataUpdated(const Ref<UserMembershipListMessage>& data) override;

  // Keyed by membership id. An id that is not here means the server sent no record of it for the
  // player.
  OrderedMap<int, Ref<IUserMembership>> _memberships;
  Core::QzEvent<> _onUpdated;
};

}  // namespace Tarnix::Membership
