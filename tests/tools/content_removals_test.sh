#!/usr/bin/env bash
# A removal in a file that extends another must name a key that the other has: one that finds
# nothing is a mistake of the content, reported with its file and line, since what it was meant to
# take away is still there, perhaps under a new name.
# Usage: content_removals_test.sh CONTENT_BUILDER
set -eu
builder=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/content/room"
cat >"$tree/content/room/room.graph.yaml" <<'YAML'
states:
  Picker:
    to: {Offers: always, Cards: later}
  Offers:
    to: {Cards: always}
  Cards:
    to: {Picker: always}
YAML
cat >"$tree/content/room/quick_room.graph.yaml" <<'YAML'
extends: room
states:
  Picker:
    to: {Offers: remove, Cards: always}
YAML
cat >"$tree/content/room/stale_room.graph.yaml" <<'YAML'
extends: room
states:
  Picker:
    to: {Options: remove, Cards: always}
YAML

(cd "$tree" && "$builder" "$tree/content" "$tree/built" "$tree/problems.txt" >/dev/null)
expected="content/room/stale_room.graph.yaml:4: there is no key 'Options' to remove"
if [[ "$(cat "$tree/problems.txt")" != "$expected" ]]; then
  echo "content_removals_test: expected only this problem:" >&2
  echo "  $expected" >&2
  echo "but the builder reported:" >&2
  sed 's/^/  /' "$tree/problems.txt" >&2
  exit 1
fi
