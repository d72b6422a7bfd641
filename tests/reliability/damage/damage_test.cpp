#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <random>

#include "base/log.h"
#include "client/api/tarn_api.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "client/models/quest_progress_dictionary.h"
#include "debug/monkey/monkey.h"
#include "engine/animation/animator.h"
#include "engine/runtime/engine.h"
#include "engine/storage/files.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/shell/navigation/application_controller.h"
#include "platform/billing/stand_in_store.h"
#include "protocol/change_event.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/live_ops/shop/purchase.gen.h"
#include "protocol/protobuf_cache.h"
#include "protocol/type_model.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/client/test_server.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/protocol/spoiled_message.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
namespace fs = std::filesystem;

/// GLIMMERHALL_DAMAGE_SEED changes the damage; GLIMMERHALL_DAMAGE_ALL=1 does every kind of damage
/// to every file, GLIMMERHALL_DAMAGE_FORM_KEPT=1 only the damage that keeps a file's form, and
/// GLIMMERHALL_SPOILED_FRAMES plays longer on spoiled replies.
constexpr uint64_t kSeed = 3;
constexpr int64_t kBriefSpoiledFrames = 4000;

int64_t FromEnvironment(const char* name, int64_t otherwise) {
  const char* value = std::getenv(name);
  return value ? std::strtoll(value, nullptr, 10) : otherwise;
}

enum class Damage { Truncated, Emptied, Flipped, Garbage, Repeated, Missing, FormKept, kCount };
constexpr int kKinds = static_cast<int>(Damage::kCount);

const char* NameOf(Damage damage) {
  constexpr const char* kNames[] = {"cut in half",
                                    "emptied",
                                    "with bytes flipped",
                                    "garbage",
                                    "with its entries and keys repeated",
                                    "missing",
                                    "with one value changed, its form kept"};
  return kNames[static_cast<int>(damage)];
}

/// The varint at `at` of a record, which `at` then passes. False when the record ends first.
bool ReadVarint(std::string_view record, size_t& at, uint64_t& value) {
  value = 0;
  for (int shift = 0; at < record.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<uint8_t>(record[at++]);
    value |= uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return true;
  }
  return false;
}

/// Each field of a record written twice in a row: a list then repeats each of its entries and a
/// map each of its keys, while a single field reads as it did. None when it is no record.
std::optional<std::string> Doubled(std::string_view record) {
  std::string doubled;
  size_t at = 0;
  const auto varint = [&](uint64_t& value) { return ReadVarint(record, at, value); };
  while (at < record.size()) {
    const size_t start = at;
    uint64_t tag = 0;
    uint64_t length = 0;
    if (!varint(tag)) return std::nullopt;
    switch (tag & 7) {
      case 0:
        if (!varint(length)) return std::nullopt;
        length = 0;
        break;
      case 1:
        length = 8;
        break;
      case 2:
        if (!varint(length)) return std::nullopt;
        break;
      case 5:
        length = 4;
        break;
      default:
        return std::nullopt;
    }
    if (length > record.size() - at) return std::nullopt;
    at += length;
    const std::string_view field = record.substr(start, at - start);
    doubled.append(field).append(field);
  }
  return doubled;
}

/// A file that still reads, with what it lists listed twice: a model's or the queue's records, a
/// map's keys, the settings' names. Whatever else it is, it comes twice over.
std::string Repeated(const fs::path& file, std::string bytes) {
  if (file.extension() == ".json") {
    const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    if (!document.is_object() || document.empty()) return bytes + bytes;
    std::string text = "{";
    for (const auto& [key, value] : document.items()) {
      const std::string member = nlohmann::json(key).dump() + ":" + value.dump();
      text += (text.size() > 1 ? "," : "") + member + "," + member;
    }
    return text + "}";
  }
  if (file.extension() != ".pb") return bytes + bytes;
  // A model's file holds the model inside a record that names its type.
  const Bytes wire(bytes.begin(), bytes.end());
  try {
    const auto model = ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(wire);
    if (model->messageData && !model->messageType.empty()) {
      const std::string inner(model->messageData->begin(), model->messageData->end());
      if (const auto doubled = Doubled(inner)) {
        model->messageData = Bytes(doubled->begin(), doubled->end());
        const Bytes out = model->Serialize();
        return {out.begin(), out.end()};
      }
    }
  } catch (const DecodeError&) {
  }
  return Doubled(bytes).value_or(bytes + bytes);
}

