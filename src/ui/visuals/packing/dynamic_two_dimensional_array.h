#pragma once

#include <string>
#include <vector>

#include "base/errors.h"
#include "base/format.h"
#include "base/lists.h"

namespace Tarnix::UI {

/// A grid whose columns and rows have sizes and can be split. A split copies one line of cells to
/// the end of the store, and moves no others.
template <class T>
class DynamicTwoDimensionalArray {
 public:
  /// Leaves a single cell. The store is kept if it is large enough.
  void Initialize(int capacityX, int capacityY, int firstColumnWidth, int firstRowHeight,
                  T firstCellValue) {
    if (capacityX < 1) throw ArgumentError("capacityX cannot be 0 or smaller");
    if (capacityY < 1) throw ArgumentError("capacityY cannot be 0 or smaller");
    if (capacityX > _capacityX || capacityY > _capacityY) {
      _capacityX = capacityX;
      _capacityY = capacityY;
      _data.resize(_capacityX * _capacityY);
    }
    _columns.assign(1, {firstColumnWidth, 0});
    _rows.assign(1, {firstRowHeight, 0});
    SetItem(0, 0, firstCellValue);
  }

  int NbrColumns() const { return Count(_columns); }
  int NbrRows() const { return Count(_rows); }
  int ColumnWidth(int x) const { return At(_columns, x).size; }
  int RowHeight(int y) const { return At(_rows, y).size; }
  T Item(int x, int y) const { return _data[Slot(x, y)]; }
  void SetItem(int x, int y, T value) { _data[Slot(x, y)] = value; }

  /// Splits column `x`; the new part comes after it.
  void InsertColumn(int x, int widthNewColumn) {
    if (x >= NbrColumns()) {
      throw ArgumentError(Format("x is {0} but width is only {1}", x, NbrColumns()));
    }
    if (NbrColumns() == _capacityX) IncreaseCapacity();
    Split(_columns, x, widthNewColumn);
    for (int y = 0; y < NbrRows(); ++y) SetItem(x + 1, y, Item(x, y));
  }

  void InsertRow(int y, int heightNewRow) {
    if (y >= NbrRows()) {
      throw ArgumentError(Format("y is {0} but height is only {1}", y, NbrRows()));
    }
    if (NbrRows() == _capacityY) IncreaseCapacity();
    Split(_rows, y, heightNewRow);
    for (int x = 0; x < NbrColumns(); ++x) SetItem(x, y + 1, Item(x, y));
  }

  /// A table, for debugging.
  std::string ToString() const {
    std::string text = "\n X      ";
    for (int x = 0; x < NbrColumns(); ++x) text += Format("   {0,2:G} ", x);
    text += "\nY       ";
    for (int x = 0; x < NbrColumns(); ++x) text += Format(" ({0,3:G})", ColumnWidth(x));
    for (int y = 0; y < NbrRows(); ++y) {
      text += '\n' + Format("{0,2:G} ({1,3:G}) ", y, RowHeight(y));
      for (int x = 0; x < NbrColumns(); ++x) text += Format("   {0}  ", Item(x, y));
    }
    return text + '\n';
  }

 private:
  struct Dimension {
    int size;
    int index;  // in the store
  };

  static void Split(std::vector<Dimension>& lines, int position, int newSize) {
    At(lines, position).size -= newSize;
    lines.insert(lines.begin() + position + 1, Dimension{newSize, Count(lines)});
  }

  int Slot(int x, int y) const { return At(_columns, x).index * _capacityY + At(_rows, y).index; }

  void IncreaseCapacity() {
    std::vector<T> larger(_data.size() * 4);
    for (int x = 0; x < _capacityX; ++x) {
      std::copy_n(_data.begin() + x * _capacityY, _capacityY, larger.begin() + x * _capacityY * 2);
    }
    _data = std::move(larger);
    _capacityX *= 2;
    _capacityY *= 2;
  }

  std::vector<Dimension> _columns;
  std::vector<Dimension> _rows;
  std::vector<T> _data;
  int _capacityX = 0;
  int _capacityY = 0;
};

}  // namespace Tarnix::UI
