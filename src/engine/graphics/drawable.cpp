/*
 * Maps sorting layer names to numbers and back, compares draw orders, and keeps the list of
 * drawables that a frame walks. A listed drawable stores its own index there, so unlisting needs
 * no search but reshuffles the list. Creation numbers come from a counter and settle ties in the
 * frame's sort.
 */
#include "engine/graphics/drawable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/static.h"
#include "engine/authoring/read_context.h"

namespace Tarnix {
namespace {

constexpr std::array<std::string_view, 8> kLayerNames = {
    "Background", "Default", "Cards", "Foreground", "UI", "Dialogs", "Effects", "Overlay"};
// Must stay the index of "Default" in the table: "Background" is 0 - 1 = -1, "Cards" 2 - 1 = 1.
constexpr int kDefaultLayerIndex = 1;

Static<std::vector<Drawable*>> listedDrawables;
Static<uint64_t> drawablesMade;

}  // namespace

std::optional<int> SortingLayers::Find(std::string_view name) {
  const auto found = std::ranges::find(kLayerNames, name);
  if (found == kLayerNames.end()) return std::nullopt;
  return found - kLayerNames.begin() - kDefaultLayerIndex;
}

std::string_view SortingLayers::NameOf(int layer) {
  // A layer below -1 wraps to a huge index, so it too falls back to "Default".
  const size_t index = layer + kDefaultLayerIndex;
  return kLayerNames[index < kLayerNames.size() ? index : kDefaultLayerIndex];
}

void SortingLayers::Field::Read(const Data& data, ReadContext& context) {
  const std::optional<int> layer = Find(data.text);
  if (!layer) return context.Error(data, "there is no sorting layer \"" + data.text + "\"");
  value = *layer;
}

std::partial_ordering DrawOrder::operator<=>(const DrawOrder& other) const {
  if (sortingLayer != other.sortingLayer) return sortingLayer <=> other.sortingLayer;
  if (sortingOrder != other.sortingOrder) return sortingOrder <=> other.sortingOrder;
  // Swapped operands: distance 9 sorts before 4.
  return other.distance <=> distance;
}

Drawable::Drawable() : _creationOrder(++*drawablesMade) {}

Drawable::~Drawable() {
  if (listedDrawables.Exists()) SetListed(false);
}

std::span<Drawable* const> Drawable::Listed() {
  return *listedDrawables;
}

void Drawable::SetListed(bool listed) {
  if (listed == (_slot != kUnlisted)) return;

  std::vector<Drawable*>& all = *listedDrawables;
  if (listed) {
    _slot = all.size();
    all.push_back(this);
    return;
  }
  all[_slot] = all.back();
  all[_slot]->_slot = _slot;
  all.pop_back();
  // Comes last: when this drawable is itself the last entry, the lines above write its old slot
  // back.
  _slot = kUnlisted;
}

}  // namespace Tarnix
