/*
 * Gathers one entry for each drawable SVG file and for each item of the art lists, then turns the
 * entries into recipes. All entries are gathered before the first is read, because an entry may be
 * just the name of another one. Reading an entry resolves such names, builds the drawing, applies
 * emoji, replacements and shared definitions to it, and then works out the texel size and whether
 * the sprite shares a page. Entries are attempted one by one, so a problem in one doesn't stop the
 * rest.
 */
#include "tools/content_builder/art/sprite_recipe.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/content_builder/source/scope.h"

namespace Tarnix::Builder {
namespace {

constexpr double kDefaultEmojiSize = 128;
constexpr double kEmojiTexels = 136;  // all the detail that the font has
constexpr double kLargestDenseSprite = 640;
constexpr int kLargestSharedSprite = 1024;
constexpr int kLargestTexture = 4096;
constexpr int kLongestAliasChain = 8;

// Any first byte outside ASCII counts as an emoji. Empty text has '\0' there and so counts as a
// name.
bool IsEmoji(const Node& scalar) {
  return static_cast<uint8_t>(scalar.text[0]) >= 0x80;
}

class RecipeReader {
 public:
  RecipeReader(const SourceTree& sources, Problems& problems)
      : _sources(sources), _problems(problems), _definitions(sources, problems) {}

  std::vector<SpriteRecipe> ReadAll() {
    for (const SourceFile* file : _sources.OfKind("svg")) {
      // Such a file gets no sprite of its own, but an art entry can still name it, since
      // `DrawingOf` searches the sources and not the entries.
      if (file->name.starts_with('_')) continue;
      Node entry = Node::Map(file->Where());
      entry.key = file->name;
      entry.Set("svg", Node::Scalar(file->name, file->Where()));
      _entries.emplace_back(file, std::move(entry));
    }
    for (const SourceFile* file : _sources.OfKind("art")) {
      _problems.Attempt(file->Where(), [&] { AddEntriesOf(*file); });
    }

    std::vector<SpriteRecipe> recipes;
    for (const Entry& entry : _entries) {
      _problems.Attempt(entry.second.where, [&] { recipes.push_back(Read(entry)); });
    }
    return recipes;
  }

 private:
  using Entry = std::pair<const SourceFile*, Node>;

  void AddEntriesOf(const SourceFile& file) {
    for (const Node& authored : file.yaml.AsMap()) {
      _problems.Attempt(authored.where, [&] {
        for (Node& entry : Scope().Spread(authored)) {
          // "coin.png" and "coin" are the same sprite, and names are compared without the
          // extension from here on.
          if (entry.key.ends_with(".png")) entry.key.resize(entry.key.size() - 4);
          // An entry named after its own SVG adds options to that sprite.
          std::erase_if(_entries, [&](const Entry& known) {
            // Only an entry that came from the SVG file itself gives way, and only when the art
            // entry draws that same file.
            return known.first->kind == "svg" && known.second.key == entry.key &&
                   entry.TextOr("svg", "") == entry.key;
          });
          _entries.emplace_back(&file, std::move(entry));
        }
      });
    }
  }

  /// The options that an entry stands for, when it is only an emoji or another sprite's name.
  Node OptionsOf(const Node& entry, int depth = 0) const {
    if (!entry.IsScalar()) return entry;
    Node options = Node::Map(entry.where);
    const auto other = std::ranges::find_if(
        _entries, [&](const Entry& known) { return known.second.key == entry.text; });
    // The depth limit ends a loop of entries that name each other. After eight hops the text is
    // taken as an emoji or as the name of an SVG file.
    if (other != _entries.end() && depth < kLongestAliasChain) {
      return OptionsOf(other->second, depth + 1);
    }
    options.Set(IsEmoji(entry) ? "emoji" : "svg", entry);
    return options;
  }

