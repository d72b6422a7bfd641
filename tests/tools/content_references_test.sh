#!/usr/bin/env bash
# The content check must name the file and line of each name that code passes and content lacks,
# and of each that the local server's data names, and nothing that it can't be sure of.
# Usage: content_references_test.sh CHECKER BUILT_CONTENT
set -eu
checker=$1 content=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# expect WHAT PATTERN REPORT: the report's lines that match PATTERN must be the text on stdin. On a
# difference it says which planted mistakes it was checking and how to read the lines that follow.
expect() {
  local what=$1 pattern=$2 report=$3
  if ! difference=$(diff - <(grep -E "$pattern" <<<"$report")); then
    echo "content_references_test: the check's report of $what is not what the test planted." >&2
    echo "Lines with '<' were expected and are missing, lines with '>' are reported and new;" >&2
    echo "a planted name that the real content now has (a new room, picture or string) goes" >&2
    echo "missing: rename the planted one. The difference:" >&2
    echo "$difference" >&2
    return 1
  fi
}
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
// A function of the file that passes its text on, as it stands, to a call that names a sound or a
// sound key makes what it is given wanted the same way; one that changes the text first doesn't.
namespace {
void PlayKey(const std::string& key) {
  const auto file = SoundDefinitionList::Instance()->MapKeyToFile(key, "");
  AudioController::Instance()->PlaySFX(file, 1, 0);
}
void PlayAltered(std::string key) {
  key += "_loop";
  PlaySFX(key);
}
void PlayNamed(int volume, std::string_view name, int delay = 0) { PlaySFX(name, volume, delay); }
}  // namespace
void PlayWrapped() {
  PlayKey("noSuchWrappedKey");
  PlayKey("scratcher");
  other->PlayKey("anotherObjectsKey");
  PlayAltered("no_such_altered");
  PlayNamed(1, "no_such_named_sound");
  PlayNamed(1, "no_such_later_sound", 2);
}
CODE

# A text given to what holds a template's or a sound's name, by its name, is wanted as one passed
# to a call that loads it: a field, a member, a designated initialiser, a getter, a parameter.
cat >"$tree/src/planted/held.cpp" <<'CODE'
Item::Item(bool featured) : _cellTemplateName(featured ? "no_such_held_a" : "no_such_held_b") {
  _prefabName = featured ? "no_such_held_c" : "message_dialog";
  _poolPrefabName = "a_pool_key";
  _prefabName = name + "_cell";
  if (_prefabName == "not_given_but_compared") return;
}
const Config kConfig{.prefabName = "no_such_held_d", .soundName = "no_such_held_sound"};
std::string rowPrefabName{"no_such_held_e"};
std::string Item::PrefabName() const { return _legacy ? "no_such_held_f" : _prefabName; }
void PopupAt(const std::string& prefabName, int at = 0);
void Play(int layer, const std::string& prefabName);
void Animator::Play(int layer, std::string_view state) {}
void Show() {
  PopupAt("no_such_held_g");
  PopupAt("no_such_held_h", 2);
  Other("no_such_unheld");
  animator->Play(0, "not_told_from_a_state");
}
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
# Planted rooms have ids that no room of the game's takes (theirs are small, and the tournaments'
# are 101 and 102), as the real content's pictures are known to the check too.
- &planted
  roomId: 9901
  displayName: Planted Room
  prefabDisplayName: Planted Room
- <<: *planted
  roomId: 9902
  displayName: Another Planted Room
  winPatternIds: [1, 77]
  groupedWinPatterns: [{patternIds: [1]}, {patternIds: [77]}]
  gameTypeId: 78
# A room of a tournaments' world shows no mastery, and needs no chain.
- {roomId: 101, worldId: 2}
DATA
cat >"$tree/content/planted/server/worlds.yaml" <<'DATA'
- {id: 1}
- {id: 2, isTournament: true}
DATA
# Every other planted room but 9902 has its chain of mastery.
cat >"$tree/content/planted/server/quests.yaml" <<'DATA'
- {questId: 1, tasks: [{taskType: 290, value: 100, criteria: [{exactTarget: "1"}]}]}
- {questId: 2, tasks: [{taskType: 290, value: 100, criteria: [{exactTarget: "2"}]}]}
- {questId: 3, tasks: [{taskType: 281, value: 100, criteria: [{exactTarget: "9902"}]}]}
- {questId: 4, tasks: [{taskType: 290, value: 100, criteria: [{exactTarget: "9901"}]}]}
DATA
cat >"$tree/content/planted/server/game_types.yaml" <<'DATA'
gameTypeMessages:
  - {gameTypeId: 1}
