#include "game/bingo/views/looks_preview/game_customization_preview.h"

#include <algorithm>
#include <limits>
#include <set>

#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Core;

/// The preview's made-up round, over the sample rooms, game types and patterns, outside a room.
class PreviewDataTest : public Testing::ClientTest {
 protected:
  void LoadModels(GameContextController& context) override {
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    WorldManager::Instance()->InitGameContextModel(context, "WorldList", CacheDataType::SDV, false);
    RoomList::Instance()->InitGameContextModel(context, "RoomList", CacheDataType::SDV, false);
    Bingo::GameTypeList::Instance()->InitGameContextModel(context, "GameTypeList",
                                                          CacheDataType::SDV, false);
    Bingo::WinPatternList::Instance()->InitGameContextModel(context, "WinPatternList",
                                                            CacheDataType::System, false);
    models = Testing::InstallGameCustomizationManager(context);
  }

  Ref<GameCustomizationPreviewViewController> MakePreview() {
    preview = New<GameCustomizationPreviewViewController>(nullptr);
    return preview;
  }

  void TearDown() override {
    if (preview) preview->Dispose();
    ClientTest::TearDown();
  }

  static std::vector<std::vector<int>> StandardPatterns() {
    std::vector<std::vector<int>> patterns;
    for (const auto& pattern : Bingo::WinPatternList::Instance()
                                   ->GetMapForWinPatternType(Bingo::WinPatternType::StandardBingo)
                                   .WinPatterns())
      patterns.push_back(pattern.TileIndices());
    return patterns;
  }

  Testing::CustomizationModels models;
  Ref<GameCustomizationPreviewViewController> preview;
};

TEST_F(PreviewDataTest, EachColumnHoldsItsOwnNumbersAndEachBallMatchesItsColumnsDaub) {
  StartClient();
  const auto data = MakePreview();
  ASSERT_EQ(data->CardNumbers().size(), 25u);
  for (int column = 0; column < 5; ++column) {
    std::set<int> seen;
    for (int row = 0; row < 5; ++row) {
      const int number = data->CardNumbers()[column * 5 + row];
      EXPECT_GE(number, column * 15 + 1);
      EXPECT_LE(number, column * 15 + 15);
      EXPECT_TRUE(seen.insert(number).second);
    }
  }
  EXPECT_TRUE(data->IsDaubed(12));
  EXPECT_EQ(data->CardNumber(12), "") << "the free centre";
  ASSERT_EQ(data->Balls().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const int column = 4 - i;  // ball 0 is the last column's
    const auto& ball = data->Balls()[i];
    EXPECT_EQ(ball->ColumnIndex(), column);
    const auto& daubed = data->DaubedTiles();
    const auto tile = std::ranges::find_if(daubed, [&](int tile) { return tile / 5 == column; });
    if (tile != daubed.end()) {
      EXPECT_EQ(ball->Number(), data->CardNumbers()[*tile]) << "column " << column;
    } else {
      EXPECT_GE(ball->Number(), column * 15 + 1);
      EXPECT_LE(ball->Number(), column * 15 + 15);
    }
  }
  EXPECT_FALSE(data->IsRegenerating()) << "without a view there is nothing to animate";
}

TEST_F(PreviewDataTest, ARoomWithoutPatternsShowsAStandardOneAndAnEvenCardHasNoFreeTile) {
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values)
    room->winPatternIds.clear();
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    type->cardWidth = 4;
    type->cardHeight = 4;
  }
  StartClient();
  const auto data = MakePreview();
  const auto standard = StandardPatterns();
  EXPECT_NE(std::ranges::find(standard, data->DaubedTiles()), standard.end())
      << "a random standard pattern";
  ASSERT_EQ(data->CardNumbers().size(), 16u);
  for (int tile = 0; tile < 16; ++tile) {
    EXPECT_NE(data->CardNumber(tile), "") << "no free tile on a 4 by 4 card";
    const bool inPattern =
        std::ranges::find(data->DaubedTiles(), tile) != data->DaubedTiles().end();
    EXPECT_EQ(data->IsDaubed(tile), inPattern) << tile;
  }
  EXPECT_EQ(data->CardNumber(40), "0") << "a tile the card lacks";
}

// A game type whose ball count is as great as an int goes still deals the preview its card at
// once: each column's numbers are drawn from its range without the range being laid out.
TEST_F(PreviewDataTest, ABallCountAsGreatAsAnIntGoesDealsTheCardAtOnce) {
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages)
    type->ballCount = std::numeric_limits<int32_t>::max();
  StartClient();
  const auto data = MakePreview();
  ASSERT_EQ(data->CardNumbers().size(), 25u);
  const int64_t perColumn = std::numeric_limits<int32_t>::max() / 5;
  for (int column = 0; column < 5; ++column) {
    std::set<int> seen;
    for (int row = 0; row < 5; ++row) {
      const int number = data->CardNumbers()[column * 5 + row];
      EXPECT_GE(number, column * perColumn + 1);
      EXPECT_LE(number, (column + 1) * perColumn);
      EXPECT_TRUE(seen.insert(number).second);
    }
  }
  for (const auto& ball : data->Balls()) EXPECT_GE(ball->Number(), 1);
}

// A game type whose grid is far larger than any card deals the preview no card, at once, where
// its sizes alone set how many tiles the deal drew.
TEST_F(PreviewDataTest, AGridTooLargeForACardDealsNoCard) {
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    type->cardHeight = std::numeric_limits<int32_t>::max();
    type->ballCount = std::numeric_limits<int32_t>::max();
  }
  StartClient();
  const auto data = MakePreview();
  EXPECT_TRUE(data->CardNumbers().empty());
  EXPECT_EQ(data->CardNumber(0), "0");
}

// Outside a room the preview shows the furthest room open in the default world; a world that has
// none open (one the server names without rooms) gives it no room, and the preview deals no card
// and hides the arrows, where it read the missing room.
TEST_F(PreviewDataTest, ADefaultWorldWithNoRoomOpenDealsNoCard) {
  server.GameModel<AppConstantsMessage>("AppConstants").defaultWorldId = 999;
  StartClient();
  const auto data = MakePreview();
  ASSERT_TRUE(data->Room());
  EXPECT_TRUE(data->CardNumbers().empty());
  EXPECT_TRUE(data->Balls().empty());
  EXPECT_EQ(data->CardNumber(0), "0");
  data->GoToNextRoom();
  EXPECT_TRUE(data->CardNumbers().empty());
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
