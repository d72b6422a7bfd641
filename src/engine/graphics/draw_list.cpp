/*
 * Projects geometry to device vertices on the CPU and gathers shapes of equal state into batches,
 * without letting a shape slip beneath one it should cover. Begin resets the list; shapes, text
 * and masks then pass through Project, which writes vertices and indices, and Place, which finds
 * or opens a batch. The stacks of clips and masks decide what each new shape is cut to and which
 * mask depth it carries. End lays the indices out batch by batch, so it has to follow the last
 * shape and come before MappingOf.
 */
#include "engine/graphics/draw_list.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/graphics/material.h"
#include "engine/graphics/picture_hash.h"
#include "engine/graphics/texture.h"

namespace Tarnix {
namespace {

using PixelBox = DrawList::PixelBox;

/// How many batches back a shape looks for one to join.
constexpr int kLookBack = 24;

// The comparison also sends NaN to 0, which a clamp would let through to the cast. Half rounds up:
// 0.5 becomes 128.
uint8_t ToByte(float share) {
  return share > 0 ? static_cast<uint8_t>(std::min(share, 1.f) * 255 + 0.5f) : 0;
}

// Where blending keeps 1 - alpha of what lies beneath, an alpha of 0 keeps all of it and the
// colour is simply added. That lets additive shapes share the state, and so the batches, of
// ordinary ones.
Color32 Premultiplied(const Color& color, bool additive) {
  const float alpha = std::clamp(color.a, 0.f, 1.f);
  return {ToByte(color.r * alpha), ToByte(color.g * alpha), ToByte(color.b * alpha),
          additive ? uint8_t{0} : ToByte(alpha)};
}

/// The box around points in clip space, in the target's pixels.
class Extent {
 public:
  void Include(float x, float y, float w) {
    if (w != 1) {
      // Written as a negation so that NaN counts as behind too.
      _behindCamera |= !(w > 0);
      x /= w;
      y /= w;
    }
    // A NaN coordinate fails these comparisons and leaves the box as it was.
    _left = x < _left ? x : _left;
    _right = x > _right ? x : _right;
    _bottom = y < _bottom ? y : _bottom;
    _top = y > _top ? y : _top;
  }

  /// The pixels whose centres lie within the box, or within `slack` of it.
  PixelBox Pixels(const PixelBox& target, float slack) const {
    // Points at or behind the camera don't bound the shape once divided by w, so it is taken to
    // reach everywhere.
    if (_behindCamera) return target;
    const auto toPixel = [](float clip, int size, float shift) {
      // Pixel i has its centre at i + 0.5, and the right and top ends are exclusive. On 100
      // pixels, edges at 25.6 and 75 give 26 to 75: pixel 25 is out, its centre lying at 25.5. The
      // clamp keeps the cast within int's range.
      return static_cast<int>(std::floor((std::clamp(clip, -1.f, 1.f) + 1) * size / 2 + shift));
    };
    return {toPixel(_left, target.right, 0.5f - slack), toPixel(_bottom, target.top, 0.5f - slack),
            toPixel(_right, target.right, 0.5f + slack), toPixel(_top, target.top, 0.5f + slack)};
  }

 private:
  // Starts inside out, so that an extent without points gives an empty box.
  float _left = FLT_MAX;
  float _bottom = FLT_MAX;
  float _right = -FLT_MAX;
  float _top = -FLT_MAX;
  bool _behindCamera = false;
};

/// Everything of a vertex that the device reads, in four words: its last byte is padding.
void HashVertex(PictureHash& hash, const DrawList::DeviceVertex& vertex) {
  // The hash below copies raw bytes: six floats, then the colour and three single bytes. A field
  // moved or added must be matched there.
  static_assert(offsetof(DrawList::DeviceVertex, color) == 24 &&
                offsetof(DrawList::DeviceVertex, spread) == 30);
  uint64_t words[3];
  std::memcpy(words, &vertex, sizeof words);
  hash.Word(words[0]);
  hash.Word(words[1]);
  hash.Word(words[2]);
  // Zeroed first, since just seven of its eight bytes are copied.
  uint64_t rest = 0;
  std::memcpy(&rest, &vertex.color, 7);
  hash.Word(rest);
}

}  // namespace

void DrawList::HashVertices(PictureHash& hash) const {
  // Goes by the count and not the vector's size, as the vector keeps stale vertices past it.
  for (size_t i = 0; i < _vertexCount; ++i) HashVertex(hash, _vertices[i]);
}

/// What `Project` does to each vertex besides moving it.
struct DrawList::Brush {
  Color32 Shade(Color32 vertex) const {
    const Color color = vertex.ToColor();
    // Without the vertex's hue its alpha still counts, so a shadow or outline fades along with its
    // glyph.
    return Premultiplied(tint * (useVertexHue ? color : kWhite.WithAlpha(color.a)), additive);
  }

