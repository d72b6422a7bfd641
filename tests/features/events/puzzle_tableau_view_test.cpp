#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "engine/content/resources.h"
#include "engine/ui/image.h"
#include "features/events/puzzle/mystery_puzzle_dialogs.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using namespace Tarnix::Testing;

class PuzzleTableauViewTest : public ViewTest {
 protected:
  /// Makes the puzzle dialog `templateName`, whose picture stands at `path` under its root, and
  /// checks that a picture still on its way as `show` moves its view on to the next event never
  /// lands on it.
  template <class View>
  void ExpectALatePictureNeverLandsOn(const std::string& templateName,
                                      std::initializer_list<const char*> path,
                                      const std::function<void(View&, const std::string&)>& show) {
    StartViews();
    LoadPicturesLate();
    const Ref<SceneObject> dialog = Instantiate(*Resources::Load<SceneObject>(templateName));
    const Ref<View> view = dialog->GetComponent<View>();
    ASSERT_TRUE(view);
    Ref<SceneObject> part = dialog;
    for (const char* name : path) {
      part = part->FindChild(name);
      ASSERT_TRUE(part) << name;
    }
    const Ref<RawImage> picture = part->GetComponent<RawImage>();
    ASSERT_TRUE(picture);
    ExpectALatePictureNeverLands([&](const std::string& image) { show(*view, image); }, *picture,
                                 "puzzle_tableau_harbour", "puzzle_tableau_garden", *dialog);
  }
};

struct Tableau final : IMysteryPuzzleCompleteViewDataSource, IMysteryPuzzleCompleteViewDelegate {
  explicit Tableau(std::string image) : image(std::move(image)) {}
  std::string SolvedPuzzleText() const override { return "Solved"; }
  std::string TableauImage() const override { return image; }
  void HandleMainButtonPressed() override {}
  std::string image;
};

// The whole picture's view is kept from one event to the next: a picture still on its way when
// the view moves on never lands on it, even when the next event's comes sooner.
TEST_F(PuzzleTableauViewTest, APictureThatArrivesAfterTheViewMovedOnIsNotShown) {
  ExpectALatePictureNeverLandsOn<MysteryPuzzleCompleteView>(
      MysteryPuzzleCompleteViewController::kPrefabName, {"Panel", "Body", "Tableau", "Picture"},
      [](MysteryPuzzleCompleteView& view, const std::string& image) {
        const auto event = New<Tableau>(image);
        view.Configure({event, event});
        view.ShowTableau();
      });
}

struct Puzzle final : IMysteryPuzzleTaskViewDataSource, IMysteryPuzzleTaskViewDelegate {
  explicit Puzzle(std::string image) : image(std::move(image)) {}
  int64_t TimeLeft() const override { return 600; }
  std::string ClueLabel() const override { return "Clue"; }
  std::string CompletePuzzleImage() const override { return image; }
  int CurrentTaskIndex() const override { return 0; }
  bool ShouldShowPuzzle() const override { return false; }
  void HandleMainButtonPressed() override {}
  void HandleTabButtonPressed(int) override {}
  void HandleTaskCompletedIfNecessary() override {}
  void RefreshPuzzle(MysteryPuzzleCollectionController&, Delegate<void()>) override {}
  void RefreshTabs(const std::vector<Ref<MysteryPuzzleTab>>&) override {}
  void PresentRewardItemViewLists(const std::vector<Ref<Game::RewardItemViewList>>&) override {}
  std::string image;
};

// So is the puzzle screen's, which shows a finished picture whole.
TEST_F(PuzzleTableauViewTest, AFinishedPictureThatArrivesAfterTheScreenMovedOnIsNotShown) {
  ExpectALatePictureNeverLandsOn<MysteryPuzzleTaskView>(
      MysteryPuzzleTaskViewController::kPrefabName, {"Panel", "Body", "Picture", "Complete"},
      [](MysteryPuzzleTaskView& view, const std::string& image) {
        const auto event = New<Puzzle>(image);
        view.Configure({event, event});
      });
}

// A finished picture's load that stops as the screen is kept for its next user is asked for
// afresh by that user, even when it is the same picture.
TEST_F(PuzzleTableauViewTest, AFinishedPictureStoppedAsTheScreenIsKeptComesForItsNextUser) {
  StartViews();
  LoadPicturesLate();
  const Ref<SceneObject> dialog =
      Instantiate(*Resources::Load<SceneObject>(MysteryPuzzleTaskViewController::kPrefabName));
  const Ref<MysteryPuzzleTaskView> view = dialog->GetComponent<MysteryPuzzleTaskView>();
  const Ref<RawImage> picture = dialog->FindChild("Panel")
                                    ->FindChild("Body")
                                    ->FindChild("Picture")
                                    ->FindChild("Complete")
                                    ->GetComponent<RawImage>();
  const auto event = New<Puzzle>("puzzle_tableau_harbour");
  view->Configure({event, event});
  Core::IObjectPoolExtensions::ForgetUser(*dialog);
  view->Configure({event, event});
  player.Wait(0.5);
  EXPECT_TRUE(picture->IsEnabled() && picture->GetTexture());
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents
