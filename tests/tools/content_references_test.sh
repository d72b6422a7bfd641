#!/usr/bin/env bash
# The content check must name the file and line of each name that code passes and content lacks,
# and of each that the local server's data names, and nothing that it can't be sure of.
# Usage: content_references_test.sh CHECKER BUILT_CONTENT
set -eu
checker=$1 content=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/planted"
cat >"$tree/src/planted/calls.cpp" <<'CODE'
// PlaySFX("in_a_comment") is no use of a sound, nor is "NOT_IN:A_COMMENT" a string.
constexpr char kMissingPrefabName[] = "no_such_template";
constexpr char kOptionalDebugResource[] = "no_such_resource";
void Play() {
  AudioController::Instance()->PlaySFX("no_such_sound", 1, 0);
  AudioController::Instance()->PlaySFX("button_click");
  PostGameSounds::Play("noSuchKey", _voicePrefix);
  _label->SetText(AppSharedStrings::Text("NO_SUCH:STRING_KEY"));
  PrefabLoader::InstantiateOnObject(parent,
                                    kMissingPrefabName, Bind(this, &View::Loaded));
  ViewManagerExtensions::ReuseOrCreate(manager, "message_dialog", callback);
  pool->InstantiateOnObject(parent, "a_pool_key");
  PrefabLoader::Instantiate(Format("{0}_view", name));
  Resources::Load<SceneObject>(kOptionalDebugResource);
  const auto clip = AssetManager::Load<AudioClip>("Sounds/no_such_clip.mp3");
  const char* raw = R"(PlaySFX("inside_raw_text"))";
  image->SetSprite("no_such_picture.png");
  image->SetSprite(name + "_tutorial.png");
  image->SetSprite("icon_coin.png");
  Download("https://example.invalid/far.png");
}
constexpr char kOptionalPicture[] = "maybe_fetched.png";
CODE

mkdir -p "$tree/content/planted/server"
cat >"$tree/content/planted/server/rooms.yaml" <<'DATA'
- roomId: 1
  lobbyPrefabName: room_no_such_room
  titleKey: NO_SUCH:ROOM_TITLE
  levelUpImage: emblem_no_such_room
  boardTextureName: backdrop_no_such_room.png
  characterImage: https://example.invalid/host.png
  collection: {shortNameAppStringKey: NO_SUCH:SHORT_NAME, contentKeys: [NO_SUCH:IN_A_LIST]}
- roomId: 2
  lobbyPrefabName: message_dialog
  imagePath: promotions/elsewhere
  iconImage: icon.png
DATA

if report=$("$checker" "$content" --code "$tree" 2>&1); then exit 1; fi
diff - <(grep '^content/planted/' <<<"$report") <<'TEXT'
content/planted/server/rooms.yaml:2: no template 'room_no_such_room' (lobbyPrefabName)
content/planted/server/rooms.yaml:3: no string 'NO_SUCH:ROOM_TITLE' (titleKey)
content/planted/server/rooms.yaml:4: no sprite 'emblem_no_such_room' (levelUpImage)
content/planted/server/rooms.yaml:5: no sprite 'backdrop_no_such_room' (boardTextureName)
content/planted/server/rooms.yaml:7: no string 'NO_SUCH:IN_A_LIST' (contentKeys)
content/planted/server/rooms.yaml:7: no string 'NO_SUCH:SHORT_NAME' (shortNameAppStringKey)
TEXT
diff - <(grep '^src/planted/' <<<"$report") <<'TEXT'
src/planted/calls.cpp:10: no template 'no_such_template'
src/planted/calls.cpp:15: no sound 'no_such_clip'
src/planted/calls.cpp:17: no sprite 'no_such_picture'
src/planted/calls.cpp:2: no template 'no_such_template'
src/planted/calls.cpp:5: no sound 'no_such_sound'
src/planted/calls.cpp:7: no sound key 'noSuchKey' in the round's sound list
src/planted/calls.cpp:8: no string 'NO_SUCH:STRING_KEY'
TEXT