  Color tint{1, 1, 1, 1};
  bool useVertexHue = true;
  bool additive = false;
  Rect uvArea{0, 0, 1, 1};
  // In the geometry's own units, added before the matrix is applied.
  Vector2 shift{0};
  uint8_t edge = 0;
  uint8_t softness = 0;
  uint8_t spread = 0;
};

// The upper ends are exclusive, so boxes that merely touch don't overlap: 0 to 10 and 10 to 20
// share no pixel.
bool PixelBox::Overlaps(const PixelBox& other) const {
  return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

// Boxes that lie apart give one whose ends are the wrong way round, so callers test the result
// with Empty.
PixelBox PixelBox::Intersection(const PixelBox& other) const {
  return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
          std::min(top, other.top)};
}

PixelBox PixelBox::Union(const PixelBox& other) const {
  return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
          std::max(top, other.top)};
}

void DrawList::Begin(const Matrix4& worldToClip, int width, int height, const Camera* camera) {
  _worldToClip = worldToClip;
  _target = {0, 0, width, height};
  _camera = camera;
  _replacement = nullptr;
  // Just the count goes back to 0; the vertices' memory stays for the next picture.
  _vertexCount = 0;
  _shapeIndices.clear();
  _indices.clear();
  _shapes.clear();
  _batches.clear();
  _masks.clear();
  // The whole target is the bottom clip. Other methods read the last clip without checking, so
  // this one must never be popped.
  _clips.assign(1, _target);
}

void DrawList::Add(const Geometry& geometry, const Matrix4& localToWorld, const Paint& paint) {
  if (geometry.Empty() || _clips.back().Empty()) return;

  Brush brush{.tint = paint.tint, .additive = paint.additive};
  Texture* texture = paint.texture;
  if (const Material* material = paint.material) {
    brush.tint = brush.tint * material->GetColor();
    brush.additive |= material->GetShader().blend == BlendMode::Additive;
    const Vector2 offset = material->MainTextureOffset();
    const Vector2 scale = material->MainTextureScale();
    brush.uvArea = {offset.x, offset.y, scale.x, scale.y};
    // A texture given in the paint wins over the material's.
    if (!texture) texture = material->MainTexture().Get();
  }
  if (texture) {
    const Rect& area = texture->StorageArea();
    // The texture may be a part of a larger storage, so coordinates are fitted into that part.
    // With an area at x 0.5 of width 0.25, a material offset of 0.5 and scale of 0.5 become 0.625
    // and 0.125.
    brush.uvArea = {area.x + brush.uvArea.x * area.width, area.y + brush.uvArea.y * area.height,
                    brush.uvArea.width * area.width, brush.uvArea.height * area.height};
  }

  const State state = StateFor(paint, texture);
  // At zero alpha the premultiplied colour is zero too and blending it changes nothing; an opaque
  // shape overwrites the target whatever its alpha.
  if (brush.tint.a <= 0 && state.blend != BlendMode::Opaque) return;
  if (paint.distanceField) {
    AddText(geometry, localToWorld, state, *paint.distanceField, brush);
    return;
  }
  Place(Project(geometry, localToWorld, brush), state);
}

void DrawList::PushClip(const Rect& area, const Matrix4& localToWorld) {
  const Matrix4 toClip = _worldToClip * localToWorld;
  // The clip is the upright box around the four corners, so a turned area cuts less than its true
  // outline.
  Extent extent;
  for (const float x : {area.x, area.x + area.width}) {
    for (const float y : {area.y, area.y + area.height}) {
      const Vector4 corner = toClip * Vector4(x, y, 0, 1);
      extent.Include(corner.x, corner.y, corner.w);
    }
  }
  // Meeting the current clip means that a nested clip can narrow the view but not widen it.
  _clips.push_back(_clips.back().Intersection(extent.Pixels(_target, 0)));
}

