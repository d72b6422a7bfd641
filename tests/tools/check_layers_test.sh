#!/usr/bin/env bash
# The layer check must name the file and line of each include that breaks the rule, and no other.
set -eu
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{core,engine} "$tree"/src/game_data "$tree"/src/game/{bingo,shell} \
  "$tree"/src/features/{economy,shop,quests,jackpots} "$tree"/src/dormant/{board,puzzle,old} "$tree"/tools
printf '#include "base/log.h"\n#include "ui/view.h"\n#include "server/store.h"\n' >"$tree/src/core/a.h"
printf '#include "protocol/message.h"\n' >"$tree/src/engine/b.cpp"

# The game's rows: the data below the features, the round below the shell.
printf '#include "game_data/room.h"\n#include "features/economy/cost.h"\n' >"$tree/src/game_data/room.cpp"
printf '#include "game_data/room.h"\n#include "game/shell/lobby.h"\n' >"$tree/src/game/bingo/round.cpp"
printf '#include "game/bingo/round.h"\n#include "features/shop/store.h"\n' >"$tree/src/game/shell/lobby.cpp"
# Two folders of one row may lean one way, not both.
printf '#include "features/quests/task.h"\n#include "game_data/room.h"\n' >"$tree/src/features/shop/store.cpp"
printf '#include "features/shop/store.h"\n' >"$tree/src/features/quests/task.cpp"
printf '#include "features/shop/store.h"\n' >"$tree/src/features/quests/task.h"
printf '#include "game_data/room.h"\n' >"$tree/src/features/jackpots/jackpot.h"
printf '#include "game/shell/lobby.h"\n' >"$tree/src/features/economy/wallet.cpp"
printf '#include "game/bingo/round.h"\n' >"$tree/src/features/economy/cost.cpp"
# The dormant roof may include any live row; no live folder, however high, includes it.
printf '#include "game/shell/lobby.h"\n#include "dormant/board/cell.h"\n' >"$tree/src/dormant/puzzle/level.cpp"
printf '#include "dormant/puzzle/level.h"\n' >"$tree/src/game/shell/puzzle.cpp"
printf '#include "base/log.h"\n' >"$tree/src/dormant/old/thing.h"
# The folders of a lower row, and the parts of the round, have rows of their own.
mkdir -p "$tree"/src/{platform,client} "$tree"/src/game/bingo/{cards,room}
printf '#include "client/user.h"\n' >"$tree/src/platform/device.cpp"
printf '#include "platform/device.h"\n' >"$tree/src/client/user.cpp"
printf '#include "game/bingo/room/room.h"\n' >"$tree/src/game/bingo/cards/card.cpp"
printf '#include "game/bingo/cards/card.h"\n' >"$tree/src/game/bingo/room/room.cpp"
# In every folder no two children include each other, the folder's own files counting as one.
mkdir -p "$tree"/src/ui/{views,widgets} "$tree"/src/features/shop/store "$tree"/src/engine/{scene,runtime}
printf '#include "ui/widgets/slider.h"\n' >"$tree/src/ui/views/view.cpp"
printf '#include "ui/views/view.h"\n' >"$tree/src/ui/widgets/slider.cpp"
printf '#include "features/shop/store/till.h"\n' >"$tree/src/features/shop/shop.cpp"
printf '#include "features/shop/store.h"\n' >"$tree/src/features/shop/store/till.cpp"
printf '#include "engine/runtime/clock.h"\n' >"$tree/src/engine/scene/scene.cpp"
printf '#include "engine/scene/scene.h"\n' >"$tree/src/engine/runtime/clock.cpp"
# Nor do three or more include each other in a loop, which no pair shows.
mkdir -p "$tree"/src/engine/{text,audio,net}
printf '#include "engine/audio/clip.h"\n' >"$tree/src/engine/text/font.cpp"
printf '#include "engine/net/fetch.h"\n#include "engine/net/fetch.h"\n' >"$tree/src/engine/audio/clip.cpp"
printf '#include "engine/text/font.h"\n' >"$tree/src/engine/net/fetch.cpp"
printf '#include "engine/text/font.h"\n' >"$tree/src/engine/net/fetch.h"
# Outside the dormant game's own folders only what installs it is named, by the start-up too, while
# its tests and journeys name what they test; no live schema imports a dormant one, and no live
# source names a dormant record.
mkdir -p "$tree"/src/{app,protocol/messages/core} \
  "$tree"/tests/{dormant/board,journeys/dormant/board,journeys/lobby}
