#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace Tarnix {

class Collider;

struct RaycastHit {
  Ref<Collider> collider;
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
};

inline constexpr float kAnyDistance = std::numeric_limits<float>::infinity();

/// Whether a query finds trigger colliders. Like solid ones, they are found unless asked not to.
enum class QueryTriggers { Include, Ignore };

/// A shape that queries find while it is enabled, on its object's layer. It is measured from its
/// object's transform at the moment of each query, so a move made earlier in the same frame counts.
/// A trigger is found by queries too, and tells `OnTriggerEnter` and `OnTriggerExit` to the
/// behaviours of its object and of the object it meets (see `Rigidbody`).
class Collider : public Behaviour {
 public:
  static void Describe(Fields<Collider>& fields);

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger) { _isTrigger = isTrigger; }

  /// The world box around the shape.
  virtual Bounds WorldBounds() const = 0;
  /// A ray that starts inside the shape misses it.
  virtual std::optional<RaycastHit> Raycast(const Ray& ray,
                                            float maxDistance = kAnyDistance) const = 0;
  /// Sweeps a sphere of `radius` from the ray's origin along it. A sphere that already touches the
  /// shape where it starts hits at distance 0, at the start, facing back along the ray.
  virtual std::optional<RaycastHit> SphereCast(const Ray& ray, float radius,
                                               float maxDistance = kAnyDistance) const = 0;
  /// Whether the shape and the ball touch or overlap.
  virtual bool OverlapsSphere(Vector3 center, float radius) const = 0;
  /// The point of the shape nearest to `point`; the point itself when it lies inside.
  virtual Vector3 ClosestPoint(Vector3 point) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _isTrigger = false;
};

/// A box, in its object's own space; it may be flat. It turns and scales with its object (a skew
/// from a rotated parent's scale is ignored).
class BoxCollider final : public Collider {
 public:
  static void Describe(Fields<BoxCollider>& fields);

  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 size) { _size = size; }

  Bounds WorldBounds() const override;
  std::optional<RaycastHit> Raycast(const Ray& ray,
                                    float maxDistance = kAnyDistance) const override;
  std::optional<RaycastHit> SphereCast(const Ray& ray, float radius,
                                       float maxDistance = kAnyDistance) const override;
  bool OverlapsSphere(Vector3 center, float radius) const override;
  Vector3 ClosestPoint(Vector3 point) const override;

  /// The box in the world: its centre, its three unit axes and its half sizes along them.
  struct Oriented {
    Vector3 center;
    Vector3 axes[3];
    Vector3 halfSize;
  };
  Oriented WorldBox() const;

 private:
  Vector3 _center{0};
  Vector3 _size{1};
};

/// A ball around a point of its object's own space. Its radius grows with the largest of its
/// object's scales, so it stays round.
class SphereCollider final : public Collider {
 public:
  static void Describe(Fields<SphereCollider>& fields);

  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }

  Vector3 WorldCenter() const;
  float WorldRadius() const;

  Bounds WorldBounds() const override;
  std::optional<RaycastHit> Raycast(const Ray& ray,
                                    float maxDistance = kAnyDistance) const override;
  std::optional<RaycastHit> SphereCast(const Ray& ray, float radius,
                                       float maxDistance = kAnyDistance) const override;
  bool OverlapsSphere(Vector3 center, float radius) const override;
  Vector3 ClosestPoint(Vector3 point) const override;

 private:
  Vector3 _center{0};
  float _radius = 0.5f;
};

/// Marks an object as one that moves, so that its colliders hear about the triggers they enter
/// and leave. Nothing else is simulated: it never falls or pushes, whatever `useGravity` says.
/// Each frame after the fixed steps, every collider of such an object that meets a trigger (or,
/// when it is a trigger itself, meets any collider) starts or stops touching it; both objects'
/// behaviours are told.
class Rigidbody final : public Behaviour {
 public:
  static void Describe(Fields<Rigidbody>& fields);

  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity) { _useGravity = useGravity; }
  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool isKinematic) { _isKinematic = isKinematic; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _useGravity = true;
  bool _isKinematic = false;
};

/// Queries over all enabled colliders, as they stand at the moment. Each looks at every enabled
/// collider on the mask and skips those whose world box is out of reach; boards hold a few hundred
/// colliders at most, for which that is the simplest sound way.
namespace Physics {

/// The nearest hit.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kAnyDistance,
                                  LayerMask layers = LayerMask::All(),
                                  QueryTriggers triggers = QueryTriggers::Include);
/// Nearest first; at the same distance the newer object first. The list is good until the next
/// query.
const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance = kAnyDistance,
                                          LayerMask layers = LayerMask::All(),
                                          QueryTriggers triggers = QueryTriggers::Include);

/// The nearest collider that a sphere of `radius` meets on its way from `origin` along
/// `direction` over `maxDistance`.
std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                     float maxDistance = kAnyDistance,
                                     LayerMask layers = LayerMask::All(),
                                     QueryTriggers triggers = QueryTriggers::Include);
/// Every collider it meets, nearest first. The list is good until the next query.
const std::vector<RaycastHit>& SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                             float maxDistance = kAnyDistance,
                                             LayerMask layers = LayerMask::All(),
                                             QueryTriggers triggers = QueryTriggers::Include);

/// The colliders that touch or overlap the ball, in the order in which they were enabled.
std::vector<Ref<Collider>> OverlapSphere(Vector3 center, float radius,
                                         LayerMask layers = LayerMask::All(),
                                         QueryTriggers triggers = QueryTriggers::Include);

/// Whether two colliders touch or overlap.
bool Overlaps(const Collider& a, const Collider& b);

}  // namespace Physics
}  // namespace Tarnix