void DrawList::PopClip() {
  _clips.pop_back();
}

void DrawList::PushMask(const Geometry& shape, const Matrix4& localToWorld, Texture* texture) {
  OpenMask mask;
  mask.state.code = Shader::Mask().code;
  mask.state.texture = texture ? &texture->Storage() : nullptr;
  mask.state.stencilUse = StencilUse::Raise;
  // The number of masks already open. With one open, this shape raises at depth 1, the contents
  // are drawn at depth 2, and PopMask lowers at depth 2.
  mask.state.maskDepth = _masks.size();
  mask.shape =
      Project(shape, localToWorld, {.uvArea = texture ? texture->StorageArea() : Rect{0, 0, 1, 1}});
  // Placed before the mask and its clip are pushed, so that it is cut by the outer clip alone, as
  // it will be again in PopMask.
  Place(mask.shape, mask.state);
  mask.outerClips = _clips.size();
  _masks.push_back(mask);
  _clips.push_back(_clips.back().Intersection(mask.shape.bounds));
}

void DrawList::PopMask() {
  // Needs an open mask. The copy still refers to the indices that PushMask wrote, so the shape is
  // drawn again without being projected again.
  OpenMask mask = _masks.back();
  _masks.pop_back();
  // Also drops any clip pushed inside the mask and left open. It has to happen before Place, so
  // that lowering touches the same pixels as raising did.
  _clips.resize(mask.outerClips);
  mask.state.stencilUse = StencilUse::Lower;
  ++mask.state.maskDepth;
  Place(mask.shape, mask.state);
}

void DrawList::CloseClipsAndMasks() {
  while (!_masks.empty()) PopMask();
  // Comes after the masks, whose closing shapes still need their outer clips.
  _clips.resize(1);
}

void DrawList::End() {
  uint32_t total = 0;
  for (Batch& batch : _batches) {
    batch.firstIndex = total;
    total += batch.indexCount;
    // Set to 0 to serve as the write position below, which brings it back to its old value.
    // Batches of 6, 12 and 6 indices start at 0, 6 and 18.
    batch.indexCount = 0;
  }
  _indices.resize(total);
  // Going through the shapes in the order they were placed keeps that order within each batch.
  for (const Shape& shape : _shapes) {
    Batch& batch = _batches[shape.batch];
    std::memcpy(&_indices[batch.firstIndex + batch.indexCount], &_shapeIndices[shape.firstIndex],
                shape.indexCount * sizeof(uint32_t));
    batch.indexCount += shape.indexCount;
  }
}

void DrawList::MarkShapes(std::vector<ShapeMark>& marks) const {
  marks.clear();
  for (const Shape& shape : _shapes) {
    PictureHash hash;
    const Batch& batch = _batches[shape.batch];
    const State& state = batch.state;
    hash.Add(state.code);
    hash.Add(state.texture);
    hash.Add(state.secondTexture);
    hash.Bytes(state.parameters.data(), sizeof state.parameters);
    hash.Bytes(state.secondArea.data(), sizeof state.secondArea);
    hash.Add(state.blend);
    hash.Add(state.solid);
    hash.Add(state.stencilUse);
    hash.Add(state.maskDepth);
    // The scissor is the batch's and may differ from the clip the shape was added under.
    for (const int side :
         {batch.scissor.left, batch.scissor.bottom, batch.scissor.right, batch.scissor.top}) {
      hash.Add(side);
    }

    // A shape's vertices lie side by side; its triangles count from the first of them.
    const uint32_t* indices = _shapeIndices.data() + shape.firstIndex;
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    for (uint32_t i = 0; i < shape.indexCount; ++i) {
      first = std::min(first, indices[i]);
      last = std::max(last, indices[i]);
    }
    hash.Add(shape.indexCount);
    for (uint32_t i = 0; i + 1 < shape.indexCount; i += 2) {
      // Two indices go into each word, counted from the shape's first vertex, so the hash doesn't
      // depend on where the shape lies in the buffer: 40, 41, 42 hashes as 0, 1, 2.
      hash.Word(uint64_t{indices[i] - first} | uint64_t{indices[i + 1] - first} << 32);
    }
    // The last index of an odd count has no partner.
    if (shape.indexCount % 2 != 0) hash.Add(indices[shape.indexCount - 1] - first);
    for (uint32_t i = first; i <= last; ++i) HashVertex(hash, _vertices[i]);
    Rect seenArea;
    const bool coversTarget = CoversTarget(shape, batch, first, last, seenArea);
    marks.push_back({.hash = hash.Value(),
                     .bounds = shape.bounds,
                     .code = state.code,
                     .texture = state.texture,
                     .coversTarget = coversTarget,
                     .seenArea = seenArea,
                     .batch = shape.batch});
  }
}

