#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/scene/scene.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Testing {

void LoadStage(const std::string& scene) {
  const Ref<AsyncOperation> load = Scenes::Load(scene, LoadMode::Additive);
  ASSERT_TRUE(RunUntil([&] { return load->IsDone(); }));
  if (!Scenes::FindComponent<Core::EngineLifecycleHelper>()) Spawn<Core::EngineLifecycleHelper>();
  UI::ViewPresentationManager::Instance()->Initialize();
  RunFrames();
}

EngineOptions DrawingEngineOptions() {
  EngineOptions options = TestEngineOptions();
  options.display = DisplayMode::Offscreen;
  return options;
}

void ViewTest::StartViews(const std::string& scene) {
  StartClient();
  LoadStage(scene);
}

Ref<SceneObject> ViewTest::ShowView(const std::string& templateName) {
  const auto view = std::make_shared<Ref<UI::ViewShowHideHelper>>();
  UI::ViewManagerExtensions::Create<UI::ViewShowHideHelper>(
      MainViews(), templateName, Closure([view](UI::ViewShowHideHelper& created) {
        *view = &created;
        created.DoShowView();
      }));
  EXPECT_TRUE(
      RunUntil([&] { return *view && (*view)->CurrentState() == UI::ViewState::ViewStateIdle; }));
  return &(*view)->Owner();
}

}  // namespace Tarnix::Testing
