/*
 * Covers messages sent by name, classes created by name, the waking of added components, and how
 * rotation and position behave when an object is turned or given another parent. Registered types
 * describe their methods and marks once, and both the message and the class lookups go by those
 * descriptions. Listeners write into one list shared by the file, which the message test clears
 * between its steps. The other tests compare results directly and run no frames.
 */
#include <gmock/gmock.h>

#include "engine/scene/component.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> heard;

/// Answers a message whose name is made at run time.
struct ModeListener : Behaviour {
  // The method is entered under a string, which need not match its C++ name. The attribute is a
  // bare mark that code can ask a type for.
  static void Describe(Fields<ModeListener>& fields) {
    fields.Method("BoardDesignOnObjectTapEnded", &ModeListener::OnTapEnded);
    fields.Attribute("ShouldAttachWhileBuilding");
  }
  void OnTapEnded(int cellId) { heard.push_back(Name() + ":" + std::to_string(cellId)); }
};
// Registration is what lets a type be found by a name in text.
REGISTER_TYPE(ModeListener);

/// Inherits the listener's fields, and with them its marks.
struct LateListener : ModeListener {
  // Brings in the base's described method and attribute, so HasAttribute is true here although no
  // mark is written out.
  static void Describe(Fields<LateListener>& fields) { fields.Inherit<ModeListener>(); }
};
REGISTER_TYPE(LateListener);

/// A plain class that data may name.
struct Finder : Object {};
REGISTER_TYPE(Finder);

/// Two classes of one short name, each found only by its full one.
namespace Left {
// Shares its short name with the class in Right, so a lookup needs the namespace to choose between
// them.
struct Twin : Object {};
REGISTER_TYPE(Twin);
}  // namespace Left
namespace Right {
struct Twin : Object {};
REGISTER_TYPE(Twin);
}  // namespace Right

using Scene3dTest = EngineTest;

TEST_F(Scene3dTest, NamedMessagesReachAnObjectOrItsWholeActiveSubtree) {
  heard.clear();
  const Ref<SceneObject> root = SceneObject::Create("Root");
  root->AddComponent<ModeListener>();
  const Ref<SceneObject> child = SceneObject::Create("Child", root.Get());
  child->AddComponent<ModeListener>();
  SceneObject::Create("Grandchild", child.Get())->AddComponent<ModeListener>();
  const Ref<SceneObject> hidden = SceneObject::Create("Hidden", root.Get());
  hidden->AddComponent<ModeListener>();
  // An inactive object is passed over in the broadcast even though it has a listener.
  hidden->SetActive(false);
  SceneObject::Create("Deaf", root.Get());

  // The name is joined at run time from two parts and must equal the described string, here
  // BoardDesign followed by OnObjectTapEnded.
  const std::string mode = "BoardDesign";
  root->SendMessage(mode + "OnObjectTapEnded", 7);
  EXPECT_THAT(heard, ElementsAre("Root:7"));
  heard.clear();
  root->BroadcastMessage(mode + "OnObjectTapEnded", 8);
  // Parents are told before their children, and a branch is followed down to its end. Deaf has no
  // listener and is passed by quietly.
  EXPECT_THAT(heard, ElementsAre("Root:8", "Child:8", "Grandchild:8"));
  heard.clear();
  // A message that nobody answers is no error, and it may go without an argument.
  root->BroadcastMessage("NobodyAnswersThis");
  EXPECT_TRUE(heard.empty());
}

TEST_F(Scene3dTest, AddingAComponentWakesItBeforeTheCallReturns) {
  // Not registered: adding a component by its C++ type doesn't need the registry.
  struct Waker : Behaviour {
    void OnWake() override { woke = true; }
    bool woke = false;
  };
  const Ref<SceneObject> object = SceneObject::Create("Object");
  EXPECT_TRUE(object->AddComponent<Waker>()->woke);
}