  // `svg` comes before `draw`, and `draw` before `emoji`. With both `svg` and `draw` the shapes
  // are painted over the file's drawing. An emoji alone gets an empty canvas here, and `Finish`
  // puts the picture on it.
  Svg DrawingOf(const Node& options) const {
    const Node* shapes = options.Find("draw");
    if (const Node* name = options.Find("svg")) {
      const SourceFile* file = _sources.Find(name->AsText(), "svg");
      if (!file) throw Problem(name->where, fmt::format("there is no {}.svg", name->text));
      Svg svg(file->bytes, file->Where());
      if (shapes) svg.Append(shapes->AsText());
      return svg;
    }
    if (shapes) {
      // Bare shapes have no view box to take a size from, so here `size` is required.
      return Svg::FromShapes(shapes->AsText(), ReadPair(options.Require("size")), shapes->where);
    }
    if (!options.Find("emoji")) throw Problem(options.where, "a sprite needs svg, draw or emoji");
    const Node* size = options.Find("size");
    return Svg::FromShapes(
        "", size ? ReadPair(*size) : std::array{kDefaultEmojiSize, kDefaultEmojiSize},
        options.where);
  }

  void Finish(const std::string& name, Svg& svg, const Node& options) const {
    if (const Node* emoji = options.Find("emoji")) {
      const auto [x, y, width, height] = svg.ViewBox();
      const Node* inset = options.Find("inset");
      const Edges edges = inset ? Edges::From(*inset) : Edges();
      // The emoji fills the view box less the inset: in a box of 0 0 128 128 with edges of 8, it
      // starts at 8, 8 and is 112 wide and high. `Svg::Render` later swaps this placeholder for
      // pixels.
      svg.Append(fmt::format(R"(<emoji char="{}" x="{}" y="{}" width="{}" height="{}"/>)",
                             emoji->AsText(), x + edges.left, y + edges.top,
                             width - edges.left - edges.right, height - edges.top - edges.bottom));
    }
    const Node* replacements = options.Find("replace");
    if (replacements) {
      // Shared definitions are recoloured too, unless the drawing's references only make sense
      // once they have been replaced.
      try {
        _definitions.Complete(svg);
      } catch (const Problem&) {
      }
      // Counted after the shared definitions came in and before anything is replaced, so that a
      // later difference is due to the replacements alone.
      const std::map<std::string, int> idsBefore = svg.IdCounts();
      const std::vector<std::string> met = svg.Replace(*replacements);
      for (const Node& entry : replacements->items) {
        if (std::ranges::count(met, entry.key) > 0) continue;
        _problems.Add(entry.where, fmt::format("the drawing has no '{}' to replace", entry.key));
      }
      ReportClashes(name, idsBefore, svg, *replacements);
    }
    // This call also fetches what the replacements newly refer to. An id that is still missing
    // throws here, even if the attempt above ignored it.
    _definitions.Complete(svg);
  }

  /// A replacement that renames a definition, or writes one, can leave two with one id. The
  /// renderer would quietly draw with the first, and the drawing would not look as asked.
  void ReportClashes(const std::string& name, const std::map<std::string, int>& idsBefore,
                     const Svg& svg, const Node& replacements) const {
    for (const auto& [id, count] : svg.IdCounts()) {
      const auto before = idsBefore.find(id);
      const int was = before == idsBefore.end() ? 0 : before->second;
      // An id that was there twice before is not blamed on the replacements, but going from 0 or 1
      // to 2 is. A new id that a shared definition also has is a clash even when it occurs once,
      // because `Complete` would take it as present and leave the shared one out.
      const bool doubled = count > std::max(was, 1);
      const bool shadows = was == 0 && _definitions.Defines(id);
      if (!doubled && !shadows) continue;

      const auto& entries = replacements.items;
      // The likely cause is the first replacement whose new text contains the id. If none does,
      // the first entry is named, so that the report still has a place to point to.
      auto culprit = std::ranges::find_if(entries, [&](const Node& entry) {
        return entry.IsScalar() && entry.text.find(id) != std::string::npos;
      });
      if (culprit == entries.end()) culprit = entries.begin();
      if (culprit == entries.end()) return;
      std::string problem = fmt::format(
          "{}: replacing '{}' with '{}' leaves two definitions with the id '{}', and the drawing "
          "would quietly use only one of them",
          name, culprit->key, culprit->AsText(), id);
      // The key is itself an id, so replacing it renamed the definition as well as the references
      // to it. Replacing "url(#gold)" instead of "gold" changes only the reference.
      if (idsBefore.contains(culprit->key)) {
        problem += fmt::format(
            "; to draw with another definition, replace the reference, \"url(#{})\"", culprit->key);
      }
      _problems.Add(culprit->where, problem);
    }
  }

