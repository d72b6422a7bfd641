/*
 * Checks ray casts, sphere casts, overlaps, closest points and trigger callbacks on small scenes
 * whose distances can be worked out by hand. The fixture places named boxes and balls, and turns a
 * list of hits into names so that order can be compared. The queries are asked directly after
 * objects are placed or moved, with no frame in between. Trigger callbacks are collected over
 * frames instead, by a component that writes them down in order.
 */
#include <gmock/gmock.h>

#include "engine/physics/collider.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::ElementsAre;

class PhysicsTest : public EngineTest {
 protected:
  // The position is the centre and the size is the full edge length, so a unit box at z = 5 spans
  // 4.5 to 5.5. A test may drop the returned Ref, and the object stays in the scene.
  Ref<BoxCollider> Box(std::string name, Vector3 position, Vector3 size = Vector3(1),
                       int layer = Layers::kDefault) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name));
    object->SetPosition(position);
    object->SetLayer(layer);
    const Ref<BoxCollider> box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }

  Ref<SphereCollider> Ball(std::string name, Vector3 position, float radius) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name));
    object->SetPosition(position);
    const Ref<SphereCollider> ball = object->AddComponent<SphereCollider>();
    ball->SetRadius(radius);
    return ball;
  }

  // Keeps the order of the hits, as the tests compare it.
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) names.push_back(hit.collider->Name());
    return names;
  }
};

TEST_F(PhysicsTest, TheBoardsLayersHaveFixedNumbers) {
  EXPECT_EQ(Layers::FromName("Cells"), Layers::kCells);
  EXPECT_EQ(Layers::FromName("Grid"), Layers::kGrid);
  EXPECT_EQ(Layers::FromName("Ground"), Layers::kGround);
  EXPECT_EQ(Layers::FromName("Walls"), Layers::kWalls);
  EXPECT_EQ(Layers::FromName("WallDeco"), Layers::kWallDeco);
  EXPECT_EQ(Layers::FromName("Waypoints"), Layers::kWaypoints);
  EXPECT_EQ(Layers::FromName("CTAs"), Layers::kCtas);
  // A layer's number is the position of its bit in a mask, so two layers give two set bits.
  EXPECT_EQ(LayerMask::Of({"Cells", "Walls"}).bits,
            (1u << Layers::kCells) | (1u << Layers::kWalls));
}

TEST_F(PhysicsTest, RaysSeeAMoveMadeInTheSameFrame) {
  const Ref<BoxCollider> box = Box("Crate", {0, 0, 5});
  // The ray runs along x = 3, beside the box, which spans -0.5 to 0.5 until it is moved. After the
  // move its near face is at z = 4.5.
  const Ray ray{{3, 0, 0}, {0, 0, 1}};
  EXPECT_FALSE(Physics::Raycast(ray));
  box->Owner().SetPosition({3, 0, 5});
  const auto hit = Physics::Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-5);
}

TEST_F(PhysicsTest, RaycastAllFindsEveryColliderNearestFirstByLayerAndTrigger) {
  // Made in an order that differs from the order along the ray, so the result can't match by
  // creation order.
  Box("Far", {0, 0, 9});
  Box("Near", {0, 0, 3}, Vector3(1), Layers::kCells);
  const Ref<SphereCollider> middle = Ball("Middle", {0, 0, 6}, 0.5f);
  middle->SetIsTrigger(true);
  const Ray ray{{0, 0, 0}, {0, 0, 1}};

  EXPECT_THAT(Names(Physics::RaycastAll(ray)), ElementsAre("Near", "Middle", "Far"));
  // The limit is measured to the surface: Near is met at 2.5 and Middle at 5.5, but Far only at
  // 8.5.
  EXPECT_THAT(Names(Physics::RaycastAll(ray, 7)), ElementsAre("Near", "Middle"));
  EXPECT_THAT(Names(Physics::RaycastAll(ray, kAnyDistance, LayerMask::Only(Layers::kCells))),
              ElementsAre("Near"));
  EXPECT_THAT(
      Names(Physics::RaycastAll(ray, kAnyDistance, LayerMask::All(), QueryTriggers::Ignore)),
      ElementsAre("Near", "Far"));
  // Index 1 is the ball: its centre at 6 less its radius of 0.5 gives 5.5. The normal points back
  // against the ray.
  const auto ballHit = Physics::RaycastAll(ray)[1];
  EXPECT_NEAR(ballHit.distance, 5.5f, 1e-5);
  EXPECT_NEAR(ballHit.normal.z, -1, 1e-5);
  // A ray that starts inside a shape doesn't see it.
  EXPECT_THAT(Names(Physics::RaycastAll({{0, 0, 6}, {0, 0, 1}})), ElementsAre("Far"));
}

