/*
 * Brings up the stage, the presentation queue and, on request, slow pictures for view tests, then
 * drives views on it by running frames until a condition holds. Starting the client comes before
 * loading the stage, and showing a view or checking a late picture relies on both having run.
 */
#include "assets/manager/asset_manager.h"
#include "client/config/app_config.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/kept_users.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Testing {

void LoadStage(const std::string& scene) {
  const Ref<AsyncOperation> load = Scenes::Load(scene, LoadMode::Additive);
  ASSERT_TRUE(RunUntil([&] { return load->IsDone(); }));
  // A scene may bring its own helper, so one is spawned only if none is found.
  if (!Scenes::FindComponent<Core::EngineLifecycleHelper>()) Spawn<Core::EngineLifecycleHelper>();
  UI::ViewPresentationManager::Instance()->Initialize();
  RunFrames();
}

EngineOptions DrawingEngineOptions() {
  return DrawnAtTheAskedSize();
}

void ViewTest::TearDown() {
  // The search destroys objects and runs frames, so it has to come before the base class tears
  // down.
  if (engine) ExpectNoKeptUsers();
  ClientTest::TearDown();
}

void ViewTest::StartViews(const std::string& scene) {
  StartClient();
  LoadStage(scene);
}

Ref<SceneObject> ViewTest::ShowView(const std::string& templateName) {
  // The closure shares this slot, so it stays valid whichever of the two ends first, and it is
  // empty until the view is created.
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

void ViewTest::LoadPicturesLate() {
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  // A failed assertion leaves only this function: `useAsyncLoading` then stays unset and the
  // calling test goes on.
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;
}

void ViewTest::ExpectALatePictureNeverLands(const std::function<void(const std::string&)>& show,
                                            const RawImage& picture, const std::string& kept,
                                            const std::string& late, SceneObject& view) {
  show(kept);
  player.Wait(0.5);
  // Holding the texture keeps it alive for the comparison below.
  const Ref<Texture> seen = picture.GetTexture();
  ASSERT_TRUE(seen) << kept << " never came";
  show(late);
  // Nor does the view show the last picture while the next is on its way.
  ASSERT_FALSE(picture.IsEnabled() && picture.GetTexture()) << late << " is still on its way";
  // Nothing waits between the two requests, so `late` has the half second below in which to land
  // wrongly.
  show(kept);
  player.Wait(0.5);
  EXPECT_EQ(picture.GetTexture(), seen) << late << " landed over " << kept;
  // A disabled picture could still carry the right texture, so equality alone would not show that
  // it is visible.
  EXPECT_TRUE(picture.IsEnabled()) << kept << " came and is hidden";
  // Nor does one whose view has gone.
  show(late);
  DestroyImmediate(view);
  player.Wait(0.5);
}

}  // namespace Tarnix::Testing