/// Where a value lies in a file, and what may stand there instead.
struct Value {
  enum class Kind { Varint, Fixed, Text } kind;
  size_t at;
  size_t size;
};

/// The values of a record, its nested records' among them, as long as all of it reads as one;
/// a length-delimited field that doesn't is a text when it is printable, and otherwise bytes.
bool ValuesOf(std::string_view bytes, size_t base, std::vector<Value>& values, int depth = 0) {
  std::vector<Value> found;
  size_t at = 0;
  const auto varint = [&](uint64_t& value) { return ReadVarint(bytes, at, value); };
  while (at < bytes.size()) {
    uint64_t tag = 0;
    if (!varint(tag) || tag >> 3 == 0) return false;
    const size_t start = at;
    uint64_t length = 0;
    switch (tag & 7) {
      case 0:
        if (!varint(length)) return false;
        found.push_back({Value::Kind::Varint, base + start, at - start});
        continue;
      case 1:
      case 5:
        length = (tag & 7) == 1 ? 8 : 4;
        if (length > bytes.size() - at) return false;
        found.push_back({Value::Kind::Fixed, base + at, length});
        at += length;
        continue;
      case 2: {
        if (!varint(length) || length > bytes.size() - at) return false;
        const std::string_view inner = bytes.substr(at, length);
        if (!inner.empty() && (depth > 32 || !ValuesOf(inner, base + at, found, depth + 1))) {
          if (std::ranges::all_of(inner, [](char c) { return c >= 0x20 && c < 0x7F; }))
            found.push_back({Value::Kind::Text, base + at, length});
        }
        at += length;
        continue;
      }
      default:
        return false;
    }
  }
  values.insert(values.end(), found.begin(), found.end());
  return true;
}

/// A character of a text changed for another of its kind: a digit for a digit, a letter for a
/// letter of the same case, and in a word of hex digits alone (an id, a check) a hex letter for
/// another. False when the text has none.
bool ChangeACharacter(std::string& bytes, size_t from, size_t size, std::mt19937_64& random) {
  const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)); };
  std::vector<size_t> places;
  for (size_t at = from; at < from + size; ++at)
    if (isWordCharacter(bytes[at])) places.push_back(at);
  if (places.empty()) return false;
  const size_t at = places[random() % places.size()];
  size_t start = at;
  size_t end = at;
  while (start > from && isWordCharacter(bytes[start - 1])) --start;
  while (end + 1 < from + size && isWordCharacter(bytes[end + 1])) ++end;
  const bool hexWord = std::all_of(bytes.begin() + static_cast<ptrdiff_t>(start),
                                   bytes.begin() + static_cast<ptrdiff_t>(end + 1), [](char c) {
                                     return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                                   });
  char& c = bytes[at];
  const char was = c;
  const int letters = hexWord ? 6 : 26;
  const auto [first, count] = std::isdigit(static_cast<unsigned char>(c)) ? std::pair{'0', 10}
                              : std::islower(static_cast<unsigned char>(c))
                                  ? std::pair{'a', letters}
                                  : std::pair{'A', letters};
  c = static_cast<char>(first + (c - first + 1 + random() % (count - 1)) % count);
  Log::Info(Format("The character at byte {0} changed from {1} to {2}", at, was, c));
  return true;
}

/// One value changed where it stands, so that the file still has the form that its reader
/// checks: in a record, a number's bits (each byte of a varint keeps its flag, so its length
/// stays) or a character of a text; in a text, a character for another of its kind; in other
/// bytes, one bit.
void ChangeAValue(std::string& bytes, std::mt19937_64& random) {
  if (bytes.empty()) return;
  std::vector<Value> values;
  const bool isText = std::ranges::all_of(
      bytes, [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || c == '\t'; });
  if (isText && ChangeACharacter(bytes, 0, bytes.size(), random)) return;
  if (!isText && ValuesOf(bytes, 0, values) && !values.empty()) {
    const Value value = values[random() % values.size()];
    if (value.kind == Value::Kind::Text && ChangeACharacter(bytes, value.at, value.size, random))
      return;
    const size_t at = value.at + random() % value.size;
    const int bits = value.kind == Value::Kind::Varint ? 7 : 8;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % bits)));
    Log::Info(Format("A {0} of {1} bytes at byte {2} of {3} values changed in a bit",
                     value.kind == Value::Kind::Varint ? "varint" : "fixed number", value.size,
                     value.at, values.size()));
    return;
  }
  const size_t at = random() % bytes.size();
  bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
  Log::Info(Format("A bit of byte {0} flipped", at));
}

