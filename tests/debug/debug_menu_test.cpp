#include "debug/debug_menu.h"

#include <filesystem>
#include <fstream>
#include <limits>

#include "assets/loaders/resources_loader.h"
#include "base/format.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "client/init/boot_events.h"
#include "client/scenes/scene_loader.h"
#include "core/debug/qz_debug.h"
#include "core/types/type_table.h"
#include "debug/ads_views.h"
#include "debug/debug_settings.h"
#include "debug/device_views.h"
#include "debug/performance_overlay.h"
#include "debug/rendering_views.h"
#include "debug/service_views.h"
#include "debug/visual_logger.h"
#include "engine/authoring/type_info.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/shader_globals.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text_graphic.h"
#include "features/social/apple_sign_in_manager.h"
#include "platform/ads/house_ad_network.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "server/call.h"
#include "server/game_server.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
class DebugMenuTest : public ClientTest {
 protected:
  ~DebugMenuTest() override { DebugTools::SetPlayerBuildForTests(false); }
};

bool MenuShows() {
  const Ref<InGameDebugMenu> menu = InGameDebugMenuListener::Instance()->GetInGameDebugMenu();
  return menu && menu->Owner().IsActiveSelf();
}

// The developers' keys are marked as a class that a debugging tool may open, with the three
// operations that it may call.
TEST(DebugSettingsMarkers, TheKeysAndThreeOfTheirOperationsAreOpenable) {
  const RegisteredType* type = TypeTable::Find(typeid(DebugSettings));
  ASSERT_TRUE(type);
  EXPECT_TRUE(TypeExtensions::GetAttribute<OpenableClassAttribute>(typeid(DebugSettings)));
  std::vector<std::string_view> methods;
  for (const std::any& attribute : type->attributes) {
    if (const auto* method = std::any_cast<OpenableMethodAttribute>(&attribute))
      methods.push_back(method->method);
  }
  EXPECT_THAT(methods, testing::ElementsAre("SubmitChangeEvents", "SimulateConnectionError",
                                            "ToggleDebugSafeArea"));
}

TEST_F(DebugMenuTest, ThreeTouchesToggleOnceAsTheThirdLandsAndAgainAfterTheyLift) {
  StartClient();
  InGameDebugMenuListener::Instance()->Initialize();
  SceneObject::Create("LoginCanvas")->AddComponent<Canvas>();
  RunFrames(1);
  ASSERT_FALSE(MenuShows());

  Input::PostPointerDown({100, 100}, 1);
  Input::PostPointerDown({200, 100}, 2);
  RunFrames(2);
  EXPECT_FALSE(MenuShows());
  Input::PostPointerDown({300, 100}, 3);
  RunFrames(3);  // held: nothing more
  EXPECT_TRUE(MenuShows());
  EXPECT_TRUE(InGameDebugMenuListener::Instance()->IsActivated());
  EXPECT_EQ(InGameDebugMenuListener::Instance()->GetInGameDebugMenu()->ActiveItem()->Name(),
            "Console Log");

  for (int finger = 1; finger <= 3; ++finger) Input::PostPointerUp({100.f * finger, 100}, finger);
  RunFrames(2);
  EXPECT_TRUE(MenuShows());
  for (int finger = 1; finger <= 3; ++finger) Input::PostPointerDown({100.f * finger, 100}, finger);
  RunFrames(2);
  EXPECT_FALSE(MenuShows());
  EXPECT_FALSE(InGameDebugMenuListener::Instance()->IsActivated());
}

