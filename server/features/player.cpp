#include "server/features/player.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/level_schedule.gen.h"
#include "protocol/messages/core/user/user_stats.gen.h"
#include "server/core.h"
#include "server/features/customization.h"

namespace Tarnix::Server {
namespace {

const GameModel<LevelScheduleMessage> kLevelSchedule{"LevelSchedule", "level_schedule.yaml"};
const UserModel<SharedUserStatDictionaryMessage> kUserStats{"UserStats"};

/// A player's statistics together, as stored: the keys that the client reports and those that the
/// server keeps itself come to a few hundred bytes.
constexpr size_t kMaxStatsBytes = 2048;

/// Whether the client's statistics can name it: a flag or a selection that the game reports
/// (the four customization categories' selections among them), never a count that it only keeps.
bool IsReportableStat(Call& call, std::string_view key, std::string_view subkey) {
  if (key == "BetModes") return subkey == "IntroViewSeen";
  if (key == "Collections") return subkey == "MultipleCollectionLevelsIntroViewSeen";
  if (key == "HasNewGameCustomization") return subkey.empty();
  if (key != "SelectedGameCustomization") return false;
  // A category's id in decimal, as the client writes it: no sign, spaces or leading zeros.
  int category = 0;
  const auto [end, error] = std::from_chars(subkey.data(), subkey.data() + subkey.size(), category);
  return error == std::errc() && end == subkey.data() + subkey.size() &&
         subkey == std::to_string(category) && IsCustomizationCategory(call, category);
}

void UpdateStat(Call& call, const UpdateUserStatChangeEventMessage& event) {
  // The counts of random power-ups drawn and of power-up packages bought are in the texts that the
  // next draws hash, so the server keeps them alone: the client counts them as well, and never
  // reports them.
  if (event.statKey == "PowerUps" && event.statSubKey == "NumRandomPowerUpsGenerated")
    throw Refusal("The count of random power-ups drawn is the server's own.");
  if (event.statKey == "PowerUps" && event.statSubKey == "NumPowerUpPackagesBought")
    throw Refusal("The count of power-up packages bought is the server's own.");
  // Each statistic is held for the player and sent back at every login, so only those that the
  // game has are taken.
  if (!IsReportableStat(call, event.statKey, event.statSubKey))
    throw Refusal("The game has no such statistic.");
  UserStat(call, event.statKey, event.statSubKey) = event.statValue;
  if (call.Edit(kUserStats).Serialize().size() > kMaxStatsBytes)
    throw Refusal(Format("A player's statistics take at most {0} bytes.", kMaxStatsBytes));
}

void ChangeCardsPerPage(Call& call, const CardsShownPerPageChangeEventMessage& event) {
  // The settings offer only the game's own page sizes, and the record's size sets how many cards
  // the client lays out on a page, so any other is refused.
  const auto& settings = call.Get(kAppConstants).cardsShownPerPageSettingsMessage;
  const int least = settings ? std::max(settings->cardsShownPerPageMin, 1) : 1;
  const int most = settings ? settings->cardsShownPerPageMax : 0;
  if (event.cardsShownPerPage < least || event.cardsShownPerPage > most)
    throw Refusal(Format("A page shows {0} to {1} cards.", least, most));
  call.Edit(kUserInfo).cardsShownPerPage = event.cardsShownPerPage;
}

void ChangeFlashingTiles(Call& call, const ShowFlashingTilesChangeEventMessage& event) {
  call.Edit(kUserInfo).showFlashingTiles = event.showFlashingTiles;
}

const EventHandler<UpdateUserStatChangeEventMessage> kUpdateStat{UpdateStat};
const EventHandler<CardsShownPerPageChangeEventMessage> kCardsPerPage{ChangeCardsPerPage};
const EventHandler<ShowFlashingTilesChangeEventMessage> kFlashingTiles{ChangeFlashingTiles};

}  // namespace

const GameModel<AppItemListMessage> kItems{"Items", "items.yaml"};

void GainExperience(Call& call, int64_t amount) {
  UserInfoMessage& user = call.User();
  if (amount < 0) throw Refusal("That is no experience.");
  // Near the top of its range it stays there, as the client's experience does.
  user.experience = SaturatingAdd(user.experience, amount);

  const std::vector<int64_t>& levelEnds = call.Get(kLevelSchedule).MaxExp;
  const auto finished = std::ranges::upper_bound(levelEnds, user.experience) - levelEnds.begin();
  user.level = std::max<int>(user.level, std::min(finished + 1, std::ssize(levelEnds)));
}

int64_t ExperienceForLevel(Call& call, int level) {
  const std::vector<int64_t>& levelEnds = call.Get(kLevelSchedule).MaxExp;
  if (level < 2 || levelEnds.empty()) return 0;
  return level >= std::ssize(levelEnds) ? levelEnds.back() : levelEnds[level - 2];
}

void SendUserStats(Call& call) {
  call.Send(kUserStats);
}

int64_t& UserStat(Call& call, const std::string& key, const std::string& subkey) {
  auto& stat = call.Edit(kUserStats).data[key];
  if (!stat) stat = New<UserStatSubkeyDictionaryMessage>();
  return stat->data[subkey];
}

}  // namespace Tarnix::Server