void Apply(Damage damage, const fs::path& file, std::mt19937_64& random) {
  if (damage == Damage::Missing) {
    fs::remove(file);
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  switch (damage) {
    case Damage::Truncated:
      bytes.resize(bytes.size() / 2);
      break;
    case Damage::Emptied:
      bytes.clear();
      break;
    case Damage::Flipped:
      for (size_t flips = 1 + bytes.size() / 16; flips > 0 && !bytes.empty(); --flips)
        bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
      break;
    case Damage::Garbage:
      for (char& byte : bytes) byte = static_cast<char>(random());
      if (bytes.empty()) bytes = "\xff\xff\xff\xff\x0f";
      break;
    case Damage::Repeated:
      bytes = Repeated(file, std::move(bytes));
      break;
    case Damage::FormKept:
      ChangeAValue(bytes, random);
      break;
    case Damage::Missing:
    case Damage::kCount:
      break;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// What a player has, as the client shows it: the account, its balances, level and progress.
struct Account {
  int32_t id = 0;
  int level = 0;
  int64_t experience = 0;
  std::map<int, int64_t> balances;
  int cardsPlayed = 0;
  int cardsBingoed = 0;
  Bytes quests;

  bool operator==(const Account&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Account& account) {
    out << "account " << account.id << ", level " << account.level << " (" << account.experience
        << " experience), " << account.cardsPlayed << " cards played and " << account.cardsBingoed
        << " bingoed, " << account.quests.size() << " bytes of quests; balances";
    for (const auto& [currency, amount] : account.balances) out << " " << currency << ":" << amount;
    return out;
  }
};

class DamageTrial : public JourneyTest {
 protected:
  Account Held() {
    Account account;
    if (Core::UserInfo::IsAvailable()) {
      const auto user = Core::UserInfo::Instance();
      account.id = user->Id();
      account.level = user->Level();
      account.experience = user->Experience();
    }
    for (const auto& currency : server.GameModel<GameCurrencyListMessage>("CurrencyList").values)
      account.balances[currency->currencyId] = Balance({currency->currencyId});
    const auto achievements = Bingo::BingoUserAchievements::Instance();
    account.cardsPlayed = achievements->CardsPlayed();
    account.cardsBingoed = achievements->CardsBingoed();
    if (const auto& quests = Core::QuestProgressDictionary::Instance()->Data())
      account.quests = quests->Serialize();
    return account;
  }

  /// Every file the game keeps: caches, settings, the bundles' records.
  std::vector<fs::path> KeptFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(DataFolder()))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), DataFolder()));
    std::ranges::sort(files);
    return files;
  }

  void PlayARound() {
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
    player.Tap("card_picker_view_2/Button_2");
    player.Wait(12);
    player.PressBack();
    player.Wait(2);
  }

  /// A damaged file loses what it held and never makes what the client sends dishonest.
  RefusalWatch refusals;
};

// A damaged file is read as no file: the start finds the lobby, and the server's figures.
TEST_F(DamageTrial, EachKeptFileDamagedInTurnStillStartsTheGame) {
  const auto seed = static_cast<uint64_t>(FromEnvironment("GLIMMERHALL_DAMAGE_SEED", kSeed));
  const bool everyKind = FromEnvironment("GLIMMERHALL_DAMAGE_ALL", 0) != 0;
  const bool formKept = FromEnvironment("GLIMMERHALL_DAMAGE_FORM_KEPT", 0) != 0;
  std::mt19937_64 random(seed);
  Boot();
  PlayARound();
  Restart();
  const std::vector<fs::path> files = KeptFiles();
  ASSERT_GT(files.size(), 20u);
  // The two copies of the account's name, which the server knows the player by.
  for (const char* named : {"install_id", "settings.json"})
    ASSERT_TRUE(std::ranges::find(files, fs::path(named)) != files.end()) << named;
  const Account before = Held();
  ASSERT_GT(before.id, 0);

  int starts = 0;
  int retries = 0;
  for (size_t at = 0; at < files.size(); ++at) {
    for (int kind = 0; kind < static_cast<int>(Damage::kCount); ++kind) {
      const auto damage = formKept    ? Damage::FormKept
                          : everyKind ? static_cast<Damage>(kind)
                                      : static_cast<Damage>((at + seed) % kKinds);
      const std::string what = Format("{0} {1}", files[at].string(), NameOf(damage));
      SCOPED_TRACE(what);
      Log::Info(Format("Starting with {0}", what));
      RestartEngine(1, [&] {
        if (fs::exists(DataFolder() / files[at])) Apply(damage, DataFolder() / files[at], random);
      });
      Launch();
      player.WaitUntil("the lobby or a way to it",
                       [&] { return player.IsInLobby() || player.SeesConnectionError(); });
      // A damaged bundle is dropped when it fails to open, and fetched again on the next try.
      if (player.SeesConnectionError()) {
        ++retries;
        player.Retry();
      }
      Settle();
      // Not just a lobby: the same player's, with all that they had.
      EXPECT_EQ(Held(), before);
      ++starts;
      if (!everyKind || formKept) break;
    }
  }
  ExpectServerAgrees();
  Log::Info(Format("{0} starts on {1} damaged files from seed {2}; {3} needed a retry", starts,
                   files.size(), seed, retries));
}