// A gesture with nowhere to put the menu waits: it shows in the first frame that has a canvas, with
// no new gesture. Four fingers lifting to three toggle, and G with a third finger in one frame
// toggles once.
TEST_F(DebugMenuTest, AToggleWithNoCanvasWaitsForOneAndFingersOrGToggleOnceAFrame) {
  StartClient();
  InGameDebugMenuListener::Instance()->Initialize();
  for (const Ref<Canvas>& canvas : Scenes::FindComponents<Canvas>()) Destroy(canvas->Owner());
  RunFrames(1);
  ASSERT_TRUE(Scenes::FindComponents<Canvas>().empty());
  ExpectLoggedError("Could not find any canvas in the scene, will not create InGameDebugMenu");
  InGameDebugMenuListener::Instance()->ToggleDebugMenu();
  RunFrames(2);
  EXPECT_FALSE(InGameDebugMenuListener::Instance()->IsActivated());
  SceneObject::Create("Other")->AddComponent<Canvas>();
  const Ref<SceneObject> login = SceneObject::Create("LoginCanvas");
  login->AddComponent<Canvas>();
  RunFrames(1);
  EXPECT_TRUE(MenuShows());
  EXPECT_TRUE(InGameDebugMenuListener::Instance()->GetInGameDebugMenu()->Owner().IsWithin(*login));

  for (int finger = 1; finger <= 4; ++finger) Input::PostPointerDown({50.f * finger, 100}, finger);
  RunFrames(1);
  EXPECT_TRUE(MenuShows());  // two to four passes three in no frame
  Input::PostPointerUp({200, 100}, 4);
  RunFrames(2);  // a lifted finger counts in the frame it lifts
  EXPECT_FALSE(MenuShows());
  for (int finger = 1; finger <= 3; ++finger) Input::PostPointerUp({50.f * finger, 100}, finger);
  RunFrames(1);

  Input::PostPointerDown({50, 100}, 1);
  Input::PostPointerDown({100, 100}, 2);
  RunFrames(1);
  Input::PostPointerDown({150, 100}, 3);
  Input::PostKeyDown(KeyCode::G);
  RunFrames(1);
  Input::PostKeyUp(KeyCode::G);
  RunFrames(1);
  EXPECT_TRUE(MenuShows());
}

// E held runs the game at 30 times its speed and Q at a tenth; whichever went down last wins, and
// letting go of either gives the normal speed back even while the other is held. With scrubbing on,
// two fingers dragged up by a sixth of the screen reach halfway to 30.
TEST_F(DebugMenuTest, TheSpeedKeysAndTheTwoFingerDragSetTheGamesSpeed) {
  StartClient();
  InGameDebugMenuListener::Instance()->Initialize();
  const Ref<DebugSettings> settings = DebugSettings::Instance();
  RunFrames(1);
  Input::PostKeyDown(KeyCode::E);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Time::Scale(), 30);
  Input::PostKeyDown(KeyCode::Q);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Time::Scale(), 0.1f);
  Input::PostKeyUp(KeyCode::Q);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Time::Scale(), 1);
  Input::PostKeyUp(KeyCode::E);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Time::Scale(), 1);

  // Two fingers do nothing until scrubbing is on.
  const float height = static_cast<float>(Screen::Height());
  Input::PostPointerDown({100, height / 4}, 1);
  Input::PostPointerDown({200, height / 4}, 2);
  RunFrames(1);
  Input::PostPointerMove({100, height / 4 + height / 6}, 1);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Time::Scale(), 1);
  Input::PostPointerUp({100, height / 4}, 1);
  Input::PostPointerUp({200, height / 4}, 2);
  RunFrames(1);

  settings->SetTimeScaleScrubberEnabled(true);
  Input::PostPointerDown({100, height / 4}, 1);
  Input::PostPointerDown({200, height / 4}, 2);
  RunFrames(1);
  Input::PostPointerMove({100, height / 4 + height / 6}, 1);
  RunFrames(1);
  EXPECT_NEAR(Time::Scale(), 15.5f, 0.01f);
  Input::PostPointerMove({100, height / 4 - height / 2}, 1);
  RunFrames(1);
  EXPECT_NEAR(Time::Scale(), 0.1f, 0.001f);
  Input::PostPointerUp({100, 0}, 1);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Time::Scale(), 1);
  Input::PostPointerUp({200, height / 4}, 2);
  RunFrames(1);
}

