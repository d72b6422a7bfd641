#include "ui/visuals/packing/packing_canvas.h"

namespace Tarnix::UI {
namespace {

constexpr int kInitialCapacity = 100;

}  // namespace

void PackingCanvas::SetCanvasDimensions(int canvasWidth, int canvasHeight) {
  // No wider or taller than the grid can measure, whatever the maximum.
  using Grid = decltype(_canvasCells);
  _canvasWidth = std::min({_maxWidth, canvasWidth, Grid::kMaxSize});
  _canvasHeight = std::min({_maxHeight, canvasHeight, Grid::kMaxSize});
  _canvasCells.Initialize(kInitialCapacity, kInitialCapacity, _canvasWidth, _canvasHeight, {});
  _lowestFreeHeightDeficitSinceLastRedim = kUnlimited;
}

IPackingCanvas::Placement PackingCanvas::AddRectangle(int rectangleWidth, int rectangleHeight) {
  // A rectangle with no area takes no room: it sits at the corner. One with a negative side would
  // span no column and then split the one before the first.
  if (rectangleWidth < 1 || rectangleHeight < 1) return {.offset = Core::IntVector2::Zero()};

  int& lowestDeficit = _lowestFreeHeightDeficitSinceLastRedim;
  Core::IntVector2 offset;
  for (int x = 0; _canvasWidth - offset.x >= rectangleWidth; ++x) {
    offset.y = 0;
    // Taken cells are passed over, and the column is measured only at a free one: it falls short
    // by what its next free cell leaves, or by the whole rectangle once the rows run out.
    for (int y = 0; y < _canvasCells.NbrRows(); ++y) {
      const bool free = !_canvasCells.Item(x, y).occupied;
      if (free) {
        if (FreeHeightDeficit(_canvasHeight, offset.y, rectangleHeight) >= 1) break;
        if (const auto span = IsAvailable(x, y, rectangleWidth, rectangleHeight)) {
          PlaceRectangle(x, y, *span);
          return {offset, lowestDeficit};
        }
      }
      offset.y += _canvasCells.RowHeight(y);
      if (free && FreeHeightDeficit(_canvasHeight, offset.y, rectangleHeight) >= 1) break;
    }
    lowestDeficit =
        std::min(lowestDeficit, FreeHeightDeficit(_canvasHeight, offset.y, rectangleHeight));
    offset.x += _canvasCells.ColumnWidth(x);
  }
  return {std::nullopt, lowestDeficit};
}

std::optional<PackingCanvas::Span> PackingCanvas::IsAvailable(int x, int y, int requiredWidth,
                                                              int requiredHeight) const {
  Span span{.leftOverWidth = -requiredWidth, .leftOverHeight = -requiredHeight};
  while (span.leftOverWidth < 0) span.leftOverWidth += _canvasCells.ColumnWidth(x + span.columns++);
  while (span.leftOverHeight < 0) span.leftOverHeight += _canvasCells.RowHeight(y + span.rows++);

  for (int column = x; column < x + span.columns; ++column) {
    for (int row = y; row < y + span.rows; ++row) {
      if (_canvasCells.Item(column, row).occupied) return std::nullopt;
    }
  }
  return span;
}

void PackingCanvas::PlaceRectangle(int x, int y, const Span& span) {
  if (span.leftOverWidth > 0) _canvasCells.InsertColumn(x + span.columns - 1, span.leftOverWidth);
  if (span.leftOverHeight > 0) _canvasCells.InsertRow(y + span.rows - 1, span.leftOverHeight);

  for (int column = x; column < x + span.columns; ++column) {
    for (int row = y; row < y + span.rows; ++row) {
      _canvasCells.SetItem(column, row, {.occupied = true});
    }
  }
}

}  // namespace Tarnix::UI
