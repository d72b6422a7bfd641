#pragma once

#include <string>

#include "tests/support/client/client_test.h"
#include "tests/support/engine/player.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Testing {

/// Loads a scene that extends "stage", and starts the presentation queue and the frame events.
void LoadStage(const std::string& scene = "stage");

/// The test engine's options, but drawing, for screenshots.
EngineOptions DrawingEngineOptions();

/// A logged-in client with its strings and constants, and a stage for views, without the game.
///
///     TEST_F(HelpTest, BackClosesIt) {
///       StartViews();
///       HelpViewController::Present(New<HelpViewController>(), ViewPresentation::Immediate);
///       player.WaitFor("help_dialog");
///       player.PressBack();
///       player.WaitUntilGone("help_dialog");
///     }
///
/// For screenshots, construct it with `DrawingEngineOptions()`.
class ViewTest : public ClientTest {
 protected:
  using ClientTest::ClientTest;

  /// `StartClient`, then `LoadStage`.
  void StartViews(const std::string& scene = "stage");

  static Ref<UI::ViewManager> MainViews() { return UI::ViewManagerRegistry::MainViewManager(); }
  /// Creates a view on the main canvas and shows it to the end of its animation.
  static Ref<SceneObject> ShowView(const std::string& templateName);

  Player player;
};

}  // namespace Tarnix::Testing