// The balances and the catalogue of currencies, damaged: the lobby shows the player's balances
// from its first frame, and never a zero that they don't have.
TEST_F(DamageTrial, DamagedBalancesShowNoZeroFromTheFirstFrame) {
  std::mt19937_64 random(kSeed);
  Boot();
  const Account before = Held();
  ASSERT_GT(before.balances.at(1), 0) << "coins";
  const auto digits = [](std::string text) {
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    return text;
  };
  for (const char* file : {"CurrencyList.pb", "UserCurrencyList.pb"}) {
    for (const Damage damage : {Damage::Garbage, Damage::Truncated, Damage::Flipped}) {
      SCOPED_TRACE(Format("{0} {1}", file, NameOf(damage)));
      RestartEngine(1, [&] { Apply(damage, DataFolder() / file, random); });
      Launch();
      player.WaitUntil("the lobby", [&] { return player.IsInLobby(); });
      EXPECT_EQ(digits(player.Read("lobby_hud_view/Top/Coins/Amount")),
                std::to_string(before.balances.at(1)));
      Settle();
      EXPECT_EQ(Held(), before);
      EXPECT_EQ(digits(player.Read("lobby_hud_view/Top/Coins/Amount")),
                std::to_string(before.balances.at(1)));
    }
  }
}

// The files that a purchase and the tournaments leave: the stand-in store's record of a purchase
// paid for and not yet granted, and the game context's boards (the server's notices are kept in
// memory only). Each damaged in each way, the start finds the lobby with nothing logged, and the
// server's figures.
TEST_F(DamageTrial, APurchaseAndTheBoardsDamagedStillStartTheGame) {
  const auto seed = static_cast<uint64_t>(FromEnvironment("GLIMMERHALL_DAMAGE_SEED", kSeed));
  std::mt19937_64 random(seed);
  Boot();
  // Paid for, and the completion lost with the connection: the record waits in the store's file.
  server.FailNext<CompletePurchaseMessage>(Fault::Unreachable);
  player.Tap("lobby_hud_view/Top/Gems");
  constexpr char kGems[] = "currency_store_dialog/Panel/Body/Pages/Gems";
  player.WaitFor(kGems);
  player.Wait(0.6);
  for (int slot = 0; slot < 5; ++slot) {
    const std::string path = Format("{0}/Slot{1}", kGems, slot);
    if (player.Sees(path + "/Name") && player.Read(path + "/Name") == "Bag of Gems")
      player.Tap(path + "/Buy");
  }
  player.WaitFor("message_dialog", 5);
  player.Wait(0.4);
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitForConnectionError();
  const std::string order = [&] {
    const auto kept = nlohmann::json::parse(
        Files::Read(DataFolder() / "stand_in_store_purchases.json").value_or(""), nullptr, false);
    const auto purchases = kept.is_object() ? kept.value("purchases", nlohmann::json::array())
                                            : nlohmann::json::array();
    if (purchases.size() != 1) return std::string();
    return nlohmann::json::parse(purchases[0].value("originalJson", "{}"))
        .value("orderId", std::string());
  }();
  ASSERT_FALSE(order.empty()) << "The store keeps no purchase to complete.";

  const std::vector<fs::path> files = [&] {
    std::vector<fs::path> chosen;
    for (const fs::path& file : KeptFiles()) {
      const std::string name = file.filename().string();
      if (name.starts_with("stand_in_store") || name.find("Leaderboard") != std::string::npos)
        chosen.push_back(file);
    }
    // The store's own file first, while the purchase still waits in it.
    std::ranges::stable_partition(chosen, [](const fs::path& file) {
      return file.filename() == "stand_in_store_purchases.json";
    });
    return chosen;
  }();
  ASSERT_GE(files.size(), 2u) << "the store's record and the boards";
  int starts = 0;
  for (const fs::path& file : files) {
    for (int kind = 0; kind < static_cast<int>(Damage::kCount); ++kind) {
      const auto damage = static_cast<Damage>(kind);
      SCOPED_TRACE(Format("{0} {1}", file.string(), NameOf(damage)));
      RestartEngine(1, [&] {
        if (fs::exists(DataFolder() / file)) Apply(damage, DataFolder() / file, random);
      });
      Launch();
      player.WaitUntil("the lobby or a way to it",
                       [&] { return player.IsInLobby() || player.SeesConnectionError(); });
      if (player.SeesConnectionError()) player.Retry();
      Settle();
      ++starts;
    }
  }
  ExpectServerAgrees();
  // Paid for, so the player has it however the store's file was damaged, and once.
  EXPECT_TRUE(Core::StandInStore::OwnedProductIds().empty());
  server.WithPlayer([&](Server::Call& call) {
    EXPECT_NE(call.SharedCounter("purchaseOrder:" + order), 0) << "The purchase was lost.";
  });
  std::string names;
  for (const fs::path& file : files) names += " " + file.string();
  Log::Info(Format("{0} starts on {1} damaged files:{2}", starts, files.size(), names));
}