// The build text starts on and a second press brings it back, but not a second finger in the same
// frame; while off its labels are empty.
TEST_F(DebugMenuTest, TheBuildTextTogglesAndAddingNoExperienceDoesNothing) {
  StartClient();
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const Ref<DebugActions> actions = panel->AddComponent<DebugActions>();
  EXPECT_TRUE(DebugActions::DisplayBuildInfo());
  actions->ToggleDebugText();
  actions->ToggleDebugText();
  EXPECT_FALSE(DebugActions::DisplayBuildInfo());
  RunFrames();
  actions->ToggleDebugText();
  EXPECT_TRUE(DebugActions::DisplayBuildInfo());

  const int64_t experience = UserInfo::Instance()->Experience();
  actions->xpToAdd = 0;
  actions->AddExperience();
  EXPECT_EQ(UserInfo::Instance()->Experience(), experience);
  // The experience is the server's: added to at the top of its range, it stays there.
  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  Flush();
  ASSERT_TRUE(UserInfo::Instance()->IsTestingUser());
  UserInfo::Instance()->SetExperience(std::numeric_limits<int64_t>::max());
  actions->xpToAdd = 5;
  actions->AddExperience();
  EXPECT_EQ(UserInfo::Instance()->Experience(), std::numeric_limits<int64_t>::max());
  // Two fingers on the button in one frame add it once; the next frame's press adds again.
  RunFrames();
  UserInfo::Instance()->SetExperience(100);
  actions->AddExperience();
  actions->AddExperience();
  EXPECT_EQ(UserInfo::Instance()->Experience(), 105);
  RunFrames();
  actions->AddExperience();
  EXPECT_EQ(UserInfo::Instance()->Experience(), 110);

  // Clearing the user's data keeps the chosen debug language; deleting the settings doesn't.
  Settings::SetString(DebugActions::kDebugLanguageKey, "fr");
  Settings::SetString("anything", "else");
  actions->ClearUserData(false);
  EXPECT_EQ(Settings::GetString(DebugActions::kDebugLanguageKey), "fr");
  EXPECT_FALSE(Settings::HasKey("anything"));
  actions->ResetPlayerPrefs();
  EXPECT_FALSE(Settings::HasKey(DebugActions::kDebugLanguageKey));

  // A user id label shows the player's id from its first frame on.
  const Ref<SceneObject> idLabel = SceneObject::Create("UserIdLabel");
  const Ref<PlainText> idText = idLabel->AddComponent<PlainText>();
  idLabel->AddComponent<DebugUserInfoLabel>();
  RunFrames(1);
  ASSERT_TRUE(UserInfo::Instance()->HasData());
  EXPECT_EQ(idText->GetText(), std::to_string(UserInfo::Instance()->Id()));
}

// A panel's language toggles: the stored debug language switches its own on at the panel's first
// frame, and switching one on stores its label; one switched off stores nothing.
TEST_F(DebugMenuTest, TheDebugLanguageIsTheLabelOfTheToggleSwitchedOn) {
  StartClient();
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const Ref<SceneObject> languages = SceneObject::Create("Languages", panel.Get());
  const Ref<ToggleGroup> group = languages->AddComponent<ToggleGroup>();
  std::vector<Ref<Toggle>> toggles;
  for (const char* code : {"en", "fr", "de"}) {
    const Ref<SceneObject> row = SceneObject::Create(code, languages.Get());
    const Ref<Toggle> toggle = row->AddComponent<Toggle>();
    toggle->SetGroup(group);
    SceneObject::Create("Label", row.Get())->AddComponent<PlainText>()->SetText(code);
    toggles.push_back(toggle);
  }
  toggles[0]->SetIsOn(true);
  Settings::SetString(DebugActions::kDebugLanguageKey, "fr");
  const Ref<DebugActions> actions = panel->AddComponent<DebugActions>();
  *static_cast<Ref<ToggleGroup>*>(
      TypeInfo::Find(typeid(DebugActions))->FindField("languageToggles")->Address(*actions)) =
      group;
  RunFrames(1);
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_FALSE(toggles[2]->IsOn());

  toggles[2]->SetIsOn(true);
  actions->SetEditorLanguage(toggles[2]);
  EXPECT_EQ(Settings::GetString(DebugActions::kDebugLanguageKey), "de");
  actions->SetEditorLanguage(toggles[1]);
  EXPECT_EQ(Settings::GetString(DebugActions::kDebugLanguageKey), "de");
}

// Resetting the user shows the loading scene, which takes the panel with it; the game still clears
// its cache and quits once the server has answered. Two fingers on the button in one frame reset
// the user once.
TEST_F(DebugMenuTest, ResettingTheUserQuitsAfterTheAnswerThoughThePanelWentWithTheScene) {
  StartClient();
  SceneLoader::Instance()->loadingScene = "ConnectionErrorScene";
  int resets = 0;
  const Subscription heard =
      DebugActions::OnUserReset().Subscribe(Closure([&resets] { ++resets; }));
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const Ref<DebugActions> actions = panel->AddComponent<DebugActions>();
  actions->ResetUser();
  actions->ResetUser();
  EXPECT_TRUE(RunUntil([] { return Engine::Current().IsQuitRequested(); }));
  EXPECT_FALSE(panel);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(server.CountCalls<ResetUserMessage>(), 1);
}

