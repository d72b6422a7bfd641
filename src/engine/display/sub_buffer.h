#pragma once

#include <memory>
#include <span>

#include "engine/graphics/draw_list.h"

namespace Tarnix {

/// Shows parts of the window's back buffer without a swap, through the window system's own copy
/// of a sub-buffer: only those parts reach the window, which keeps the rest of its picture, and
/// the back buffer keeps all of its own. Not every window system or driver offers it.
class SubBufferCopy {
 public:
  /// The copy for the current OpenGL context, when that context is `context` (SDL's) and its
  /// window system offers one; null otherwise.
  static std::unique_ptr<SubBufferCopy> Find(void* context);

  SubBufferCopy(const SubBufferCopy&) = delete;
  SubBufferCopy& operator=(const SubBufferCopy&) = delete;

  /// Boxes are in the window's pixels from its bottom-left corner, as the device's scissor has
  /// them. Returns false when the window is no longer there to copy into, and shows nothing.
  bool Show(std::span<const DrawList::PixelBox> boxes);

 private:
  using CurrentDisplay = void* (*)();
  using CurrentDrawable = unsigned long (*)();
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                 int height);

  SubBufferCopy(CurrentDisplay display, CurrentDrawable drawable, CopySubBuffer copy)
      : _display(display), _drawable(drawable), _copy(copy) {}

  CurrentDisplay _display;
  CurrentDrawable _drawable;
  CopySubBuffer _copy;
};

}  // namespace Tarnix
