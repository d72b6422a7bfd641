#include "debug/object_logger.h"

#include <dlfcn.h>

#include <fstream>
#include <sstream>

#include "base/numbers.h"
#include "core/curves/circle_curve.h"
#include "core/debug/qz_debug.h"
#include "debug/debug_tools_scene.h"
#include "debug/performance_tiers_scene.h"
#include "engine/animation/animator.h"
#include "engine/authoring/type_info.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_directory.h"
#include "engine/ui/canvas.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/player.h"

namespace Tarnix::Testing {
namespace {

using Core::CurveContainerPlotter;
using Core::DebugObjectLogger;

class ObjectLoggerTest : public ClientTest {};

// An object with two children, one of which has three, has five below it; switched off, none. The
// listing goes child by child down to the deepest level and sums what is below there.
TEST_F(ObjectLoggerTest, DescendantsAreCountedAndListedToTheDeepestLevel) {
  StartClient();
  const Ref<SceneObject> root = SceneObject::Create("Root");
  const Ref<SceneObject> a = SceneObject::Create("A");
  const Ref<SceneObject> b = SceneObject::Create("B");
  a->SetParent(root);
  b->SetParent(root);
  for (int i = 0; i < 3; ++i) SceneObject::Create("Leaf")->SetParent(a);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*root), 5);

  std::ostringstream listing;
  DebugObjectLogger logger;
  logger.SetOutputStream(&listing);
  logger.DisplayObjectHierarchy(*root, DebugObjectLogger::MaximumDepth - 1);
  EXPECT_EQ(listing.str(),
            "      [2] Root\n"
            "        [3] Root/A\n"
            "        [0] Root/B\n");

  b->SetActive(false);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*b), 0);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*root), 5) << "b counts itself, not below it";
  root->SetActive(false);
  EXPECT_EQ(DebugObjectLogger::GetDescendantCount(*root), 0);
}

// Only behaviours that take the engine's per-frame callback answer to "Update"; an unknown name
// finds none, and still gives a list.
TEST_F(ObjectLoggerTest, ComponentsAreFoundByTheCallbackTheyTake) {
  StartClient();
  const Ref<SceneObject> object = SceneObject::Create("Object");
  const auto canvas = object->AddComponent<Canvas>();
  const std::vector<Ref<Component>> components{canvas};
  EXPECT_EQ(DebugObjectLogger::GetNumberOfObjectsOfType<Behaviour>(components), 1);
  EXPECT_EQ(DebugObjectLogger::GetNumberOfObjectsOfType<Camera>(components), 0);
  EXPECT_TRUE(
      DebugObjectLogger::GetComponentsContainingPrivateMethod(components, "NoSuchMethod").empty());
  EXPECT_EQ(DebugObjectLogger::GetComponentsContainingPrivateMethod(components, "Update").size(),
            canvas->Type().hasCallback[static_cast<int>(FrameCallback::Frame)] ? 1u : 0u);
}

// Four containers with an offset of a quarter sit at a quarter, a half, three quarters and the
// start, the last with the start's scale; a new offset places them again, and the plain objects
// they were go back to the pool.
TEST_F(ObjectLoggerTest, TheContainersSitAlongTheCurveWithTheirScales) {
  StartClient();
  const auto curve = SceneObject::Create("Curve")->AddComponent<Core::CircleCurve>();
  curve->SetRadius(10);
  const auto plotter = New<CurveContainerPlotter>(curve, 4, 0.25f, 1.0f, 3.0f);
  ASSERT_EQ(plotter->Segments(), 4);
  const float expected[] = {0.25f, 0.5f, 0.75f, 0};
  for (int i = 0; i < 4; ++i) {
    const Vector3 at = (*plotter)[i]->LocalPosition();
    const Vector3 want = curve->GetPoint(expected[i]);
    EXPECT_NEAR(at.x, want.x, 1e-4f) << i;
    EXPECT_NEAR(at.y, want.y, 1e-4f) << i;
    EXPECT_NEAR((*plotter)[i]->LocalScale().x, plotter->GetScale(expected[i]), 1e-5f) << i;
    EXPECT_EQ((*plotter)[i]->Name(), "Container " + std::to_string(i));
  }
  EXPECT_FLOAT_EQ((*plotter)[3]->LocalScale().x, 1);
  plotter->SetCurveOffset(0);
  const Vector3 first = (*plotter)[0]->LocalPosition();
  EXPECT_NEAR(first.x, curve->GetPoint(0).x, 1e-4f);
  // The containers came from the shared pool of plain objects, and go back to it.
  const Ref<SceneObject> container = (*plotter)[0];
  plotter->Cleanup();
  EXPECT_EQ(plotter->Segments(), 0);
  EXPECT_FALSE(container->IsDoomed());
}