// Two fingers on the art sheet's button in one frame bring up one sheet, which one Close hides;
// asked for again, that sheet comes back rather than another beside it.
TEST_F(DebugMenuTest, TwoFingersOnTheArtSheetsButtonLoadOneSheet) {
  StartClient();
  const Ref<DebugActions> actions = SceneObject::Create("Panel")->AddComponent<DebugActions>();
  const auto sheets = [] {
    std::vector<Ref<SceneObject>> found;
    for (const Ref<SceneObject>& root : Scenes::AllRoots())
      if (root->Name() == "ArtSheet") found.push_back(root);
    return found;
  };
  actions->LoadArtScene();
  actions->LoadArtScene();
  RunFrames(3);
  ASSERT_EQ(sheets().size(), 1u);
  sheets().front()->SetActive(false);  // its Close
  actions->LoadArtScene();
  RunFrames(3);
  ASSERT_EQ(sheets().size(), 1u) << "a hidden sheet stays loaded beside the new one";
  EXPECT_TRUE(sheets().front()->IsActiveSelf());
}

// Placements read as words, a run of capitals kept together.
TEST_F(DebugMenuTest, TheSignInSwitchIsSetOffAgainAtEverySignInEventWhileItShows) {
  StartClient();
  const Ref<DebugAppleSignInView> view =
      ResourcesUtils::Load<DebugAppleSignInView>("DebugAppleSignInView");
  ASSERT_TRUE(view);
  const Ref<Toggle> toggle = view->Owner().FindChild("Body/SignOut/Switch")->GetComponent<Toggle>();
  ASSERT_TRUE(toggle);
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(toggle->IsInteractable());

  const std::vector<std::pair<const char*, std::function<void()>>> events{
      {"sign-in", [] { Social::AppleSignInManager::OnSignInSuccess().Invoke(); }},
      {"failure", [] { Social::AppleSignInManager::OnSignInFailure().Invoke("no", true); }},
      {"sign-out", [] { Social::AppleSignInManager::OnSignOutSuccess().Invoke(); }},
  };
  for (const auto& [name, raise] : events) {
    SCOPED_TRACE(name);
    toggle->SetIsOn(true);
    raise();
    EXPECT_FALSE(toggle->IsOn());
  }

  view->Owner().SetActive(false);
  toggle->SetIsOn(true);
  Social::AppleSignInManager::OnSignInSuccess().Invoke();
  EXPECT_TRUE(toggle->IsOn()) << "a hidden view hears nothing";
}

TEST(DebugAdsViewTest, PlacementNamesReadAsWords) {
  using Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement;
  EXPECT_EQ(DebugAdsView::PlacementDisplayName(
                RewardedVideoAdsPlacement::RewardedVideoAdsPlacementTimerSpeedup),
            "Timer Speedup");
  EXPECT_EQ(
      DebugAdsView::PlacementDisplayName(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD),
      "HUD");
  EXPECT_EQ(DebugAdsView::PlacementDisplayName(
                RewardedVideoAdsPlacement::RewardedVideoAdsPlacementGameLobbyHUD),
            "Game LobbyHUD");
}

// The test suite button has the ad network check how it was set up, a line for each thing
// checked: a network not yet started misses all four, one started with a key and both kinds of ad
// has them all.
TEST_F(DebugMenuTest, TheTestSuiteButtonHasTheAdNetworkCheckHowItWasSetUp) {
  StartClient();
  const Ref<DebugAdsView> view = ResourcesUtils::Load<DebugAdsView>("DebugAdsView");
  ASSERT_TRUE(view);
  const auto network = New<HouseAdNetwork>();
  AdNetworkLocator::Set(network);
  constexpr std::array kChecked{"started", "app key", "rewarded video unit", "interstitial unit"};
  const auto count = [](const char* checked, const char* result) {
    return CountLogged(std::string("House ads integration: ") + checked + ": " + result);
  };

  view->TriggerAdsTestSuite();
  for (const char* checked : kChecked) EXPECT_EQ(count(checked, "MISSING"), 1) << checked;

  network->Init("key", {AdUnit::RewardedVideo, AdUnit::Interstitial});
  view->TriggerAdsTestSuite();
  for (const char* checked : kChecked) EXPECT_EQ(count(checked, "OK"), 1) << checked;
  AdNetworkLocator::Set(nullptr);
}