// Equal distances are settled by age, newest first. With three boxes, 0 and 2 stand at z = 3 and 1
// at z = 4, so the names come as 2, 0, 1.
TEST_F(PhysicsTest, AtTheSameDistanceTheNewerObjectComesFirstHoweverManyAreHit) {
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  for (const int count : {3, 40}) {
    SCOPED_TRACE(count);
    std::vector<Ref<BoxCollider>> boxes;
    for (int i = 0; i < count; ++i) {
      // Every other one a step further, so that both the distance and the age decide.
      boxes.push_back(Box(std::to_string(i), {0, 0, 3.f + static_cast<float>(i % 2)}));
    }
    std::vector<std::string> expected;
    // Builds the expected order: the nearer, even boxes first, then the odd ones, each group
    // counted down from the newest.
    for (const int parity : {0, 1}) {
      for (int i = count - 1; i >= 0; --i) {
        if (i % 2 == parity) expected.push_back(std::to_string(i));
      }
    }
    EXPECT_THAT(Names(Physics::RaycastAll(ray)), testing::ElementsAreArray(expected));
    for (const Ref<BoxCollider>& box : boxes) Destroy(box->Owner());
    // The boxes must be gone before the next count, or its ray would hit them as well.
    RunFrames(1);
  }
}

TEST_F(PhysicsTest, ASphereCastMeetsFacesEdgesAndCorners) {
  const Ref<BoxCollider> box = Box("Box", {0, 0, 0}, {2, 2, 2});
  struct Case {
    Vector3 origin;
    Vector3 direction;
    std::optional<float> distance;
  };
  // The box reaches 1 from its centre and the sphere's radius is 0.5. At x = 1.3 the centre passes
  // 0.3 beside the edge, so contact comes sqrt(0.25 - 0.09) = 0.4 before the face's plane: 4 - 0.4
  // = 3.6. At 1.6 the gap of 0.6 exceeds the radius. On the diagonal the corner is sqrt(3) from
  // the middle, giving about 6.43. A start at -1.2 already touches, so the distance is 0.
  for (const Case& each : {
           Case{{0, -5, 0}, {0, 1, 0}, 3.5f},                     // face: 5 - 1 - 0.5
           Case{{1.3f, -5, 0}, {0, 1, 0}, 4 - std::sqrt(0.16f)},  // along the edge's cylinder
           Case{{1.6f, -5, 0}, {0, 1, 0}, std::nullopt},          // passes beside it
           Case{{5, 5, 5}, Normalized(Vector3(-1)), std::sqrt(75.0f) - std::sqrt(3.0f) - 0.5f},
           Case{{0, -1.2f, 0}, {0, 1, 0}, 0.0f},  // touching where it starts
           Case{{0, -5, 0}, {0, -1, 0}, std::nullopt},
       }) {
    SCOPED_TRACE(each.origin.x);
    const auto hit = box->SphereCast({each.origin, each.direction}, 0.5f);
    // An ASSERT, because the next line reads the expected distance and may do so only when both
    // sides have one.
    ASSERT_EQ(hit.has_value(), each.distance.has_value());
    if (hit) EXPECT_NEAR(hit->distance, *each.distance, 1e-4);
  }

  // Casting up from below to find what stands on the ground, as the board looks for neighbours.
  Box("Left", {-1.5f, 0.5f, 0}, {1, 1, 1}, Layers::kCells);
  Box("Right", {1.5f, 0.5f, 0}, {1, 1, 1}, Layers::kCells);
  const float radius = 0.70710677f;
  // The sphere starts just below the ground and rises until its centre is at y = 0. Left's side is
  // 0.5 away in x, within the radius of 0.707, while Right's is 1.5 away. The large box in the
  // middle is in the way too, but the mask leaves it out.
  const auto& hits = Physics::SphereCastAll({-0.5f, -radius - 0.01f, 0}, radius, {0, 1, 0},
                                            radius + 0.01f, LayerMask::Only(Layers::kCells));
  EXPECT_THAT(Names(hits), ElementsAre("Left"));
}