// Eight corners give the twelve edges: two faces in order, and the four that join them. Seven give
// nothing and say why.
TEST_F(ObjectLoggerTest, ABoxsEightCornersDrawItsTwelveEdges) {
  StartClient();
  std::vector<Vector3> corners;
  for (int i = 0; i < 8; ++i) corners.emplace_back(i, 0, 0);
  Core::GizmosExtensions::DrawWireCube(corners);
  std::vector<std::pair<int, int>> edges;
  for (const DebugLines::Line& line : DebugLines::ThisFrame()) {
    edges.emplace_back(static_cast<int>(line.from.x), static_cast<int>(line.to.x));
  }
  EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{0, 1},
                                                     {1, 2},
                                                     {2, 3},
                                                     {3, 0},
                                                     {4, 5},
                                                     {5, 6},
                                                     {6, 7},
                                                     {7, 4},
                                                     {0, 4},
                                                     {1, 5},
                                                     {2, 6},
                                                     {3, 7}}));

  RunFrames();
  corners.pop_back();
  ExpectLoggedError("GizmosExtensions.DrawWireCube has invalid number of bounding points.");
  Core::GizmosExtensions::DrawWireCube(corners);
  EXPECT_TRUE(DebugLines::ThisFrame().empty());
}

// On a screen of 1280 by 720, what is drawn for 640 by 480 is scaled by 2 and 1.5, from the
// top-left corner; a reference without a size leaves the scale as it was.
TEST_F(ObjectLoggerTest, WhatIsDrawnImmediatelyIsScaledToTheScreenFromItsReference) {
  StartClient();
  ASSERT_EQ(Screen::Size(), Vector2(1280, 720));
  Core::GUIUtils::ScaleGUIMatrixWithReferenceResolution({640, 480});
  EXPECT_EQ(ImmediateGui::Matrix(), glm::scale(Matrix4(1), Vector3(2, 1.5f, 1)));
  EXPECT_EQ(ImmediateGui::ToScreenPoint({320, 240}), Vector2(640, 360));
  EXPECT_EQ(ImmediateGui::FromScreenPoint({1280, 720}), Vector2(640, 480));
  Core::GUIUtils::ScaleGUIMatrixWithReferenceResolution({0, 480});
  EXPECT_EQ(ImmediateGui::ToScreenPoint({320, 240}), Vector2(640, 360));
}

// The inspector's viewer is set in content: both of its fields can be written there.
TEST_F(ObjectLoggerTest, TheInspectorViewerTakesBothItsFieldsFromContent) {
  const TypeInfo* viewer = TypeInfo::Find(typeid(Core::InspectorViewer));
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->FindField("inspectableTypes"));
  EXPECT_TRUE(viewer->FindField("refreshEveryFrame"));
}

// The tools' scene draws its box's twelve edges in every frame, and says how what is drawn
// immediately for the design's size is scaled on this screen.
TEST_F(ObjectLoggerTest, TheToolsSceneDrawsItsBoxAndShowsTheScale) {
  StartClient();
  Scenes::Load("debug_tools");
  RunFrames(2);
  ASSERT_TRUE(Scenes::FindComponent<Core::DebugToolsScene>());
  EXPECT_EQ(DebugLines::ThisFrame().size(), 12u);
  const Ref<SceneObject> label = SceneObject::Find("Canvas/Scale");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetComponent<TextGraphic>()->GetText(),
            "Drawn for 1280 × 720, scaled 1.00 × 1.00 on 1280 × 720");
  Scenes::Unload(*Scenes::Find("debug_tools"));
  RunFrames(1);
}

// The assertion box's scene raises a failed assertion at the start. A tap anywhere, even on the
// button behind it, takes it away; then that button raises another.
TEST_F(ObjectLoggerTest, TheAssertionSceneRaisesOneBoxAtATime) {
  StartClient();
  Scenes::Load("assert_box");
  RunFrames(2);
  const auto boxes = [] { return Scenes::FindComponents<Core::QzDebug::QzAssertHelper>().size(); };
  ASSERT_EQ(boxes(), 1u);
  EXPECT_TRUE(SceneObject::Find("DismissAssertion"));

  Player player;
  player.TapAt(Vector2(Screen::Width() / 2.0f, 80));
  RunSeconds(0.5);
  EXPECT_EQ(boxes(), 0u);
  player.Tap("Fail again");
  RunSeconds(0.5);
  EXPECT_EQ(boxes(), 1u);
  Scenes::Unload(*Scenes::Find("assert_box"));
  RunFrames(1);
}