// The times that a round's countdown is drawn between, spoiled to no number or beyond any
// countdown either way: the round waits the least and is dealt.
TEST_F(DamageTrial, SpoiledCountdownTimesStillDealTheRound) {
  auto& constants = server.GameModel<AppConstantsMessage>("AppConstants");
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const std::pair<float, float> spoiled[] = {{kInfinity, kInfinity},
                                             {-kInfinity, kInfinity},
                                             {std::numeric_limits<float>::quiet_NaN(), 10},
                                             {1e30f, 1e30f},
                                             {-1e30f, -1e30f}};
  for (const auto& [least, most] : spoiled) {
    SCOPED_TRACE(Format("{0} to {1}", least, most));
    constants.minimumCountdownTime = least;
    constants.maximumCountdownTime = most;
    RestartEngine();
    Boot();
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
    player.Tap("card_picker_view_2/Button_2");
    player.WaitFor("waiting_countdown_dialog");
    player.WaitUntilGone("waiting_countdown_dialog");
    player.PressBack();
    player.Wait(2);
    Settle();
  }
  ExpectServerAgrees();
}

/// A change event of the type with nothing in it, or with its header alone, however deep that is.
Ref<SelfDescribingProtobufMessage> Hollow(const MessageType& type, bool withHeader) {
  const Ref<ProtobufMessage> message = type.make();
  auto entry = New<SelfDescribingProtobufMessage>();
  entry->messageType = message->GetSerializationKey();
  entry->messageData = Bytes();
  if (!withHeader) return entry;
  for (const Bytes& records : {Bytes{}, Bytes{0x0A, 0x00}, Bytes{0x0A, 0x02, 0x0A, 0x00}}) {
    message->Deserialize(records);
    if (const auto header = Cast<IChangeEvent>(message)->GetChangeEventMessage()) {
      header->version = 1;
      header->time = 1;
      entry->messageData = message->Serialize();
      break;
    }
  }
  return entry;
}