DATA
cat >"$tree/content/planted/server/win_patterns.yaml" <<'DATA'
bingoStandardWinPatterns:
  - {winPatternId: 1, tileIndices: [0, 5, 10, 15, 20]}
DATA
# A pathfinding room's daubs are pictures whose names the game makes from a prefix, one for each
# set of daubed neighbours: the first room's prefix has them all, the second's none.
cat >"$tree/content/planted/server/pathfinding.yaml" <<'DATA'
- {pathfindingRoomId: 9901, roomAssetData: {connectedImagePrefix: tile_bg}}
- {pathfindingRoomId: 9902, roomAssetData: {connectedImagePrefix: no_such_daub}}
- {pathfindingRoomId: 9903, roomAssetData: {characterReachedTargetPrefabName: no_such_arrival}}
DATA
# Other names that the game's screens take from the server's data as they stand.
cat >"$tree/content/planted/server/screens.yaml" <<'DATA'
cardCollectionPrefabNames: {1: no_such_card_collection}
cardsShownPerPageLabelTextKey: NO_SUCH:PER_PAGE
helpStringKeys: [NO_SUCH:HELP]
ballImageNames: [no_such_ball]
notice: {centerImage: no_such_center, guideImage: no_such_guide}
displayInfos: {displayImage: no_such_display}
grandPrizeImageNames: [no_such_grand_prize]
DATA
# A room's collectibles are pictures whose names the game makes from this: the planted rooms have
# none. Their silhouettes, shown until a collectible is owned, are one picture that no content has.
printf 'collectionIconFormat: collectible_{1}_{0}\ncollectionSilhouetteIconFormat: no_such_silhouette\n' \
  >"$tree/content/planted/server/app_constants.yaml"

if report=$("$checker" "$content" --code "$tree" 2>&1); then exit 1; fi
expect "the server's data" '^content/planted/' "$report" <<'TEXT'
content/planted/server/app_constants.yaml:2: no sprite 'no_such_silhouette' (collectionSilhouetteIconFormat)
content/planted/server/pathfinding.yaml:2: lacks 16 of the 16 pictures of connected daubs (connectedImagePrefix 'no_such_daub'): 'no_such_daub_solo' and more
content/planted/server/pathfinding.yaml:3: no template 'no_such_arrival' (characterReachedTargetPrefabName)
content/planted/server/rooms.yaml:15: room 9901 lacks 25 of the 25 pictures of its collectibles (collectible_{1}_{0}): 'collectible_9901_1' and more
content/planted/server/rooms.yaml:19: room 9902 has no chain of mastery quests (a quests.yaml quest whose room mastery task, of type 290, names it by exactTarget): its stars and bar in the lobby would never move
content/planted/server/rooms.yaml:19: room 9902 lacks 25 of the 25 pictures of its collectibles (collectible_{1}_{0}): 'collectible_9902_1' and more
content/planted/server/rooms.yaml:20: room 9902 leaves out prefabDisplayName, so its lobby card takes 'Planted Room' from the entry that it merges: give it its own, 'Another Planted Room'
content/planted/server/rooms.yaml:21: room 9902 names win pattern 77, which no bingoStandardWinPatterns defines: the room would play without it
content/planted/server/rooms.yaml:22: room 9902 names win pattern 77, which no bingoStandardWinPatterns defines: the room would play without it
content/planted/server/rooms.yaml:23: room 9902 is of game type 78, which no gameTypeMessages defines: its Play would lead back to the lobby
content/planted/server/rooms.yaml:2: no template 'room_no_such_room' (lobbyPrefabName)
content/planted/server/rooms.yaml:3: no string 'NO_SUCH:ROOM_TITLE' (titleKey)
content/planted/server/rooms.yaml:4: no sprite 'emblem_no_such_room' (levelUpImage)
content/planted/server/rooms.yaml:5: no sprite 'backdrop_no_such_room' (boardTextureName)
content/planted/server/rooms.yaml:7: no string 'NO_SUCH:IN_A_LIST' (contentKeys)
content/planted/server/rooms.yaml:7: no string 'NO_SUCH:SHORT_NAME' (shortNameAppStringKey)
content/planted/server/screens.yaml:1: no template 'no_such_card_collection' (cardCollectionPrefabNames)
content/planted/server/screens.yaml:2: no string 'NO_SUCH:PER_PAGE' (cardsShownPerPageLabelTextKey)
content/planted/server/screens.yaml:3: no string 'NO_SUCH:HELP' (helpStringKeys)
content/planted/server/screens.yaml:4: no sprite 'no_such_ball' (ballImageNames)
content/planted/server/screens.yaml:5: no sprite 'no_such_center' (centerImage)
content/planted/server/screens.yaml:5: no sprite 'no_such_guide' (guideImage)
content/planted/server/screens.yaml:6: no sprite 'no_such_display' (displayImage)
content/planted/server/screens.yaml:7: no sprite 'no_such_grand_prize' (grandPrizeImageNames)
TEXT
expect "names in code" '^src/planted/' "$report" <<'TEXT'
src/planted/calls.cpp:10: no template 'no_such_template'
src/planted/calls.cpp:15: no sound 'no_such_clip'
src/planted/calls.cpp:17: no sprite 'no_such_picture'
src/planted/calls.cpp:2: no template 'no_such_template'
src/planted/calls.cpp:37: no sound key 'noSuchWrappedKey' in the round's sound list
src/planted/calls.cpp:41: no sound 'no_such_named_sound'
src/planted/calls.cpp:42: no sound 'no_such_later_sound'
src/planted/calls.cpp:5: no sound 'no_such_sound'
src/planted/calls.cpp:7: no sound key 'noSuchKey' in the round's sound list
src/planted/calls.cpp:8: no string 'NO_SUCH:STRING_KEY'
src/planted/held.cpp:14: no template 'no_such_held_g'
src/planted/held.cpp:15: no template 'no_such_held_h'
src/planted/held.cpp:1: no template 'no_such_held_a'
src/planted/held.cpp:1: no template 'no_such_held_b'
src/planted/held.cpp:2: no template 'no_such_held_c'
src/planted/held.cpp:7: no sound 'no_such_held_sound'
src/planted/held.cpp:7: no template 'no_such_held_d'
src/planted/held.cpp:8: no template 'no_such_held_e'
src/planted/held.cpp:9: no template 'no_such_held_f'
TEXT

