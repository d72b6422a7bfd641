#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content_builder/source/source_tree.h"

namespace Tarnix::Builder {

/// An SVG document as text, with the few edits that the builder makes. No edit moves a line, so
/// the renderer's complaints still point into the author's file.
class Svg {
 public:
  /// Throws a `Problem` when there is no <svg> element.
  Svg(std::string text, Location where);
  static Svg FromShapes(std::string_view shapes, std::array<double, 2> size, Location where);

  const std::string& Text() const { return _text; }
  Location LocationOf(size_t offset) const;

  /// The `data-` attributes of the root, without the prefix.
  Node Options() const;
  /// x, y, width and height of the drawing in its own units.
  std::array<double, 4> ViewBox() const;
  std::array<double, 2> Size() const;

  void Append(std::string_view elements);
  /// Applies all the replacements of a map in one pass. Returns the keys that were met.
  std::vector<std::string> Replace(const Node& replacements);
  /// How many elements have each id.
  std::map<std::string, int> IdCounts() const;

  /// PNG bytes. Throws a `Problem`.
  std::string Render(int width, int height) const;

 private:
  std::map<std::string, std::string> RootAttributes() const;

  std::string _text;
  Location _where;
};

/// The elements of every defs.svg, by id.
class SharedDefinitions {
 public:
  SharedDefinitions(const SourceTree& sources, Problems& problems);

  /// Appends what `svg` refers to and lacks, and only that, so that changing one definition bakes
  /// few sprites again. Throws a `Problem` for an id that nobody defines.
  void Complete(Svg& svg) const;
  bool Defines(const std::string& id) const { return _byId.contains(id); }

 private:
  struct Definition {
    std::string text;
    Location where;
  };

  void Add(const Svg& file, Problems& problems);

  std::map<std::string, Definition> _byId;
};

}  // namespace Tarnix::Builder
