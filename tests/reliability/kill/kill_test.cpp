#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "base/format.h"
#include "base/log.h"
#include "base/strings.h"
#include "client/change_events/change_event_queue.h"
#include "core/text/base64.h"
#include "engine/storage/files.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/level_schedule.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "server/catalog.h"
#include "server/game_server.h"
#include "server/storage/database.h"
#include "server/storage/player_store.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/engine/engine_test.h"

extern char** environ;

namespace Tarnix::Testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A brief trial; GLIMMERHALL_KILLS asks for more, GLIMMERHALL_KILL_SEED for other moments, and
/// GLIMMERHALL_PROGRAMS for the folder of other builds of the two programs (such as release).
constexpr int kBriefKills = 4;
/// Its four runs kill the client four times, once while it starts, and the server once.
constexpr uint64_t kSeed = 1;
/// A start that takes longer than this has failed.
constexpr double kStartPatience = 90;
/// How long a killed client's successor is left to flush before the last check, and how many
/// such starts it takes at most.
constexpr int kLastRunFrames = 900;
constexpr int kLastStarts = 3;
/// The clients run game time this many times as fast, so that a run of seconds reaches a round's
/// end, and the monkey aims this many of 100 taps at a way on: a dialog's answer, a room's or a
/// tournament's Play, a called number.
constexpr char kClientSpeed[] = "8";
constexpr char kClientPurpose[] = "95";
/// From the first kill on, the player is of this level, with this many tickets (currency 3).
constexpr int kTournamentLevel = 10;
constexpr int kTickets = 3;
constexpr int64_t kTicketsForTheEvening = 1'000'000;
/// In the long form, how many runs in ten are killed at a random moment of the whole play (the
/// rest just after a purchase's completion, a tournament's entry or an event's chest), and how long
/// the play lasts at most, after its first screen.
constexpr double kAnywhere = 0.4;
constexpr double kLongestPlay = 30;
/// How long an aimed run waits for its moment; it is killed then if the moment never came.
constexpr double kAimPatience = 30;

/// What the client says at the moments that a kill is aimed at.
constexpr char kCompleting[] = "Completing the purchase of order ";
constexpr char kGranted[] = "The server has the purchase of order ";
constexpr char kEntered[] = "Monkey: entered a tournament";
constexpr char kChestDropped[] = "Monkey: an event chest dropped";
constexpr char kServerHas[] = "Monkey: the server has change event ";

/// What a run's monkey said it reached: the versions of the change events that it queued.
struct Reached {
  std::vector<uint32_t> entries;
  std::vector<uint32_t> eventChests;
};

std::vector<uint32_t> VersionsSaid(const std::string& output, std::string_view words) {
  std::vector<uint32_t> versions;
  const std::string marker = std::string(words) + " (change event ";
  for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
    versions.push_back(
        static_cast<uint32_t>(std::strtoul(output.c_str() + at + marker.size(), nullptr, 10)));
  }
  return versions;
}

Reached ReachedBy(const std::string& output) {
  return {VersionsSaid(output, kEntered), VersionsSaid(output, kChestDropped)};
}

/// What the runs' monkeys queued of what the server bounds most closely, by the words that the
/// monkey says as it queues each, so that the figures show which bounds the runs tried.
constexpr std::array<std::pair<const char*, const char*>, 7> kBounded{{
    {"Monkey: a round completed", "ordinary rounds completed"},
    {"Monkey: a tournament round completed", "tournament rounds"},
    {"Monkey: a flash round completed", "flash rounds"},
    {"completed in room 8:", "rounds in the paths' room"},
    {"Monkey: an instant power-up bought", "instant power-ups bought"},
    {" chests opened in room ", "chest openings"},
    {"Monkey: a task chain moved", "task-chain moves"},
}};

size_t Occurrences(const std::string& output, std::string_view words) {
  size_t count = 0;
  for (size_t at = output.find(words); at != std::string::npos; at = output.find(words, at + 1))
    ++count;
  return count;
}

/// Where a kill fell against one kind of moment: before the run reached it, while it was under way
/// (sent or queued, and not yet confirmed by the server), or after the server had it.
struct Moments {
  int before = 0;
  int during = 0;
  int after = 0;

  std::string Describe() const {
    return Format("{0} before, {1} during, {2} after", before, during, after);
  }
};

/// For an entry or a chest: the last one of the run, by the server's confirmation of its change
/// event.
void CountKill(Moments& moments, const std::vector<uint32_t>& versions, const std::string& output) {
  if (versions.empty()) {
    ++moments.before;
  } else if (output.find(kServerHas + std::to_string(versions.back()) + "\n") !=
             std::string::npos) {
    ++moments.after;
  } else {
    ++moments.during;
  }
}

/// For the purchases that the store held when the run began: after, once the server granted them
/// all; during, once it was asked for one.
void CountKill(Moments& moments, const std::vector<std::string>& orders,
               const std::string& output) {
  if (orders.empty()) return;
  const auto said = [&](std::string_view words, const std::string& order) {
    return output.find(std::string(words) + order + "\n") != std::string::npos;
  };
  if (std::ranges::all_of(orders, [&](const auto& order) { return said(kGranted, order); })) {
    ++moments.after;
  } else if (std::ranges::any_of(orders,
                                 [&](const auto& order) { return said(kCompleting, order); })) {
    ++moments.during;
  } else {
    ++moments.before;
  }
}

