// The simulated opponents that the server deals with each round: how often a player who daubs at
// once gets a bingo before the others have taken them all, over many seeded deals.

#include <gmock/gmock.h>

#include <algorithm>

#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "server/core.h"
#include "server/features/rooms.h"
#include "server/features/wallet.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kTickets = 3;
constexpr int kDeals = 400;
/// What an attentive player needs to see the last number of a line, daub it and claim it.
constexpr float kReactionSeconds = 1.5f;

class OpponentsTest : public LocalServerTest {
 protected:
  OpponentsTest() {
    server.reset();
    server.emplace(ServerOptions{.dataDirectory = DataDirectory::Path() / "players",
                                 .contentDirectory = engine->Options().contentDirectory,
                                 .clock = [this] { return now; },
                                 .seed = 39});
    token = LogIn()->SessionToken();
  }

  struct Share {
    double won = 0;
    int mostPlayers = 0;
  };

  /// The share of deals in which a player of that level, with that many cards in that room, has a
  /// line and claims it before the opponents' last bingo.
  Share Rounds(int level, int roomId, int cards = 1) {
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      call.User().level = level;
      Wallet::Grant(call, kTickets, 100 * kDeals);
    });
    std::vector<uint32_t> masks;
    float secondsPerRelease = 0;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      const RoomMessage& room = FindRoom(call, roomId);
      secondsPerRelease = FindGameType(call, room.gameTypeId).secondsPerRelease;
      for (const auto& pattern : call.Get(kWinPatterns).bingoStandardWinPatterns) {
        if (std::ranges::find(room.winPatternIds, pattern->winPatternId) ==
            room.winPatternIds.end())
          continue;
        uint32_t mask = 0;
        for (const int32_t tile : pattern->tileIndices) mask |= 1u << tile;
        masks.push_back(mask);
      }
    });
    Share share;
    int won = 0;
    for (int deal = 0; deal < kDeals; ++deal) {
      const auto start = New<GenerateAndStartBingoGameMessage>();
      start->requestMessage = New<RequestMessage>("generateAndStartBingoGame");
      start->requestMessage->ct = "b";
      start->requestMessage->requestTime = ++requestTime;
      start->roomId = roomId;
      start->cardCount = cards;
      const auto response = Send(start);
      EXPECT_FALSE(response->HasError());
      const auto game = Model<GameDataMessage>(response, "BingoGameData");
      if (!game || game->cards.empty() || !game->simulatedPlayersInformation) {
        ADD_FAILURE() << "no deal";
        return share;
      }
      const auto& opponents = *game->simulatedPlayersInformation;
      share.mostPlayers = std::max(share.mostPlayers, opponents.playerCount);
      const float last = *std::ranges::max_element(opponents.bingoTimes);
      // The first ball (index 0) is called at the round's start.
      size_t first = game->ballTrain.size();
      for (const auto& card : game->cards) {
        uint32_t daubed = 1u << 12;
        for (size_t ball = 0; ball < first; ++ball) {
          const auto found = std::ranges::find(card->numbers, game->ballTrain[ball]);
          if (found == card->numbers.end()) continue;
          daubed |= 1u << (found - card->numbers.begin());
          if (std::ranges::any_of(masks, [&](uint32_t mask) { return (daubed & mask) == mask; })) {
            first = ball;
            break;
          }
        }
      }
      if (first < game->ballTrain.size() &&
          static_cast<float>(first) * secondsPerRelease + kReactionSeconds < last)
        ++won;
    }
    share.won = static_cast<double>(won) / kDeals;
    return share;
  }
};

// A player who is still learning, in a room that is open from the first level, wins a bingo with
// one card in most rounds, among a quiet room's players; from level 3 on, and in the rooms that
// open later, every round is a close race: a third of them won with one card, about half with
// four or six, among a room's worth of players that a race of that length makes believable.
TEST_F(OpponentsTest, ALearnerInTheFirstRoomsGetsABingoInMostRoundsAndASeasonedPlayerACloseRace) {
  const struct {
    int level;
    int roomId;
    const char* room;
    int cards;
    double least;
    double most;
    int mostPlayers;
  } cases[] = {
      {1, 1, "Moonlit Garden", 1, 0.6, 0.9, 30},     {1, 2, "Sunny Harbour", 1, 0.6, 0.9, 30},
      {2, 3, "Sugar Lane", 1, 0.6, 0.9, 30},         {3, 1, "Moonlit Garden", 1, 0.25, 0.45, 48},
      {5, 4, "Lantern Festival", 1, 0.25, 0.45, 48}, {5, 1, "Moonlit Garden", 4, 0.4, 0.65, 48},
      {6, 1, "Moonlit Garden", 6, 0.4, 0.65, 48},
  };
  for (const auto& each : cases) {
    const Share share = Rounds(each.level, each.roomId, each.cards);
    EXPECT_GE(share.won, each.least) << "level " << each.level << " in " << each.room;
    EXPECT_LE(share.won, each.most) << "level " << each.level << " in " << each.room;
    EXPECT_LE(share.mostPlayers, each.mostPlayers) << "level " << each.level << " in " << each.room;
  }
}

}  // namespace
}  // namespace Tarnix::Testing
