#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "engine/graphics/geometry.h"
#include "engine/graphics/shader.h"

namespace Tarnix {

class Camera;
class Material;
class PictureHash;
class Texture;

/// How distance-field glyphs are drawn. The texture holds 0.5 on a glyph's edge, 1 at `spread`
/// texels inside it and 0 as far outside. Widths are shares of that spread (0 to 1); what passes
/// 1 in sum is cut off. Glyph quads must include the spread as padding.
struct DistanceFieldStyle {
  float spread = 8;
  float dilate = 0;        // thickens the face; negative thins it
  float outlineWidth = 0;  // grows outwards from the face
  Color outlineColor{0, 0, 0, 1};
  Color shadowColor{0, 0, 0, 0};  // no shadow while transparent
  Vector2 shadowOffset{0};        // in the geometry's own units
  float shadowSoftness = 0;
};

/// What geometry is filled with. The pointers need only last until the end of the frame.
struct Paint {
  Texture* texture = nullptr;  // none: the material's main texture, or else plain colour
  const Material* material = nullptr;
  Color tint{1, 1, 1, 1};  // multiplies the vertex colours; its alpha fades outline and shadow too
  const DistanceFieldStyle* distanceField = nullptr;
  bool additive = false;  // adds light, whatever the shader's blend mode; costs no draw call
  const OrderedMap<std::string, float>* floats = nullptr;  // read before the material's own
};

/// Collects what one camera shows, back to front, and merges it into few draw calls: a shape
/// joins an earlier batch of its kind whenever nothing drawn in between overlaps it. It never
/// touches the graphics device, and once warm it allocates nothing.
class DrawList {
 public:
  /// Whole pixels of the target; `right` and `top` are outside.
  struct PixelBox {
    bool Empty() const { return left >= right || bottom >= top; }
    bool Overlaps(const PixelBox& other) const;
    PixelBox Intersection(const PixelBox& other) const;
    PixelBox Union(const PixelBox& other) const;
    bool operator==(const PixelBox&) const = default;

    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
  };

  /// A vertex as the device takes it: in clip space, with premultiplied colours.
  struct DeviceVertex {
    float x, y, z, w;
    float u, v;
    Color32 color;
    uint8_t edge, softness, spread;  // for distance fields
  };

  enum class StencilUse : uint8_t { Test, Raise, Lower };

  /// Everything that two shapes must share to be drawn by one call.
  struct State {
    bool operator==(const State&) const = default;

    const char* code = nullptr;
    Texture* texture = nullptr;
    Texture* secondTexture = nullptr;
    std::array<float, 4> parameters{};
    std::array<float, 4> secondArea{};  // of `secondTexture`: offset, then scale
    BlendMode blend = BlendMode::Alpha;
    bool solid = false;
    StencilUse stencilUse = StencilUse::Test;
    uint8_t maskDepth = 0;
  };

  /// One draw call.
  struct Batch {
    State state;
    PixelBox scissor;
    PixelBox bounds;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool opaqueColors = true;  // no vertex is translucent
    int lastShape = -1;
  };

  /// Starts afresh for a target of that many pixels.
  void Begin(const Matrix4& worldToClip, int width, int height, const Camera* camera = nullptr);

  /// The camera being drawn; null for the overlay, whose world units are screen pixels.
  const Camera* GetCamera() const { return _camera; }

  void Add(const Geometry& geometry, const Matrix4& localToWorld, const Paint& paint);

  /// Until the matching `PopClip`, nothing shows outside the upright box around `area`. Clips
  /// nest, and cost nothing per pixel.
  void PushClip(const Rect& area, const Matrix4& localToWorld);
  void PopClip();

  /// Until the matching `PopMask`, things show only where `shape` is mostly opaque. The shape
  /// itself isn't shown. Masks nest; each costs up to two draw calls, so prefer clips.
  void PushMask(const Geometry& shape, const Matrix4& localToWorld, Texture* texture);
  void PopMask();

