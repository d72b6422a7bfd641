#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/listeners.h"
#include "base/numbers.h"
#include "ui/visuals/packing/packing_canvas.h"

namespace Tarnix::UI {

/// The area that encloses one layout of rectangles.
class IPackingSprite : public virtual Object {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  /// In 64 bits: two sides near the largest int would wrap round to a small area.
  virtual int64_t Area() const = 0;
  virtual const std::vector<Ref<IPackedRectangle>>& PackedRectangles() const = 0;
  virtual void AddPackedRectangle(const Ref<IPackedRectangle>& rectangle) = 0;
};

class PackingSprite final : public IPackingSprite {
 public:
  int Width() const override { return _width; }
  int Height() const override { return _height; }
  int64_t Area() const override { return int64_t{_width} * _height; }
  const std::vector<Ref<IPackedRectangle>>& PackedRectangles() const override {
    return _packedRectangles;
  }

  void AddPackedRectangle(const Ref<IPackedRectangle>& rectangle) override {
    _packedRectangles.push_back(rectangle);
    const Core::IntVector2 corner = rectangle->Position() + rectangle->Size();
    _width = std::max(_width, corner.x);
    _height = std::max(_height, corner.y);
  }

 private:
  std::vector<Ref<IPackedRectangle>> _packedRectangles;
  int _width = 0;
  int _height = 0;
};

using PackedRectangleList = std::span<const Ref<IPackedRectangle>>;

template <class TSprite>
class IPacker : public virtual Object {
 public:
  /// Empty when they don't fit, or there are none.
  virtual Ref<TSprite> PackRectangles(PackedRectangleList rectangles) = 0;
};

/// Searches for a small area that holds all the rectangles, from wide and low towards narrow and
/// tall. They end where the result puts them, however many layouts were tried after it.
template <class TSprite>
class RectanglePacker final : public IPacker<TSprite> {
 public:
  static constexpr int kUnlimited = IPackingCanvas::kUnlimited;

  /// The search ends at a layout that fills that share of its area, or after that many layouts.
  explicit RectanglePacker(Ref<IPackingCanvas> canvas, float cutoffEfficiency = 1,
                           int maxNbrCandidateSprites = kUnlimited)
      : CutoffEfficiency(cutoffEfficiency),
        MaxNbrCandidateSprites(maxNbrCandidateSprites),
        _canvas(std::move(canvas)) {}

  Ref<TSprite> PackRectangles(PackedRectangleList rectangles) override {
    return PackRectangles(rectangles, kUnlimited);
  }

  /// The canvas grows by `lowestFreeHeightDeficit` after each failed attempt.
  Ref<TSprite> PackRectangles(PackedRectangleList rectangles, int lowestFreeHeightDeficit) {
    if (rectangles.empty()) return nullptr;
    std::vector<Ref<IPackedRectangle>> tallestFirst(rectangles.begin(), rectangles.end());
    StableSortBy(tallestFirst, [](const auto& rectangle) { return -rectangle->Size().y; });

    Ref<TSprite> best = Search(tallestFirst, HeightStep(lowestFreeHeightDeficit));
    TellEach(rectangles, [](const auto& rectangle) { rectangle->OnRepackingComplete(); });
    return best;
  }

  /// Whether a canvas of that size could beat the best layout and still hold every rectangle.
  /// Its area is counted in 64 bits, so a tall canvas can't wrap round to a small one.
  static bool CandidateCanvasFeasable(int64_t canvasMaxWidth, int64_t canvasMaxHeight,
                                      int64_t bestSpriteArea, int64_t totalAreaAllRectangles,
                                      bool& candidateBiggerThanBestSprite,
                                      bool& candidateSmallerThanCombinedRectangles) {
    const int64_t area = canvasMaxWidth * canvasMaxHeight;
    candidateBiggerThanBestSprite = area > bestSpriteArea;
    candidateSmallerThanCombinedRectangles = area < totalAreaAllRectangles;
    return !candidateBiggerThanBestSprite && !candidateSmallerThanCombinedRectangles;
  }

  float CutoffEfficiency;
  int MaxNbrCandidateSprites;

 private:
  struct Attempt {
    Ref<TSprite> sprite;
    int deficit = 0;  // how much more height would let the rightmost rectangle move left
  };

  /// A step below 1 would try the same canvas for ever: the canvas grows by 1 at least.
  static int HeightStep(int deficit) { return deficit == kUnlimited ? 1 : std::max(deficit, 1); }

  Ref<TSprite> Search(PackedRectangleList rectangles, int failStep) {
    int64_t totalArea = 0;
    int widest = 0;
    for (const auto& rectangle : rectangles) {
      totalArea += int64_t{rectangle->Size().x} * rectangle->Size().y;
      widest = std::max(widest, rectangle->Size().x);
    }

    Ref<TSprite> best;
    std::pair<int, int> bestDimensions;  // of the attempt that made it
    bool lastAttemptWasBest = false;
    int candidates = 0;
    int width = _canvas->MaxWidth();
    // In 64 bits: the tallest may be as tall as an int goes, and the canvas grown past it. An
    // attempt is no taller than the canvas's maximum anyway.
    int64_t height = rectangles.front()->Size().y;
    while (width >= widest) {
      const int tried = SaturateToInt(height);
      const auto [candidate, deficit] = PackRectanglesInDimensions(rectangles, width, tried);
      lastAttemptWasBest = candidate && (!best || candidate->Area() < best->Area());
      if (candidate) {
        if (lastAttemptWasBest) {
          best = candidate;
          bestDimensions = {width, tried};
        }
        const float efficiency = static_cast<float>(totalArea) / best->Area();
        if (efficiency >= CutoffEfficiency || ++candidates >= MaxNbrCandidateSprites) break;
        width = best->Width() - 1;
        height += HeightStep(deficit);
      } else {
        height += failStep;
        if (height > _canvas->MaxHeight()) break;
      }

      // Skips the sizes that couldn't beat the best, or couldn't hold everything.
      bool bigger = false;
      bool smaller = false;
      while (best && width >= widest &&
             !CandidateCanvasFeasable(width, height, best->Area(), totalArea, bigger, smaller)) {
        if (bigger) --width;
        if (smaller) ++height;
      }
    }
    // Later attempts moved the rectangles, and left the canvas at their size: the same attempt
    // again puts both back as the best had them.
    if (best && !lastAttemptWasBest)
      best = PackRectanglesInDimensions(rectangles, bestDimensions.first, bestDimensions.second)
                 .sprite;
    return best;
  }

  Attempt PackRectanglesInDimensions(PackedRectangleList rectangles, int maxWidth, int maxHeight) {
    _canvas->SetCanvasDimensions(maxWidth, maxHeight);
    Attempt attempt{New<TSprite>()};
    std::pair<int, int> rightmost;  // its right edge, then its height
    for (const auto& rectangle : rectangles) {
      const Core::IntVector2 size = rectangle->Size();
      const auto [offset, deficit] = _canvas->AddRectangle(size.x, size.y);
      if (!offset) return {};
      rectangle->SetCanvas(_canvas);
      rectangle->SetPosition(*offset);
      attempt.sprite->AddPackedRectangle(rectangle);

      const std::pair reach(offset->x + size.x, size.y);
      if (reach <= rightmost) continue;
      rightmost = reach;
      attempt.deficit = deficit;
    }
    return attempt;
  }

  Ref<IPackingCanvas> _canvas;
};

}  // namespace Tarnix::UI
