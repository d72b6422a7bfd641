#pragma once

#include <algorithm>
#include <cstdint>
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
  /// The widest column or tallest row that the grid can hold.
  static constexpr int kMaxSize = INT16_MAX;

  /// Leaves a single cell. The store is kept if it is large enough.
  void Initialize(int capacityX, int capacityY, int firstColumnWidth, int firstRowHeight,
                  T firstCellValue) {
    if (capacityX < 1) throw ArgumentError("capacityX cannot be 0 or smaller");
    if (capacityY < 1) throw ArgumentError("capacityY cannot be 0 or smaller");
    if (capacityX > _capacityX || capacityY > _capacityY) {
      _capacityX = capacityX;
      _capacityY = capacityY;
      _data.resize(_capacityX * _capacityY);
      _columns.resize(_capacityX);
      _rows.resize(_capacityY);
    }
    _columns[0] = Dimension(firstColumnWidth, 0);
    _rows[0] = Dimension(firstRowHeight, 0);
    _nbrColumns = 1;
    _nbrRows = 1;
    SetItem(0, 0, firstCellValue);
  }

  int NbrColumns() const { return _nbrColumns; }
  int NbrRows() const { return _nbrRows; }
  int ColumnWidth(int x) const { return Line(_columns, _nbrColumns, x).Size(); }
  int RowHeight(int y) const { return Line(_rows, _nbrRows, y).Size(); }
  T Item(int x, int y) const { return _data[Slot(x, y)]; }
  void SetItem(int x, int y, T value) { _data[Slot(x, y)] = value; }

  /// Splits column `x`; the new part comes after it.
  void InsertColumn(int x, int widthNewColumn) {
    if (x >= _nbrColumns) {
      throw ArgumentError(Format("x is {0} but width is only {1}", x, _nbrColumns));
    }
    if (_nbrColumns == _capacityX) IncreaseCapacity();
    Split(_columns, _nbrColumns, x, widthNewColumn);
    for (int y = 0; y < _nbrRows; ++y) SetItem(x + 1, y, Item(x, y));
  }

  void InsertRow(int y, int heightNewRow) {
    if (y >= _nbrRows) {
      throw ArgumentError(Format("y is {0} but height is only {1}", y, _nbrRows));
    }
    if (_nbrRows == _capacityY) IncreaseCapacity();
    Split(_rows, _nbrRows, y, heightNewRow);
    for (int x = 0; x < _nbrColumns; ++x) SetItem(x, y + 1, Item(x, y));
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
  /// A column's width or a row's height, and where its cells lie in the store.
  class Dimension {
   public:
    Dimension() = default;
    Dimension(int size, int index) : _size(Narrow(size)), _index(Narrow(index)) {}

    int Size() const { return _size; }
    int Index() const { return _index; }

   private:
    static int16_t Narrow(int value) {
      if (value < INT16_MIN || value > kMaxSize) {
        throw ArgumentError(Format("{0} is beyond the grid's reach", value));
      }
      return static_cast<int16_t>(value);
    }

    int16_t _size = 0;
    int16_t _index = 0;
  };

  static const Dimension& Line(const std::vector<Dimension>& lines, int count, int position) {
    if (position < 0 || position >= count) {
      throw IndexOutOfRangeError("The index is outside the list.");
    }
    return lines[position];
  }

  /// The physical line `count` is the next free one: every split takes one.
  static void Split(std::vector<Dimension>& lines, int& count, int position, int newSize) {
    const Dimension split = lines[position];
    lines[position] = Dimension(split.Size() - newSize, split.Index());
    std::copy_backward(lines.begin() + position + 1, lines.begin() + count,
                       lines.begin() + count + 1);
    lines[position + 1] = Dimension(newSize, count);
    ++count;
  }

  int Slot(int x, int y) const {
    return Line(_columns, _nbrColumns, x).Index() * _capacityY + Line(_rows, _nbrRows, y).Index();
  }

  /// Doubles the store and the column and row arrays. Every cell keeps its place.
  void IncreaseCapacity() {
    std::vector<T> larger(_data.size() * 4);
    for (int x = 0; x < _capacityX; ++x) {
      std::copy_n(_data.begin() + x * _capacityY, _capacityY, larger.begin() + x * _capacityY * 2);
    }
    _data = std::move(larger);
    _capacityX *= 2;
    _capacityY *= 2;
    _columns.resize(_capacityX);
    _rows.resize(_capacityY);
  }

  std::vector<Dimension> _columns;  // the logical columns in order; the first `_nbrColumns` count
  std::vector<Dimension> _rows;
  std::vector<T> _data;  // by physical column, then physical row
  int _capacityX = 0;
  int _capacityY = 0;
  int _nbrColumns = 0;
  int _nbrRows = 0;
};

}  // namespace Tarnix::UI
