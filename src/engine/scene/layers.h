#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Tarnix {

struct Data;
class ReadContext;

/// Every scene object is on one of 32 layers, by which cameras and raycasters choose what they
/// see. A name gets the next free number the first time it is used.
namespace Layers {

inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;  // "Default"
inline constexpr int kUi = 5;       // "UI"

// The board's layers have fixed numbers, so that scenes, templates and code agree on them.
inline constexpr int kCells = 8;       // "Cells": placed items
inline constexpr int kGrid = 9;        // "Grid": the slots under them
inline constexpr int kGround = 10;     // "Ground": floor tiles, and what the camera pans over
inline constexpr int kWalls = 11;      // "Walls"
inline constexpr int kWallDeco = 12;   // "WallDeco": what hangs on the walls
inline constexpr int kWaypoints = 13;  // "Waypoints": where walking characters go
inline constexpr int kCtas = 14;       // "CTAs": the calls to action over items

/// Throws `InvalidOperationError` when all layers are taken.
int FromName(std::string_view name);
std::string_view Name(int layer);

}  // namespace Layers

/// A set of layers. Content writes `all`, `none`, a name, a list of names or `{except: names}`.
struct LayerMask {
  static constexpr LayerMask All() { return {~uint32_t{0}}; }
  static constexpr LayerMask Only(int layer) { return {uint32_t{1} << layer}; }
  static LayerMask Of(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const { return (bits >> layer & 1) != 0; }
  void Read(const Data& data, ReadContext& context);
  bool operator==(const LayerMask&) const = default;

  uint32_t bits = 0;
};

}  // namespace Tarnix
