#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/function_ref.h"
#include "server/call.h"
#include "server/game_data.h"
#include "server/new_accounts.h"

namespace Tarnix::Server {

struct ServerOptions {
  /// Where the players are kept; empty keeps them in memory.
  std::filesystem::path dataDirectory;
  /// What the content builder made.
  std::filesystem::path contentDirectory;
  /// Unix seconds; the machine's clock by default.
  std::function<int64_t()> clock;
  std::optional<uint64_t> seed;
  /// Makes a testing user of whoever logs in.
  bool testingUsers = false;
};

struct WebRequest {
  bool isPost = false;
  /// The path and the query, or a whole address, as a proxy gets it.
  std::string_view target;
  std::string_view body;
  /// The caller's address, for a call that came over a socket: new accounts are counted by it.
  std::string_view peer;
};

struct WebReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  /// In how many seconds a caller that is turned away may try again.
  std::optional<int64_t> retryAfter;
};

/// The game server and the content server, without a socket. It takes calls from any thread: one
/// player's one at a time and in the order they come, different players' side by side.
class GameServer {
 public:
  static constexpr char kApiPath[] = "/unity_api.php";
  static constexpr char kContentPath[] = "/images/orchidparlor/Android/";
  static constexpr size_t kMaxBodyBytes = 4 << 20;
  /// As many as a client sends in one call.
  static constexpr size_t kMaxChangeEvents = 2000;
  /// What a body may hold: a record for each so many of its bytes, besides a few. A record with a
  /// field takes at least as many; an empty one takes two, and costs a hundred times that to hold.
  static constexpr size_t kBytesPerRecord = 4;
  static constexpr size_t kRecordsBeyondSize = 4096;
  /// A larger body is decoded while no other is.
  static constexpr size_t kLargeBodyBytes = 64 << 10;
  /// The players whose records are held in memory, by stripe (`kStripes`): those of the last
  /// calls.
  static constexpr size_t kPlayersPerStripe = 2;

  /// Throws when the database or the content cannot be used.
  explicit GameServer(ServerOptions options);
  ~GameServer();

  WebReply Handle(const WebRequest& request);

  /// The built-in data for a first start: a login's answer for a player who has no id yet. What is
  /// timed from the creation of the database is long over in it.
  static Bytes MakeBootstrapData(const std::filesystem::path& contentDirectory);

  // For tests and tools.
  GameData& Data() { return *_data; }
  /// Runs `work` as a handler of that player would run, and stores its changes.
  void WithPlayer(int playerId, FunctionRef<void(Call&)> work);
  /// The player of that device, made if need be.
  int PlayerOf(const std::string& deviceId);
  uint32_t ChangeEventVersion(int playerId);
  /// How many players' records memory holds.
  size_t PlayersHeld();
  /// Players share a stripe of memory by their ids' remainder of this.
  static constexpr int kStripes = 512;

 private:
  WebReply ServeContent(std::string_view path) const;
  WebReply ServeApi(std::string_view query, std::string_view body, std::string_view peer);
  Ref<ResponseMessage> Answer(const ProtobufMessage& request,
                              const std::vector<Ref<ProtobufMessage>>& events);

  /// Players by their ids' remainder. A stripe's lock is held while a call of one of its players
  /// runs, and guards their memory. Two players may share one, and then wait for each other; a
  /// call holds one at a time.
  struct Stripe {
    std::mutex lock;
    /// The players of the stripe last in use, at most `kPlayersPerStripe`.
    std::unordered_map<int, PlayerMemory> players;
    uint64_t calls = 0;
  };
  Stripe& StripeOf(int playerId) { return _stripes[playerId % _stripes.size()]; }
  std::mutex& PlayerLock(int playerId) { return StripeOf(playerId).lock; }
  /// Only under the player's lock. Makes room for the player, if need be, by forgetting the one of
  /// the stripe that has waited longest since its last call, whose store then answers for it.
  PlayerMemory* MemoryOf(int playerId);

  ServerOptions _options;
  std::unique_ptr<PlayerStore> _store;
  std::unique_ptr<GameData> _data;
  SharedState _shared;
  std::mutex _largeDecoding;
  NewAccounts _newAccounts;
  std::array<Stripe, kStripes> _stripes;
};

}  // namespace Tarnix::Server
