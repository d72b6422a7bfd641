/*
 * Shows the 75 calls as columns of a horizontal table, for which this object is the data source.
 * Once OnStart has handed itself over, the table asks it for the count, the widths and the cells.
 * Cells are reused where possible, and each frame the caption sets the columns in view beside the
 * number of cells made so far.
 */
#include "ui/collections/columns_scene.h"

#include <algorithm>

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"

namespace Tarnix::UI {
namespace {

constexpr int kCalls = 75;
constexpr std::string_view kLetters = "BINGO";

/// The letter of a call, B for 1 to 15 and so on.
char LetterOf(int call) {
  // Fifteen calls share a letter: 15 gives 14 / 15 = 0, B, and 16 gives 15 / 15 = 1, I. The clamp
  // keeps a call outside 1 to 75 within the five letters.
  return kLetters[static_cast<size_t>(std::clamp((call - 1) / 15, 0, 4))];
}

}  // namespace

REGISTER_TYPE(ColumnsScene);

void ColumnsScene::Describe(Fields<ColumnsScene>& fields) {
  fields.Required("table", &ColumnsScene::_table);
  fields.Required("caption", &ColumnsScene::_caption);
  fields.Required("cellTemplate", &ColumnsScene::_cellTemplate);
  fields.Method("GoToCall", &ColumnsScene::GoToCall);
}

void ColumnsScene::OnStart() {
  _table->SetDataSource(Ref<ITableViewDataSource>(this));
}

void ColumnsScene::OnFrame() {
  const Range shown = _table->VisibleCellRange();
  // With nothing in view there is no first or last call to name, so the caption keeps its earlier
  // text.
  if (shown.count <= 0) return;
  _caption->SetText(Format("Calls {0} to {1} of {2} in view; {3} columns made", shown.from + 1,
                           RangeExtensions::Last(shown) + 1, kCalls, _made));
}

void ColumnsScene::GoToCall(int call) {
  // Calls count from 1 and columns from 0: 40 becomes 39, while 0 and 90 are held to the first and
  // last columns, 0 and 74.
  const int index = std::clamp(call, 1, kCalls) - 1;
  _table->SetScrollX(_table->GetScrollXForIndex(index, false));
}

int ColumnsScene::GetNumberOfCellsForTableView(TableViewBase&) {
  return kCalls;
}

// Only the width depends on the index: 8 is call 9 and gets 110, 9 is call 10 and gets 140.
Vector2 ColumnsScene::GetSizeForCellInTableView(TableViewBase&, int index) {
  // "B 7" is narrower than "B 12".
  return {index + 1 < 10 ? 110.0f : 140.0f, 0};
}

Ref<SceneObject> ColumnsScene::GetCellForIndexInTableView(TableViewBase& tableView, int index) {
  Ref<SceneObject> cell = tableView.GetReusableCell(_cellTemplate);
  if (!cell) {
    const Ref<SceneObject> original = Resources::Load<SceneObject>(_cellTemplate);
    if (!original) return nullptr;
    cell = Instantiate(*original);
    cell->SetName(_cellTemplate);
    // Counts copies only; a reused cell leaves it unchanged.
    ++_made;
  }
  const int call = index + 1;
  // Runs for reused cells too, which still carry the text of the call they showed before.
  for (const Ref<TextBlock>& text : cell->GetComponentsInChildren<TextBlock>())
    text->SetText(Format("{0} {1}", LetterOf(call), call));
  return cell;
}

}  // namespace Tarnix::UI
