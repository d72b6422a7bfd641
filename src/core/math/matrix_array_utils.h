#pragma once

#include <cstdint>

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

/// The eight ways a square grid of side `n` can lie: as it is (0), turned a quarter at a time
/// (1 to 3), then mirrored (4 to 7). A tile's index is column * n + row. Any other variation leaves
/// the grid as it is, and so does a grid without a side, whose size the server may have left at 0.
/// The side and the index are the server's too: an index that lies off the grid, or a grid too
/// large for an int to number its tiles, stays where it is.
constexpr int kSquareVariations = 8;

constexpr int GetIndexForSquareVariation(int index, int n, int variation) {
  if (n < 1 || variation <= 0 || variation >= kSquareVariations) return index;
  const int64_t tiles = int64_t{n} * n;
  if (tiles > int64_t{INT32_MAX} + 1 || index < 0 || index >= tiles) return index;
  // Each way is one of the grid's turns, or the rows in reverse order and then a turn.
  switch (variation) {
    case 1:
      return GetRotatedIndexBy90(index, n, n);
    case 2:
      return GetRotatedIndexBy180(index, n, n);
    case 3:
      return GetRotatedIndexBy270(index, n, n);
    case 4:
      return GetColumnMirroredIndex(index, n, n);
    case 5:
      return GetRotatedIndexBy270(GetColumnMirroredIndex(index, n, n), n, n);
    case 6:
      return GetRotatedIndexBy180(GetColumnMirroredIndex(index, n, n), n, n);
    default:
      return GetRotatedIndexBy90(GetColumnMirroredIndex(index, n, n), n, n);
  }
}

}  // namespace Tarnix::Core::MatrixArrayUtils
