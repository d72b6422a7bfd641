/*
 * Converts the placement keys of an authored node into the values set on the output object.
 * WritePlacement reads the position first, passes x and y on to Rectangle when the object is a
 * rectangle, and finishes with rotation and scale. Rectangle works out each direction separately
 * in an Axis, from anchors, size, pivot and margins. A value of the wrong shape raises a Problem
 * at the node that holds it.
 */
#include "tools/content_builder/source/placement.h"

#include <fmt/core.h>

#include <map>

namespace Tarnix::Builder {
namespace {

constexpr double kDefaultSize = 100;

using Anchors = std::array<double, 4>;  // minimum x and y, maximum x and y

// y runs upwards, so the top edge is 1. A name whose minimum and maximum differ along an axis
// stretches there: "fill-top" spans x from 0 to 1 and stays at y = 1.
const std::map<std::string, Anchors> kAnchors = {
    {"center", {0.5, 0.5, 0.5, 0.5}}, {"top", {0.5, 1, 0.5, 1}},     {"bottom", {0.5, 0, 0.5, 0}},
    {"left", {0, 0.5, 0, 0.5}},       {"right", {1, 0.5, 1, 0.5}},   {"top-left", {0, 1, 0, 1}},
    {"top-right", {1, 1, 1, 1}},      {"bottom-left", {0, 0, 0, 0}}, {"bottom-right", {1, 0, 1, 0}},
    {"fill", {0, 0, 1, 1}},           {"fill-top", {0, 1, 1, 1}},    {"fill-bottom", {0, 0, 1, 0}},
    {"fill-x", {0, 0.5, 1, 0.5}},     {"fill-left", {0, 0, 0, 1}},   {"fill-right", {1, 0, 1, 1}},
    {"fill-y", {0.5, 0, 0.5, 1}},
};

Anchors ReadAnchors(const Node& node) {
  if (node.IsList() && node.items.size() == 4) {
    const std::vector<double> n = node.AsNumbers();
    return {n[0], n[1], n[2], n[3]};
  }
  if (node.IsList()) {
    const auto [x, y] = ReadPair(node);
    return {x, y, x, y};
  }
  const auto named = kAnchors.find(node.AsText());
  if (named != kAnchors.end()) return named->second;
  std::string names;
  for (const auto& [name, anchors] : kAnchors) names += (names.empty() ? "" : ", ") + name;
  throw Problem(node.where, fmt::format("unknown place '{}' (there are: {})", node.text, names));
}

std::array<double, 3> ReadVector(const Node& node, double defaultZ) {
  const std::vector<double> n = node.AsNumbers();
  if (n.size() != 2 && n.size() != 3) {
    throw Problem(node.where, fmt::format("'{}' must be [x, y] or [x, y, z]", node.key));
  }
  // The default z is 0 for positions and rotations but 1 for scales, where [2, 2] must not flatten
  // the depth to 0.
  return {n[0], n[1], n.size() == 3 ? n[2] : defaultZ};
}

/// A rectangle along one direction.
struct Axis {
  bool Fills() const { return anchorMin != anchorMax; }

  void ApplyMargins(double low, double high) {
    if (Fills()) {
      // On a stretched axis the size is relative to the span between the anchors, so it replaces
      // the authored width or height. Margins of 10 and 30 with pivot 0.5 give size -40 and a
      // shift of 10 * 0.5 - 30 * 0.5 = -10.
      size = -(low + high);
      position += low * (1 - pivot) - high * pivot;
    } else if (anchorMin == 0) {
      position += low;
    } else if (anchorMin == 1) {
      position -= high;
    } else {
      // Away from the edges both margins pull: 20 and 0 move the rectangle by 10.
      position += (low - high) / 2;
    }
  }

