/*
 * Answers questions about memberships at a given time: which are running, when the next collection
 * is due, how long is left and whether another may be bought. The answers combine a package's
 * interval with the player's record, and rest on IsMembershipPackageActive and CollectionDate. It
 * also sends collections to the server and keeps one timer on the membership that runs out
 * soonest. An end may be noticed by that timer or by a collection's answer, and a shared record of
 * told ends keeps it from being announced twice. Dispose drops the data, so questions must be
 * asked before it.
 */
#include "features/shop/memberships/membership_package_manager.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Membership {
namespace {

constexpr int64_t kDay = Core::TimeUtils::kSecondsInDay;

// The UTC midnight that begins the day of `time`: 90000 gives 86400.
int64_t Day(int64_t time) {
  return Core::TimeUtils::UTCDateTimestamp(time);
}

// This splits every time rule below. An interval of exactly one day already counts by days.
bool IsDayInterval(const IMembershipPackage& package) {
  return package.CollectionInterval() >= kDay;
}

}  // namespace

MembershipPackageManager::MembershipPackageManager(
    Ref<IMembershipData> membershipData, Ref<IMembershipUserData> membershipUserData,
    Ref<Core::ISharedConstantsDataSource> sharedConstants)
    : _membershipData(std::move(membershipData)),
      _membershipUserData(std::move(membershipUserData)),
      _sharedConstants(std::move(sharedConstants)) {
  // No timer is started here; the first update of the player's memberships does that.
  _membershipUserData->OnUserMembershipUpdated() +=
      BindWeak(this, &MembershipPackageManager::HandleUserMembershipUpdated);
}

MembershipPackageManager::~MembershipPackageManager() {
  // Covers a manager that is let go of without Dispose, which leaves no timer behind.
  if (_expiryTimer) _expiryTimer->Stop();
}

void MembershipPackageManager::Dispose() {
  // Each member is emptied before its object is disposed of, so code that runs during the disposal
  // finds null and a second Dispose does nothing.
  if (const auto data = std::exchange(_membershipData, nullptr)) data->Dispose();
  if (const auto user = std::exchange(_membershipUserData, nullptr)) {
    // The binding has to name the same object and method as the one in the constructor, or the
    // subscription would not be found.
    user->OnUserMembershipUpdated() -=
        BindWeak(this, &MembershipPackageManager::HandleUserMembershipUpdated);
    user->Dispose();
  }
  if (const auto timer = std::exchange(_expiryTimer, nullptr)) timer->Stop();
  // Collections still on their way lose their callbacks: a late answer finds no entry and calls
  // nobody.
  _collects.clear();
  _endsTold.Clear();
}

bool MembershipPackageManager::IsMembershipPurchasingEnabled() const {
  return _sharedConstants->IsMembershipPurchasingEnabled();
}

int MembershipPackageManager::NumberOfActiveMemberships() const {
  return _sharedConstants->NumberOfActiveMemberships();
}

std::string MembershipPackageManager::MembershipProductIdentifierTemplate(
    MembershipType type) const {
  const auto* byType =
      _sharedConstants->MembershipProductIdentifierTemplateByType().Find(static_cast<int>(type));
  // A type without a template of its own uses the common one.
  return byType ? *byType : _sharedConstants->MembershipProductIdentifierTemplate();
}

Ref<IMembershipPackage> MembershipPackageManager::MembershipPackageForProductId(
    const std::string& productId) const {
  return _membershipData->MembershipPackageForProductId(productId);
}

Ref<IMembershipPackage> MembershipPackageManager::MembershipPackageForMembershipId(
    int membershipId) const {
  return _membershipData->MembershipPackageForMembershipId(membershipId);
}

// The user's times are the server's, anywhere in the range: every sum and difference of them stops
// at the end of the range rather than wrap round to the other end.
int64_t MembershipPackageManager::CollectionDate(const IMembershipPackage& package,
                                                 int64_t time) const {
  // With a day's interval and an offset of 3600, the time 174600 (00:30 on day 2) becomes 171000
  // and is cut to 86400, so it still belongs to day 1's collection.
  return IsDayInterval(package) ? Day(SaturatingSubtract(time, package.CollectionTimeOffset()))
                                : time;
}