# Each call that formats a text named by its key must pass every argument that the text asks for,
# whether it names the key itself, through a constant, a helper, a getter or the server's data.
mkdir -p "$tree/content/placeholders/server"
cat >"$tree/content/placeholders/strings.yaml" <<'TEXTS'
"PLANTED:ONE": "Level {0}"
"PLANTED:TWO": "{0} opens at level {1}"
"PLANTED:BROKEN": "Level {}"
"PLANTED:NONE": Ready
TEXTS
cat >"$tree/content/placeholders/server/game_types.yaml" <<'DATA'
- gameTypeId: 1
  displayInfo: {appStringKeys: {plantedHeader: "PLANTED:TWO", plantedFooter: "PLANTED:ONE"}}
DATA
echo 'plantedIconFormat: planted_{0}_{1}' >"$tree/content/placeholders/server/app_constants.yaml"
cat >"$tree/content/placeholders/planted_badge.yaml" <<'TEMPLATE'
extends: label
PlantedBadge: {amountFormat: "PLANTED:TWO", countFormat: "{0} of {1}"}
TEMPLATE
cat >"$tree/src/planted/texts.cpp" <<'CODE'
namespace {
std::string Text(std::string_view key) { return AppStrings::Instance()->StringForKey(key); }
std::string Named(const char* key, int count) {
  return AppStrings::Instance()->StringForKey(key, count);
}
}  // namespace
constexpr char kTwoKey[] = "PLANTED:TWO";
inline std::string TwoLabel() { return Text("PLANTED:TWO"); }
template <class... Args>
void Show(int level, const Args&... args) {
  strings->StringForKey("PLANTED:ONE", level);
  strings->StringForKey(kTwoKey, level);
  label->SetText(FormatRuntime(TwoLabel(), level));
  label->SetText(FormatRuntime(Text("PLANTED:TWO"), "Harbour", level));
  Named(level > 1 ? "PLANTED:ONE" : "PLANTED:TWO", level);
  strings->StringForKey("PLANTED:BROKEN", level);
  strings->StringForKey("PLANTED:NONE", level);
  strings->StringForKey("PLANTED:TWO");
  strings->StringForKey("PLANTED:TWO", args...);
  strings->StringForKey(EnergyBetSettings::DisplayInfoKey(room, "plantedHeader"), level);
  strings->StringForKey(EnergyBetSettings::DisplayInfoKey(room, "plantedFooter"), level);
}
const Values kValues{.descriptionKey = "PLANTED:TWO", .icon = "planted"};
std::string Model::Description() const { return Text(_values.descriptionKey); }
std::string Describe(int level) { return FormatRuntime(_model->Description(), level); }
void PlantedBadge::Describe(Fields<PlantedBadge>& fields) {
  fields.Optional("amountFormat", &PlantedBadge::_amountFormat);
  fields.Optional("countFormat", &PlantedBadge::_countFormat);
}
void PlantedBadge::Show(int amount) { _label->SetText(strings->StringForKey(_amountFormat, amount)); }
void PlantedBadge::Count(int count) { _label->SetText(FormatRuntime(_countFormat, count)); }
std::string PlantedIconFormat() const { return Values().plantedIconFormat; }
std::string Icon(int id) { return FormatRuntime(AppConstants::Instance()->PlantedIconFormat(), id); }
CODE