// A second press of the same mode draws normally again, another mode of the same camera replaces
// it, and switching a mode off forgets the other camera's flags but leaves its shader. Two fingers
// on one button in a frame press it once.
TEST_F(DebugMenuTest, TheShaderButtonsSwitchEachCamerasReplacement) {
  StartClient();
  const Ref<Camera> world = SceneObject::Create("WorldMapCamera")->AddComponent<Camera>();
  const Ref<Camera> ui = SceneObject::Create("UI Camera")->AddComponent<Camera>();
  const Ref<DebugShadersView> view =
      SceneObject::Create("Shaders")->AddComponent<DebugShadersView>();
  const Shader* overdraw = Shader::Find(DebugShadersView::_overdrawShaderPath);
  const Shader* texel = Shader::Find(DebugShadersView::_texelShaderPath);
  ASSERT_TRUE(overdraw && texel);
  // Each press in a frame of its own, as a player's are.
  const auto press = [](const Ref<DebugShadersView>& shaders, void (DebugShadersView::*button)()) {
    ((*shaders).*button)();
    RunFrames();
  };

  press(view, &DebugShadersView::PressOverdrawWorld);
  EXPECT_EQ(world->ReplacementShader(), overdraw);
  press(view, &DebugShadersView::PressOverdrawWorld);
  EXPECT_EQ(world->ReplacementShader(), nullptr);
  press(view, &DebugShadersView::PressOverdrawWorld);
  press(view, &DebugShadersView::PressTexelWorld);
  EXPECT_EQ(world->ReplacementShader(), texel);

  press(view, &DebugShadersView::PressOverdrawUI);
  EXPECT_EQ(ui->ReplacementShader(), overdraw);
  press(view, &DebugShadersView::PressTexelWorld);  // off, and the UI's flag with it
  EXPECT_EQ(world->ReplacementShader(), nullptr);
  EXPECT_EQ(ui->ReplacementShader(), overdraw);
  press(view, &DebugShadersView::PressOverdrawUI);  // on again, not off
  EXPECT_EQ(ui->ReplacementShader(), overdraw);

  // Two fingers on the world's overdraw button, and one on the UI's texel density, in one frame.
  view->PressOverdrawWorld();
  view->PressOverdrawWorld();
  view->PressTexelUI();
  EXPECT_EQ(world->ReplacementShader(), overdraw);
  EXPECT_EQ(ui->ReplacementShader(), texel);
  RunFrames();
  view->PressOverdrawWorld();
  EXPECT_EQ(world->ReplacementShader(), nullptr);
}

class MipColorsTest : public EngineTest {
 protected:
  MipColorsTest() : EngineTest({.display = DisplayMode::Offscreen, .size = {64, 64}}) {}
};

// Drawn smaller, the texture of mip colours shows the colours its levels were filled with, not
// ones worked out from the level above (the first level's blue all the way down), and blends the
// two levels nearest the size it is drawn at: the orange of the fourth shows through the clear
// third, where the nearer level alone would leave the background.
TEST_F(MipColorsTest, TheTextureIsMadeOnceForEveryShaderAndBlendsItsLevelsAsFilled) {
  const Ref<Texture> texture = DebugShadersView::CreateMipColorsTexture();
  EXPECT_EQ(DebugShadersView::CreateMipColorsTexture(), texture);
  EXPECT_EQ(ShaderGlobals::GetTexture(DebugShadersView::_globalTexelTextureName), texture);

  const Ref<Camera> camera = Spawn<Camera>();
  camera->SetOrthographicSize(32);
  camera->Owner().SetPosition({32, 32, -100});
  camera->SetBackgroundColor(kBlack);
  const auto box = [&](Vector2 centre, float side) {
    const Ref<SpriteRenderer> sprite = Spawn<SpriteRenderer>();
    sprite->SetSprite(New<Sprite>(texture));
    sprite->SetSize({side, side});
    sprite->Owner().SetPosition({centre, 0});
  };
  box({16, 16}, 32);
  box({48, 16}, 8);
  box({48, 48}, 4);
  const Bitmap screen = FrameRenderer::Instance().CaptureScreen();

  // Over black: the colour times its alpha, and a share of it where a clear level blends in.
  const auto hue = [&](int x, int y, Color colour) -> testing::AssertionResult {
    const Color seen = screen.At(x, y).ToColor();
    const float share = colour.b > 0 ? seen.b / colour.b : seen.r / colour.r;
    const Color expected{colour.r * share, colour.g * share, colour.b * share, 1};
    if (share > 0.1f && std::abs(seen.r - expected.r) < 0.02f &&
        std::abs(seen.g - expected.g) < 0.02f && std::abs(seen.b - expected.b) < 0.02f)
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "found " << seen.r << ", " << seen.g << ", " << seen.b;
  };
  EXPECT_TRUE(hue(16, 16, {0, 0, 0.8f, 1}));      // its own size: the first level, blue
  EXPECT_TRUE(hue(48, 16, {0, 0.2f, 0.4f, 1}));   // a quarter: the second, light blue
  EXPECT_TRUE(hue(48, 48, {0.2f, 0.14f, 0, 1}));  // an eighth: the fourth, orange
}