bool MembershipPackageManager::IsMembershipPackageActive(const IMembershipPackage& package,
                                                         int64_t now) const {
  if (!package.IsValid()) return false;
  const auto user = _membershipUserData->GetUserMembership(package);
  const int64_t start = user->StartTime();
  const int64_t end = user->EndTime();
  const int64_t last = user->LastCollectedTime();
  const int64_t interval = package.CollectionInterval();
  // Short intervals run one interval past the end, unless the last collection was at or after the
  // end. With an end of 1000 and an interval of 600, a now of 1600 still counts when the last
  // collection was at 999, but not when it was at 1000.
  if (!IsDayInterval(package))
    return start <= now && now <= SaturatingAdd(end, interval) && last < end;
  const int64_t collected = CollectionDate(package, last);
  // The start and end days count in full. What lies between the last collection's day and the end,
  // less the offset, must still hold a whole interval. With no offset, an interval of 86400 and an
  // end of 259200, a last collection on day 2 (172800) leaves exactly 86400 and passes, while one
  // on day 3 fails.
  return Day(start) <= Day(now) && Day(now) <= Day(end) && collected < Day(end) &&
         SaturatingSubtract(SaturatingSubtract(end, collected), package.CollectionTimeOffset()) >=
             interval;
}

bool MembershipPackageManager::IsMembershipReadyToCollect(const IMembershipPackage& package,
                                                          int64_t now) const {
  if (!IsMembershipPackageActive(package, now)) return false;
  const auto user = _membershipUserData->GetUserMembership(package);
  // Both sides are cut to their collection day, so a daily package collected at 23:59 is ready
  // again at 00:00 when its offset is 0.
  return SaturatingSubtract(CollectionDate(package, now),
                            CollectionDate(package, user->LastCollectedTime())) >=
         package.CollectionInterval();
}

int64_t MembershipPackageManager::CollectionCooldownTimeRemaining(const IMembershipPackage& package,
                                                                  int64_t now) const {
  // A 0 stands both for ready and for not running. A caller that must tell them apart asks
  // IsMembershipReadyToCollect.
  if (IsMembershipReadyToCollect(package, now) || !IsMembershipPackageActive(package, now)) {
    return 0;
  }
  const int64_t last = _membershipUserData->GetUserMembership(package)->LastCollectedTime();
  // Last collected at 1000 with an interval of 600 leaves 400 at a now of 1200.
  if (!IsDayInterval(package))
    return SaturatingSubtract(SaturatingAdd(last, package.CollectionInterval()), now);
  // One day from the last collection's day, whatever the interval.
  return SaturatingSubtract(
      SaturatingAdd(SaturatingAdd(CollectionDate(package, last), package.CollectionTimeOffset()),
                    kDay),
      now);
}

int64_t MembershipPackageManager::ExpirationTimeRemaining(const IMembershipPackage& package,
                                                          int64_t now) const {
  if (!IsMembershipPackageActive(package, now)) return 0;
  const auto user = _membershipUserData->GetUserMembership(package);
  const int64_t end = user->EndTime();
  const int64_t interval = package.CollectionInterval();
  // The same extra interval as in the active test, so the result reaches 0 at the last second that
  // still counts as active.
  if (!IsDayInterval(package))
    return std::max<int64_t>(0, SaturatingSubtract(SaturatingAdd(end, interval), now));
  const int64_t collected = CollectionDate(package, user->LastCollectedTime());
  const int64_t dayEnd =
      Day(now) == now
          ? std::max<int64_t>(0, SaturatingSubtract(Day(end), now))
          : std::max<int64_t>(0, SaturatingSubtract(SaturatingAdd(Day(end), kDay), now));
  // The margin by which the active test passes. It is 0 when exactly one interval is left, so an
  // active membership can have no time remaining.
  const int64_t left = SaturatingSubtract(
      SaturatingSubtract(SaturatingSubtract(end, collected), package.CollectionTimeOffset()),
      interval);
  return std::min({dayEnd, std::max<int64_t>(0, SaturatingSubtract(Day(end), collected)),
                   std::max<int64_t>(0, left)});
}

