#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/ui/image.h"
#include "features/events/puzzle/mystery_puzzle_dialogs.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using namespace Tarnix::Testing;

class PuzzleTableauViewTest : public ViewTest {};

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
  StartViews();
  LoadPicturesLate();

  const Ref<SceneObject> dialog =
      Instantiate(*Resources::Load<SceneObject>(MysteryPuzzleCompleteViewController::kPrefabName));
  const Ref<MysteryPuzzleCompleteView> view = dialog->GetComponent<MysteryPuzzleCompleteView>();
  ASSERT_TRUE(view);
  const Ref<RawImage> picture = dialog->FindChild("Panel")
                                    ->FindChild("Body")
                                    ->FindChild("Tableau")
                                    ->FindChild("Picture")
                                    ->GetComponent<RawImage>();
  const auto show = [&](const std::string& image) {
    const auto event = New<Tableau>(image);
    view->Configure({event, event});
    view->ShowTableau();
  };
  ExpectALatePictureNeverLands(show, *picture, "puzzle_tableau_harbour", "puzzle_tableau_garden",
                               *dialog);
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
  void PresentRewardItemViewLists(const std::vector<Ref<Rewards::RewardItemViewList>>&) override {}
  std::string image;
};

// So is the puzzle screen's, which shows a finished picture whole.
TEST_F(PuzzleTableauViewTest, AFinishedPictureThatArrivesAfterTheScreenMovedOnIsNotShown) {
  StartViews();
  LoadPicturesLate();

  const Ref<SceneObject> dialog =
      Instantiate(*Resources::Load<SceneObject>(MysteryPuzzleTaskViewController::kPrefabName));
  const Ref<MysteryPuzzleTaskView> view = dialog->GetComponent<MysteryPuzzleTaskView>();
  ASSERT_TRUE(view);
  const Ref<RawImage> picture = dialog->FindChild("Panel")
                                    ->FindChild("Body")
                                    ->FindChild("Picture")
                                    ->FindChild("Complete")
                                    ->GetComponent<RawImage>();
  const auto show = [&](const std::string& image) {
    const auto event = New<Puzzle>(image);
    view->Configure({event, event});
  };
  ExpectALatePictureNeverLands(show, *picture, "puzzle_tableau_harbour", "puzzle_tableau_garden",
                               *dialog);
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents
