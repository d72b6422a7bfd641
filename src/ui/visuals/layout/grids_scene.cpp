#include "ui/visuals/layout/grids_scene.h"

#include <array>

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "engine/ui/layout/fitters.h"
#include "ui/visuals/layout/quad_grid_layout.h"
#include "ui/visuals/layout/qz_disable_layout_components.h"

namespace Tarnix::UI {
namespace {

/// What the note says, a sentence more at each press, round again after the last.
constexpr std::array<const char*, 5> kSentences{
    "A note that fits its box to its words.", "Once it has, the box stays as it is.",
    "So these words run on past its edge.",   "Until it is asked to fit again.",
    "Then it fits once more, and holds.",
};
constexpr int kMostCards = 9;  // three lines of three, whichever way the grid runs

}  // namespace

REGISTER_TYPE(GridsScene);

void GridsScene::Describe(Fields<GridsScene>& fields) {
  fields.Required("grid", &GridsScene::_grid);
  fields.Required("gridCaption", &GridsScene::_gridCaption);
  fields.Required("fitOnce", &GridsScene::_fitOnce);
  fields.Required("fitter", &GridsScene::_fitter);
  fields.Required("note", &GridsScene::_note);
  fields.Required("noteCaption", &GridsScene::_noteCaption);
  fields.Method("AddCard", &GridsScene::AddCard);
  fields.Method("TakeCard", &GridsScene::TakeCard);
  fields.Method("TurnAxis", &GridsScene::TurnAxis);
  fields.Method("SayMore", &GridsScene::SayMore);
  fields.Method("FitAgain", &GridsScene::FitAgain);
}

void GridsScene::OnStart() {
  _note->SetText(kSentences[0]);
  ShowGridCaption();
}

void GridsScene::OnFrame() {
  _noteCaption->SetText(_fitter->IsEnabled() ? "The box is fitting itself to the words"
                                             : "The box has fitted once, and keeps its size");
}

void GridsScene::AddCard() {
  SceneObject& grid = _grid->Owner();
  if (grid.ChildCount() == 0 || grid.ChildCount() >= kMostCards) return;
  const Ref<SceneObject> card = Instantiate(grid.Child(grid.ChildCount() - 1), &grid);
  card->SetName(Format("Card{0}", grid.ChildCount()));
  // Numbered, so that the order in which the grid lays them out shows.
  if (const Ref<SceneObject> number = card->FindChild("Number")) {
    if (const auto text = number->GetComponent<TextBlock>())
      text->SetText(ToText(grid.ChildCount()));
  }
  Relayout();
}

void GridsScene::TakeCard() {
  SceneObject& grid = _grid->Owner();
  // One card stays, as the one that the next is copied from.
  if (grid.ChildCount() <= 1) return;
  SceneObject& last = grid.Child(grid.ChildCount() - 1);
  last.SetParent(nullptr);
  Destroy(last);
  Relayout();
}

void GridsScene::TurnAxis() {
  _grid->SetStartingAxis(_grid->StartingAxis() == GridLayout::Flow::Horizontal
                             ? GridLayout::Flow::Vertical
                             : GridLayout::Flow::Horizontal);
  Relayout();
}

void GridsScene::SayMore() {
  ++_sentences;
  std::string words;
  for (int i = 0; i < _sentences; ++i) {
    if (i > 0) words += ' ';
    words += kSentences[static_cast<size_t>(i) % kSentences.size()];
  }
  _note->SetText(words);
}

void GridsScene::FitAgain() {
  // Switched off, it switches the fitter back on; switched on again, it watches afresh.
  _fitOnce->SetEnabled(false);
  _fitOnce->SetEnabled(true);
}

void GridsScene::Relayout() {
  _grid->ExecuteGridLayout();
  ShowGridCaption();
}

void GridsScene::ShowGridCaption() {
  const int cards = _grid->Owner().ChildCount();
  _gridCaption->SetText(
      Format("{0} {1}, {2} to a line, {3}", cards, cards == 1 ? "card" : "cards", _grid->Columns(),
             _grid->StartingAxis() == GridLayout::Flow::Horizontal ? "across" : "down"));
}

}  // namespace Tarnix::UI
