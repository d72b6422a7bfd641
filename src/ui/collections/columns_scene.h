#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/table_view.h"

namespace Tarnix::UI {

/// A row of columns, whose widths count, on show (`--scene columns`): the 75 calls of a game in
/// a horizontal table that makes only the columns in view, a call of one figure narrower than one
/// of two. A drag scrolls it; the buttons go to the fortieth call and back to the first; the
/// caption says which columns are in view, and how many the table has made.
class ColumnsScene final : public Behaviour, public ITableViewDataSource {
 public:
  static void Describe(Fields<ColumnsScene>& fields);

  void OnStart() override;
  void OnFrame() override;

  void GoToCall(int call);

  int GetNumberOfCellsForTableView(TableViewBase& tableView) override;
  Vector2 GetSizeForCellInTableView(TableViewBase& tableView, int index) override;
  Ref<SceneObject> GetCellForIndexInTableView(TableViewBase& tableView, int index) override;

  int CellsMade() const { return _made; }

 private:
  Ref<HorizontalTableView> _table;
  Ref<TextBlock> _caption;
  std::string _cellTemplate;
  int _made = 0;
};

}  // namespace Tarnix::UI