// A canvas rebuilt for every frame stays dimmed; one left alone comes back once a frame rebuilds
// nothing of it, also when it holds a graphic that nothing draws (one behind a group at alpha 0,
// say), whose geometry waits to be made for good; and switching off gives every canvas back its
// full alpha.
TEST_F(DebugMenuTest, TheRebuildVisualiserDimsOnlyTheCanvasesRebuiltForTheLastFrame) {
  StartClient();
  const auto makeCanvas = [](const char* name) {
    const Ref<SceneObject> root = SceneObject::Create(name);
    root->AddComponent<Canvas>();
    const Ref<TextGraphic> text =
        SceneObject::Create("Text", root.Get())->AddComponent<PlainText>();
    text->SetText(name);
    return text;
  };
  const Ref<TextGraphic> busy = makeCanvas("Busy");
  const Ref<TextGraphic> still = makeCanvas("Still");
  const Ref<TextGraphic> unseen =
      SceneObject::Create("Unseen", &still->Owner())->AddComponent<PlainText>();
  unseen->SetText("never drawn");
  const auto alphaOf = [](const Ref<TextGraphic>& text) {
    const auto group = text->GetCanvas()->GetComponent<CanvasGroup>();
    return group ? group->Alpha() : 1.0f;
  };
  // This engine draws nothing, so the frame's drawing is stood for: it makes the geometry of what
  // it draws, which is what rebuilds a graphic.
  const auto frame = [&] {
    RunFrames();
    busy->GetGeometry();
    still->GetGeometry();
  };

  DebugUIRebuildVisualizer::SetEnabled(true);
  for (int step = 0; step < 6; ++step) {
    busy->SetText(Format("Busy {0}", step));
    frame();
    if (step >= 2) EXPECT_EQ(alphaOf(busy), DebugUIRebuildVisualizer::_kCanvasDirtyAlpha) << step;
  }
  EXPECT_EQ(alphaOf(still), 1.0f) << "drawn once, then left alone";

  DebugUIRebuildVisualizer::SetEnabled(false);
  frame();
  EXPECT_EQ(alphaOf(busy), 1.0f);
  EXPECT_EQ(alphaOf(still), 1.0f);
}

TEST_F(DebugMenuTest, APlayersBuildGivesAnOrdinaryPlayerNoMenuAndATesterOnlyTheConsole) {
  DebugTools::SetPlayerBuildForTests(true);
  StartClient();
  InGameDebugMenuListener::Instance()->Initialize();
  SceneObject::Create("LoginCanvas")->AddComponent<Canvas>();
  InGameDebugMenuListener::Instance()->ToggleDebugMenu();
  Input::PostKeyDown(KeyCode::G);
  RunFrames(2);
  EXPECT_FALSE(InGameDebugMenuListener::Instance()->GetInGameDebugMenu());

  // The server marks the player as testing; shared initialisation hears of it.
  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  Flush();
  SharedInitEvents::OnSharedInitFinished()();
  Input::PostKeyUp(KeyCode::G);
  RunFrames(1);
  Input::PostKeyDown(KeyCode::G);
  RunFrames(2);
  EXPECT_TRUE(MenuShows());
  ASSERT_EQ(InGameDebugMenu::MenuItems().size(), 1u);
  EXPECT_EQ(InGameDebugMenu::MenuItems()[0]->Name(), "Console Log");
}

// The built-in record of a first start is nobody's: what waits for the user hears first from the
// login's answer, and hears nothing once its subscription has gone.
TEST_F(DebugMenuTest, TheUserIsKnownFromTheLoginsAnswerNotTheBuiltInRecord) {
  StartOffline();
  const Bytes bootstrap = Server::GameServer::MakeBootstrapData(engine->Options().contentDirectory);
  Context().UpdateGameContext(*ProtobufMessage::Deserialize<ResponseMessage>(bootstrap), true);
  ASSERT_TRUE(UserInfo::Instance()->WasBootstrapped());
  int heard = 0;
  bool answered = false;
  Subscription known = DebugTools::WhenTheUserIsKnown(Closure([&heard, &answered] {
    ++heard;
    answered = DebugTools::TheLoginHasAnswered();
  }));
  EXPECT_EQ(heard, 0);

  ASSERT_TRUE(LogIn());
  EXPECT_GT(heard, 0);
  EXPECT_TRUE(answered) << "the last call came with the login counted as answered";
  const int before = heard;
  known.Reset();
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(heard, before);

  // Once the record is the server's, a new subscriber hears at once.
  const Subscription late = DebugTools::WhenTheUserIsKnown(Closure([&heard] { ++heard; }));
  EXPECT_EQ(heard, before + 1);
}