// Tells whether the shape alone hides all that lies beneath it, accepting just a plain quad and
// answering false in any doubt. It fills `seenArea`, the part of the texture on view, when it
// returns true and leaves it alone otherwise.
bool DrawList::CoversTarget(const Shape& shape, const Batch& batch, uint32_t first, uint32_t last,
                            Rect& seenArea) const {
  const State& state = batch.state;
  if (!Shader::KeepsOpacity(state.code) || !shape.opaqueColors ||
      state.blend == BlendMode::Additive || state.maskDepth > 0 || state.secondTexture ||
      batch.scissor != _target || shape.bounds != _target || shape.indexCount != 6 ||
      last - first != 3) {
    return false;
  }
  // Four corners of an upright rectangle, in clip space, reaching past the target's edges.
  float xs[4];
  float ys[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const DeviceVertex& vertex = _vertices[first + i];
    // Dividing by such a w would not give a place on the target.
    if (vertex.w <= 0) return false;
    xs[i] = vertex.x / vertex.w;
    ys[i] = vertex.y / vertex.w;
  }
  const auto [left, right] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
  const auto [bottom, top] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
  if (left > -1 || right < 1 || bottom > -1 || top < 1) return false;
  int corners[4];
  for (uint32_t i = 0; i < 4; ++i) {
    // Exact comparison is meant: a corner slightly off the box's edges makes the quad not upright.
    // Bit 0 says right and bit 1 top, so the corners are 0 and 1 below, 2 and 3 above.
    const bool atLeft = xs[i] == left;
    const bool atBottom = ys[i] == bottom;
    if (!atLeft && xs[i] != right) return false;
    if (!atBottom && ys[i] != top) return false;
    corners[i] = (atLeft ? 0 : 1) | (atBottom ? 0 : 2);
  }
  // Two triangles that share a diagonal: each leaves out one corner, and those two are opposite.
  const uint32_t* indices = _shapeIndices.data() + shape.firstIndex;
  int leftOut[2];
  for (int triangle = 0; triangle < 2; ++triangle) {
    int seen = 0;
    for (int i = 0; i < 3; ++i) seen |= 1 << corners[indices[3 * triangle + i] - first];
    // A triangle that names a corner twice has no area.
    if (std::popcount(static_cast<unsigned>(seen)) != 3) return false;
    leftOut[triangle] = std::countr_zero(static_cast<unsigned>(~seen & 15));
  }
  // Opposite corners are 0 and 3 or 1 and 2, which differ in both bits. Triangles 0, 1, 3 and 0,
  // 3, 2 leave out 2 and 1, and 2 ^ 1 is 3; leaving out 0 and 1 gives 1, and part of the rectangle
  // stays bare.
  if ((leftOut[0] ^ leftOut[1]) != 3) return false;

  // Texture coordinates run evenly across the rectangle; those at the target's corners bound
  // what it shows.
  Vector2 atCorner[4];
  for (uint32_t i = 0; i < 4; ++i) {
    atCorner[corners[i]] = {_vertices[first + i].u, _vertices[first + i].v};
  }
  Vector2 low{FLT_MAX};
  Vector2 high{-FLT_MAX};
  for (const float x : {-1.f, 1.f}) {
    for (const float y : {-1.f, 1.f}) {
      // The width and height can't be 0, since the edges were found to lie at or beyond -1 and 1.
      // From -1.5 to 1.5, the target's left edge is 0.5 / 3 of the way across.
      const float across = (x - left) / (right - left);
      const float up = (y - bottom) / (top - bottom);
      const Vector2 below = atCorner[0] + (atCorner[1] - atCorner[0]) * across;
      const Vector2 above = atCorner[2] + (atCorner[3] - atCorner[2]) * across;
      const Vector2 seen = below + (above - below) * up;
      low = glm::min(low, seen);
      high = glm::max(high, seen);
    }
  }
  seenArea = Rect::FromMinMax(low, high);
  return true;
}

