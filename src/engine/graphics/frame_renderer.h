#pragma once

#include <vector>

#include "base/multicast.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/draw_list.h"
#include "engine/graphics/drawable.h"

namespace Tarnix {

class GlDevice;

/// Turns the scene into pictures: for each camera and then for the overlay it sorts what is seen,
/// has it fill the draw list, and hands that to the graphics device. With a window it does so in
/// the draw phase of every frame.
class FrameRenderer {
 public:
  struct Statistics {
    int drawCalls = 0;
    int vertices = 0;
  };

  static FrameRenderer& Instance();

  /// Draws all enabled cameras and the overlay. Without a graphics device it goes as far as
  /// batching, which is enough to count draw calls and to time the work before the driver.
  Statistics DrawFrame();

  /// Draws one camera into its target.
  void DrawCamera(const Camera& camera);

  /// The draw phase. On a hand-stepped clock nobody is watching, so only the cameras that draw
  /// into textures run, and the screen waits until it is captured. A frame that would come out as
  /// the last one did is not drawn again: the screen keeps its picture, and an idle game leaves
  /// the processor alone.
  void RunPhase();

  /// How many times the screen has got a new picture: from the draw phase, where a frame that
  /// would have shown the same picture again doesn't count, and from captures.
  int64_t ShownFrames() const { return _shownFrames; }

  /// The screen as it is now. Throws in a run without drawing.
  Bitmap CaptureScreen();

  /// Raised before anything is drawn, also by `Camera::Render`: canvases settle their layout.
  Multicast<void()> WillDraw;

 private:
  struct Entry {
    bool operator<(const Entry& other) const;

    Drawable::Group group;  // for a drawable in no group, its own order
    DrawOrder order;
    Drawable* drawable;
  };

  void BeginFrame();
  void DrawTextureCameras();
  void DrawScreen();
  void DrawView(const Camera& camera);
  void DrawOverlay();
  void Collect(const Camera* camera, DrawList& list);

  /// Collects every view of the frame into `_views`, in drawing order, and returns what tells
  /// its picture from another; 0 when it changes by itself.
  uint64_t CollectViews(GlDevice& device);
  void PlayViews(GlDevice& device);

  DrawList _list;
  std::vector<DrawList> _views;  // the cameras' of the frame, then the overlay's
  /// Of the picture on the screen; 0 when it is unknown.
  uint64_t _shownFingerprint = 0;
  int64_t _shownFrames = 0;
  std::vector<const Camera*> _cameras;
  std::vector<Entry> _entries;
  Statistics _statistics;
};

}  // namespace Tarnix