  /// Pops whatever a drawable that failed half-way has left open.
  void CloseClipsAndMasks();

  /// Draws everything added from now until the next `Begin` with this shader.
  void ReplaceShader(const Shader* shader) { _replacement = shader; }

  /// Puts the indices in batch order. Call it once, after the last `Add`.
  void End();

  /// What one `Add` left in the list, as much as tells whether it looks the same as in another
  /// frame: a hash of its state, scissor, vertices and triangles, and the pixels it covers.
  struct ShapeMark {
    uint64_t hash = 0;
    PixelBox bounds;
    const char* code = nullptr;
    Texture* texture = nullptr;  // the storage it samples, if any
    /// An upright rectangle over the whole target, unclipped and unmasked, in opaque colours
    /// through a plain shader: nothing beneath it shows if its texture, if any, is opaque too.
    bool coversTarget = false;
    /// Of a shape that covers the target: the part of its texture that the target shows, in
    /// texture coordinates.
    Rect seenArea;
    int batch = -1;  // the draw call that draws it
  };

  /// Replaces `marks` with one for each shape, in the order they were added. Call after `End`.
  void MarkShapes(std::vector<ShapeMark>& marks) const;

  /// How a batch's triangles lay a texture of `width` by `height` texels over the target's pixels.
  struct TexelMapping {
    /// The most texels that a step of one pixel across or up passes, counted along both of the
    /// texture's axes (an upper bound for what a device takes as the rate); infinite when unknown,
    /// as under a perspective.
    float mostTexelsPerPixel = 0;
    /// One texel a pixel, upright, and every pixel's centre on a texel's centre: any filter reads
    /// just that texel.
    bool onTexelCentres = true;
  };
  TexelMapping MappingOf(const Batch& batch, int width, int height) const;

  /// Adds what the device reads of every vertex in use to `hash`.
  void HashVertices(PictureHash& hash) const;

  std::span<const DeviceVertex> Vertices() const { return {_vertices.data(), _vertexCount}; }
  std::span<const uint32_t> Indices() const { return _indices; }
  std::span<const Batch> Batches() const { return _batches; }

 private:
  /// The triangles of one `Add`.
  struct Shape {
    PixelBox bounds;
    uint32_t firstIndex = 0;  // in `_shapeIndices`
    uint32_t indexCount = 0;
    bool opaqueColors = false;
    int batch = -1;
    int previousInBatch = -1;
  };

  struct OpenMask {
    State state;
    Shape shape;
    size_t outerClips = 0;
  };

  struct Brush;

  State StateFor(const Paint& paint, Texture* texture) const;
  void AddText(const Geometry& geometry, const Matrix4& localToWorld, const State& state,
               const DistanceFieldStyle& style, Brush brush);
  Shape Project(const Geometry& geometry, const Matrix4& localToWorld, const Brush& brush);
  void Place(Shape shape, const State& state);
  int FindBatch(const PixelBox& bounds, const State& state) const;
  bool Covers(const Batch& batch, const PixelBox& bounds) const;
  /// See `ShapeMark::coversTarget`; `first` to `last` are the shape's vertices.
  bool CoversTarget(const Shape& shape, const Batch& batch, uint32_t first, uint32_t last,
                    Rect& seenArea) const;

  Matrix4 _worldToClip{1};
  PixelBox _target;
  const Camera* _camera = nullptr;
  const Shader* _replacement = nullptr;

  std::vector<DeviceVertex> _vertices;  // only grows; `_vertexCount` of them are in use
  size_t _vertexCount = 0;
  std::vector<uint32_t> _shapeIndices;
  std::vector<uint32_t> _indices;
  std::vector<Shape> _shapes;
  std::vector<Batch> _batches;
  std::vector<PixelBox> _clips;
  std::vector<OpenMask> _masks;
};

}  // namespace Tarnix
