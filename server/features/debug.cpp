/*
 * Applies the debug menu's currency, level and experience changes to the player's own records,
 * through the wallet and player features where these have a function for it, and counts
 * performance runs. The three changes are registered as debug events, while a performance run
 * arrives as a call of its own.
 */
#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "protocol/messages/change_events/debug_events.gen.h"
#include "protocol/messages/change_events/performance_test.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "server/core.h"
#include "server/features/player.h"
#include "server/features/wallet.h"

// What the debug menu changes, which counts only from a testing user, and the performance runs that
// testers post.
namespace Tarnix::Server {
namespace {

void ChangeCurrency(Call& call, const DebugCurrencyChangeEventMessage& event) {
  if (!event.currencyAmount) return;
  for (const auto& amount : event.currencyAmount->currencyAmounts) {
    // Negative amounts are refused because the direction comes from isCost alone.
    if (!amount || amount->amount < 0) throw Refusal("That is no amount.");
    if (event.isCost) {
      // The client spends no more than the player holds.
      Wallet::Charge(call, amount->currencyId,
                     std::min(amount->amount, Wallet::Balance(call, amount->currencyId)));
    } else {
      Wallet::Grant(call, amount->currencyId, amount->amount);
    }
  }
}

void SetLevel(Call& call, const DebugSetUserLevelChangeEventMessage& event) {
  // Zero and negative levels become 1.
  const int level = std::max(event.level, 1);
  UserInfoMessage& user = call.User();
  // Experience is set along with the level, so that the two agree afterwards.
  user.experience = ExperienceForLevel(call, level);
  user.level = level;
}

void AddExperience(Call& call, const AddExperienceChangeEventMessage& event) {
  GainExperience(call, event.experience);
}

void RecordPerformanceRun(Call& call, const PerformanceTestMessage& run) {
  // A plain Method, unlike the debug events, so the testing user is checked here.
  if (!call.IsTestingUser()) throw Refusal("Only a testing user posts performance runs.", 403);
  Log::Info("Performance run {0} ({1}): {2} results", run.testRunId, run.dataUsed,
            run.testCaseResults.size());
  int64_t& runs = UserStat(call, "PerformanceTestRuns");
  // The count stays at its largest value instead of wrapping.
  runs = SaturatingAdd(runs, 1);
}

const DebugEventHandler<DebugCurrencyChangeEventMessage> kCurrency{ChangeCurrency};
const DebugEventHandler<DebugSetUserLevelChangeEventMessage> kLevel{SetLevel};
const DebugEventHandler<AddExperienceChangeEventMessage> kExperience{AddExperience};
const Method<PerformanceTestMessage> kPerformanceRun{RecordPerformanceRun};

}  // namespace
}  // namespace Tarnix::Server
