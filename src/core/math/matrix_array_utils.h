#pragma once

#include "base/errors.h"

/// Where a cell of a row-by-row grid lands when the grid is mirrored or turned. Row 0 is the top
/// row. Only square grids can be mirrored or turned.
namespace Tarnix::Core::MatrixArrayUtils {

constexpr void RequireSquare(int numColumns, int numRows) {
  if (numColumns != numRows) {
    throw InvalidOperationError("Currently not working for n != m matrixes.");
  }
}

constexpr int GetTransposedIndex(int index, int numColumns) {
  return index % numColumns * numColumns + index / numColumns;
}

/// Each row reversed.
constexpr int GetRowMirroredIndex(int index, int numColumns, int numRows) {
  RequireSquare(numColumns, numRows);
  return index + numColumns - 2 * (index % numColumns) - 1;
}

/// The rows in reverse order.
constexpr int GetColumnMirroredIndex(int index, int numColumns, int numRows) {
  RequireSquare(numColumns, numRows);
  return (numColumns - 1 - index / numColumns) * numColumns + index % numColumns;
}

/// A quarter turn clockwise.
constexpr int GetRotatedIndexBy90(int index, int numColumns, int numRows) {
  return GetRowMirroredIndex(GetTransposedIndex(index, numColumns), numColumns, numRows);
}

constexpr int GetRotatedIndexBy180(int index, int numColumns, int numRows) {
  const int mirrored = GetRowMirroredIndex(index, numColumns, numRows);
  return GetColumnMirroredIndex(mirrored, numColumns, numRows);
}

constexpr int GetRotatedIndexBy270(int index, int numColumns, int numRows) {
  return GetColumnMirroredIndex(GetTransposedIndex(index, numColumns), numColumns, numRows);
}

}  // namespace Tarnix::Core::MatrixArrayUtils