printf '#include "dormant/dormant_game.h"\n#include "dormant/board/cell.h"\n#include "protocol/messages/dormant/board/cell_events.gen.h"\n' \
  >"$tree/src/app/start.cpp"
printf '#include "dormant/board/cell.h"\n' >"$tree/tests/dormant/board/cell_test.cpp"
printf '#include "dormant/board/cell.h"\n' >"$tree/tests/journeys/dormant/board/board_test.cpp"
printf '#include "dormant/puzzle/level.h"\n' >"$tree/tests/journeys/lobby/lobby_test.cpp"
printf 'import "protocol/messages/dormant/board/board_item.proto";\n' \
  >"$tree/src/protocol/messages/core/item.proto"
# A wire schema's import is an include of its generated header, and counts with the includes of the
# hand-written members that the generator pastes into it.
mkdir -p "$tree"/src/protocol/messages/{core,live_ops,board,bingo,features}
printf 'syntax = "proto2";\nimport "protocol/messages/live_ops/cost.proto";\n' \
  >"$tree/src/protocol/messages/core/user.proto"
printf 'import "protocol/messages/board/item.proto";\nimport "protocol/options.proto";\n' \
  >"$tree/src/protocol/messages/live_ops/cost.proto"
printf 'import public "protocol/messages/core/user.proto";\n' >"$tree/src/protocol/messages/board/item.proto"
printf 'import "protocol/messages/bingo/round.proto";\n' >"$tree/src/protocol/messages/features/chest.proto"
printf '#include "protocol/messages/features/chest.gen.h"\n' \
  >"$tree/src/protocol/messages/bingo/round.partial.h"
# Beside src/ the same holds in every folder of the trees whose includes start from the checkout,
# their includes of src/ counting as includes of it, and among the trees themselves.
mkdir -p "$tree"/server/{features,storage} "$tree"/tests/{support,server}
printf '#include "server/features/core.h"\n#include "server/storage/db.h"\n#include "base/log.h"\n' \
  >"$tree/server/call.cpp"
printf '#include "server/call.h"\n#include <gtest/gtest.h>\n' >"$tree/server/features/core.cpp"
printf '#include "tests/support/fixture.h"\n' >"$tree/server/storage/db.cpp"
printf '#include "server/call.h"\n#include "tests/support/fixture.h"\n' >"$tree/tests/server/call_test.cpp"
printf '#include "../server/call.h"\n#include "core/a.h"\n' >"$tree/tests/support/fixture.h"
# Among the trees, the server and the tools stand on src/ alone, the tests on them.
printf '#include "server/call.h"\n' >"$tree/tools/gen.cpp"
# Sources stand in src/ or a tree beside it; the build's precompiled headers include libraries alone.
mkdir -p "$tree"/{scripts,cmake}
printf '#include "base/log.h"\n' >"$tree/scripts/tool.cpp"
printf '#include <vector>\n#include "base/log.h"\n' >"$tree/cmake/precompiled.h"
# A header's bodies lie beside it.
mkdir -p "$tree"/src/core/rules
printf '#include "core/a.h"\n' >"$tree/src/core/rules/a.cpp"
printf '#include "core/rules/rule.h"\n' >"$tree/src/core/rules/rule.cpp"
# A listed knot passes; one that is gone, that no longer points up or ties two children both
# ways, must be struck.
printf '# why\nsrc/features/economy/wallet.cpp game/shell/lobby.h\nsrc/features/economy/cost.cpp game_data/gone.h\nsrc/game/bingo/room/room.cpp game/bingo/cards/card.h\nsrc/engine/runtime/clock.cpp engine/scene/scene.h\n' \
  >"$tree/tools/layer_knots.txt"