// Measures how a texture of the given size is sampled across the batch's triangles: the most
// texels passed per pixel, and whether each pixel falls on a texel's centre.
DrawList::TexelMapping DrawList::MappingOf(const Batch& batch, int width, int height) const {
  // Off a texel's centre by this much, a filter's weights still give all to the one texel.
  constexpr float kCentred = 1.f / 1024;
  TexelMapping mapping;
  const float halfWidth = 0.5f * static_cast<float>(_target.right);
  const float halfHeight = 0.5f * static_cast<float>(_target.top);
  const auto pixel = [&](const DeviceVertex& vertex) {
    // Leaves out the division by w, as triangles with a w other than 1 are turned away below.
    return Vector2((vertex.x + 1) * halfWidth, (vertex.y + 1) * halfHeight);
  };
  const auto texel = [&](const DeviceVertex& vertex) {
    return Vector2(vertex.u * static_cast<float>(width), vertex.v * static_cast<float>(height));
  };
  const uint32_t* indices = _indices.data() + batch.firstIndex;
  for (uint32_t i = 0; i + 2 < batch.indexCount; i += 3) {
    const DeviceVertex& a = _vertices[indices[i]];
    const DeviceVertex& b = _vertices[indices[i + 1]];
    const DeviceVertex& c = _vertices[indices[i + 2]];
    if (a.w != 1 || b.w != 1 || c.w != 1)
      return {.mostTexelsPerPixel = INFINITY, .onTexelCentres = false};
    // Texels are an affine function of pixels over the triangle; its derivatives follow from two
    // of the triangle's edges.
    const Vector2 origin = pixel(a);
    const Vector2 across = pixel(b) - origin;
    const Vector2 up = pixel(c) - origin;
    // Twice the signed area, and the determinant that the derivatives are divided by.
    const float area = across.x * up.y - across.y * up.x;
    if (std::abs(area) < 1e-6f) continue;  // covers no pixel
    const Vector2 start = texel(a);
    const Vector2 alongAcross = texel(b) - start;
    const Vector2 alongUp = texel(c) - start;
    // Solves for the change in texels per pixel to the right. Edges of 100 pixels right and 100
    // up, with 50 texels along the first, give 50 * 100 / 10000 = 0.5.
    const Vector2 perX = (alongAcross * up.y - alongUp * across.y) / area;
    const Vector2 perY = (alongUp * across.x - alongAcross * up.x) / area;
    mapping.mostTexelsPerPixel =
        std::max({mapping.mostTexelsPerPixel, std::abs(perX.x) + std::abs(perX.y),
                  std::abs(perY.x) + std::abs(perY.y)});
    // One triangle off the centres settles that question for the batch; the rest still count
    // towards the scale.
    if (!mapping.onTexelCentres) continue;
    // Upright at one texel a pixel, a texel's coordinate is the pixel's, perhaps turned about,
    // plus a whole number, at each corner and so everywhere between them.
    const Vector2 turn(perX.x < 0 ? -1 : 1, perY.y < 0 ? -1 : 1);
    const Vector2 shift = start - turn * origin;
    const auto whole = [](float value) { return std::abs(value - std::round(value)) <= kCentred; };
    for (const DeviceVertex* corner : {&a, &b, &c}) {
      const Vector2 off = texel(*corner) - turn * pixel(*corner);
      // Whole offsets alone aren't enough: 10 pixels that show 20 texels have offsets of 0 and 10
      // at their ends. Matching the first corner's shift rules that out.
      mapping.onTexelCentres &= whole(off.x) && whole(off.y) &&
                                std::abs(off.x - shift.x) <= kCentred &&
                                std::abs(off.y - shift.y) <= kCentred;
    }
  }
  return mapping;
}

