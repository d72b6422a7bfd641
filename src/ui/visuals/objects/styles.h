#pragma once

#include <string>
#include <vector>

#include "core/storage/serializable_containers.h"
#include "engine/scene/component.h"

// The data with which an authoring tool attaches a reusable look to many objects. The running game
// applies none of it: its content's own styles are resolved when that is built.

namespace Tarnix::UI {

// Markers for a field that styles leave out, and for one that they take by default.
struct ExcludeFromStyleAttribute {};
struct DefaultInStyleAttribute {};

/// One component of a style, with its property values as texts.
struct ComponentInfo {
  /// Property name to value, as an authored field keeps them.
  using PropertyDictionary = Core::SerializableDictionary<std::string, std::string>;

  static void Describe(Fields<ComponentInfo>& fields);

  int count = 0;
  bool enabled = false;
  std::string assemblyName;
  std::string name;
  PropertyDictionary properties;
};

class StyleTemplate final : public Component {
 public:
  static void Describe(Fields<StyleTemplate>& fields);

  const std::string& StyleName() const { return Name(); }
  /// Made on first use.
  const std::string& StyleGuid();
  void GenerateNewStyleGuid();

  std::vector<ComponentInfo> styleComponents;

 private:
  std::string _styleGuid;
};

/// The styles that apply to its object, in order, each at most once.
class StyledObject final : public Component {
 public:
  static void Describe(Fields<StyledObject>& fields);

  const std::vector<std::string>& StyleGuids() const { return _styleGuids; }

  /// Adds the placeholder entry.
  void NewStyle() { AddStyle("None"); }
  void AddStyle(std::string styleGuid);
  void RemoveStyle(const std::string& styleGuid);
  // Beyond the end, these two append. A style that is listed already loses its old place.
  void InsertStyleAtIndex(int index, std::string styleGuid);
  void ReplaceStyleAtIndex(int index, std::string styleGuid);

 private:
  std::vector<std::string> _styleGuids;
};

}  // namespace Tarnix::UI