TEST_F(Scene3dTest, ClassesAreMadeByNameOnlyFromTheRegistryAndOnlyAsWhatIsAsked) {
  EXPECT_TRUE(CreateRegistered<Finder>("Finder"));
  // A name of the wrong kind gives an empty Ref, just like an unknown one, so callers have one
  // result to check.
  EXPECT_FALSE(CreateRegistered<Finder>("ModeListener"));  // registered, but not a finder
  EXPECT_FALSE(CreateRegistered<Object>("NoSuchClass"));

  const Ref<SceneObject> object = SceneObject::Create("Object");
  const TypeInfo* type = TypeInfo::Find("LateListener");
  ASSERT_TRUE(type);
  EXPECT_TRUE(type->HasAttribute("ShouldAttachWhileBuilding"));
  EXPECT_FALSE(TypeInfo::Find("Finder")->HasAttribute("ShouldAttachWhileBuilding"));
  // Adding by type information wakes the component within the call, as adding by C++ type does.
  EXPECT_TRUE(object->AddComponent(*type)->IsAwake());

  // The full name has dots between the namespaces and leaves the unnamed one out. Short and full
  // name lead to the same entry.
  EXPECT_EQ(TypeInfo::Find("Tarnix.Testing.LateListener"), type);
  // An ambiguous short name finds nothing rather than one of the two.
  EXPECT_FALSE(TypeInfo::Find("Twin"));
  ASSERT_TRUE(TypeInfo::Find("Tarnix.Testing.Left.Twin"));
  EXPECT_NE(TypeInfo::Find("Tarnix.Testing.Left.Twin"),
            TypeInfo::Find("Tarnix.Testing.Right.Twin"));
  EXPECT_TRUE(CreateRegistered<Right::Twin>("Tarnix.Testing.Right.Twin"));
  EXPECT_FALSE(CreateRegistered<Right::Twin>("Tarnix.Testing.Left.Twin"));
}

TEST_F(Scene3dTest, YawLookingAndReparenting) {
  // Yaw comes back within one turn: -0.4 becomes 359.6, and 450 becomes 450 - 360 = 90.
  for (const auto& [degrees, yaw] : {std::pair(90.0f, 90.0f), {-0.4f, 359.6f}, {450, 90}}) {
    EXPECT_NEAR(YawOf(FromEuler({0, degrees, 0})), yaw, 1e-3) << degrees;
  }
  EXPECT_NEAR(YawOf(FromEuler({30, 200, 10})), 200, 1e-3);  // pitch and roll aside
  EXPECT_NEAR(AngleBetween(FromEuler({0, 10, 0}), FromEuler({0, 55, 0})), 45, 1e-3);

  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  parent->SetPosition({10, 0, 0});
  // Turned by 90 degrees, the parent's own forward axis points along the world's x.
  parent->SetEulerAngles({0, 90, 0});
  const Ref<SceneObject> object = SceneObject::Create("Object");
  object->SetPosition({0, 0, 5});
  object->SetForward({1, 0, 0});
  EXPECT_NEAR(object->Yaw(), 90, 1e-3);
  // From (0, 0, 5) the origin lies straight along negative z, which is a yaw of 180.
  object->LookAt({0, 0, 0});
  EXPECT_NEAR(object->Yaw(), 180, 1e-3);
  object->SetForward({0, 0, 0});  // no direction: no change
  EXPECT_NEAR(object->Yaw(), 180, 1e-3);

  // World placement is kept by changing the local one: a yaw of 180 under a parent turned by 90
  // leaves 90.
  object->SetParent(parent, Keep::World);
  EXPECT_LT(glm::distance(object->Position(), Vector3(0, 0, 5)), 1e-4f);
  EXPECT_NEAR(object->LocalYaw(), 90, 1e-3);
  object->SetParent(nullptr, Keep::World);
  // Now the local values are kept and the world ones change. Local (0, 0, 5) runs along the
  // world's x from the parent at 10, which gives x = 15.
  object->SetParent(parent, Keep::Local);
  EXPECT_LT(glm::distance(object->Position(), Vector3(15, 0, 0)), 1e-4f);
}

}  // namespace
}  // namespace Tarnix::Testing