/// Each tournament's matches played, by tournament.
std::map<int, size_t> MatchesOf(const UserTournamentDataMessage& data) {
  std::map<int, size_t> matches;
  for (const auto& room : data.activeTournamentsData) {
    if (room) matches[room->tournamentId] = room->matchesPlayed.size();
  }
  return matches;
}

/// Each event's payouts owned, sorted, by event and task.
std::map<std::pair<int, int>, std::vector<std::string>> PayoutsOf(
    const BingoEventListMessage& list) {
  std::map<std::pair<int, int>, std::vector<std::string>> payouts;
  for (const auto& event : list.values) {
    if (!event || !event->eventMessage) continue;
    for (size_t task = 0; task < event->tasks.size(); ++task) {
      if (!event->tasks[task]) continue;
      std::vector<std::string> owned = event->tasks[task]->payoutsOwned;
      std::ranges::sort(owned);
      payouts[{event->eventMessage->eventId, static_cast<int>(task)}] = std::move(owned);
    }
  }
  return payouts;
}

int64_t FromEnvironment(const char* name, int64_t otherwise) {
  const char* value = std::getenv(name);
  return value ? std::strtoll(value, nullptr, 10) : otherwise;
}

fs::path ProgramFolder() {
  if (const char* folder = std::getenv("GLIMMERHALL_PROGRAMS")) return fs::absolute(folder);
  return fs::read_symlink("/proc/self/exe").parent_path();
}

/// A real-money purchase that the store took the money for and the game never completed: what a
/// kill between the store's answer and the server's leaves in the stand-in store's file.
class UnfinishedPurchases {
 public:
  /// The sample data's bag of gems.
  static constexpr char kProduct[] = "com.tarnix.glimmerhall.favor.2";

  explicit UnfinishedPurchases(fs::path folder) : _file(std::move(folder) / kFile) {
    const auto store = nlohmann::json::parse(
        Files::Read(fs::path(GLIMMERHALL_CONTENT_SOURCES) / "shop/stand_in_store.json")
            .value_or(""),
        nullptr, false);
    if (store.is_object()) _key = store.value("signingKey", "");
  }

  /// Leaves one more, signed as the store signs, and returns its order.
  std::string Add(const std::string& orderId, int64_t time) {
    auto inventory = nlohmann::json::parse(Files::Read(_file).value_or(""), nullptr, false);
    if (!inventory.is_object()) inventory = nlohmann::json::object();
    if (!inventory.contains("purchases")) inventory["purchases"] = nlohmann::json::array();
    const nlohmann::json record = {
        {"orderId", orderId},    {"packageName", "com.tarnix.glimmerhall"},
        {"productId", kProduct}, {"purchaseTime", time},
        {"purchaseState", 0},    {"purchaseToken", "token." + orderId}};
    const std::string originalJson = record.dump();
    inventory["purchases"].push_back({{"productId", kProduct},
                                      {"originalJson", originalJson},
                                      {"signature", Sign(originalJson)}});
    if (Files::WriteAtomically(_file, inventory.dump())) throw Error("the store's file");
    return orderId;
  }

  /// What the store still holds unconsumed.
  size_t Left() const {
    const auto inventory = nlohmann::json::parse(Files::Read(_file).value_or(""), nullptr, false);
    return inventory.is_object() ? inventory.value("purchases", nlohmann::json::array()).size() : 0;
  }

  /// The orders that the store still holds unconsumed.
  std::vector<std::string> Orders() const {
    std::vector<std::string> orders;
    const auto inventory = nlohmann::json::parse(Files::Read(_file).value_or(""), nullptr, false);
    if (!inventory.is_object()) return orders;
    for (const auto& purchase : inventory.value("purchases", nlohmann::json::array())) {
      const auto record = nlohmann::json::parse(purchase.value("originalJson", ""), nullptr, false);
      if (record.is_object()) orders.push_back(record.value("orderId", ""));
    }
    return orders;
  }

  bool HasKey() const { return !_key.empty(); }

 private:
  static constexpr char kFile[] = "stand_in_store_purchases.json";

  std::string Sign(const std::string& record) const {
    const std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(
        BIO_new_mem_buf(_key.data(), static_cast<int>(_key.size())), BIO_free_all);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(record.data());
    if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, record.size()) != 1)
      throw Error("the store's key");
    std::vector<uint8_t> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, data, record.size()) != 1)
      throw Error("the store's signature");
    signature.resize(length);
    return Core::Base64::Encode(signature);
  }

  fs::path _file;
  std::string _key;
};

/// A program of ours, run with its output gathered through a pipe.
class Child {
 public:
  Child(const fs::path& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw Error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    _output = pipeEnds[0];
    if (failed) throw Error(Format("{0} cannot be started", program.string()));
  }
  Child(const Child&) = delete;
  ~Child() {
    if (_pid > 0) {
      kill(_pid, SIGKILL);
      Reap();
    }
    close(_output);
  }