// Files that decode, of every kind that the game keeps, with their fields left out: each model of
// the game context empty, and a queue of every change event with nothing in it or its header
// alone. The start finds the lobby with nothing logged, and the server's figures.
TEST_F(DamageTrial, KeptFilesWithTheirFieldsLeftOutStillStartTheGame) {
  const bool eachAlone = FromEnvironment("GLIMMERHALL_DAMAGE_ALL", 0) != 0;
  Boot();
  PlayARound();
  Restart();

  std::vector<const MessageType*> eventTypes;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    if (Is<IChangeEvent>(type->make())) eventTypes.push_back(type);
  }
  ASSERT_GT(eventTypes.size(), 100u);
  const auto hollowQueue = [&](std::span<const MessageType* const> types) {
    auto list = New<ChangeEventMessageList>();
    for (const MessageType* type : types) {
      list->changeEvents.push_back(Hollow(*type, false));
      list->changeEvents.push_back(Hollow(*type, true));
    }
    return list;
  };
  const auto hollowModels = [&] {
    for (const fs::path& file : KeptFiles()) {
      const std::string path = DataFolder() / file;
      if (file.extension() != ".pb" || file.filename().string().starts_with("changeEvents."))
        continue;
      if (file.filename() == "gameContext.pb") {
        ProtobufCache<GameContextMessage>(path).WriteToCache(New<GameContextMessage>());
        continue;
      }
      ProtobufCache<SelfDescribingProtobufMessage> cache(path);
      if (const auto model = cache.ReadFromCache()) {
        model->messageData = Bytes();
        cache.WriteToCache(model);
      }
    }
  };

  int starts = 0;
  const auto start = [&](std::span<const MessageType* const> types, bool models) {
    RestartEngine(1, [&] {
      ProtobufCache<ChangeEventMessageList>(DataFolder() / "changeEvents.pb")
          .WriteToCache(hollowQueue(types));
      if (models) hollowModels();
    });
    Launch();
    player.WaitForLobby();
    Settle();
    ++starts;
  };
  start(eventTypes, true);
  if (eachAlone) {
    for (const MessageType* type : eventTypes) {
      SCOPED_TRACE(type->Name());
      start(std::span(&type, 1), false);
    }
  }
  ExpectServerAgrees();
  Log::Info(Format("{0} starts on hollow files of {1} change-event types and every model", starts,
                   eventTypes.size()));
}

// Replies whose fields are dropped, zeroed or out of range, while a monkey plays: the game may
// complain, but it doesn't fall over, and once the server speaks sense again it starts as before.
TEST_F(DamageTrial, SpoiledRepliesWhileAMonkeyPlaysCrashNothing) {
  const auto seed = static_cast<uint64_t>(FromEnvironment("GLIMMERHALL_DAMAGE_SEED", kSeed));
  const int64_t frames = FromEnvironment("GLIMMERHALL_SPOILED_FRAMES", kBriefSpoiledFrames);
  AllowLoggedError("");
  // A spoiled reply tells the client figures that the server never gave, and what the client
  // then sends on them is the server's to refuse.
  refusals.Allow();
  Boot();

  std::mt19937_64 random(seed);
  int spoiled = 0;
  server.alterReply = [&](ResponseMessage& reply) { spoiled += SpoilReply(reply, random, 0.02); };
  Debug::Monkey monkey(seed);
  for (int64_t frame = 0; frame < frames; ++frame) {
    // A login in the background every half minute brings the whole game context, spoiled; only
    // once the start has set up the client, which a restart by the monkey's quit has not yet.
    if (frame % 1800 == 0 && Core::TarnAPILocator::HasAPI())
      Core::LoginController::Instance()->Login(false);
    monkey.Act();
    RunFrames();
    if (Engine::Current().IsQuitRequested()) {
      monkey.Stop();
      RestartEngine();
      Launch();
    }
  }
  monkey.Stop();
  const int64_t errors = Log::ErrorCount();
  server.alterReply = nullptr;
  Log::Info(Format("{0} fields spoiled in {1} frames from seed {2}; {3} errors logged; {4}",
                   spoiled, frames, seed, errors, monkey.DescribePlaces(4)));
  // A spoiled answer may fail a request, but its spinner goes with it.
  EXPECT_LE(monkey.LongestSpinner().frames, Debug::Monkey::kLongestHonestSpinner)
      << "a spinner stood for good: " << monkey.DescribeLongestSpinner();
  EXPECT_GT(spoiled, 0);

  // Whatever a spoiled answer left, once the server speaks sense the game finds a screen of its
  // own, with no restart: no answer may leave it waiting for good.
  const auto onAScreen = [] {
    const auto application = As<ApplicationController>(ApplicationController::Instance());
    if (!application) return false;
    const AnimatorStateInfo state = application->GetAnimator().CurrentStateInfo();
    return state.IsName("Lobby") || state.IsName("WorldMap") || state.IsName("BingoRoom");
  };
  player.WaitUntil(
      "a screen or the connection error",
      [&] { return onAScreen() || player.SeesConnectionError(); }, 120);
  if (player.SeesConnectionError()) {
    player.Retry();
    player.WaitUntil("a screen", onAScreen, 120);
  }

  Restart();
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game