DrawList::State DrawList::StateFor(const Paint& paint, Texture* texture) const {
  const Shader* shader = paint.material ? &paint.material->GetShader() : &Shader::Default();
  // Text overrides the material's shader, and a replacement overrides both.
  if (paint.distanceField) shader = &Shader::DistanceField();
  if (_replacement) shader = _replacement;

  State state;
  state.code =
      !texture && shader->code == Shader::Default().code ? Shader::Flat().code : shader->code;
  state.texture = texture ? &texture->Storage() : nullptr;
  // Premultiplied has already given additive colours an alpha of 0, so they need no blend state of
  // their own and can join alpha batches.
  state.blend = shader->blend == BlendMode::Additive ? BlendMode::Alpha : shader->blend;
  state.solid = shader->solid;
  state.maskDepth = _masks.size();
  if (!paint.material) return state;

  const bool overridden = paint.floats && !paint.floats->empty();
  // The parameters are a fixed run of slots, and the first without a name ends it. A value in the
  // paint wins over the material's.
  for (size_t i = 0; i < shader->parameters.size() && !shader->parameters[i].name.empty(); ++i) {
    const std::string_view name = shader->parameters[i].name;
    const float* own = overridden ? paint.floats->Find(std::string(name)) : nullptr;
    state.parameters[i] = own ? *own : paint.material->GetFloat(name);
  }
  if (shader->secondTexture.empty()) return state;
  if (const Ref<Texture> second = paint.material->GetTexture(shader->secondTexture)) {
    const Rect& area = second->StorageArea();
    state.secondTexture = &second->Storage();
    // The vertices' coordinates are fitted to the first texture's area, so the second one's place
    // in its storage travels in the state.
    state.secondArea = {area.x, area.y, area.width, area.height};
  }
  return state;
}

// Shadow, outline and face are whole layers of quads, so that no glyph's outline covers the face
// of its neighbour.
void DrawList::AddText(const Geometry& geometry, const Matrix4& localToWorld, const State& state,
                       const DistanceFieldStyle& style, Brush brush) {
  // Kept within a byte, and at least 1.
  brush.spread = std::clamp(style.spread, 1.f, 255.f);
  // The field's value at which the face begins, 0.5 when nothing is dilated. With dilate 0 and an
  // outline width of 0.5, the face gets 128 and the outline 64.
  brush.edge = ToByte(0.5f - style.dilate / 2);

  const auto addBacking = [&](const Color& color, Vector2 shift, float softness) {
    Brush backing = brush;
    // Fades with the text's own tint.
    backing.tint = color.WithAlpha(color.a * brush.tint.a);
    backing.useVertexHue = false;
    backing.shift = shift;
    backing.edge = ToByte(0.5f - (style.dilate + style.outlineWidth) / 2);
    backing.softness = ToByte(softness / 2);
    Place(Project(geometry, localToWorld, backing), state);
  };
  // Later shapes lie on top, so the shadow goes first and the face last. All three carry the same
  // state and can share a batch.
  if (style.shadowColor.a > 0) {
    addBacking(style.shadowColor, style.shadowOffset, style.shadowSoftness);
  }
  if (style.outlineWidth > 0 && style.outlineColor.a > 0) {
    addBacking(style.outlineColor, Vector2(0), 0);
  }
  Place(Project(geometry, localToWorld, brush), state);
}