// A row whose template comes without its toggle is left out and said so: the rows after it are
// still tried, and the first item's view still shows.
TEST_F(DebugMenuTest, RowsThatComeWithoutTheirToggleAreLeftOutAndTheFirstItemStillShows) {
  StartClient();
  InGameDebugMenuListener::Instance()->Initialize();
  SceneObject::Create("LoginCanvas")->AddComponent<Canvas>();
  StripBuiltInTemplate<InGameDebugMenuItemToggle>("InGameDebugMenuItemToggle");
  ExpectLoggedError("came without its toggle");
  InGameDebugMenuListener::Instance()->ToggleDebugMenu();
  RunFrames(2);
  ASSERT_TRUE(MenuShows());
  const Ref<InGameDebugMenu> menu = InGameDebugMenuListener::Instance()->GetInGameDebugMenu();
  ASSERT_TRUE(menu->ActiveItem());
  EXPECT_EQ(menu->ActiveItem()->Name(), "Console Log");
  EXPECT_EQ(CountLogged("came without its toggle"),
            static_cast<int>(InGameDebugMenu::MenuItems().size()));
  EXPECT_GT(InGameDebugMenu::MenuItems().size(), 1u);
}

// A menu whose template comes without the menu is said so once a gesture: three fingers held on
// make nothing more of it, where each frame made the menu again and failed again.
TEST_F(DebugMenuTest, AMenuTemplateWithoutItsMenuFailsOnceAGesture) {
  StartClient();
  InGameDebugMenuListener::Instance()->Initialize();
  SceneObject::Create("LoginCanvas")->AddComponent<Canvas>();
  StripBuiltInTemplate<InGameDebugMenu>("InGameDebugMenu");
  ExpectLoggedError("InGameDebugMenu");
  for (int finger = 1; finger <= 3; ++finger) Input::PostPointerDown({100.f * finger, 100}, finger);
  RunFrames(5);
  EXPECT_FALSE(InGameDebugMenuListener::Instance()->IsActivated());
  EXPECT_EQ(CountLogged("InGameDebugMenu"), 1);
}

// In a player's build only a testing player gets the figures, and asking again adds no second
// copy of them.
TEST_F(DebugMenuTest, APlayersBuildShowsThePerformanceFiguresOnceAndOnlyToATester) {
  DebugTools::SetPlayerBuildForTests(true);
  StartClient();
  PerformanceOverlayLoader::Initialize();
  EXPECT_FALSE(PerformanceOverlayLoader::Instance()->Overlay());

  server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
  Flush();
  PerformanceOverlayLoader::Initialize();
  PerformanceOverlayLoader::Initialize();
  const Ref<PerformanceOverlay> overlay = PerformanceOverlayLoader::Instance()->Overlay();
  ASSERT_TRUE(overlay);
  SceneObject& loader = PerformanceOverlayLoader::Instance()->Owner();
  EXPECT_EQ(overlay->Owner().Parent(), &loader);
  EXPECT_EQ(loader.Children().size(), 1u);
  RunFrames(40);
  EXPECT_NE(overlay->Text().find("FPS"), std::string::npos);
}

// A template saved without the figures leaves nothing on screen: its copy, a bare pill over
// everything, goes, and asking again makes no other.
TEST_F(DebugMenuTest, AnOverlayTemplateWithoutItsFiguresLeavesNothingStanding) {
  StartClient();
  StripBuiltInTemplate<PerformanceOverlay>(PerformanceOverlay::kTemplateName);
  const auto copies = [] {
    int found = 0;
    for (const Ref<SceneObject>& object : Scenes::AllObjects(Inactive::Include)) {
      const std::string& name = object->Name();
      if (name.starts_with(PerformanceOverlay::kTemplateName) && !object->IsDoomed()) ++found;
    }
    return found;
  };
  const int before = copies();
  PerformanceOverlayLoader::Initialize();
  PerformanceOverlayLoader::Initialize();
  EXPECT_FALSE(PerformanceOverlayLoader::Instance()->Overlay());
  RunFrames(1);
  EXPECT_EQ(copies(), before);
}

