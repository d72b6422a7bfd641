#pragma once

#include <cstdint>
#include <optional>

#include "base/object.h"
#include "core/math/int_vector2.h"
#include "ui/visuals/packing/dynamic_two_dimensional_array.h"

namespace Tarnix::UI {

/// An area that rectangles are placed on without overlap.
class IPackingCanvas : public virtual Object {
 public:
  /// As a maximum: none. As a deficit: none recorded.
  static constexpr int kUnlimited = INT32_MAX;

  struct Placement {
    std::optional<Core::IntVector2> offset;  // none when it doesn't fit
    /// The least by which a column has been too low for a rectangle, since the canvas was emptied.
    int lowestFreeHeightDeficit = kUnlimited;
  };

  virtual int Width() const = 0;
  virtual int MaxWidth() const = 0;
  virtual void SetMaxWidth(int width) = 0;
  virtual int Height() const = 0;
  virtual int MaxHeight() const = 0;
  virtual void SetMaxHeight(int height) = 0;

  /// Empties it, and gives it this size or its maximum.
  virtual void SetCanvasDimensions(int canvasWidth, int canvasHeight) = 0;
  virtual Placement AddRectangle(int rectangleWidth, int rectangleHeight) = 0;
};

class IPackedRectangle : public virtual Object {
 public:
  virtual Core::IntVector2 Size() = 0;
  virtual Core::IntVector2 Position() const = 0;
  virtual void SetPosition(Core::IntVector2 position) = 0;
  virtual void SetCanvas(Ref<IPackingCanvas> canvas) = 0;
  /// Called whether or not the packing succeeded.
  virtual void OnRepackingComplete() = 0;
};

/// Puts each rectangle in the first column where it fits, as low as it can. Its grid is split only
/// where a rectangle ends, so the work doesn't grow with the area.
class PackingCanvas final : public IPackingCanvas {
 public:
  explicit PackingCanvas(int maxWidth = kUnlimited, int maxHeight = kUnlimited)
      : _maxWidth(maxWidth), _maxHeight(maxHeight) {}

  int Width() const override { return _canvasWidth; }
  int MaxWidth() const override { return _maxWidth; }
  void SetMaxWidth(int width) override { _maxWidth = width; }
  int Height() const override { return _canvasHeight; }
  int MaxHeight() const override { return _maxHeight; }
  void SetMaxHeight(int height) override { _maxHeight = height; }

  void SetCanvasDimensions(int canvasWidth, int canvasHeight) override;
  Placement AddRectangle(int rectangleWidth, int rectangleHeight) override;

 private:
  struct CanvasCell {
    bool occupied = false;
  };

  /// The cells that a rectangle covers, and how far they reach beyond it.
  struct Span {
    int columns = 0;
    int rows = 0;
    int leftOverWidth = 0;
    int leftOverHeight = 0;
  };

  std::optional<Span> IsAvailable(int x, int y, int requiredWidth, int requiredHeight) const;
  void PlaceRectangle(int x, int y, const Span& span);
  /// offsetY + requiredHeight - canvasHeight, taken in an order that can't overflow: the offset
  /// lies within the canvas, and a rectangle may be as tall as an int goes.
  static int FreeHeightDeficit(int canvasHeight, int offsetY, int requiredHeight) {
    return requiredHeight - (canvasHeight - offsetY);
  }

  DynamicTwoDimensionalArray<CanvasCell> _canvasCells;
  int _canvasWidth = 0;
  int _canvasHeight = 0;
  int _lowestFreeHeightDeficitSinceLastRedim = kUnlimited;
  int _maxWidth;
  int _maxHeight;
};

}  // namespace Tarnix::UI