// The hot loop of a frame, hence plain floats and pointers.
DrawList::Shape DrawList::Project(const Geometry& geometry, const Matrix4& localToWorld,
                                  const Brush& brush) {
  const size_t firstVertex = _vertexCount;
  const size_t count = geometry.vertices.size();
  // Grows to twice the need, so that growing stays rare. It may move the vertices, so pointers
  // into them are taken afterwards.
  if (_vertices.size() < firstVertex + count) _vertices.resize(2 * (firstVertex + count));

  const Matrix4 toClip = _worldToClip * localToWorld;
  // Column by column, as glm stores it: m[12] to m[15] hold the translation.
  float m[16];
  std::memcpy(m, &toClip, sizeof m);

  Shape shape{.opaqueColors = true};
  Extent extent;
  const Vertex* in = geometry.vertices.data();
  DeviceVertex* out = _vertices.data() + firstVertex;
  Color32 shaded{};
  for (size_t i = 0; i < count; ++i, ++in, ++out) {
    // Neighbouring vertices often share a colour, so shading is done again just when it changes.
    if (i == 0 || std::memcmp(&in->color, &in[-1].color, sizeof(Color32)) != 0) {
      shaded = brush.Shade(in->color);
      shape.opaqueColors &= shaded.a == 255;
    }
    const float x = in->position.x + brush.shift.x;
    const float y = in->position.y + brush.shift.y;
    const float z = in->position.z;
    *out = {.x = m[0] * x + m[4] * y + m[8] * z + m[12],
            .y = m[1] * x + m[5] * y + m[9] * z + m[13],
            .z = m[2] * x + m[6] * y + m[10] * z + m[14],
            .w = m[3] * x + m[7] * y + m[11] * z + m[15],
            .u = brush.uvArea.x + in->uv.x * brush.uvArea.width,
            .v = brush.uvArea.y + in->uv.y * brush.uvArea.height,
            .color = shaded,
            .edge = brush.edge,
            .softness = brush.softness,
            .spread = brush.spread};
    extent.Include(out->x, out->y, out->w);
  }

  constexpr float kRasterizerRounding = 0.01f;
  shape.bounds = extent.Pixels(_target, kRasterizerRounding);
  // Returns before the count is raised, so the vertices just written are overwritten by the next
  // shape. Empty is tested as well, because a box without width inside the clip still passes
  // Overlaps.
  if (!shape.bounds.Overlaps(_clips.back()) || shape.bounds.Empty()) return {};

  _vertexCount += count;
  shape.firstIndex = _shapeIndices.size();
  shape.indexCount = geometry.indices.size();
  _shapeIndices.resize(shape.firstIndex + shape.indexCount);
  const uint32_t* from = geometry.indices.data();
  uint32_t* to = _shapeIndices.data() + shape.firstIndex;
  // All shapes share one vertex array, so the geometry's indices move up by where its vertices
  // begin.
  for (uint32_t i = 0; i < shape.indexCount; ++i) to[i] = from[i] + firstVertex;
  return shape;
}

void DrawList::Place(Shape shape, const State& state) {
  const PixelBox visible = shape.bounds.Intersection(_clips.back());
  if (shape.indexCount == 0 || visible.Empty()) return;

  // Takes the uncut bounds, because FindBatch compares how two scissors would cut them.
  shape.batch = FindBatch(shape.bounds, state);
  if (shape.batch < 0) {
    shape.batch = _batches.size();
    _batches.push_back({.state = state, .scissor = _clips.back(), .bounds = visible});
  }
  Batch& batch = _batches[shape.batch];
  batch.bounds = batch.bounds.Union(visible);
  batch.indexCount += shape.indexCount;
  batch.opaqueColors &= shape.opaqueColors;
  // From here on the shape counts as just its visible part, which is what Covers compares.
  shape.bounds = visible;
  // Links the batch's shapes from newest to oldest, for Covers to walk.
  shape.previousInBatch = batch.lastShape;
  batch.lastShape = _shapes.size();
  _shapes.push_back(shape);
}

// A batch with another scissor will do too, as long as it cuts the shape the same way.
int DrawList::FindBatch(const PixelBox& bounds, const State& state) const {
  const PixelBox visible = bounds.Intersection(_clips.back());
  const int count = _batches.size();
  // Joining an older batch draws the shape before every batch after it, so the search goes
  // backwards and ends at the first one with a shape in the way. The state is tested first, since
  // overlap within a batch is harmless: its shapes keep their order.
  for (int i = count - 1; i >= std::max(0, count - kLookBack); --i) {
    const Batch& batch = _batches[i];
    // Under a clip of 0 to 50, a shape from 10 to 20 may join a batch cut at 100; one from 40 to
    // 60 may not, as it would show past 50.
    if (batch.state == state && bounds.Intersection(batch.scissor) == visible) return i;
    if (Covers(batch, visible)) break;
  }
  return -1;
}

bool DrawList::Covers(const Batch& batch, const PixelBox& bounds) const {
  // A quick test first. The batch's box also spans the gaps between scattered shapes, so an
  // overlap with it has to be confirmed shape by shape.
  if (!batch.bounds.Overlaps(bounds)) return false;
  for (int i = batch.lastShape; i >= 0; i = _shapes[i].previousInBatch) {
    if (_shapes[i].bounds.Overlaps(bounds)) return true;
  }
  return false;
}

}  // namespace Tarnix
