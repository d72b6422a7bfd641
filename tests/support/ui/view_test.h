#pragma once

#include <functional>
#include <string>

#include "engine/ui/image.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/player.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Testing {

/// Loads a scene that extends "stage", and starts the presentation queue and the frame events.
void LoadStage(const std::string& scene = "stage");

/// The test engine's options, but drawing, for screenshots, at the size that
/// GLIMMERHALL_SCREENSHOTS asks for, if it asks for one.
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

  /// Fails for each user that a view or row kept for reuse still holds, as a journey does.
  void TearDown() override;

  /// `StartClient`, then `LoadStage`.
  void StartViews(const std::string& scene = "stage");

  static Ref<UI::ViewManager> MainViews() { return UI::ViewManagerRegistry::MainViewManager(); }
  /// Creates a view on the main canvas and shows it to the end of its animation.
  static Ref<SceneObject> ShowView(const std::string& templateName);

  /// From here on a built-in picture comes a frame late the first time it is asked for, through
  /// the asset manager, as a downloaded one would, and at once after that.
  void LoadPicturesLate();

  /// For a view kept from one use to the next: `show` sets it up for the use whose picture is
  /// named. `kept` is shown and seen once, then `late` is asked for and `kept` again at once, and
  /// `late`, on its way meanwhile, must never land on `picture`, which shows neither picture
  /// while it is on its way. Then `late` is asked for again and `view` goes while it is on its
  /// way.
  void ExpectALatePictureNeverLands(const std::function<void(const std::string&)>& show,
                                    const RawImage& picture, const std::string& kept,
                                    const std::string& late, SceneObject& view);

  Player player;
};

}  // namespace Tarnix::Testing