// The tiers' scene samples the game with its own tracker. At a few frames a second the tier falls
// to the slowest and the lamp's pulse rests; at the middle pace it pulses again. Its buttons set
// the engine's pace, and leaving the scene gives the engine back the pace it had.
TEST_F(ObjectLoggerTest, TheTiersSceneRestsItsLampWhileTheGameRunsSlowly) {
  StartClient();
  const int pace = Engine::Current().TargetFrameRate();
  Scenes::Load("performance_tiers");
  RunFrames(2);
  ASSERT_TRUE(Scenes::FindComponent<Core::PerformanceTiersScene>());
  const Ref<SceneObject> lamp = SceneObject::Find("MainCanvas/Lamp");
  const Ref<SceneObject> status = SceneObject::Find("MainCanvas/Status");
  ASSERT_TRUE(lamp && status);
  const auto run = [](double seconds, double framesPerSecond) {
    for (int i = RoundToInt(seconds * framesPerSecond); i > 0; --i) {
      Engine::Current().RunFrame(1 / framesPerSecond);
    }
  };
  const auto text = [&] { return status->GetComponent<TextGraphic>()->GetText(); };

  run(4, 10);
  EXPECT_FALSE(lamp->GetComponent<Animator>()->IsEnabled());
  EXPECT_EQ(text(), "Tier: slowest, 10 frames a second over the last samples. The lamp rests.");
  run(4, 45);
  EXPECT_TRUE(lamp->GetComponent<Animator>()->IsEnabled());
  EXPECT_EQ(text(), "Tier: medium, 45 frames a second over the last samples. The lamp pulses.");

  Player player;
  player.Tap("Slow down");
  EXPECT_EQ(Engine::Current().TargetFrameRate(), 10);
  player.Tap("Middle pace");
  EXPECT_EQ(Engine::Current().TargetFrameRate(), 45);
  Scenes::Unload(*Scenes::Find("performance_tiers"));
  RunFrames(1);
  EXPECT_EQ(Engine::Current().TargetFrameRate(), pace);
}

class LibraryBuildTest : public ObjectLoggerTest {
 protected:
  std::filesystem::path Source(const std::string& name, const std::string& text) {
    const std::filesystem::path path = DataDirectory::Path() / name;
    std::ofstream(path) << text;
    return path;
  }
};

// A library is built from a source with the defines given, each as it stands: a value with a
// shell's characters reaches the code as written, and nothing else runs.
TEST_F(LibraryBuildTest, ASourceBuildsIntoALibraryWithItsDefinesAsTheyStand) {
  StartClient();
  const std::filesystem::path out = DataDirectory::Path() / "libraries";
  std::filesystem::create_directories(out);
  const auto source = Source("answer.cpp",
                             "extern \"C\" int Answer() { return ANSWER; }\n"
                             "extern \"C\" const char* Greeting() { return GREETING; }\n");
  const std::string greeting = "hi; touch spoiled $(touch spoiled) `touch spoiled` > spoiled";
  Core::LibraryUtils::BuildLibrary(
      "Answers", {source}, out,
      std::vector<std::string>{"ANSWER=42", "GREETING=\"" + greeting + "\""});
  EXPECT_EQ(CountLogged("Built library Answers"), 1);

  void* library = dlopen((out / "Answers.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto answer = reinterpret_cast<int (*)()>(dlsym(library, "Answer"));
  const auto greet = reinterpret_cast<const char* (*)()>(dlsym(library, "Greeting"));
  ASSERT_TRUE(answer && greet);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(std::string(greet()), greeting);
  dlclose(library);
  EXPECT_FALSE(std::filesystem::exists("spoiled"));
  EXPECT_FALSE(std::filesystem::exists(out / "spoiled"));
}

// The compiler's complaint is logged when it fails; a define that would be more than a define, or
// a name that would leave the folder, builds nothing and says so.
TEST_F(LibraryBuildTest, ACompilersErrorIsLoggedAndNoArgumentBecomesAnOption) {
  StartClient();
  const std::filesystem::path out = DataDirectory::Path();
  const auto broken = Source("broken.cpp", "int Broken() { return undeclared_name; }\n");
  ExpectLoggedError("Building library Broken failed");
  ExpectLoggedError("undeclared_name");
  Core::LibraryUtils::BuildLibrary("Broken", {broken}, out);
  EXPECT_FALSE(std::filesystem::exists(out / "Broken.so"));

  const auto fine = Source("fine.cpp", "int Fine() { return 1; }\n");
  ExpectLoggedError("\"X -o elsewhere.so\" is no define.");
  ExpectLoggedError("\"X=1\n#include <nothing>\" is no define.");
  ExpectLoggedError("\"../Fine\" can't name a library.");
  Core::LibraryUtils::BuildLibrary("Fine", {fine}, out,
                                   std::vector<std::string>{"X -o elsewhere.so"});
  Core::LibraryUtils::BuildLibrary("Fine", {fine}, out,
                                   std::vector<std::string>{"X=1\n#include <nothing>"});
  Core::LibraryUtils::BuildLibrary("../Fine", {fine}, out);
  EXPECT_FALSE(std::filesystem::exists(out / "Fine.so"));
  EXPECT_EQ(CountLogged("Building library Fine"), 0) << "none of them reached the compiler";
}

}  // namespace
}  // namespace Tarnix::Testing