if report=$("$checker" "$content" --code "$tree" 2>&1); then exit 1; fi
expect "texts' arguments" '^src/planted/texts' "$report" <<'TEXT'
src/planted/texts.cpp:12: the string 'PLANTED:TWO' asks for {1}, but the call passes 1 argument (content/placeholders/strings.yaml:2)
src/planted/texts.cpp:13: the string 'PLANTED:TWO' asks for {1}, but the call passes 1 argument (content/placeholders/strings.yaml:2)
src/planted/texts.cpp:15: the string 'PLANTED:TWO' asks for {1}, but the call passes 1 argument (content/placeholders/strings.yaml:2)
src/planted/texts.cpp:16: the string 'PLANTED:BROKEN' has a placeholder that can't be filled in, and the call passes 1 argument (content/placeholders/strings.yaml:3)
src/planted/texts.cpp:20: the string 'PLANTED:TWO' asks for {1}, but the call passes 1 argument (content/placeholders/strings.yaml:2)
src/planted/texts.cpp:25: the string 'PLANTED:TWO' asks for {1}, but the call passes 1 argument (content/placeholders/strings.yaml:2)
src/planted/texts.cpp:30: the string 'PLANTED:TWO' asks for {1}, but the call passes 1 argument (content/placeholders/strings.yaml:2)
src/planted/texts.cpp:31: the countFormat of a template's PlantedBadge "{0} of {1}" doesn't fit the 1 argument that the call passes (content/placeholders/planted_badge.yaml:2)
src/planted/texts.cpp:33: the server's plantedIconFormat "planted_{0}_{1}" doesn't fit the 1 argument that the call passes (content/placeholders/server/app_constants.yaml:1)
TEXT
# A text that leaves an argument out is worth a note, and no failure.
notes=$("$checker" --notes "$content" --code "$tree" 2>&1 || true)
expect "notes" '^note: src/planted/texts' "$notes" <<'TEXT'
note: src/planted/texts.cpp:17: the string 'PLANTED:NONE' uses 0 of the 1 argument that the call passes (content/placeholders/strings.yaml:4)
TEXT

# A content file, or a behaviour registered for content, that nothing names is reported, unless the
# checkout keeps it on purpose with a reason; a kept name that something names is reported too.
mkdir -p "$tree/content/unnamed" "$tree/tools/content_checker"
for name in orphan_panel message_dialog gem_3 tile_7 kept_panel quoted_panel; do
  echo "Image: {sprite: dot}" >"$tree/content/unnamed/$name.yaml"
done
echo "children: {Tile: {extends: tile_\$i}}" >"$tree/content/unnamed/board.scene.yaml"
echo "ButtonClick: {target: quoted_panel}" >>"$tree/content/unnamed/message_dialog.yaml"
cat >"$tree/src/planted/unnamed.cpp" <<'CODE'
// "orphan_panel" only in a comment names nothing.
REGISTER_TYPE(AudioOnAwake);
REGISTER_TYPE(AudioOnVisibility);
void Show() {
  PrefabLoader::Instantiate("message_dialog");
  PrefabLoader::Instantiate(Format("gem_{0}", kind));
  Use<AudioOnVisibility>();
}
CODE
echo "Use<AudioOnVisibility>();" >"$tree/src/planted/elsewhere.cpp"
cat >"$tree/tools/content_checker/kept_unnamed.txt" <<'KEPT'
# kept on purpose
kept_panel  # shown only by a scene of its own
message_dialog  # named after all
KEPT
if report=$("$checker" "$content" --code "$tree" 2>&1); then exit 1; fi
expect "unnamed content" '^content/unnamed/|unnamed\.cpp|kept_unnamed' "$report" <<'TEXT'
content/unnamed/board.scene.yaml: nothing names "board": no template, scene, data or code
content/unnamed/orphan_panel.yaml: nothing names "orphan_panel": no template, scene, data or code
src/planted/unnamed.cpp: nothing names the component "AudioOnAwake": no template, scene, data or code outside its own files
tools/content_checker/kept_unnamed.txt: "message_dialog" is kept as unnamed, but something names it or it is gone: take it off the list
TEXT
