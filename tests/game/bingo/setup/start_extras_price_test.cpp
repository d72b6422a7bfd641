/*
 * Checks what the server adds to a round's price for its extras, and which requests it refuses.
 * Each test starts a client, then prices requests through one helper, which runs the server's two
 * pricing steps directly on a hand-made message. The totals are compared as a whole map, so a
 * charge in an unexpected currency fails a test too.
 */
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "server/features/auto_daub.h"
#include "server/features/game_options.h"
#include "server/features/rooms.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

constexpr int kGems = 2;
constexpr int kAutoDaubTokens = 7;
/// Room 1 sells auto-daub for a gem a card; room 2 sells extra balls ahead for 5 gems and a double
/// power-up charge for 3.
constexpr int kAutoDaubRoom = 1;
constexpr int kOptionsRoom = 2;

using Price = std::map<int, int64_t>;

class StartExtrasPriceTest : public ClientTest {
 protected:
  /// What the server adds to the price of the cards for the start's extras; empty when it refuses.
  std::optional<Price> PriceOf(int roomId, int cardCount, int autoDaubCount, bool token,
                               std::vector<int32_t> options = {}) {
    const auto request = New<GenerateAndStartBingoGameMessage>(
        roomId, cardCount, autoDaubCount, token, New<GameCurrencyAmountGroupMessage>(),
        New<GameCurrencyAmountGroupMessage>(), 0, 0, options, 0, 0);
    // Set only once both steps have passed, so a refusal by the second also discards what the
    // first had added.
    std::optional<Price> result;
    server.WithPlayer([&](Server::Call& call) {
      const auto& room = Server::FindRoom(call, roomId);
      GameCurrencyAmountGroupMessage price;
      try {
        Server::AutoDaub::AddPrice(call, room, *request, price);
        Server::GameOptions::AddPrice(room, Server::FindGameType(call, room.gameTypeId), *request,
                                      price);
      } catch (const Server::Refusal&) {
        return;
      }
      Price sums;
      // Amounts of one currency merge here, so the tests don't depend on how many entries the
      // steps add.
      for (const auto& amount : price.currencyAmounts) sums[amount->currencyId] += amount->amount;
      result = sums;
    });
    return result;
  }
};

TEST_F(StartExtrasPriceTest, AutoDaubCostsGemsPerCardOrOneTokenAndLeavesOneCardManual) {
  StartClient();
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 4, 3, false), (Price{{kGems, 3}}));
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 4, 2, false), (Price{{kGems, 2}}));
  // One token covers all three cards, where gems are counted per card.
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 4, 3, true), (Price{{kAutoDaubTokens, 1}}));
  // An empty map is a start accepted at no extra cost, unlike nullopt, which is a refusal.
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 4, 0, false), Price{});
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 4, 4, false), std::nullopt) << "One card stays manual.";
  // The only card is the one that must stay manual, so a token can't buy it either.
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 1, 1, true), std::nullopt);
}

TEST_F(StartExtrasPriceTest, OptionsCostWhatTheRoomSellsThemForOnceEach) {
  StartClient();
  EXPECT_EQ(PriceOf(kOptionsRoom, 2, 0, false, {1}), (Price{{kGems, 5}}));
  EXPECT_EQ(PriceOf(kOptionsRoom, 2, 0, false, {2, 1}), (Price{{kGems, 8}}));
  // 3 gems for the power-up charge and 1 for the single auto-daubed card: both steps add to one
  // price.
  EXPECT_EQ(PriceOf(kOptionsRoom, 2, 1, false, {2}), (Price{{kGems, 4}}));
  EXPECT_EQ(PriceOf(kOptionsRoom, 2, 0, false, {1, 1}), std::nullopt) << "Bought twice.";
  EXPECT_EQ(PriceOf(kAutoDaubRoom, 2, 0, false, {1}), std::nullopt) << "Not sold in room 1.";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
