/*
 * Answers ray, sphere and overlap queries against the enabled colliders, and tells behaviours when
 * triggers are entered or left. Colliders and bodies list themselves while enabled; each query
 * walks that list, filters by layer and trigger, lets each collider do its own geometry and sorts
 * the hits by distance. Once a frame the trigger step tests the bodies' colliders against the
 * rest, compares the touching pairs with those of the last step and reports the differences. Ray
 * and sphere queries share one result buffer, so the next one overwrites the list that the last
 * returned.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/static.h"
#include "engine/runtime/engine.h"
#include "engine/scene/lifecycle.h"

namespace Tarnix {
namespace {

// Bare pointers, in the order of enabling. They stay valid because `OnDisable` takes them out
// again.
Static<std::vector<Collider*>> enabledColliders;
Static<std::vector<Rigidbody*>> enabledBodies;
// Reused by each ray and sphere query, so that it keeps its memory between frames.
Static<std::vector<RaycastHit>> lastHits;

/// The pairs that touched at the last trigger step, each with the lower id first.
struct Touching {
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> pairs;
};
Static<Touching> touching;

/// How far a flat box's two faces may seem to cross through rounding.
constexpr float kTolerance = 1e-5f;

/// At right angles to the object's other two axes, even if a parent's scale skews them.
Vector3 SlabNormal(const SceneObject& object, int axis) {
  // The cross product of the other two columns is the face's normal, and its length the face's
  // area. A mirroring scale may flip its sign, which `BoxCollider::Raycast` allows for. If the
  // scale flattens the face to nothing, the rotation alone gives the axis.
  const Matrix4& toWorld = object.LocalToWorld();
  const Vector3 face =
      glm::cross(Vector3(toWorld[(axis + 1) % 3]), Vector3(toWorld[(axis + 2) % 3]));
  if (const float area = glm::length(face); area > 0) return face / area;
  return glm::mat3_cast(object.Rotation())[axis];
}

bool Wanted(const Collider& collider, LayerMask layers, QueryTriggers triggers) {
  if (triggers == QueryTriggers::Ignore && collider.IsTrigger()) return false;
  return layers.Contains(collider.Owner().Layer());
}

/// The smallest t >= 0 at which the ray's point lies `radius` from the centre; none when it never
/// does. The origin must lie farther than `radius`.
std::optional<float> RayToBall(Vector3 origin, Vector3 direction, Vector3 center, float radius) {
  const Vector3 offset = origin - center;
  const float along = glm::dot(offset, direction);
  const float beyond = glm::dot(offset, offset) - radius * radius;
  // The centre lies behind, so the ray only moves away.
  if (along > 0) return std::nullopt;
  const float discriminant = along * along - beyond;
  if (discriminant < 0) return std::nullopt;
  return std::max(0.0f, -along - std::sqrt(discriminant));
}

/// The same for a 2-D point and a circle around the origin.
std::optional<float> RayToCircle(Vector2 origin, Vector2 direction, float radius) {
  const float a = glm::dot(direction, direction);
  if (a == 0) return std::nullopt;
  const float b = glm::dot(origin, direction);
  const float c = glm::dot(origin, origin) - radius * radius;
  const float discriminant = b * b - a * c;
  if (b > 0 || discriminant < 0) return std::nullopt;
  return std::max(0.0f, (-b - std::sqrt(discriminant)) / a);
}

void SortByDistance(std::vector<RaycastHit>& hits) {
  // At the same distance the newer object wins, as it is also the one drawn on top.
  const auto key = [](const RaycastHit& hit) {
    // The id is negated so that the higher one comes first: at equal distance, object 9 goes
    // before object 7.
    return std::pair(hit.distance, -hit.collider->Owner().Id());
  };
  // The pointer is cast every frame and finds a few colliders at most: sorting them in place
  // keeps the frame from allocating the buffer of a merge sort.
  constexpr size_t kFew = 32;
  if (hits.size() > kFew) {
    std::ranges::stable_sort(hits, {}, key);
    return;
  }
  for (size_t i = 1; i < hits.size(); ++i) {
    // Swaps only on a strictly smaller key, so equal hits, as from two colliders of one object,
    // keep their order just as in the stable sort above.
    for (size_t j = i; j > 0 && key(hits[j]) < key(hits[j - 1]); --j) {
      std::swap(hits[j], hits[j - 1]);
    }
  }
}

/// The enabled colliders, held for the length of a query that may call out.
std::vector<Ref<Collider>> Snapshot() {
  return {enabledColliders->begin(), enabledColliders->end()};
}

bool SeparatedOn(Vector3 axis, const BoxCollider::Oriented& a, const BoxCollider::Oriented& b) {
  const float length = glm::length(axis);
  // The cross product of two parallel edges is nearly zero and gives no axis. It counts as not
  // separating, and the other axes decide.
  if (length < kTolerance) return false;
  axis /= length;
  const auto reach = [&](const BoxCollider::Oriented& box) {
    float total = 0;
    // Half the length of the box's shadow: each half side, as far as it points along the axis.
    for (int i = 0; i < 3; ++i) total += box.halfSize[i] * std::abs(glm::dot(box.axes[i], axis));
    return total;
  };
  return std::abs(glm::dot(b.center - a.center, axis)) > reach(a) + reach(b) + kTolerance;
}

// The separating axis test: two boxes are apart exactly when some axis among their six face
// normals and the nine cross products of their edges separates them. The face normals come first,
// being cheaper.
bool BoxesOverlap(const BoxCollider::Oriented& a, const BoxCollider::Oriented& b) {
  for (int i = 0; i < 3; ++i) {
    if (SeparatedOn(a.axes[i], a, b) || SeparatedOn(b.axes[i], a, b)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (SeparatedOn(glm::cross(a.axes[i], b.axes[j]), a, b)) return false;
    }
  }
  return true;
}

void TellBehaviours(SceneObject& object, Collider& other, bool entered) {
  for (const Ref<Behaviour>& behaviour : object.GetComponents<Behaviour>()) {
    // Checked anew for each behaviour, because the one called before may have destroyed or
    // disabled it.
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    Lifecycle::Call(*behaviour, [&] {
      if (entered) {
        behaviour->OnTriggerEnter(other);
      } else {
        behaviour->OnTriggerExit(other);
      }
    });
  }
}

bool Live(const Ref<Collider>& collider) {
  return collider && collider->IsActiveAndEnabled();
}

/// Finds which colliders of moving objects began or ended touching a trigger.
void StepTriggers() {
  // Goes on without bodies while pairs are left over, so that their exits are still told.
  if (enabledBodies->empty() && touching->pairs.empty()) return;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> now;
  const std::vector<Ref<Collider>> all = Snapshot();
  for (const Ref<Rigidbody>& body :
       std::vector<Ref<Rigidbody>>(enabledBodies->begin(), enabledBodies->end())) {
    for (const Ref<Collider>& mine : body->Owner().GetComponents<Collider>()) {
      if (!Live(mine)) continue;
      for (const Ref<Collider>& other : all) {
        // Colliders of one object never trigger each other, and a pair needs at least one trigger.
        if (&other->Owner() == &body->Owner() || !(mine->IsTrigger() || other->IsTrigger())) {
          continue;
        }
        if (!Physics::Overlaps(*mine, *other)) continue;
        // Ordered by id, so that a pair looks the same from both sides. When objects 4 and 9 both
        // have bodies, the pair is found twice as 4 and 9 and kept once; it also matches its entry
        // from the last step.
        auto pair = mine->Owner().Id() < other->Owner().Id() ? std::pair(mine, other)
                                                             : std::pair(other, mine);
        if (std::ranges::find(now, pair) == now.end()) now.push_back(std::move(pair));
      }
    }
  }
  // The new pairs are stored before any behaviour is called, so the callbacks below can't disturb
  // the comparison.
  const std::vector<std::pair<Ref<Collider>, Ref<Collider>>> before =
      std::exchange(touching->pairs, now);
  // A collider that has gone, or was switched off, leaves without a word.
  for (const auto& [a, b] : before) {
    if (!Live(a) || !Live(b) || std::ranges::find(now, std::pair(a, b)) != now.end()) continue;
    TellBehaviours(a->Owner(), *b, false);
    // Asked again, since the first callback may have switched off either collider.
    if (Live(a) && Live(b)) TellBehaviours(b->Owner(), *a, false);
  }
  // Enters are told after all exits. A pair that a callback has switched off in the meantime is
  // passed over, though it stays in the stored list for the next step.
  for (const auto& [a, b] : now) {
    if (std::ranges::find(before, std::pair(a, b)) != before.end()) continue;
    if (Live(a) && Live(b)) TellBehaviours(a->Owner(), *b, true);
    if (Live(a) && Live(b)) TellBehaviours(b->Owner(), *a, true);
  }
}

// After starts and fixed steps, before input: what a fixed step moved is already in place.
const FrameStep kTriggerStep{FramePhase::Input, &StepTriggers, -100};

}  // namespace

REGISTER_TYPE(BoxCollider);
REGISTER_TYPE(SphereCollider);
REGISTER_TYPE(Rigidbody);

void Collider::Describe(Fields<Collider>& fields) {
  fields.Optional("isTrigger", &Collider::_isTrigger);
}

void Collider::OnEnable() {
  enabledColliders->push_back(this);
}

void Collider::OnDisable() {
  std::erase(*enabledColliders, this);
}

void BoxCollider::Describe(Fields<BoxCollider>& fields) {
  fields.Inherit<Collider>();
  fields.Optional("center", &BoxCollider::_center);
  fields.Optional("size", &BoxCollider::_size);
}

Bounds BoxCollider::WorldBounds() const {
  // The absolute size keeps the bounds the right way round when a side is negative.
  return Bounds{_center, glm::abs(_size)}.Transformed(Owner().LocalToWorld());
}

// Splits each column of the matrix into a unit axis and a length. A side of 2 scaled by 3 gives a
// half size of 3. A column of length 0 takes its axis from the rotation and has a half size of 0.
BoxCollider::Oriented BoxCollider::WorldBox() const {
  const Matrix4& toWorld = Owner().LocalToWorld();
  Oriented box{MultiplyPoint(toWorld, _center), {}, {}};
  const glm::mat3 turn = glm::mat3_cast(Owner().Rotation());
  for (int axis = 0; axis < 3; ++axis) {
    const Vector3 column(toWorld[axis]);
    const float length = glm::length(column);
    box.axes[axis] = length > 0 ? column / length : turn[axis];
    box.halfSize[axis] = std::abs(_size[axis]) * length / 2;
  }
  return box;
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
  // The box is the overlap of three slabs. They are measured in the world, where a box scaled to
  // nothing is merely thin, and needs no inverse.
  const Matrix4& toWorld = Owner().LocalToWorld();
  // At length 1, so that the values along the ray are world distances.
  const Vector3 direction = Normalized(ray.direction);
  const Vector3 toCenter = MultiplyPoint(toWorld, _center) - ray.origin;
  float enter = -kAnyDistance;
  float leave = kAnyDistance;
  Vector3 enterNormal{0};
  for (int axis = 0; axis < 3; ++axis) {
    const Vector3 across = SlabNormal(Owner(), axis);
    // Only the part of the scaled side that points along the normal counts, which matters when the
    // box is skewed.
    const float halfWidth = std::abs(glm::dot(across, Vector3(toWorld[axis])) * _size[axis]) / 2;
    const float offset = glm::dot(across, toCenter);
    const float speed = glm::dot(across, direction);
    if (speed == 0) {
      // The ray runs parallel to this slab: it misses from outside or exactly on a face, and
      // otherwise the slab sets no limit.
      if (std::abs(offset) >= halfWidth) return std::nullopt;
      continue;
    }
    const float reach = halfWidth / std::abs(speed);
    // The ray is in the box from the last slab entered to the first one left. For a side of 2
    // centred 5 ahead, `offset` is 5 and `reach` 1, so it enters at 4 and leaves at 6. The normal
    // is that of the last slab entered, turned against the ray.
    if (offset / speed - reach > enter) {
      enter = offset / speed - reach;
      enterNormal = speed > 0 ? -across : across;
    }
    leave = std::min(leave, offset / speed + reach);
  }
  // A negative `enter` means that the ray starts inside the box or past it, which is no hit. The
  // tolerance lets a flat box be hit, whose two distances should be equal but may cross by
  // rounding.
  if (enter < 0 || enter > maxDistance || enter > leave + kTolerance) return std::nullopt;
  return RaycastHit{const_cast<BoxCollider*>(this), ray.origin + direction * enter, enterNormal,
                    enter};
}

// Clamps the point to the box along each axis, so a point inside comes back as itself, but for
// rounding.
Vector3 BoxCollider::ClosestPoint(Vector3 point) const {
  const Oriented box = WorldBox();
  Vector3 closest = box.center;
  for (int axis = 0; axis < 3; ++axis) {
    const float along = glm::dot(point - box.center, box.axes[axis]);
    closest += box.axes[axis] * std::clamp(along, -box.halfSize[axis], box.halfSize[axis]);
  }
  return closest;
}

bool BoxCollider::OverlapsSphere(Vector3 center, float radius) const {
  const Vector3 gap = ClosestPoint(center) - center;
  return glm::dot(gap, gap) <= radius * radius;
}

std::optional<RaycastHit> BoxCollider::SphereCast(const Ray& ray, float radius,
                                                  float maxDistance) const {
  const Vector3 direction = Normalized(ray.direction);
  auto* self = const_cast<BoxCollider*>(this);
  // A ball that overlaps from the start hits at distance 0. This comes before the check of the
  // direction, so even a cast that goes nowhere finds it. The code below may then rely on the ball
  // starting clear of the box.
  if (OverlapsSphere(ray.origin, radius)) return RaycastHit{self, ray.origin, -direction, 0};
  if (direction == Vector3()) return std::nullopt;

  // The ball's centre meets the box grown by the radius: its faces pushed out, its edges turned
  // into cylinders and its corners into balls. Work in the box's own unit axes.
  const Oriented box = WorldBox();
  Vector3 from{0};
  Vector3 way{0};
  for (int axis = 0; axis < 3; ++axis) {
    from[axis] = glm::dot(ray.origin - box.center, box.axes[axis]);
    way[axis] = glm::dot(direction, box.axes[axis]);
  }
  const Vector3 half = box.halfSize;
  float best = kAnyDistance;
  // Whether the point lies within the box's sides on the axes other than `skip`, which is to say
  // over the face itself.
  const auto within = [&](Vector3 point, int skip) {
    for (int axis = 0; axis < 3; ++axis) {
      if (axis != skip && std::abs(point[axis]) > half[axis] + kTolerance) return false;
    }
    return true;
  };
  for (int axis = 0; axis < 3; ++axis) {
    if (way[axis] == 0) continue;
    for (const float side : {-1.0f, 1.0f}) {
      // Only a face that the ball moves against can be met first.
      if (way[axis] * side >= 0) continue;
      // With a half size of 1, a radius of 0.5 and a start at -5 moving at 1, the pushed-out face
      // at -1.5 is met at 3.5.
      const float t = (side * (half[axis] + radius) - from[axis]) / way[axis];
      if (t >= 0 && t < best && within(from + way * t, axis)) best = t;
    }
  }
  // Each axis has four edges along it. Seen down that axis an edge is a point, so the ball's path
  // is cast against a circle around it.
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (const float su : {-1.0f, 1.0f}) {
      for (const float sv : {-1.0f, 1.0f}) {
        const Vector2 offset{from[u] - su * half[u], from[v] - sv * half[v]};
        const auto t = RayToCircle(offset, {way[u], way[v]}, radius);
        // Past the edge's ends the corners take over. This also discards a distance of 0 for a
        // start within the endless cylinder: beside the edge itself, the ball would have
        // overlapped already.
        if (t && *t < best && std::abs(from[axis] + way[axis] * *t) <= half[axis]) best = *t;
      }
    }
  }
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of `corner` choose the signs: 5 is +x, -y, +z.
    const Vector3 at{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                     corner & 4 ? half.z : -half.z};
    if (const auto t = RayToBall(from, way, at, radius); t && *t < best) best = *t;
  }
  if (!std::isfinite(best) || best > maxDistance) return std::nullopt;

  const Vector3 ballCenter = ray.origin + direction * best;
  // The contact lies on the real box, not on the grown one. With a radius of 0 it coincides with
  // the ball's centre and gives no normal, so the reversed direction stands in.
  const Vector3 contact = ClosestPoint(ballCenter);
  const Vector3 normal = Normalized(ballCenter - contact);
  return RaycastHit{self, contact, normal == Vector3() ? -direction : normal, best};
}

void SphereCollider::Describe(Fields<SphereCollider>& fields) {
  fields.Inherit<Collider>();
  fields.Optional("center", &SphereCollider::_center);
  fields.Optional("radius", &SphereCollider::_radius);
}

Vector3 SphereCollider::WorldCenter() const {
  return Owner().TransformPoint(_center);
}

// A sphere stays round under an uneven scale by taking the largest one: radius 0.5 at scale (1, 2,
// 3) is 1.5.
float SphereCollider::WorldRadius() const {
  const Vector3 scale = glm::abs(Owner().WorldScale());
  return std::abs(_radius) * std::max({scale.x, scale.y, scale.z});
}

Bounds SphereCollider::WorldBounds() const {
  // Bounds take the full size, hence twice the radius.
  return {WorldCenter(), Vector3(2 * WorldRadius())};
}

std::optional<RaycastHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
  const Vector3 direction = Normalized(ray.direction);
  const Vector3 center = WorldCenter();
  const float radius = WorldRadius();
  const Vector3 offset = ray.origin - center;
  // A ray that starts inside doesn't hit, as with a box. The check also meets the condition of
  // `RayToBall`.
  if (direction == Vector3() || glm::dot(offset, offset) <= radius * radius) return std::nullopt;
  const auto t = RayToBall(ray.origin, direction, center, radius);
  if (!t || *t > maxDistance) return std::nullopt;
  const Vector3 point = ray.origin + direction * *t;
  return RaycastHit{const_cast<SphereCollider*>(this), point, Normalized(point - center), *t};
}

std::optional<RaycastHit> SphereCollider::SphereCast(const Ray& ray, float radius,
                                                     float maxDistance) const {
  const Vector3 direction = Normalized(ray.direction);
  auto* self = const_cast<SphereCollider*>(this);
  if (OverlapsSphere(ray.origin, radius)) return RaycastHit{self, ray.origin, -direction, 0};
  const Vector3 center = WorldCenter();
  // Casting a ball at a sphere is casting its centre at a sphere with both radii added. With radii
  // 1 and 0.5 and a centre 5 ahead, the distance is 3.5 and the contact lies 4 ahead, on the real
  // surface.
  const auto t = direction == Vector3()
                     ? std::nullopt
                     : RayToBall(ray.origin, direction, center, WorldRadius() + radius);
  if (!t || *t > maxDistance) return std::nullopt;
  const Vector3 normal = Normalized(ray.origin + direction * *t - center);
  return RaycastHit{self, center + normal * WorldRadius(), normal, *t};
}

bool SphereCollider::OverlapsSphere(Vector3 center, float radius) const {
  const Vector3 gap = WorldCenter() - center;
  const float reach = WorldRadius() + radius;
  return glm::dot(gap, gap) <= reach * reach;
}

Vector3 SphereCollider::ClosestPoint(Vector3 point) const {
  const Vector3 center = WorldCenter();
  const float radius = WorldRadius();
  const Vector3 gap = point - center;
  // A point inside is its own closest point, which also keeps a zero gap from being normalized
  // unless the radius is 0.
  if (glm::dot(gap, gap) <= radius * radius) return point;
  return center + Normalized(gap) * radius;
}

void Rigidbody::Describe(Fields<Rigidbody>& fields) {
  fields.Optional("useGravity", &Rigidbody::_useGravity);
  fields.Optional("isKinematic", &Rigidbody::_isKinematic);
}

void Rigidbody::OnEnable() {
  enabledBodies->push_back(this);
}

void Rigidbody::OnDisable() {
  std::erase(*enabledBodies, this);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layers,
                                           QueryTriggers triggers) {
  // Overwrites the shared list, and returns a copy of the nearest hit that later queries leave
  // alone.
  const std::vector<RaycastHit>& hits = RaycastAll(ray, maxDistance, layers, triggers);
  return hits.empty() ? std::nullopt : std::optional(hits.front());
}

const std::vector<RaycastHit>& Physics::RaycastAll(const Ray& ray, float maxDistance,
                                                   LayerMask layers, QueryTriggers triggers) {
  std::vector<RaycastHit>& hits = *lastHits;
  hits.clear();
  for (Collider* collider : *enabledColliders) {
    if (!Wanted(*collider, layers, triggers)) continue;
    if (auto hit = collider->Raycast(ray, maxDistance)) hits.push_back(std::move(*hit));
  }
  SortByDistance(hits);
  return hits;
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                              float maxDistance, LayerMask layers,
                                              QueryTriggers triggers) {
  const std::vector<RaycastHit>& hits =
      SphereCastAll(origin, radius, direction, maxDistance, layers, triggers);
  return hits.empty() ? std::nullopt : std::optional(hits.front());
}

const std::vector<RaycastHit>& Physics::SphereCastAll(Vector3 origin, float radius,
                                                      Vector3 direction, float maxDistance,
                                                      LayerMask layers, QueryTriggers triggers) {
  std::vector<RaycastHit>& hits = *lastHits;
  hits.clear();
  const Ray ray{origin, direction};
  for (Collider* collider : *enabledColliders) {
    if (!Wanted(*collider, layers, triggers)) continue;
    if (auto hit = collider->SphereCast(ray, radius, maxDistance)) hits.push_back(std::move(*hit));
  }
  SortByDistance(hits);
  return hits;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 center, float radius, LayerMask layers,
                                                  QueryTriggers triggers) {
  std::vector<Ref<Collider>> found;
  const Bounds reach{center, Vector3(2 * radius)};
  for (Collider* collider : *enabledColliders) {
    if (!Wanted(*collider, layers, triggers)) continue;
    // The bounds are a cheap first test; only what passes gets the exact one.
    if (!collider->WorldBounds().Intersects(reach)) continue;
    if (collider->OverlapsSphere(center, radius)) found.emplace_back(collider);
  }
  return found;
}

// A sphere on either side leaves the work to the other collider's own sphere test. Two boxes get
// the separating axis test, and any other pair is compared by bounds alone, which may report a
// touch where the shapes don't meet.
bool Physics::Overlaps(const Collider& a, const Collider& b) {
  if (const auto* ball = dynamic_cast<const SphereCollider*>(&a)) {
    return b.OverlapsSphere(ball->WorldCenter(), ball->WorldRadius());
  }
  if (const auto* ball = dynamic_cast<const SphereCollider*>(&b)) {
    return a.OverlapsSphere(ball->WorldCenter(), ball->WorldRadius());
  }
  const auto* first = dynamic_cast<const BoxCollider*>(&a);
  const auto* second = dynamic_cast<const BoxCollider*>(&b);
  if (first && second) return BoxesOverlap(first->WorldBox(), second->WorldBox());
  return a.WorldBounds().Intersects(b.WorldBounds());
}

}  // namespace Tarnix