  SpriteRecipe Read(const Entry& entry) const {
    const Node authored = OptionsOf(entry.second);
    // A sprite that stands for another one takes over its options but keeps its own name, source
    // and location.
    SpriteRecipe recipe{entry.second.key, entry.first, entry.second.where, DrawingOf(authored)};
    // The `data-` attributes of an SVG file are options too. They are merged with the entry's
    // before the check, so an unknown key is refused from either place.
    Node options = recipe.svg.Options();
    options.Merge(authored);
    options.RejectKeysOtherThan({"svg", "draw", "emoji", "inset", "replace", "border", "size",
                                 "pivot", "density", "pixelsPerUnit", "atlas", "wrap", "page"});
    Finish(recipe.name, recipe.svg, options);

    const Node* size = options.Find("size");
    const auto [width, height] = size ? ReadPair(*size) : recipe.svg.Size();
    const double longest = std::max(width, height);
    double density = longest > kLargestDenseSprite ? 1 : 2;
    // A sprite that is only an emoji gets just the texels that the font can fill: a size of 128
    // gives a density of 1.0625, and 64 gives 2.125.
    if (!options.Find("svg") && !options.Find("draw")) density = kEmojiTexels / longest;
    recipe.density = options.NumberOr("density", density);
    const double texels = longest * recipe.density;
    // Written as a negated condition so that a density that is not a number is refused too.
    if (!(std::min(width, height) * recipe.density >= 1 && texels <= kLargestTexture)) {
      throw Problem(recipe.where,
                    fmt::format("a sprite has 1 to {} texels a side", kLargestTexture));
    }
    recipe.width = std::lround(width * recipe.density);
    recipe.height = std::lround(height * recipe.density);

    recipe.pixelsPerUnit = options.NumberOr("pixelsPerUnit", recipe.pixelsPerUnit);
    if (const Node* pivot = options.Find("pivot")) recipe.pivot = ReadPoint(*pivot);
    if (const Node* border = options.Find("border")) {
      const Edges& edges = recipe.border = Edges::From(*border);
      // Borders are in design pixels, so they are compared with the size before density is
      // applied.
      if (edges.left + edges.right > width || edges.top + edges.bottom > height) {
        throw Problem(border->where, "the border is larger than the sprite");
      }
    }
    recipe.wraps = options.BoolOr("wrap", false);
    // Wrapping repeats a whole texture, so such a sprite can't have neighbours. Size is tested
    // twice: 600 units pass the first limit, but at density 2 they make 1200 texels and get a page
    // of their own.
    recipe.sharesAtlas = options.BoolOr("atlas", true) && !recipe.wraps &&
                         longest <= kLargestDenseSprite && texels <= kLargestSharedSprite;
    if (const Node* page = options.Find("page")) {
      if (!recipe.sharesAtlas)
        throw Problem(page->where, "a sprite of its own page has no shared page");
      if (!recipe.source->bundle.empty()) {
        throw Problem(page->where, "a bundle's sprites stay on the bundle's own pages");
      }
      recipe.page = page->AsText();
    }
    return recipe;
  }

  const SourceTree& _sources;
  Problems& _problems;
  SharedDefinitions _definitions;
  std::vector<Entry> _entries;
};

}  // namespace

// Border, pivot and pixels per unit are left out because they don't change the pixels. The text is
// that of the finished drawing, so a changed shared definition shows up in it.
std::string SpriteRecipe::Fingerprint() const {
  return fmt::format("sprite {} {} {}", width, height, svg.Text());
}

std::vector<SpriteRecipe> ReadSpriteRecipes(const SourceTree& sources, Problems& problems) {
  return RecipeReader(sources, problems).ReadAll();
}

}  // namespace Tarnix::Builder
