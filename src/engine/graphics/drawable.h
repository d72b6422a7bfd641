#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Tarnix {

class Camera;
class DrawList;
class ReadContext;
struct Data;

/// The named sorting layers, back to front: "Background", "Default", "Cards", "Foreground", "UI",
/// "Dialogs", "Effects" and "Overlay". A layer's value grows towards the front; "Default" is 0.
namespace SortingLayers {

std::optional<int> Find(std::string_view name);
std::string_view NameOf(int layer);

/// A layer's value as a field that content writes by name.
struct Field {
  void Read(const Data& data, ReadContext& context);

  int value = 0;
};

}  // namespace SortingLayers

/// A place in a camera's picture. Later means nearer the front.
struct DrawOrder {
  std::partial_ordering operator<=>(const DrawOrder& other) const;
  bool operator==(const DrawOrder&) const = default;

  int sortingLayer = 0;
  int sortingOrder = 0;
  float distance = 0;  // from the camera, see `Camera::DistanceTo`; the farther is drawn first
};

/// Something that is sorted as a whole among the things that a camera or the overlay shows: a
/// world renderer, or a canvas with all that is on it. Only listed drawables cost anything per
/// frame. Those of equal order are drawn in the order in which they were made.
class Drawable {
 public:
  /// Where this goes in `camera`'s picture, or nothing if that camera doesn't show it (see
  /// `Camera::Sees`). A null camera stands for the overlay, which is drawn after all cameras,
  /// with one world unit to a screen pixel and the origin at the bottom-left.
  virtual std::optional<DrawOrder> OrderFor(const Camera* camera) = 0;

  /// Adds the geometry, back to front. Mustn't list or unlist any drawable.
  virtual void Draw(DrawList& list) = 0;

  /// The order of the sorting group that this is in, if any: the group takes that place as a
  /// whole, and `OrderFor` only counts within it.
  struct Group {
    DrawOrder order;
    uint64_t id = 0;
  };
  virtual std::optional<Group> GroupFor(const Camera*) { return std::nullopt; }

  /// In no particular order.
  static std::span<Drawable* const> Listed();
  uint64_t CreationOrder() const { return _creationOrder; }

 protected:
  Drawable();
  Drawable(const Drawable&) = delete;
  Drawable& operator=(const Drawable&) = delete;
  virtual ~Drawable();

  /// Call with true when enabled and with false when disabled.
  void SetListed(bool listed);

 private:
  static constexpr size_t kUnlisted = SIZE_MAX;

  size_t _slot = kUnlisted;
  uint64_t _creationOrder;
};

}  // namespace Tarnix