int64_t MembershipPackageManager::IntervalCountForMembershipPackage(
    const IMembershipPackage& package) const {
  // Guards the division below; a null package has an interval of 0 and ends here.
  if (package.CollectionInterval() <= 0) return 0;
  const auto user = _membershipUserData->GetUserMembership(package);
  // The division drops a part interval. For day packages both times are cut to days first, so the
  // hour of purchase does not change the count.
  return SaturatingSubtract(CollectionDate(package, user->EndTime()),
                            CollectionDate(package, user->StartTime())) /
         package.CollectionInterval();
}

int64_t MembershipPackageManager::CurrentIntervalForMembershipPackage(
    const IMembershipPackage& package, int64_t now) const {
  if (package.CollectionInterval() <= 0) return 0;
  const auto user = _membershipUserData->GetUserMembership(package);
  // Counts from 0, so the first interval is 0. It is not held to the total from
  // IntervalCountForMembershipPackage and can pass it once the membership is over.
  return SaturatingSubtract(CollectionDate(package, now),
                            CollectionDate(package, user->StartTime())) /
         package.CollectionInterval();
}

std::vector<Ref<IMembershipPackage>> MembershipPackageManager::ActiveMemberships(
    int64_t now) const {
  std::vector<Ref<IMembershipPackage>> active;
  for (const auto& package : _membershipData->AllMembershipPackages()) {
    if (IsMembershipPackageActive(*package, now)) active.push_back(package);
  }
  return active;
}

Ref<IMembershipPackage> MembershipPackageManager::ShortestCoolDownAmong(
    int64_t now, std::optional<MembershipType> type) const {
  Ref<IMembershipPackage> best;
  for (const auto& package : ActiveMemberships(now)) {
    if (type && package->MembershipType() != *type) continue;
    // Strictly less, so the first of several equal packages is kept. One that is ready to collect
    // has a cool-down of 0 and comes before those still waiting.
    if (!best || CollectionCooldownTimeRemaining(*package, now) <
                     CollectionCooldownTimeRemaining(*best, now)) {
      best = package;
    }
  }
  // Callers get an object they can read in every case; IsValid() being false says that none
  // matched.
  return best ? best : Ref<IMembershipPackage>(New<NullMembershipPackage>());
}

Ref<IMembershipPackage> MembershipPackageManager::MembershipPackageWithShortestCoolDownRemaining(
    int64_t now) const {
  return ShortestCoolDownAmong(now, std::nullopt);
}

Ref<IMembershipPackage> MembershipPackageManager::ActiveMembershipWithType(MembershipType type,
                                                                           int64_t now) const {
  return ShortestCoolDownAmong(now, type);
}

Ref<IMembershipPackage> MembershipPackageManager::CollectableMembershipWithType(MembershipType type,
                                                                                int64_t now) const {
  Ref<IMembershipPackage> last;
  for (const auto& package : _membershipData->AllMembershipPackages()) {
    if (package->MembershipType() == type && IsMembershipReadyToCollect(*package, now)) {
      // The last match in the list wins, unlike the search by cool-down, which keeps the first of
      // equals.
      last = package;
    }
  }
  return last ? last : Ref<IMembershipPackage>(New<NullMembershipPackage>());
}

bool MembershipPackageManager::IsMembershipPackageAvailableForPurchase(
    const IMembershipPackage& package, int64_t now) const {
  const auto active = ActiveMemberships(now);
  const auto sameType = std::count_if(active.begin(), active.end(), [&](const auto& each) {
    return each->MembershipType() == package.MembershipType();
  });
  // The limit applies to each type by itself: with a limit of 1, a running Favor membership blocks
  // another Favor one but not an Energy one.
  return sameType < NumberOfActiveMemberships() && package.IsUserEligible();
}

int64_t MembershipPackageManager::LongestMembershipExpirationTimeRemaining(int64_t now) const {
  int64_t longest = 0;
  for (const auto& package : ActiveMemberships(now)) {
    longest = std::max(longest, ExpirationTimeRemaining(*package, now));
  }
  return longest;
}