  double anchorMin;
  double anchorMax;
  double position;
  double size;
  // Fills() reads both anchors, so they must stay declared above this field. Without an authored
  // pivot, "top-right" gives pivot 1, 1 and so puts the rectangle's own corner on the anchor.
  double pivot = Fills() ? 0.5 : anchorMin;
};

Node Rectangle(const Node& authored, double positionX, double positionY) {
  const Node* anchor = authored.Find("anchor");
  const Anchors anchors = anchor ? ReadAnchors(*anchor) : kAnchors.at("center");
  Axis x{anchors[0], anchors[2], positionX, authored.NumberOr("width", kDefaultSize)};
  Axis y{anchors[1], anchors[3], positionY, authored.NumberOr("height", kDefaultSize)};
  // This has to come before the margins, because a stretched axis uses its pivot to place them.
  if (const Node* pivot = authored.Find("pivot")) {
    const auto point = ReadPoint(*pivot);
    x.pivot = point[0];
    y.pivot = point[1];
  }
  const Node* margin = authored.Find("margin");
  const Edges edges = margin ? Edges::From(*margin) : Edges();
  x.ApplyMargins(edges.left, edges.right);
  y.ApplyMargins(edges.bottom, edges.top);

  // In one text, which is much quicker to load than ten values.
  return Node::Scalar(
      fmt::format("{} {} {} {} {} {} {} {} {} {}", x.anchorMin, y.anchorMin, x.anchorMax,
                  y.anchorMax, x.pivot, y.pivot, x.position, y.position, x.size, y.size),
      authored.where);
}

}  // namespace

Edges Edges::From(const Node& node) {
  if (node.IsMap()) {
    node.RejectKeysOtherThan({"left", "top", "right", "bottom"});
    return {node.NumberOr("left", 0), node.NumberOr("top", 0), node.NumberOr("right", 0),
            node.NumberOr("bottom", 0)};
  }
  const std::vector<double> n = node.AsNumbers();
  if (n.size() == 4) return {n[0], n[1], n[2], n[3]};
  // For one number front() and back() are the same element, so 8 gives 8 on all sides; [10, 20]
  // gives 10 left and right, 20 top and bottom.
  if (n.size() <= 2) return {n.front(), n.back(), n.front(), n.back()};
  throw Problem(node.where, fmt::format("'{}' takes one, two or four numbers", node.key));
}

std::array<double, 2> ReadPair(const Node& node) {
  const std::vector<double> n = node.AsNumbers();
  if (n.size() > 2) throw Problem(node.where, fmt::format("'{}' must be [x, y]", node.key));
  return {n.front(), n.back()};
}

std::array<double, 2> ReadPoint(const Node& node) {
  if (node.IsList() || node.text.find(' ') != std::string::npos) return ReadPair(node);
  const Anchors anchors = ReadAnchors(node);
  return {anchors[0], anchors[1]};
}

void WritePlacement(const Node& authored, bool isRectangle, std::array<double, 2> offset,
                    Node& object) {
  const Node* position = authored.Find("position");
  auto [x, y, z] = position ? ReadVector(*position, 0) : std::array<double, 3>{};
  x += offset[0];
  y += offset[1];
  if (isRectangle) {
    object.Set("rect", Rectangle(authored, x, y));
    // The rectangle's text already holds x and y, which would otherwise be written a second time
    // as a position. z has no place in that text and still goes there.
    x = y = 0;
  }
  if (x != 0 || y != 0 || z != 0) object.Set("position", Node::Numbers({x, y, z}, authored.where));

  if (const Node* rotation = authored.Find("rotation")) {
    // A single number turns about z alone.
    const auto r =
        rotation->IsList() ? ReadVector(*rotation, 0) : std::array{0.0, 0.0, rotation->AsNumber()};
    object.Set("rotation", Node::Numbers({r[0], r[1], r[2]}, rotation->where));
  }
  if (const Node* scale = authored.Find("scale")) {
    const double all = scale->IsList() ? 0 : scale->AsNumber();
    const auto s = scale->IsList() ? ReadVector(*scale, 1) : std::array{all, all, all};
    object.Set("scale", Node::Numbers({s[0], s[1], s[2]}, scale->where));
  }
}

}  // namespace Tarnix::Builder
