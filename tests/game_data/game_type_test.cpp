#include "game_data/game_types/game_type.h"

#include <string>
#include <utility>
#include <vector>

#include "client/context/game_context_controller.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class GameTypeTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    GameTypeList::Instance()->InitGameContextModel(context, "GameTypeList",
                                                   Core::CacheDataType::SDV, false);
  }
};

// What a game type works out from its message rather than passes on: the letters of a type that
// names none, the one daub effect that fits its rule on invalid daubs, the effect after the extra
// balls' offer, whether it bets energy, and whether it is the pathfinding game.
TEST_F(GameTypeTest, WorksOutWhatItsMessageLeavesOpen) {
  const auto message = New<GameTypeMessage>();
  message->gameTypeId = 3;
  message->validDaubParticleName = "daub_sparkle";
  message->invalidDaubParticleName = "daub_wrong";
  message->invalidDaubPreventedParticleName = "daub_refused";
  message->energyBetPerCardMax = 5;
  const auto plain = New<GameType>(message);
  EXPECT_EQ(plain->BallLetters(), (std::vector<std::string>{"B", "I", "N", "G", "O"}));
  EXPECT_EQ(plain->ExtraValidDaubParticleName(), "daub_sparkle");
  EXPECT_EQ(plain->InvalidDaubParticleName(), "");
  EXPECT_EQ(plain->InvalidDaubPreventedParticleName(), "daub_refused");
  EXPECT_FALSE(plain->CanBetEnergy()) << "a least bet of 0";
  EXPECT_TRUE(plain->ShouldShowBingoButton());
  EXPECT_FALSE(plain->IsPathfinding());
  EXPECT_EQ(plain->DisplayInfo(), NullGameTypeDisplayInfo::Instance());
  EXPECT_EQ(plain->DisplayInfo()->GetAppStringKey("payTableHeaderText"), "");

  const auto other = New<GameTypeMessage>();
  other->gameTypeId = GameType::kPathfindingGameTypeId;
  other->ballLetters = {"G", "L", "O", "W"};
  other->extraValidDaubParticleName = "daub_gold";
  other->invalidDaubEnabled = true;
  other->invalidDaubParticleName = "daub_wrong";
  other->invalidDaubPreventedParticleName = "daub_refused";
  other->energyBetPerCardMin = 1;
  other->energyBetPerCardMax = 5;
  const auto pathfinding = New<GameType>(other);
  EXPECT_EQ(pathfinding->BallLetters(), (std::vector<std::string>{"G", "L", "O", "W"}));
  EXPECT_EQ(pathfinding->ExtraValidDaubParticleName(), "daub_gold");
  EXPECT_EQ(pathfinding->InvalidDaubParticleName(), "daub_wrong");
  EXPECT_EQ(pathfinding->InvalidDaubPreventedParticleName(), "");
  EXPECT_TRUE(pathfinding->CanBetEnergy());
  EXPECT_FALSE(pathfinding->ShouldShowBingoButton());
  EXPECT_TRUE(pathfinding->IsPathfinding());
}

// Each update builds the list afresh, a later type of an id replacing the earlier in its place,
// and a game type kept from before stays as it was.
TEST_F(GameTypeTest, TheListIsBuiltAfreshAndTheLaterOfTwoTypesWithOneIdWins) {
  StartClient();
  const Ref<GameTypeList> list = GameTypeList::Instance();
  const auto data = New<GameTypeListMessage>();
  for (const auto& [id, prefix] :
       std::vector<std::pair<int, std::string>>{{2, "first"}, {4, "other"}, {2, "second"}}) {
    const auto type = New<GameTypeMessage>();
    type->gameTypeId = id;
    type->ballSoundsPrefix = prefix;
    data->gameTypeMessages.push_back(type);
  }
  DeliverModels({{"GameTypeList", data}});
  std::vector<int> walked;
  for (const Ref<GameType>& type : *list) walked.push_back(type->GameTypeId());
  EXPECT_EQ(walked, (std::vector<int>{2, 4}));
  const Ref<GameType> kept = list->LoadById(2);
  EXPECT_EQ(kept->BallSoundsPrefix(), "second");
  EXPECT_FALSE(list->LoadById(9));

  DeliverModels({{"GameTypeList", New<GameTypeListMessage>()}});
  EXPECT_FALSE(list->LoadById(2));
  EXPECT_EQ(kept->BallSoundsPrefix(), "second");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