  /// Reads what it has said until it says `words` or the time is up; returns whether it did.
  bool WaitFor(std::string_view words, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!Said(words)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0 || !Read(static_cast<int>(left.count()))) return Said(words);
    }
    return true;
  }
  /// Reads until it has said `words` once more than `before` times, or the time is up.
  bool WaitForAnother(std::string_view words, size_t before, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Occurrences(_said, words) <= before) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0 || !Read(static_cast<int>(left.count()))) break;
    }
    return Occurrences(_said, words) > before;
  }
  /// Keeps reading for that long, so that it never blocks on a full pipe.
  void Listen(double seconds) { WaitFor("\x01never said\x01", seconds); }

  bool Said(std::string_view words) const { return _said.find(words) != std::string::npos; }
  const std::string& Output() const { return _said; }

  void Signal(int signal) const { kill(_pid, signal); }
  /// Waits for its end and returns its exit status, or 128 and the signal that ended it.
  int Reap() {
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _pid = -1;
    while (Read(0)) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  /// Waits up to that long for it to end by itself; kills it after that.
  int Finish(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        while (Read(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      Read(100);
    }
    Signal(SIGKILL);
    return Reap();
  }

 private:
  bool Read(int milliseconds) {
    pollfd waiting{.fd = _output, .events = POLLIN};
    if (poll(&waiting, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(_output, buffer, sizeof buffer);
    if (count <= 0) return false;
    _said.append(buffer, static_cast<size_t>(count));
    return true;
  }

  pid_t _pid = -1;
  int _output = -1;
  std::string _said;
};

/// The real server and the real client, each in its own process and on its own folder, killed at
/// random moments of a monkey's play.
class KillTrial : public ::testing::Test {
 protected:
  KillTrial() : _folder(fs::temp_directory_path() / Format("glimmerhall-kills-{0}", getpid())) {
    fs::remove_all(_folder);
    fs::create_directories(_folder);
  }
  ~KillTrial() override {
    if (!HasFailure()) fs::remove_all(_folder);
  }

  fs::path ClientFolder() const { return _folder / "client"; }
  /// The client's id, on the first line of its file; its check follows.
  std::string ClientDevice() const {
    const std::string kept(Trim(Files::Read(ClientFolder() / "install_id").value_or("")));
    return kept.substr(0, kept.find('\n'));
  }
  fs::path ServerFolder() const { return _folder / "server"; }
  fs::path ContentFolder() const { return _folder / "content"; }

  /// The built content, but for the events: every chest of a round drops what an event still
  /// needs, so that the chests of any run that finishes a round reach the events. The game's own
  /// sample data is left as it is; the rest of the content is the built one itself.
  void MakeTheContent() {
    const fs::path built = ProgramFolder().parent_path() / "content";
    fs::create_directories(ContentFolder());
    for (const auto& entry : fs::directory_iterator(built)) {
      const fs::path to = ContentFolder() / entry.path().filename();
      if (entry.path().filename() == "server") {
        fs::copy(entry.path(), to, fs::copy_options::recursive);
      } else {
        fs::create_symlink(entry.path(), to);
      }
    }
    const fs::path events = ContentFolder() / "server/events/bingo_events.yaml";
    const std::string rotation = Files::Read(events).value_or("");
    const std::string sure = std::regex_replace(
        rotation, std::regex("(payerDropRate|nonPayerDropRate): [0-9]+"), "$1: 100");
    ASSERT_NE(sure, rotation) << "The events drop nothing from chests: " << events;
    ASSERT_FALSE(Files::WriteAtomically(events, sure));
  }

  /// On the port of the first start, so that a running client finds it again.
  void StartServer() {
    if (_server) HearRefusals();
    _server.emplace(ProgramFolder() / "glimmerhall-server",
                    std::vector<std::string>{"--port", std::to_string(_port), "--data-dir",
                                             ServerFolder().string(), "--content-dir",
                                             ContentFolder().string()});
    ASSERT_TRUE(_server->WaitFor("Listening on http://", 30)) << _server->Output();
    _server->WaitFor("\n", 1);
    const std::string& said = _server->Output();
    const size_t start = said.find("http://");
    _address = std::string(Trim(said.substr(start, said.find('\n', start) - start)));
    _port = std::stoi(_address.substr(_address.rfind(':') + 1));
  }

  std::unique_ptr<Child> StartClient(std::vector<std::string> more) {
    std::vector<std::string> arguments{
        "--headless",           "--size", "640x360", "--server", _address, "--data-dir",
        ClientFolder().string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return std::make_unique<Child>(ProgramFolder() / "glimmerhall", arguments);
  }

  /// With the server stopped, makes the player one of level 10, who starts on the world map and
  /// has the tournaments' world, with tickets for a long evening of rounds and entries, and a name
  /// on the tournaments' boards.
  void MakeThePlayerATournamentPlayer() {
    _server->Signal(SIGTERM);
    ASSERT_EQ(_server->Finish(30), 0) << _server->Output();
    {
      Server::GameServer server(
          {.dataDirectory = ServerFolder(), .contentDirectory = ContentFolder()});
      const std::string device = ClientDevice();
      ASSERT_FALSE(device.empty());
      const auto& schedule =
          Cast<LevelScheduleMessage>(
              &server.Data().Model(Server::Catalog::Instance().GameModelOf("LevelSchedule")))
              ->MaxExp;
      server.WithPlayer(server.PlayerOf(device), [&](Server::Call& call) {
        call.User().level = kTournamentLevel;
        call.User().experience = schedule.at(kTournamentLevel - 2);
        auto& balances = static_cast<UserGameCurrencyListMessage&>(
            call.EditModel(Server::Catalog::Instance().UserModelOf("UserCurrencyList")));
        for (const auto& balance : balances.values) {
          if (balance->currencyId == kTickets) balance->amount = kTicketsForTheEvening;
        }
        // One who has played tournaments before has chosen a name for the boards, which the
        // monkey couldn't type.
        static_cast<UserTournamentDataMessage&>(
            call.EditModel(Server::Catalog::Instance().UserModelOf("UserTournamentData")))
            .customUserName = "Evening Player";
      });
    }
    StartServer();
  }

  /// Every change event that the server has refused so far, as its log says. The client is an
  /// honest one, so each is a fault.
  void HearRefusals() {
    std::istringstream lines(_server->Output());
    for (std::string line; std::getline(lines, line);) {
      if (RefusalWatch::IsEventRefusal(line)) _refusals.push_back(line);
    }
  }
  std::vector<std::string> _refusals;

  /// The versions of the change events that the client keeps on its disk.
  std::vector<uint32_t> VersionsOnDisk() const {
    std::vector<uint32_t> versions;
    const auto list = Kept<ChangeEventMessageList>("changeEvents.pb");
    if (!list) return versions;
    for (const auto& event : Core::ChangeEventMessageListExtensions::GetChangeEventList(*list))
      versions.push_back(event->GetChangeEventMessage()->version);
    return versions;
  }

  /// A user model as the client keeps it for a start without the server.
  template <class T>
  Ref<T> ClientModel(std::string_view key) const {
    const auto record = Kept<SelfDescribingProtobufMessage>(Format("{0}.pb", key));
    return record && record->messageData ? ProtobufMessage::Deserialize<T>(*record->messageData)
                                         : nullptr;
  }
  /// A file of the client's, read without the cache class, which deletes what it can't decode.
  template <class T>
  Ref<T> Kept(const std::string& file) const {
    const std::optional<std::string> kept = Files::Read(ClientFolder() / file);
    if (!kept) return nullptr;
    return ProtobufMessage::Deserialize<T>(
        std::span(reinterpret_cast<const uint8_t*>(kept->data()), kept->size()));
  }

  fs::path _folder;
  std::optional<Child> _server;
  int _port = 0;
  std::string _address;
};

TEST_F(KillTrial, EveryStartAfterAKillWorksAndNothingThatReachedTheDiskIsLost) {
  const int kills = static_cast<int>(FromEnvironment("GLIMMERHALL_KILLS", kBriefKills));
  const auto seed = static_cast<uint64_t>(FromEnvironment("GLIMMERHALL_KILL_SEED", kSeed));
  std::mt19937_64 random(seed);
  // The brief form keeps to short runs.
  const bool longForm = kills > kBriefKills;
  const auto chance = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };

  MakeTheContent();
  if (HasFatalFailure()) return;
  StartServer();
  UnfinishedPurchases store(ClientFolder());
  ASSERT_TRUE(store.HasKey());
  std::vector<std::string> orders;
  uint32_t highestOnDisk = 0;
  int clientKills = 0;
  int serverKills = 0;
  int duringStart = 0;
  int quits = 0;
  int runsWithAnEntry = 0;
  int runsWithAChest = 0;
  int entries = 0;
  int eventChests = 0;
  std::vector<uint32_t> reachedVersions;
  std::array<size_t, kBounded.size()> bounded{};
  Moments killsByPurchase;
  Moments killsByEntry;
  Moments killsByChest;
  bool lastStartWorked = true;
  bool tournamentPlayer = false;
  for (int kill = 0; kill < kills; ++kill) {
    // The first run that reached a screen made the account; the rest play it as one who has the
    // tournaments.
    if (!tournamentPlayer && kill > 0 && lastStartWorked) {
      MakeThePlayerATournamentPlayer();
      if (HasFatalFailure()) return;
      tournamentPlayer = true;
    }
    // The player paid, and the game went before the server granted it: this start completes it,
    // or a later one does if this one is killed first.
    if (kill % 2 == 0 || chance(0, 1) < 0.3) {
      orders.push_back(store.Add(Format("GPA.KILL-{0}-{1}", seed, kill), 1'700'000'000'000 + kill));
    }
    const std::vector<std::string> toComplete = store.Orders();
    std::vector<std::string> arguments{"--monkey",         std::to_string(seed + kill),
                                       "--monkey-purpose", kClientPurpose,
                                       "--speed",          kClientSpeed};
    // The long form plays as a player who knows the game: what opens at a start is answered at
    // once, and the play heads for the rounds and the tournaments.
    if (longForm) arguments.push_back("--monkey-hurry");
    const std::unique_ptr<Child> client = StartClient(arguments);
    // A start may be cut short only after one that was seen to work, so that every kill is
    // followed by a start that must reach the lobby.
    const bool cutTheStart = lastStartWorked && chance(0, 1) < 0.2;
    if (cutTheStart) {
      // In the long form, half of them as the purchase goes to the server.
      if (longForm && !toComplete.empty() && chance(0, 1) < 0.5) {
        client->WaitForAnother(kCompleting, 0, kStartPatience);
        client->Listen(chance(0, 0.05));
      } else {
        client->Listen(chance(0.1, 3));
      }
      lastStartWorked = false;
      ++duringStart;
    } else {
      ASSERT_TRUE(client->WaitFor("Monkey: ", kStartPatience))
          << "Start " << kill + 1 << " never reached a screen:\n"
          << client->Output();
      lastStartWorked = true;
      if (!longForm) {
        client->Listen(chance(0, 8));
      } else if (chance(0, 1) < kAnywhere) {
        client->Listen(chance(0, kLongestPlay));
      } else {
        // Just after the next entry or chest: before the server confirmed it, or soon after.
        const char* moment = chance(0, 1) < 0.5 ? kEntered : kChestDropped;
        client->WaitForAnother(moment, Occurrences(client->Output(), moment), kAimPatience);
        client->Listen(chance(0, 2));
      }
    }

    if (!cutTheStart && chance(0, 1) < 0.3) {
      // The server goes while the client plays on, and comes back on the same folder.
      ++serverKills;
      _server->Signal(SIGKILL);
      _server->Reap();
      client->Listen(chance(0, 3));
      if (std::getenv("GLIMMERHALL_TEST_LOG")) std::cerr << _server->Output();
      StartServer();
      client->Listen(chance(0, 4));
    }
    client->Signal(SIGKILL);
    // The monkey may have found the way out first, which ends the game as a player's quit does.
    const int status = client->Reap();
    if (status == 0) {
      ++quits;
    } else {
      EXPECT_EQ(status, 128 + SIGKILL) << client->Output();
      ++clientKills;
    }
    EXPECT_FALSE(client->Said(" error ")) << client->Output();
    if (std::getenv("GLIMMERHALL_TEST_LOG")) std::cerr << client->Output();
    for (const uint32_t version : VersionsOnDisk())
      highestOnDisk = std::max(highestOnDisk, version);
    const Reached reached = ReachedBy(client->Output());
    runsWithAnEntry += !reached.entries.empty();
    runsWithAChest += !reached.eventChests.empty();
    entries += static_cast<int>(reached.entries.size());
    eventChests += static_cast<int>(reached.eventChests.size());
    for (size_t kind = 0; kind < kBounded.size(); ++kind)
      bounded[kind] += Occurrences(client->Output(), kBounded[kind].first);
    reachedVersions.insert(reachedVersions.end(), reached.entries.begin(), reached.entries.end());
    reachedVersions.insert(reachedVersions.end(), reached.eventChests.begin(),
                           reached.eventChests.end());
    CountKill(killsByPurchase, toComplete, client->Output());
    CountKill(killsByEntry, reached.entries, client->Output());
    CountKill(killsByChest, reached.eventChests, client->Output());
  }

  // A last start without the monkey sends what is left and quits as a player would. On a slow
  // machine its frames may run out before it has logged in, and what is left then waits on the
  // disk for the next start: so another start follows, up to three, and only what none of them
  // sent counts as lost.
  const std::string device = ClientDevice();
  for (int start = 1; start <= kLastStarts; ++start) {
    if (start > 1) StartServer();
    const std::unique_ptr<Child> last = StartClient({"--frames", std::to_string(kLastRunFrames)});
    EXPECT_EQ(last->Finish(kStartPatience + 60), 0) << last->Output();
    if (HasFailure() || std::getenv("GLIMMERHALL_TEST_LOG")) std::cerr << last->Output();
    // What was sent as it quit stays on the disk until the next start hears that it arrived.
    for (const uint32_t version : VersionsOnDisk())
      highestOnDisk = std::max(highestOnDisk, version);
    _server->Signal(SIGTERM);
    EXPECT_EQ(_server->Finish(30), 0) << _server->Output();
    if (std::getenv("GLIMMERHALL_TEST_LOG")) std::cerr << _server->Output();
    if (HasFailure()) break;
    Server::GameServer server(
        {.dataDirectory = ServerFolder(), .contentDirectory = ContentFolder()});
    if (server.ChangeEventVersion(server.PlayerOf(device)) >= highestOnDisk) break;
  }

  EXPECT_EQ(store.Left(), 0u) << "Purchases that were paid for were never granted and consumed.";
  HearRefusals();
  std::string refusals;
  for (const std::string& refusal : _refusals) refusals += "\n" + refusal;
  EXPECT_TRUE(_refusals.empty()) << "The server refused an honest client's events:" << refusals;

  // Both sides, read from their own files.
  Server::GameServer server({.dataDirectory = ServerFolder(), .contentDirectory = ContentFolder()});
  const int player = server.PlayerOf(device);
  EXPECT_GE(server.ChangeEventVersion(player), highestOnDisk)
      << "Change events that reached the disk never reached the server.";

  // A tournament's entry and an event's chest travel as change events; a kill may come before one
  // reached the disk, but once it did it reaches the server, where it counts once.
  const uint32_t serverVersion = server.ChangeEventVersion(player);
  for (const uint32_t version : reachedVersions) {
    if (version <= highestOnDisk) EXPECT_GE(serverVersion, version);
  }

  const auto clientBalances = ClientModel<UserGameCurrencyListMessage>("UserCurrencyList");
  const auto clientUser = ClientModel<AppUserInfoMessage>("UserInfo");
  const auto clientTournaments = ClientModel<UserTournamentDataMessage>("UserTournamentData");
  const auto clientEvents = ClientModel<BingoEventListMessage>("BingoEventList");
  const auto clientFlash = ClientModel<UserFlashTournamentDataMessage>("UserFlashTournamentData");
  ASSERT_TRUE(clientBalances && clientUser && clientUser->baseUserInfoMessage);
  server.WithPlayer(player, [&](Server::Call& call) {
    // Each order granted to this player, and, since the server grants an order only when it first
    // records it, once.
    for (const std::string& order : orders)
      EXPECT_EQ(call.SharedCounter("purchaseOrder:" + order), player) << order;
    if (!orders.empty()) EXPECT_TRUE(call.User().isPayer);
    EXPECT_EQ(call.User().level, clientUser->baseUserInfoMessage->level);
    EXPECT_EQ(call.User().experience, clientUser->baseUserInfoMessage->experience);
    // Every match entered was paid and counted once on both sides: an entry applied twice, or
    // lost, leaves the two sides with different matches.
    const auto& storedTournaments = static_cast<UserTournamentDataMessage&>(
        call.EditModel(Server::Catalog::Instance().UserModelOf("UserTournamentData")));
    if (clientTournaments) {
      EXPECT_EQ(MatchesOf(*clientTournaments), MatchesOf(storedTournaments));
    } else {
      EXPECT_EQ(entries, 0) << "Tournaments were entered, and the client keeps none.";
    }
    // Likewise the matches of the flash tournament's bracket.
    const auto& storedFlash = static_cast<UserFlashTournamentDataMessage&>(
        call.EditModel(Server::Catalog::Instance().UserModelOf("UserFlashTournamentData")));
    if (clientFlash && clientFlash->bracketId == storedFlash.bracketId)
      EXPECT_EQ(clientFlash->matchesPlayed.size(), storedFlash.matchesPlayed.size());
    // What the chests dropped for the events was granted once: the letters that each side owns.
    const auto& storedEvents = static_cast<BingoEventListMessage&>(
        call.EditModel(Server::Catalog::Instance().UserModelOf("BingoEventList")));
    EXPECT_TRUE(clientEvents) << "The client keeps no events.";
    if (clientEvents) EXPECT_EQ(PayoutsOf(*clientEvents), PayoutsOf(storedEvents));
    const auto& stored = static_cast<UserGameCurrencyListMessage&>(
        call.EditModel(Server::Catalog::Instance().UserModelOf("UserCurrencyList")));
    ASSERT_EQ(stored.values.size(), clientBalances->values.size());
    for (size_t at = 0; at < stored.values.size(); ++at) {
      EXPECT_EQ(stored.values[at]->currencyId, clientBalances->values[at]->currencyId);
      EXPECT_EQ(stored.values[at]->amount, clientBalances->values[at]->amount)
          << "Currency " << stored.values[at]->currencyId;
    }
  });
  Log::Info(Format(
      "{0} runs from seed {1}: {2} kills of the client ({3} while it started), {4} of "
      "the server, {5} quits; {7} purchases left to complete; {8} runs entered a tournament "
      "({9} entries), {10} dropped an event's chest ({11} chests); the last change event on the "
      "disk was {6}. Kills against a purchase's completion: {12}; a tournament's entry: {13}; an "
      "event's chest: {14}.",
      kills, seed, clientKills, duringStart, serverKills, quits, highestOnDisk, orders.size(),
      runsWithAnEntry, entries, runsWithAChest, eventChests, killsByPurchase.Describe(),
      killsByEntry.Describe(), killsByChest.Describe()));
  std::string queued;
  for (size_t kind = 0; kind < kBounded.size(); ++kind)
    queued += Format("{0}{1} {2}", kind ? ", " : "", bounded[kind], kBounded[kind].second);
  Log::Info("The monkeys queued " + queued + ".");
}

/// The server's own file under damage, a second server and a lock of another program's, with the
/// real programs as the kill trial runs them; a suite of its own, so that it runs beside that one.
class ServerStorageTrial : public KillTrial {};

/// What is done to the server's database while the server is stopped.
struct DatabaseDamage {
  const char* name;
  std::function<void(const fs::path& database)> spoil;
};

/// Bytes of the page that holds the index of the players' devices, spoiled lightly: the file
/// still opens, and a lookup of the device finds nobody.
void SpoilTheDevicesIndex(const fs::path& database) {
  int64_t page = 0;
  int64_t pageSize = 0;
  {
    Server::Database reader(database.string(), false);
    page = reader
               .QueryNumber("SELECT rootpage FROM sqlite_master WHERE name = ?",
                            {std::string_view("sqlite_autoindex_devices_1")})
               .value_or(0);
    pageSize = reader.QueryNumber("PRAGMA page_size", {}).value_or(0);
  }
  ASSERT_GT(page, 0);
  std::string bytes = Files::Read(database).value_or("");
  const int64_t end = page * pageSize;
  ASSERT_GE(static_cast<int64_t>(bytes.size()), end);
  for (int64_t at = end - 30; at < end - 20; ++at) bytes[at] ^= 1;
  ASSERT_FALSE(Files::WriteAtomically(database, bytes));
}

void CutInHalf(const fs::path& database) {
  const std::string bytes = Files::Read(database).value_or("");
  ASSERT_FALSE(Files::WriteAtomically(database, bytes.substr(0, bytes.size() / 2)));
}

// A database that lost its players, or can't be trusted to find them, is not served: each player
// would log in as a stranger and start again from nothing. The server says why and leaves the file
// as it found it, and the account is all there once the file is restored.
TEST_F(ServerStorageTrial, ADamagedPlayersDatabaseIsRefusedAndTheAccountOutlivesIt) {
  MakeTheContent();
  if (HasFatalFailure()) return;
  StartServer();
  {
    const std::unique_ptr<Child> client = StartClient({"--frames", std::to_string(kLastRunFrames)});
    ASSERT_EQ(client->Finish(kStartPatience + 60), 0) << client->Output();
  }
  const std::string device = ClientDevice();
  ASSERT_FALSE(device.empty());
  const fs::path database = ServerFolder() / "players.sqlite";
  const fs::path journal = ServerFolder() / "players.sqlite-wal";

  // A kill leaves what the server wrote in the journal; the next start puts it into the file.
  _server->Signal(SIGKILL);
  _server->Reap();
  StartServer();
  std::error_code noJournal;
  EXPECT_EQ(fs::file_size(journal, noJournal), 0u) << "The journal was left as it was.";
  _server->Signal(SIGTERM);
  ASSERT_EQ(_server->Finish(30), 0) << _server->Output();
  int player = 0;
  uint32_t version = 0;
  {
    Server::GameServer server(
        {.dataDirectory = ServerFolder(), .contentDirectory = ContentFolder()});
    player = server.PlayerOf(device);
    version = server.ChangeEventVersion(player);
  }
  ASSERT_GT(version, Server::PlayerStore::kFirstChangeEventVersion);
  const fs::path sound = _folder / "players.sqlite-sound";
  fs::copy_file(database, sound);

  const std::vector<DatabaseDamage> damages{
      {"emptied", [](const fs::path& file) { ASSERT_FALSE(Files::WriteAtomically(file, "")); }},
      {"cut in half", CutInHalf},
      {"the devices' index spoiled", SpoilTheDevicesIndex},
      {"garbage",
       [](const fs::path& file) {
         ASSERT_FALSE(Files::WriteAtomically(file, std::string(fs::file_size(file), '\x5a')));
       }},
      {"gone, with its journal left",
       [](const fs::path& file) { fs::rename(file, file.string() + "-wal"); }},
      {"gone, with its lock left", [](const fs::path& file) { fs::remove(file); }},
  };
  for (const DatabaseDamage& damage : damages) {
    SCOPED_TRACE(damage.name);
    fs::remove(journal);
    fs::copy_file(sound, database, fs::copy_options::overwrite_existing);
    damage.spoil(database);
    if (HasFatalFailure()) return;
    const std::optional<std::string> damaged = Files::Read(database);
    const std::optional<std::string> damagedJournal = Files::Read(journal);

    Child refused(ProgramFolder() / "glimmerhall-server",
                  {"--port", "0", "--data-dir", ServerFolder().string(), "--content-dir",
                   ContentFolder().string()});
    EXPECT_EQ(refused.Finish(30), 1) << refused.Output();
    EXPECT_FALSE(refused.Said("Listening")) << refused.Output();
    EXPECT_TRUE(refused.Said("The players' database")) << refused.Output();
    EXPECT_TRUE(Files::Read(database) == damaged) << "The damaged file was changed.";
    EXPECT_TRUE(Files::Read(journal) == damagedJournal) << "The journal was changed.";
  }

  // Restored, it serves the same player, who plays on from where they were.
  fs::remove(journal);
  fs::copy_file(sound, database, fs::copy_options::overwrite_existing);
  StartServer();
  {
    const std::unique_ptr<Child> client = StartClient({"--frames", std::to_string(kLastRunFrames)});
    EXPECT_EQ(client->Finish(kStartPatience + 60), 0) << client->Output();
    EXPECT_FALSE(client->Said(" error ")) << client->Output();
  }
  _server->Signal(SIGTERM);
  ASSERT_EQ(_server->Finish(30), 0) << _server->Output();
  HearRefusals();
  EXPECT_TRUE(_refusals.empty()) << _refusals.front();
  Server::GameServer server({.dataDirectory = ServerFolder(), .contentDirectory = ContentFolder()});
  EXPECT_EQ(server.PlayerOf(device), player);
  EXPECT_GE(server.ChangeEventVersion(player), version);
}

// Two servers on one folder would each keep the players in memory and write over each other's
// work: the second is refused while the first serves, and a kill of the first frees the folder.
TEST_F(ServerStorageTrial, ASecondServerOnTheSameFolderIsRefused) {
  MakeTheContent();
  if (HasFatalFailure()) return;
  StartServer();
  const auto second = [&] {
    return std::make_unique<Child>(
        ProgramFolder() / "glimmerhall-server",
        std::vector<std::string>{"--port", "0", "--data-dir", ServerFolder().string(),
                                 "--content-dir", ContentFolder().string()});
  };
  const std::unique_ptr<Child> refused = second();
  EXPECT_EQ(refused->Finish(30), 1) << refused->Output();
  EXPECT_TRUE(refused->Said("Another server is using the players' database")) << refused->Output();
  {
    const std::unique_ptr<Child> client = StartClient({"--frames", "300"});
    EXPECT_EQ(client->Finish(kStartPatience + 60), 0) << client->Output();
    EXPECT_FALSE(client->Said(" error ")) << client->Output();
  }

  _server->Signal(SIGKILL);
  _server->Reap();
  const std::unique_ptr<Child> next = second();
  EXPECT_TRUE(next->WaitFor("Listening on http://", 30)) << next->Output();
}

// While another program holds the players' database locked, every call that would write fails
// after the server's wait, and none of them may tell the client that it arrived: the client keeps
// what it queued, on its disk too, and once the lock goes all of it reaches the server, once.
TEST_F(ServerStorageTrial, ADatabaseLockedByAnotherProgramLosesNothingThatTheClientQueued) {
  MakeTheContent();
  if (HasFatalFailure()) return;
  StartServer();
  {
    const std::unique_ptr<Child> client = StartClient({"--frames", std::to_string(kLastRunFrames)});
    ASSERT_EQ(client->Finish(kStartPatience + 60), 0) << client->Output();
  }
  const std::string device = ClientDevice();
  uint32_t highestOnDisk = 0;
  {
    Server::Database locker((ServerFolder() / "players.sqlite").string(), false);
    locker.RunScript("BEGIN IMMEDIATE");
    const std::unique_ptr<Child> client =
        StartClient({"--monkey", "77", "--monkey-purpose", kClientPurpose, "--speed", kClientSpeed,
                     "--monkey-hurry"});
    ASSERT_TRUE(client->WaitFor("Monkey: ", kStartPatience)) << client->Output();
    client->Listen(25);
    client->Signal(SIGKILL);
    client->Reap();
    EXPECT_FALSE(client->Said(" error ")) << client->Output();
    EXPECT_FALSE(client->Said("Monkey: the server has change event")) << client->Output();
    for (const uint32_t version : VersionsOnDisk())
      highestOnDisk = std::max(highestOnDisk, version);
    locker.RunScript("ROLLBACK");
  }
  _server->Listen(1);
  EXPECT_TRUE(_server->Said("database is locked")) << _server->Output();
  ASSERT_GT(highestOnDisk, 0u) << "The monkey queued nothing while the database was locked.";

  const std::unique_ptr<Child> last = StartClient({"--frames", std::to_string(kLastRunFrames)});
  EXPECT_EQ(last->Finish(kStartPatience + 60), 0) << last->Output();
  EXPECT_FALSE(last->Said(" error ")) << last->Output();
  _server->Signal(SIGTERM);
  ASSERT_EQ(_server->Finish(30), 0) << _server->Output();
  HearRefusals();
  EXPECT_TRUE(_refusals.empty()) << _refusals.front();

  Server::GameServer server({.dataDirectory = ServerFolder(), .contentDirectory = ContentFolder()});
  const int player = server.PlayerOf(device);
  EXPECT_GE(server.ChangeEventVersion(player), highestOnDisk)
      << "Change events queued while the database was locked never reached the server.";
  const auto clientBalances = ClientModel<UserGameCurrencyListMessage>("UserCurrencyList");
  ASSERT_TRUE(clientBalances);
  server.WithPlayer(player, [&](Server::Call& call) {
    const auto& stored = static_cast<UserGameCurrencyListMessage&>(
        call.EditModel(Server::Catalog::Instance().UserModelOf("UserCurrencyList")));
    ASSERT_EQ(stored.values.size(), clientBalances->values.size());
    for (size_t at = 0; at < stored.values.size(); ++at) {
      EXPECT_EQ(stored.values[at]->amount, clientBalances->values[at]->amount)
          << "Currency " << stored.values[at]->currencyId;
    }
  });
}

// A first start killed while it made the database leaves the half-made one under its other name;
// the next start makes it again, and no file of the players' name was ever there half made.
TEST_F(ServerStorageTrial, AFirstStartCutShortMakesTheDatabaseAgain) {
  MakeTheContent();
  if (HasFatalFailure()) return;
  const fs::path database = ServerFolder() / "players.sqlite";
  fs::create_directories(ServerFolder());
  ASSERT_FALSE(Files::WriteAtomically(database.string() + ".new", "SQLite format 3"));
  ASSERT_FALSE(Files::WriteAtomically(database.string() + ".new-wal", std::string(100, '\x01')));
  StartServer();
  EXPECT_FALSE(fs::exists(database.string() + ".new"));
  EXPECT_FALSE(fs::exists(database.string() + ".new-wal"));
  const std::unique_ptr<Child> client = StartClient({"--frames", "300"});
  EXPECT_EQ(client->Finish(kStartPatience + 60), 0) << client->Output();
  EXPECT_FALSE(client->Said(" error ")) << client->Output();
  _server->Signal(SIGTERM);
  EXPECT_EQ(_server->Finish(30), 0) << _server->Output();
  EXPECT_TRUE(fs::exists(database));
}

/// The client's own folder, with the real programs.
class ClientFolderTrial : public KillTrial {};

// A folder made where the game's lock goes stops the start, with a line that says how to mend it.
TEST_F(ClientFolderTrial, ALockThatIsAFolderStopsTheStartAndSaysHowToMendIt) {
  MakeTheContent();
  if (HasFatalFailure()) return;
  fs::create_directories(ClientFolder() / "glimmerhall.lock" / "something");
  const std::unique_ptr<Child> refused = StartClient({"--frames", "30"});
  EXPECT_EQ(refused->Finish(kStartPatience), 1) << refused->Output();
  EXPECT_TRUE(refused->Said("glimmerhall.lock: it is a folder")) << refused->Output();
  EXPECT_TRUE(refused->Said("Remove that folder")) << refused->Output();
}

// Two games on one folder numbered their change events alike, and the server took one game's and
// passed over the other's, or refused what built on them: a second game on the folder of one that
// plays is refused, and a kill of the first frees the folder.
TEST_F(ClientFolderTrial, ASecondGameOnTheSameFolderIsRefused) {
  MakeTheContent();
  if (HasFatalFailure()) return;
  StartServer();
  const std::unique_ptr<Child> first =
      StartClient({"--monkey", "21", "--monkey-purpose", kClientPurpose, "--speed", kClientSpeed});
  ASSERT_TRUE(first->WaitFor("Monkey: ", kStartPatience)) << first->Output();
  {
    const std::unique_ptr<Child> second = StartClient({"--frames", "300"});
    EXPECT_EQ(second->Finish(kStartPatience), 1) << second->Output();
    EXPECT_TRUE(second->Said("Glimmerhall is already running on")) << second->Output();
  }
  first->Listen(2);
  first->Signal(SIGKILL);
  EXPECT_EQ(first->Reap(), 128 + SIGKILL) << first->Output();
  EXPECT_FALSE(first->Said(" error ")) << first->Output();

  const std::unique_ptr<Child> next = StartClient({"--frames", std::to_string(kLastRunFrames)});
  EXPECT_EQ(next->Finish(kStartPatience + 60), 0) << next->Output();
  EXPECT_FALSE(next->Said(" error ")) << next->Output();
  _server->Listen(1);
  HearRefusals();
  EXPECT_TRUE(_refusals.empty()) << _refusals.front();
}

}  // namespace
}  // namespace Tarnix::Testing
