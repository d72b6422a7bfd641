/*
 * Maps layer names to numbers in one shared table and builds masks from names. Looking up an
 * unknown name claims a number for it, also when the lookup comes from reading a mask.
 */
#include "engine/scene/layers.h"

#include <array>
#include <string>

#include "base/lists.h"
#include "base/static.h"
#include "engine/authoring/value_traits.h"

namespace Tarnix {
namespace {

struct LayerNames {
  LayerNames() {
    names[Layers::kDefault] = "Default";
    names[Layers::kUi] = "UI";
    names[Layers::kCells] = "Cells";
    names[Layers::kGrid] = "Grid";
    names[Layers::kGround] = "Ground";
    names[Layers::kWalls] = "Walls";
    names[Layers::kWallDeco] = "WallDeco";
    names[Layers::kWaypoints] = "Waypoints";
    names[Layers::kCtas] = "CTAs";
  }

  std::array<std::string, Layers::kCount> names;
};

Static<LayerNames> layers;

}  // namespace

int Layers::FromName(std::string_view name) {
  if (const int known = IndexOf(layers->names, name); known >= 0) return known;
  // Layers that the constructor left unnamed are free. As 0 is taken, the first new name gets 1.
  const int free = IndexOf(layers->names, "");
  if (free < 0) throw InvalidOperationError("All 32 layers have a name already.");
  layers->names[free] = name;
  return free;
}

std::string_view Layers::Name(int layer) {
  return At(layers->names, layer);
}

LayerMask LayerMask::Of(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (const std::string_view name : names) mask.bits |= Only(Layers::FromName(name)).bits;
  return mask;
}

void LayerMask::Read(const Data& data, ReadContext& context) {
  bits = 0;
  if (const Data* except = data.Find("except")) {
    // The excepted names are read into this same mask, which is then flipped: `{except: UI}` sets
    // bit 5 alone, then every bit but that one.
    Read(*except, context);
    bits = ~bits;
    return;
  }
  // The items of a list add up. `all` and `none` are caught here, or `Of` would claim layers for
  // them.
  for (const Data& item : Detail::ItemsOf(data)) {
    if (!item.IsScalar()) {
      context.Error(item, "expected a layer's name");
    } else if (item.text != "none") {
      bits |= item.text == "all" ? All().bits : Of({item.text}).bits;
    }
  }
}

}  // namespace Tarnix
