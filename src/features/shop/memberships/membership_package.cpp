/*
 * Wraps the server's membership messages in read-only objects and keeps them in maps that are
 * rebuilt whole whenever new data arrives. A lookup that misses gives a shared null object instead
 * of a null pointer, so callers can read from the result straight away. The product ids of
 * packages are put together from templates that the current membership manager supplies, so they
 * depend on which manager is set when the data comes in.
 */
#include "features/shop/memberships/membership_package.h"

#include "base/static.h"
#include "core/time/time_utils.h"
#include "features/shop/memberships/membership_package_manager.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::Membership {
namespace {

// A message may leave its list out, which reads the same as an empty list.
ItemQuantities ListOf(const Ref<ItemQuantityListMessage>& list) {
  return list ? list->values : ItemQuantities{};
}

std::string Lookup(const Ref<StringToStringDictionaryMessage>& map, const std::string& key) {
  return map ? map->data.GetOr(key) : std::string();
}

/// What every lookup that misses gives: one package, and one user membership, for them all.
const Ref<IMembershipPackage>& SharedNullPackage() {
  static Static<Ref<IMembershipPackage>> package;
  // Tested on each call, so the holder is filled on first use and again if it is ever found empty.
  // Sharing one object is fine because it has no state.
  if (!*package) *package = New<NullMembershipPackage>();
  return *package;
}

const Ref<IUserMembership>& SharedNullUserMembership() {
  static Static<Ref<IUserMembership>> membership;
  if (!*membership) *membership = New<NullUserMembership>();
  return *membership;
}

}  // namespace

ItemQuantities MembershipPackage::InitialRewards() const {
  return _message ? ListOf(_message->initialRewards) : ItemQuantities{};
}

ItemQuantities MembershipPackage::RecurringRewards() const {
  return _message ? ListOf(_message->recurringRewards) : ItemQuantities{};
}

std::string MembershipPackage::DisplayImageInfoValue(const std::string& displayKey,
                                                     const std::string& defaultValue) const {
  // A missing message, map or key gives the default. A key that is present with an empty value
  // gives that empty text, not the default.
  if (!_message || !_message->displayImageInfo) return defaultValue;
  const auto* value = _message->displayImageInfo->data.Find(displayKey);
  return value ? *value : defaultValue;
}

std::string MembershipPackage::StringForDisplayTextInfoKey(
    const std::string& displayKey, std::optional<std::span<const FormatArg>> args) const {
  const std::string format = _message ? Lookup(_message->displayTextInfo, displayKey) : "";
  // Arguments that are given but empty still go through the formatter; only their absence returns
  // the raw format.
  if (format.empty() || !args) return format;
  // The server writes the text: one that names an argument the caller lacks stands as it is.
  return FormatListOrPattern(format, *args);
}

int64_t UserMembership::LastCollectedTime() const {
  return _message ? _message->lastCollectedTime : Core::TimeUtils::Now();
}

int64_t NullUserMembership::LastCollectedTime() const {
  // With an end of 0 and a last collection of now, the manager's active test fails, since it wants
  // the last collection to lie before the end.
  return Core::TimeUtils::Now();
}

Ref<IMembershipPackage> MembershipPackageList::MembershipPackageForProductId(
    const std::string& productId) const {
  if (const auto* package = _byProductId.Find(productId)) return *package;
  return SharedNullPackage();
}

Ref<IMembershipPackage> MembershipPackageList::MembershipPackageForMembershipId(
    int membershipId) const {
  if (const auto* package = _byMembershipId.Find(membershipId)) return *package;
  return SharedNullPackage();
}

std::vector<Ref<IMembershipPackage>> MembershipPackageList::AllMembershipPackages() const {
  std::vector<Ref<IMembershipPackage>> all;
  for (const auto& [id, package] : _byProductId) all.push_back(package);
  return all;
}

void MembershipPackageList::HandleDataUpdated(const Ref<MembershipPackageListMessage>& data) {
  // An update without data keeps the packages already known, while an empty list clears them.
  if (!data) return;
  _byProductId.Clear();
  _byMembershipId.Clear();
  const auto manager = MembershipPackageManagerFactory::GetMembershipPackageManager();
  for (const auto& record : data->values) {
    if (!record) continue;
    const auto package = New<MembershipPackage>(record);
    // A template of "gems.monthly" and a price tier of 5 give "gems.monthly.5". This must equal
    // the store's product id, or the shop's lookup misses.
    const std::string productId =
        Format("{0}.{1}",
               manager->MembershipProductIdentifierTemplate(
                   static_cast<Membership::MembershipType>(record->membershipType)),
               record->priceTier);
    // Records with the same template and tier share this key, and the later one replaces the
    // earlier. AllMembershipPackages walks this map, so it lists only the later one.
    _byProductId[productId] = package;
    _byMembershipId[record->membershipId] = package;
  }
}

Ref<IUserMembership> UserMembershipInfo::GetUserMembership(
    const IMembershipPackage& membership) const {
  // The membership id is the only link between a package and the player's record of it.
  if (const auto* found = _memberships.Find(membership.MembershipId())) return *found;
  return SharedNullUserMembership();
}

void UserMembershipInfo::HandleDataUpdated(const Ref<UserMembershipListMessage>& data) {
  if (!data) return;
  _memberships.Clear();
  for (const auto& record : data->values) {
    if (record) _memberships[record->membershipId] = New<UserMembership>(record);
  }
  // Raised once the map is complete, so listeners that call GetUserMembership read the new
  // records.
  _onUpdated.Invoke();
}

}  // namespace Tarnix::Membership
