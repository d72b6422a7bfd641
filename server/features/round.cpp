#include "server/features/round.h"

#include "protocol/messages/bingo/round/sound_definitions.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"

namespace Tarnix::Server {

const UserModel<GameDataMessage> kBingoGameData{"BingoGameData"};

namespace {

const GameModel<SoundDefinitionListMessage> kSoundDefinitions{"SoundDefinitionList",
                                                              "sound_definitions.yaml"};
const GameModel<SpecialTileListMessage> kSpecialTiles{"SpecialTileList", "special_tiles.yaml"};

}  // namespace
}  // namespace Tarnix::Server