int64_t MembershipPackageManager::ShortestCollectionCooldownTimeRemaining(int64_t now) const {
  const auto active = ActiveMemberships(now);
  // Without a running membership the answer is 0, the same as when one is ready now.
  if (active.empty()) return 0;
  int64_t shortest = CollectionCooldownTimeRemaining(*active.front(), now);
  for (const auto& package : active) {
    shortest = std::min(shortest, CollectionCooldownTimeRemaining(*package, now));
  }
  return std::max<int64_t>(0, shortest);
}

std::vector<int64_t> MembershipPackageManager::CollectionCooldownTimeRemainingForAllMemberships(
    int64_t now) const {
  std::vector<int64_t> times;
  for (const auto& package : ActiveMemberships(now)) {
    const int64_t interval = package->CollectionInterval();
    const int64_t expiry = ExpirationTimeRemaining(*package, now);
    int64_t next = CollectionCooldownTimeRemaining(*package, now);
    size_t listed = 0;
    // A cool-down of 0 means ready now and is not listed. With a cool-down of 100, an interval of
    // 600 and an expiry of 1500, the list gets 100, 700 and 1300.
    if (next > 0) times.push_back(next), ++listed;
    // An interval of 0 would never move the loop below forward.
    if (interval <= 0) continue;
    // The cap holds for each package, not for the whole list. The saturating sum keeps `next` from
    // wrapping round to below the expiry and running on.
    for (next = SaturatingAdd(next, interval); next < expiry && listed < kMostCollectionsListed;
         next = SaturatingAdd(next, interval)) {
      times.push_back(next), ++listed;
    }
  }
  // The times stand package by package, so the list as a whole is not sorted.
  return times;
}

void MembershipPackageManager::CollectMembership(const Ref<IMembershipPackage>& package,
                                                 int64_t time, CollectSuccess successCallback,
                                                 CollectError errorCallback) {
  // Each collection answers its own caller, also while another's answer is still on its way.
  const auto request = New<CollectMembershipMessage>(package->MembershipId(), time);
  // Entered before the request is sent, so that an answer finds its caller however soon it comes.
  _collects.push_back({request, std::move(successCallback), std::move(errorCallback)});
  Core::RequestBuilder(request).WithObserver(this).Perform();
}

// Takes the entry out before its callback runs, so a request is answered at most once and the
// callback may start another collection while the list is in order. An unknown request gives empty
// callbacks, which both answer handlers skip.
MembershipPackageManager::Collect MembershipPackageManager::TakeCollect(
    const Ref<IAPIRequest>& request) {
  const auto found = std::ranges::find(_collects, request, &Collect::request);
  if (found == _collects.end()) return {};
  Collect collect = std::move(*found);
  _collects.erase(found);
  return collect;
}

void MembershipPackageManager::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                   const Ref<ResponseMessage>&) {
  // The caller's callback is its own: one that throws leaves the end it brought told all the same.
  if (const auto callback = TakeCollect(request).success) {
    Log::Guard("a membership collection's callback", [&] { callback(); });
  }
  const auto collect = As<CollectMembershipMessage>(request);
  // Tested after the callback, which may have disposed of the manager.
  if (!collect || !_membershipData) return;
  const auto package = MembershipPackageForMembershipId(collect->membershipId);
  // The last collection can itself end a membership, because the active test looks at the last
  // collection time. FirstToTellEndOf comes last since asking it already marks the end as told.
  if (package->IsValid() && !IsMembershipPackageActive(*package, Core::TimeUtils::Now()) &&
      FirstToTellEndOf(*package)) {
    _onActiveMembershipExpired.Invoke(package);
  }
}

void MembershipPackageManager::OnAPIRequestError(const Ref<IAPIRequest>& request,
                                                 const Ref<ResponseMessage>& response) {
  const auto error = response ? response->GetErrorMessage() : nullptr;
  if (const auto callback = TakeCollect(request).error) {
    // A missing response or error message reaches the caller as an empty text.
    callback(error ? error->message : std::string());
  }
}

// Remembers the end time told for each membership id. A renewal moves the end, say from 1000 to
// 2000, and the new end is announced in its turn.
bool MembershipPackageManager::FirstToTellEndOf(const IMembershipPackage& package) {
  const int64_t end = _membershipUserData->GetUserMembership(package)->EndTime();
  if (const int64_t* told = _endsTold.Find(package.MembershipId()); told && *told == end)
    return false;
  _endsTold[package.MembershipId()] = end;
  return true;
}