// The reference resolution is the server's, and before it comes there is none: either way its
// figures are whole numbers, however large.
TEST_F(DebugMenuTest, TheResolutionViewShowsAnyReferenceAsWholeNumbers) {
  auto& shared = *server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants;
  shared.referenceResolutionWidth = std::numeric_limits<int32_t>::max();
  shared.referenceResolutionHeight = std::numeric_limits<int32_t>::min();
  StartClient();
  EXPECT_NE(DebugMatchReferenceResolutionView::InfoText().find(
                "| Reference Resolution 2147483647x2147483647 |"),
            std::string::npos);
  UI::MatchReferenceResolutionManager::FinishInitialization();
  EXPECT_NE(DebugMatchReferenceResolutionView::InfoText().find(
                "| Reference Resolution 2147483647x-2147483648 |"),
            std::string::npos);
}

TEST_F(DebugMenuTest, TheConsoleKeepsTheLastHundredLinesInTheirColours) {
  StartClient();
  const Ref<VisualLogger> logger = VisualLogger::Instance();
  logger->HandleLog("first", "", Log::Level::Info);
  for (int line = 0; line < VisualLogger::kLineLimit; ++line) {
    logger->HandleLog("line", "", Log::Level::Info);
  }
  EXPECT_EQ(logger->MakeConsoleLogString().find("first"), std::string::npos);
  logger->HandleLog("careful", "at Deal()", Log::Level::Warning);
  logger->HandleLog("broken", "", Log::Level::Error);
  const std::string text = logger->MakeConsoleLogString();
  EXPECT_EQ(std::ranges::count(text, '\n'), VisualLogger::kLineLimit);
  EXPECT_NE(text.find("<color='yellow'>careful</color>\n<color='red'>broken</color>\n"),
            std::string::npos);
  EXPECT_EQ(text.find("at Deal()"), std::string::npos);

  logger->SetShowStackTrace(true);
  EXPECT_NE(logger->MakeConsoleLogString().find("<color='yellow'>careful</color>\n<size=15>at "
                                                "Deal()</size>\n"),
            std::string::npos);
  logger->ClearLogs();
  EXPECT_EQ(logger->MakeConsoleLogString(), "");
}

TEST_F(DebugMenuTest, TheConsoleShowsWhereEachLineWasWrittenFrom) {
  StartClient();
  VisualLogger::Initialize();
  SharedInitEvents::OnSharedInitFinished()();
  const Ref<VisualLogger> logger = VisualLogger::Instance();
  logger->ClearLogs();
  Log::Warning("where from");
  logger->SetShowStackTrace(true);
  const std::string text = logger->MakeConsoleLogString();
  const std::string line = "<color='yellow'>where from</color>\n<size=15>";
  ASSERT_EQ(text.find(line), 0u) << text;
  const std::string trace = text.substr(line.size(), text.find("</size>") - line.size());
  // The writer comes first, not the log that wrote its line or the console that heard it.
  EXPECT_NE(trace.find("test-debug"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Tarnix::Log::"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("VisualLogger"), std::string::npos) << trace;
}

}  // namespace
}  // namespace Tarnix::Testing

namespace Tarnix::Testing {
namespace {

TEST(DebugDeviceInfoViewTest, AFileThatCannotBeReadShowsNotAvailable) {
  const auto path = std::filesystem::temp_directory_path() / "glimmerhall_reading";
  std::ofstream(path) << "  41250\n";
  EXPECT_EQ(Core::DebugDeviceInfoView::ReadFile(path.string()), "41250");
  std::filesystem::remove(path);
  EXPECT_EQ(Core::DebugDeviceInfoView::ReadFile(path.string()), "N/A");
  // One that opens but refuses to be read, as a driver's reading may, is no reading either.
  EXPECT_EQ(Core::DebugDeviceInfoView::ReadFile(path.parent_path().string()), "N/A");
}

TEST(DebugCsToolsViewTest, TheUserIdStaysOneValueOfTheToolsAddress) {
  using Core::DebugCsToolsView;
  EXPECT_EQ(DebugCsToolsView::CsToolUrl("https", "qa.example", "1234"),
            "https://qa.example/cs/cs_tool.php?userId=1234");
  EXPECT_EQ(DebugCsToolsView::CsToolUrl("https", "qa.example", "7&admin=1#x/../y"),
            "https://qa.example/cs/cs_tool.php?userId=7%26admin%3D1%23x%2F..%2Fy");
}

}  // namespace
}  // namespace Tarnix::Testing
