/*
 * Runs a whole build in one pass: it reads the source tree, turns its files into assets, and
 * writes packs, strings and server files to the output folder. The plain, font, sound, atlas and
 * codex steps add to one shared AssetSet, and mistakes gather in one Problems list, so a bad entry
 * costs its own result and not the build. Slow baking goes through the BakeCache. The packs are
 * written after all those steps have added their assets, and stale files go last, when the output
 * folder knows every path of this build.
 */
#include "tools/content_builder/builder.h"

#include <fmt/core.h>
#include <yaml-cpp/emitter.h>

#include <algorithm>
#include <set>

#include "engine/content/content_layout.h"
#include "engine/content/pack.h"
#include "engine/text/font_baker.h"
#include "tools/content_builder/art/atlas.h"
#include "tools/content_builder/common/process.h"
#include "tools/content_builder/output.h"
#include "tools/content_builder/sound/sounds.h"
#include "tools/content_builder/source/expander.h"

namespace Tarnix::Builder {
namespace {

// Their bytes go into the payload as they are, compressed, and nothing in them is expanded or
// checked.
const std::set<std::string> kRawKinds = {"bytes", "json", "txt"};
/// Kinds of file that aren't one asset each, or that have a step of their own.
const std::set<std::string> kOtherKinds = {"art",    "bundle", "codex",   "defs",   "font", "md",
                                           "server", "sounds", "strings", "styles", "svg"};

// Picks the treatment by kind first and by file extension last. The key is the name and the kind,
// so a file named "intro" of kind "txt" becomes "intro.txt".
void AddPlainAssets(const SourceTree& sources, Expander& expander, AssetSet& assets,
                    Problems& problems) {
  for (const SourceFile& file : sources.Files()) {
    if (kOtherKinds.contains(file.kind)) continue;
    BuiltAsset asset{file.name + '.' + file.kind, file.bundle, Node::Map(file.Where())};
    if (kRawKinds.contains(file.kind)) {
      asset.payload = Compress(file.bytes);
    } else if (file.kind == "prefab" || file.kind == "scene") {
      asset.description = expander.ExpandObjects(file);
    } else if (file.path.ends_with(".yaml")) {
      // Any kind that isn't named above is taken as long as its file is YAML, so a new kind of
      // document needs no change here.
      asset.description = expander.ExpandDocument(file);
    } else {
      problems.Add(file.Where(), "the content builder has no use for this kind of file");
      continue;
    }
    assets.Add(std::move(asset));
  }
}

/// Takes the keys that only baking needs out of `font`, and returns the baked glyphs.
std::string BakeGlyphs(Node& font, const BakeCache& cache) {
  // The recipe has to be read before the loop below erases its keys, as the description goes on
  // into the pack with only what is left.
  const FontRecipe recipe{font.Require("file").AsText(),
                          static_cast<float>(font.NumberOr("embolden", 0)),
                          static_cast<float>(font.NumberOr("letterSpacing", 0))};
  for (const char* key : {"file", "embolden", "letterSpacing"}) font.Erase(key);
  // Everything that shapes the payload has to be in this text, or the cache would return glyphs of
  // another font. It holds what ReadFontFace gives for the file, not just the file's name, and the
  // piece size, since that decides where the payload is cut.
  const std::string fingerprint =
      fmt::format("font in pieces of {} {} {} {}", kBakedFontPiece, recipe.embolden,
                  recipe.letterSpacing, ReadFontFace(recipe.file));
  std::string payload =
      cache.Get(fingerprint, [&] { return CompressInPieces(BakeFont(recipe), kBakedFontPiece); });
  // Where each piece after the first begins, so that a glyph's field is read from its own.
  const std::vector<size_t> pieces = PieceStarts(payload);
  // Counting starts at 1 because the first piece needs no entry. Starts of 0, 900 and 1700 give
  // "pieces" as 900 and 1700, and a payload of one piece gets no such key.
  if (pieces.size() > 1) {
    Node starts = Node::List(font.where);
    for (size_t piece = 1; piece < pieces.size(); ++piece) {
      starts.items.push_back(Node::Scalar(fmt::format("{}", pieces[piece]), font.where));
    }
    font.Set("pieces", std::move(starts));
  }
  return payload;
}

// Works in three passes: expanding uses the shared expander and stays on this thread, baking runs
// in parallel, and adding is back on this thread, so the order of the assets doesn't depend on
// which font is done first.
void BakeFonts(const SourceTree& sources, Expander& expander, const BakeCache& cache,
               AssetSet& assets, Problems& problems) {
  std::vector<BuiltAsset> fonts;
  for (const SourceFile* file : sources.OfKind("font")) {
    fonts.push_back({file->name + ".asset", file->bundle, expander.ExpandDocument(*file)});
    fonts.back().description.Set("type", Node::Scalar("font", file->Where()));
  }
  // The vector must not grow from here on, because the jobs hold references into it. Each job
  // changes only its own element, and Attempt surrounds the baking because a job must not throw.
  InParallel(fonts.size(), [&](size_t index) {
    Node& font = fonts[index].description;
    problems.Attempt(font.where, [&] { fonts[index].payload = BakeGlyphs(font, cache); });
  });
  // A font whose baking failed still has an empty payload and is left out.
  for (BuiltAsset& font : fonts) {
    if (!font.payload.empty()) assets.Add(std::move(font));
  }
}

/// The index from sprite name to reference template, and those templates: one for each feature.
void AddCodex(const SourceFile& codex, const std::vector<SpriteRecipe>& sprites, AssetSet& assets) {
  codex.yaml.RejectKeysOtherThan({"folders"});
  const Location where = codex.Where();
  Node keys = Node::List(where);
  Node values = Node::List(where);
  for (const Node* folder : codex.yaml.Require("folders").AsList()) {
    // For a folder "ui" with a sprite "coin", the sheet "ui_packed_sprites.prefab" lists
    // "coin.png", and the index maps "coin" to "ui_packed_sprites".
    const std::string sheetName = folder->AsText() + "_packed_sprites";
    Node members = Node::List(where);
    for (const SpriteRecipe& sprite : sprites) {
      // Sprites that belong to a bundle stay out of both the sheet and the index.
      if (sprite.source->feature != folder->text || !sprite.source->bundle.empty()) continue;
      members.items.push_back(Node::Scalar(sprite.name + ".png", where));
      // Both lists grow together, since a key finds its value by having the same position.
      keys.items.push_back(Node::Scalar(sprite.name, where));
      values.items.push_back(Node::Scalar(sheetName, where));
    }
    Node sheet = Node::Map(folder->where);
    sheet.Set("name", Node::Scalar(sheetName, where));
    // Set returns the node inside `sheet`, so `components` has to be filled before `sheet` is
    // moved away below.
    Node& components = sheet.Set("components", Node::Map(where));
    components.Set("PackedSpriteReference", Node::Map(where)).Set("sprites", std::move(members));
    assets.Add({sheetName + ".prefab", "", std::move(sheet)});
  }

  Node index = Node::Map(where);
  index.Set("type", Node::Scalar("PackedSpriteData", where));
  index.Set("keys", std::move(keys));
  index.Set("values", std::move(values));
  assets.Add({codex.name + ".asset", "", std::move(index)});
}

/// Every feature's strings as one YAML map.
std::string GatherStrings(const SourceTree& sources, Problems& problems) {
  // Sorted by key, so the output doesn't depend on the order in which the files are read.
  std::map<std::string, Node> strings;
  const auto add = [&](const Node& entry) {
    // The result is dropped: the call is here to refuse an entry that isn't text.
    entry.AsText();
    const auto [known, isNew] = strings.emplace(entry.key, entry);
    // The same key may come twice with the same text. With another text the first one stays and
    // the second is reported.
    if (isNew || known->second.text == entry.text) return;
    throw Problem(entry.where, fmt::format("the string '{}' already has another text at {}",
                                           entry.key, known->second.where.ToString()));
  };
  for (const SourceFile* file : sources.OfKind("strings")) {
    if (!problems.Attempt(file->Where(), [&] { file->yaml.AsMap(); })) continue;
    for (const Node& entry : file->yaml.items) {
      // Each entry has its own attempt, so one bad string doesn't lose the rest of its file.
      problems.Attempt(entry.where, [&] {
        std::ranges::for_each(entry.Find("repeat") ? Scope().Spread(entry) : std::vector{entry},
                              add);
      });
    }
  }

  YAML::Emitter yaml;
  // Quotes keep texts such as "yes" or "12" from being read back as something other than text.
  yaml.SetStringFormat(YAML::DoubleQuoted);
  yaml << YAML::BeginMap;
  for (const auto& [key, entry] : strings) yaml << YAML::Key << key << YAML::Value << entry.text;
  yaml << YAML::EndMap;
  return yaml.c_str();
}

}  // namespace

std::vector<std::string> BuildContent(const BuildOptions& options) {
  Problems problems;
  const SourceTree sources(options.source, problems);
  const BakeCache cache(options.cache);
  Expander expander(sources, problems);

  AssetSet assets(problems);
  AddPlainAssets(sources, expander, assets, problems);
  BakeFonts(sources, expander, cache, assets, problems);
  BakeSounds(sources, cache, assets, problems);
  // Read once, because the atlases and every codex work from the same list.
  const std::vector<SpriteRecipe> sprites = ReadSpriteRecipes(sources, problems);
  BakeAtlases(sprites, cache, assets, problems);
  for (const SourceFile* codex : sources.OfKind("codex")) {
    problems.Attempt(codex->Where(), [&] { AddCodex(*codex, sprites, assets); });
  }

  // No output file is touched before this point, so an exception from the steps above leaves the
  // last build's output as it was.
  OutputFolder output(options.output);
  WritePacks(assets, sources, output);
  output.Write(ContentLayout::kStrings, GatherStrings(sources, problems));
  for (const SourceFile* file : sources.OfKind("server")) {
    output.Write(ContentLayout::kServerFolder / file->serverPath, file->bytes);
  }
  // Has to follow every Write, as it deletes the files in the builder's folders that this run
  // hasn't written.
  output.RemoveStaleFiles();
  // Taken at the very end, since gathering the strings can still add mistakes.
  return problems.Lines();
}

}  // namespace Tarnix::Builder