TEST_F(PhysicsTest, SphereOverlapsAndClosestPoints) {
  Box("Box", {0, 0, 0}, {2, 2, 2}, Layers::kCells);
  const Ref<SphereCollider> ball = Ball("Ball", {3, 0, 0}, 0.5f);
  ball->Owner().SetLayer(Layers::kWaypoints);

  // The box's face is at x = 1. A sphere of 0.25 at 1.2 reaches 0.95 and overlaps, while at 1.3 it
  // reaches 1.05 and doesn't.
  EXPECT_TRUE(Physics::OverlapSphere({1.2f, 0, 0}, 0.25f).size() == 1);
  EXPECT_TRUE(Physics::OverlapSphere({1.3f, 0, 0}, 0.25f).empty());
  EXPECT_EQ(Physics::OverlapSphere({2.3f, 0, 0}, 0.25f, LayerMask::Only(Layers::kWaypoints)),
            std::vector<Ref<Collider>>{ball});
  // From x = 2 a radius of 1 reaches exactly the box's face at 1, so touching counts, and goes
  // into the ball, which begins at 2.5.
  EXPECT_EQ(Physics::OverlapSphere({2, 0, 0}, 1).size(), 2u);

  ball->Owner().SetLocalScale({1, 3, 1});  // the largest scale counts
  EXPECT_FLOAT_EQ(ball->WorldRadius(), 1.5f);
  // From outside, the answer lies on the surface: 3 + 1.5 = 4.5. A point inside, as in the next
  // check, is its own closest point.
  EXPECT_EQ(ball->ClosestPoint({10, 0, 0}), Vector3(4.5f, 0, 0));
  EXPECT_EQ(ball->ClosestPoint({3.5f, 0, 0}), Vector3(3.5f, 0, 0));
}

/// Counts the triggers that its object enters and leaves.
struct TriggerProbe : Behaviour {
  // A plus marks an entry and a minus an exit, each with the other collider's name, so one list
  // shows both kind and order.
  void OnTriggerEnter(Collider& other) override { story.push_back("+" + other.Name()); }
  void OnTriggerExit(Collider& other) override { story.push_back("-" + other.Name()); }
  std::vector<std::string> story;
};

TEST_F(PhysicsTest, AMovingBodyEntersAndLeavesTriggers) {
  const Ref<BoxCollider> area = Box("Area", {0, 0, 0}, {4, 1, 4});
  area->SetIsTrigger(true);
  const Ref<SphereCollider> walker = Ball("Walker", {0, 0, 0}, 0.25f);
  // Gravity is off so that the walker stays where the test puts it and doesn't fall out of the
  // area.
  walker->Owner().AddComponent<Rigidbody>()->SetUseGravity(false);
  const Ref<TriggerProbe> probe = walker->Owner().AddComponent<TriggerProbe>();
  // The area has no body of its own, yet its side of the pair is told as well.
  const Ref<TriggerProbe> areaProbe = area->Owner().AddComponent<TriggerProbe>();
  Box("Solid", {10, 0, 0});  // neither a trigger nor moving: never told

  RunFrames();
  // The area spans x from -2 to 2, so 5 is outside it. The next stop, 10, is inside Solid.
  walker->Owner().SetPosition({5, 0, 0});
  RunFrames();
  walker->Owner().SetPosition({10, 0, 0});
  RunFrames();
  EXPECT_THAT(probe->story, ElementsAre("+Area", "-Area"));
  EXPECT_THAT(areaProbe->story, ElementsAre("+Walker", "-Walker"));
}

TEST_F(PhysicsTest, TurnedBoxesOverlapOnlyWhenTheyDo) {
  const Ref<BoxCollider> a = Box("A", {0, 0, 0}, {2, 2, 2});
  // Unturned, B begins at 2.3 - 1 = 1.3 and A ends at 1, which leaves a gap of 0.3.
  const Ref<BoxCollider> b = Box("B", {2.3f, 0, 0}, {2, 2, 2});
  EXPECT_FALSE(Physics::Overlaps(*a, *b));
  b->Owner().SetLocalEulerAngles({0, 45, 0});  // its corner now reaches 2.3 - 1.414
  EXPECT_TRUE(Physics::Overlaps(*a, *b));
}

}  // namespace
}  // namespace Tarnix::Testing