if report=$("$(dirname "$0")/../../tools/check_layers.py" "$tree" 2>&1); then exit 1; fi
diff - <(echo "$report") <<'TEXT'
cmake/precompiled.h:2: cmake/ holds the libraries' headers alone, not base/log.h
scripts/tool.cpp:1: scripts/ belongs to no tree of the order: put its sources in src/ or a tree beside it, and name it in BESIDE
src/core/rules/a.cpp:1: defines what core/a.h declares, in another folder: write a header's bodies beside it
src/app/start.cpp:2: names dormant/board/cell.h of the dormant game: outside it only dormant/dormant_game.h is named, which installs it behind the live game's hooks
src/app/start.cpp:3: names protocol/messages/dormant/board/cell_events.gen.h of the dormant game's records: the live game reaches them through a hook that dormant/dormant_game serves
src/core/a.h:2: core/ may not include ui/
src/core/a.h:3: core/ may not include server/
src/dormant/old/thing.h:1: src/dormant/old belongs to no row of the game: name it in GAME_ROWS, where what it includes puts it, and in docs/architecture.md's table of rows
src/engine/b.cpp:1: engine/ may not include protocol/
src/features/economy/cost.cpp:1: features/economy/ may not include game/bingo/, which is on a higher row of the game
src/features/jackpots/jackpot.h:1: src/features/jackpots belongs to no row of the game: name it in GAME_ROWS, where what it includes puts it, and in docs/architecture.md's table of rows
src/game/bingo/cards/card.cpp:1: game/bingo/cards/ may not include game/bingo/room/, which stands above it in its row
src/game/bingo/round.cpp:2: game/bingo/ may not include game/shell/, which is on a higher row of the game
src/game/shell/puzzle.cpp:1: game/shell/ may not include dormant/puzzle/, which is dormant: reach it through a hook
src/game_data/room.cpp:2: game_data/ may not include features/economy/, which is on a higher row of the game
src/platform/device.cpp:1: platform/ may not include client/, which stands above it in its row
src/protocol/messages/core/item.proto:1: a live schema imports protocol/messages/dormant/board/board_item.proto of the dormant game
server/storage/db.cpp:1: server/ may not include tests/, which stands above it among the trees
tests/journeys/lobby/lobby_test.cpp:1: names dormant/puzzle/level.h of the dormant game: outside it only dormant/dormant_game.h is named, which installs it behind the live game's hooks
tests/support/fixture.h:1: includes are relative to the checkout, or to src/
tools/gen.cpp:1: tools/ may not include server/, which stands beside it among the trees
src/features/quests/task.cpp:1: features/quests/ and features/shop/ include each other
src/features/quests/task.h:1: features/quests/ and features/shop/ include each other
src/features/shop/store.cpp:1: features/shop/ and features/quests/ include each other
src/features/shop/shop.cpp:1: the files in features/shop/ and features/shop/store/ include each other
src/features/shop/store/till.cpp:1: features/shop/store/ and the files in features/shop/ include each other
src/protocol/messages/bingo/round.partial.h:1: protocol/messages/bingo/ and protocol/messages/features/ include each other
src/protocol/messages/features/chest.proto:1: protocol/messages/features/ and protocol/messages/bingo/ include each other
server/call.cpp:1: the files in server/ and server/features/ include each other
server/features/core.cpp:1: server/features/ and the files in server/ include each other
src/ui/views/view.cpp:1: ui/views/ and ui/widgets/ include each other
src/ui/widgets/slider.cpp:1: ui/widgets/ and ui/views/ include each other
src/engine/audio/clip.cpp:1: engine/audio/, engine/net/ and engine/text/ include each other in a loop: src/engine/audio/clip.cpp:1 includes engine/net/fetch.h, src/engine/net/fetch.cpp:1 includes engine/text/font.h, src/engine/text/font.cpp:1 includes engine/audio/clip.h
src/protocol/messages/board/item.proto:1: protocol/messages/board/, protocol/messages/core/ and protocol/messages/live_ops/ include each other in a loop: src/protocol/messages/board/item.proto:1 includes protocol/messages/core/user.gen.h, src/protocol/messages/core/user.proto:2 includes protocol/messages/live_ops/cost.gen.h, src/protocol/messages/live_ops/cost.proto:1 includes protocol/messages/board/item.gen.h
tools/layer_knots.txt:3: src/features/economy/cost.cpp no longer includes game_data/gone.h up a row or both ways: strike it
tools/layer_knots.txt:4: src/game/bingo/room/room.cpp no longer includes game/bingo/cards/card.h up a row or both ways: strike it
TEXT
