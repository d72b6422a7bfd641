/*
 * Builds, checks and measures the triangles that renderers draw. Geometry comes from code through
 * the setters, from content through the surface's reader, or from the makers of the built-in
 * shapes, and all of it passes the same triangle check before it replaces what the mesh holds.
 * Code gets an exception for broken input, content an error in its read context. Bounds are
 * derived from the vertices, so whatever replaces the geometry must measure it afterwards.
 */
#include "engine/graphics/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "base/static.h"
#include "engine/authoring/fields.h"

namespace Tarnix {
namespace {

constexpr const char* kBrokenTriangles = "each triangle must name three of the mesh's vertices";

// Indexed by the number of the shape, quad 0, cube 1 and sphere 2, so its size must follow the
// enum. A slot is filled when its shape is first asked for.
Static<std::array<Ref<Mesh>, 3>> builtInMeshes;

constexpr const char* kBrokenBoneWeights = "a mesh's bone weights must give one to each vertex";

// Two parallel lists: the weight at a place belongs to the bone at the same place.
struct AuthoredBoneWeight {
  static void Describe(Fields<AuthoredBoneWeight>& fields) {
    fields.Required("bones", &AuthoredBoneWeight::bones);
    fields.Required("weights", &AuthoredBoneWeight::weights);
  }

  std::vector<int> bones;
  std::vector<float> weights;
};

// The defaults compose to the identity, so `{}` stands for a bone at the mesh's origin, unturned.
struct AuthoredBindPose {
  static void Describe(Fields<AuthoredBindPose>& fields) {
    fields.Optional("position", &AuthoredBindPose::position);
    fields.Optional("rotation", &AuthoredBindPose::rotation);
    fields.Optional("scale", &AuthoredBindPose::scale);
  }

  Vector3 position{0};
  Vector3 rotation{0};
  Vector3 scale{1};
};

// The surface as content writes it, each attribute in a list of its own. It lives only while the
// surface is read, which weaves positions and uvs into vertices.
struct AuthoredSurface {
  static void Describe(Fields<AuthoredSurface>& fields) {
    fields.Required("positions", &AuthoredSurface::positions);
    fields.Required("triangles", &AuthoredSurface::triangles);
    fields.Optional("uvs", &AuthoredSurface::uvs);
    fields.Optional("normals", &AuthoredSurface::normals);
    fields.Optional("boneWeights", &AuthoredSurface::boneWeights);
    fields.Optional("bindPoses", &AuthoredSurface::bindPoses);
  }

