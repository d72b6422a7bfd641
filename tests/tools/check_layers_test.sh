#!/usr/bin/env bash
# The layer check must name the file and line of each include that breaks the rule, and no other.
set -eu
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{core,engine}
printf '#include "base/log.h"\n#include "ui/view.h"\n#include "server/store.h"\n' >"$tree/src/core/a.h"
printf '#include "protocol/message.h"\n' >"$tree/src/engine/b.cpp"

if report=$("$(dirname "$0")/../../tools/check_layers.py" "$tree" 2>&1); then exit 1; fi
diff - <(echo "$report") <<'TEXT'
src/core/a.h:2: core/ may not include ui/
src/core/a.h:3: core/ may not include server/
src/engine/b.cpp:1: engine/ may not include protocol/
TEXT