void MembershipPackageManager::HandleUserMembershipUpdated() {
  // The timer is set before the listeners hear, so one that disposes of the manager also stops the
  // new timer.
  StartExpiryTimer();
  _onUserMembershipUpdated.Invoke();
}

void MembershipPackageManager::StartExpiryTimer() {
  // At most one timer runs; the old one may be waiting for an end that has since moved.
  if (const auto timer = std::exchange(_expiryTimer, nullptr)) timer->Stop();
  // An expiry's listener may have disposed of the manager.
  if (!_membershipData || !_membershipUserData) return;
  const int64_t now = Core::TimeUtils::Now();
  Ref<IMembershipPackage> soonest;
  int64_t soonestExpiry = 0;
  for (const auto& package : ActiveMemberships(now)) {
    const int64_t expiry = ExpirationTimeRemaining(*package, now);
    // A membership still counts as running at the second it runs out, with nothing left: taken
    // as the soonest, it would leave the others unwatched once it has been announced.
    if (expiry <= 0) continue;
    if (!soonest || expiry < soonestExpiry) {
      soonest = package;
      soonestExpiry = expiry;
    }
  }
  // With nothing left to run out there is no timer until the next update.
  if (!soonest) return;
  _expiryTimer = Core::CoroutineHelper::StartCoroutine(
      ExpireAfter(Weak<MembershipPackageManager>(this), soonestExpiry, soonest));
}

Routine MembershipPackageManager::ExpireAfter(Weak<MembershipPackageManager> manager,
                                              int64_t seconds, Ref<IMembershipPackage> package) {
  // The wait holds the manager weakly, as a routine of its own would not: let go of, it goes at
  // once, and stops the wait as it does.
  co_await WaitSeconds(static_cast<double>(seconds));
  // Locked only after the wait and held to the end, so a listener that lets go of the manager
  // cannot destroy it in the middle of the call.
  const Ref<MembershipPackageManager> self = manager.Lock();
  if (!self) co_return;
  // The timer is this very routine. Left in place, it would be stopped by StartExpiryTimer while
  // it is still running.
  self->_expiryTimer = nullptr;
  // The wait counts the game's seconds, the end is on the server's clock, which a reply may have
  // set back meanwhile: what is left is waited for, or the end would be announced now and again
  // when it comes.
  if (self->ExpirationTimeRemaining(*package, Core::TimeUtils::Now()) > 0) {
    self->StartExpiryTimer();
    co_return;
  }
  // A collection's answer has already announced this end, so only the next membership is left to
  // watch.
  if (!self->FirstToTellEndOf(*package)) {
    self->StartExpiryTimer();
    co_return;
  }
  // A listener that throws is its own fault: the others hear, and the next membership is watched.
  self->_onActiveMembershipExpired.InvokeEach(
      [&](const std::exception& error) {
        Log::Error("A listener to the end of membership {0} failed: {1}", package->MembershipId(),
                   error.what());
      },
      package);
  self->StartExpiryTimer();
}

Core::QzEvent<>& NullMembershipPackageManager::OnUserMembershipUpdated() {
  // A real event, so callers may subscribe without a check. It is shared by all null managers, and
  // its listeners are not carried over to a manager set later.
  static Static<Core::QzEvent<>> event;
  return *event;
}

Core::QzEvent<const Ref<IMembershipPackage>&>&
NullMembershipPackageManager::OnActiveMembershipExpired() {
  static Static<Core::QzEvent<const Ref<IMembershipPackage>&>> event;
  return *event;
}

Ref<IMembershipPackageManager> MembershipPackageManagerFactory::GetMembershipPackageManager() {
  // An empty holder is filled with a null manager, so callers always get an object, also after
  // null has been set.
  if (!*_manager) *_manager = New<NullMembershipPackageManager>();
  return *_manager;
}

// Only replaces the reference: the earlier manager is not disposed of here, and callers that kept
// it go on using it.
void MembershipPackageManagerFactory::SetMembershipPackageManager(
    Ref<IMembershipPackageManager> newManager) {
  *_manager = std::move(newManager);
}

}  // namespace Tarnix::Membership