  std::vector<Vector3> positions;
  std::vector<uint32_t> triangles;
  std::vector<Vector2> uvs;
  std::vector<Vector3> normals;
  std::vector<AuthoredBoneWeight> boneWeights;
  std::vector<AuthoredBindPose> bindPoses;
};

/// Up to four bones, each named by its place among the bind poses, with a share that is not
/// negative; none when the authored one is not so.
std::optional<BoneWeight> ReadBoneWeight(const AuthoredBoneWeight& authored, size_t boneCount) {
  // Must come first: it keeps the slots within the four of a BoneWeight and lets one index serve
  // both lists.
  if (authored.bones.size() > 4 || authored.bones.size() != authored.weights.size()) {
    return std::nullopt;
  }
  BoneWeight weight;
  for (size_t slot = 0; slot < authored.bones.size(); ++slot) {
    const int bone = authored.bones[slot];
    // The index must name a bind pose, so in a mesh without bind poses a weight that names any
    // bone is refused.
    if (bone < 0 || static_cast<size_t>(bone) >= boneCount || authored.weights[slot] < 0) {
      return std::nullopt;
    }
    weight.boneIndex[slot] = bone;
    // Shares need not add up to 1, as the skinned renderer divides by their sum: 1 and 3 act as
    // 0.25 and 0.75.
    weight.weight[slot] = authored.weights[slot];
  }
  return weight;
}

// With three vertices, indices 0, 1, 2 pass, while 0, 1, 3 and a list of four indices fail. An
// empty list passes.
bool HasSoundTriangles(const Geometry& geometry) {
  const auto namesVertex = [&](uint32_t index) { return index < geometry.vertices.size(); };
  return geometry.indices.size() % 3 == 0 && std::ranges::all_of(geometry.indices, namesVertex);
}

Ref<Mesh> MakeQuad() {
  Geometry geometry;
  geometry.AddQuad({-0.5f, -0.5f, 1, 1}, {0, 0, 1, 1});
  return New<Mesh>(std::move(geometry), std::vector(4, Vector3(0, 0, -1)));
}

Ref<Mesh> MakeCube() {
  Geometry geometry;
  std::vector<Vector3> normals;
  // The face at z = -0.5 is turned into all six places: four quarter turns about y for the sides,
  // then two about x for the top and bottom.
  const std::array<Vector3, 6> turns = {
      {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {90, 0, 0}, {270, 0, 0}}};
  for (const Vector3& turn : turns) {
    const Quaternion rotation = FromEuler(turn);
    const auto corner = [&](float u, float v) {
      return Vertex{rotation * Vector3(u - 0.5f, v - 0.5f, -0.5f), {u, v}};
    };
    geometry.AddQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
    // Faces share no corners, so the cube has 24 vertices and each face keeps one flat normal.
    normals.insert(normals.end(), 4, rotation * Vector3(0, 0, -1));
  }
  return New<Mesh>(std::move(geometry), std::move(normals));
}

/// The middle of its texture faces -z.
Ref<Mesh> MakeSphere() {
  constexpr uint32_t kRings = 16;
  constexpr uint32_t kSlices = 32;

  Geometry geometry;
  std::vector<Vector3> normals;
  for (uint32_t ring = 0; ring <= kRings; ++ring) {
    // Both loops include their end. The last slice lies where the first does but has u = 1 instead
    // of 0, so the texture closes without running backwards across the seam; that makes 17 * 33 =
    // 561 vertices.
    for (uint32_t slice = 0; slice <= kSlices; ++slice) {
      const Vector2 uv = Vector2(slice, ring) / Vector2(kSlices, kRings);
      // The radius of the ring: 0 at the poles, where v is 0 or 1, and 1 at the equator.
      const float girth = std::sin(uv.y * kPi);
      const Vector3 normal(-girth * std::sin(uv.x * 2 * kPi), -std::cos(uv.y * kPi),
                           girth * std::cos(uv.x * 2 * kPi));
      geometry.vertices.push_back({normal / 2.f, uv});
      normals.push_back(normal);
      // Each cell is built from its lower corner at the smaller u, so the last ring and slice
      // start none.
      if (ring == kRings || slice == kSlices) continue;

      // A ring takes kSlices + 1 vertices: ring 1, slice 2 is vertex 35, and the one above it 68.
      // That one is pushed only when the next ring is walked.
      const uint32_t here = ring * (kSlices + 1) + slice;
      const uint32_t above = here + kSlices + 1;
      geometry.AddTriangle(here, above, above + 1);
      geometry.AddTriangle(above + 1, here + 1, here);
    }
  }
  return New<Mesh>(std::move(geometry), std::move(normals));
}

}  // namespace

REGISTER_TYPE(Mesh);

void Mesh::Describe(Fields<Mesh>& fields) {
  fields.Required("surface", &Mesh::_surface);
}

Mesh::Mesh(Geometry geometry, std::vector<Vector3> normals) {
  SetGeometry(std::move(geometry), std::move(normals));
}

// Everyone who asks for a shape gets the same mesh, so changing its geometry changes it for all of
// them.
const Ref<Mesh>& Mesh::BuiltIn(Shape shape) {
  Ref<Mesh>& mesh = (*builtInMeshes)[static_cast<size_t>(shape)];
  if (!mesh) {
    mesh = shape == Shape::Quad ? MakeQuad() : shape == Shape::Cube ? MakeCube() : MakeSphere();
  }
  return mesh;
}

void Mesh::SetGeometry(Geometry geometry, std::vector<Vector3> normals) {
  // Checked before anything is written, so a mesh that throws here stays as it was.
  if (!HasSoundTriangles(geometry)) throw ArgumentError(kBrokenTriangles);
  // Writing the triangles alone, as hiding part of a mesh does, keeps what moves its vertices.
  if (geometry.vertices.size() != _surface.geometry.vertices.size()) _surface.boneWeights.clear();
  _surface.geometry = std::move(geometry);
  _surface.normals = std::move(normals);
  _surface.Measure();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
  // Only the count is checked. A weight may name a bone that does not exist; the skinned renderer
  // passes over it.
  if (!weights.empty() && weights.size() != _surface.geometry.vertices.size()) {
    throw ArgumentError(kBrokenBoneWeights);
  }
  _surface.boneWeights = std::move(weights);
}

// Everything is gathered in locals and assigned in one step at the end, so a read that fails
// leaves the surface untouched.
void Mesh::Surface::Read(const Data& data, ReadContext& context) {
  AuthoredSurface authored;
  ReadValue(authored, data, context);
  // Uvs may be left out or too few; the loop below indexes them by position, so the lists must be
  // equally long.
  authored.uvs.resize(authored.positions.size());

  Geometry read{.indices = std::move(authored.triangles)};
  for (size_t i = 0; i < authored.positions.size(); ++i) {
    read.vertices.push_back({authored.positions[i], authored.uvs[i]});
  }
  if (!HasSoundTriangles(read)) return context.Error(data, kBrokenTriangles);

  std::vector<BoneWeight> boneWeights;
  for (const AuthoredBoneWeight& authoredWeight : authored.boneWeights) {
    const std::optional<BoneWeight> weight =
        ReadBoneWeight(authoredWeight, authored.bindPoses.size());
    if (!weight) {
      return context.Error(data,
                           "each bone weight names up to four of the mesh's bind poses, "
                           "with a share of 0 or more for each");
    }
    boneWeights.push_back(*weight);
  }
  if (!boneWeights.empty() && boneWeights.size() != read.vertices.size()) {
    return context.Error(data, kBrokenBoneWeights);
  }
  std::vector<Matrix4> bindPoses;
  for (const AuthoredBindPose& pose : authored.bindPoses) {
    // The pose is used as written, without inverting it: it carries the mesh's vertices into the
    // bone's space. A bone that stood at (0, 1, 0) is therefore written with position (0, -1, 0).
    bindPoses.push_back(ComposeMatrix(pose.position, FromEuler(pose.rotation), pose.scale));
  }

  *this = {.geometry = std::move(read),
           .normals = std::move(authored.normals),
           .boneWeights = std::move(boneWeights),
           .bindPoses = std::move(bindPoses)};
  Measure();
}

void Mesh::Surface::Measure() {
  if (geometry.vertices.empty()) return;
  // Starts at a vertex, not at the origin, which the box might not contain: vertices at x = 2 and
  // x = 4 give a box from 2 to 4.
  bounds = {geometry.vertices.front().position, Vector3(0)};
  for (const Vertex& vertex : geometry.vertices) bounds.Encapsulate(vertex.position);
}

}  // namespace Tarnix
