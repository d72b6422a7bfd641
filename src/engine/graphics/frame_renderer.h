#pragma once

#include <span>
#include <vector>

#include "base/multicast.h"
#include "base/object.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/draw_list.h"
#include "engine/graphics/drawable.h"
#include "engine/graphics/render_texture.h"

namespace Tarnix {

class GlDevice;
class GlTarget;
class PostEffect;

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

  /// Draws the frame as the draw phase does: only where the screen's picture would change, and
  /// nothing when it wouldn't. The first time, and after any other drawing, it draws everything.
  /// Needs a graphics device.
  Statistics DrawChanges();

  /// Sends to the device, within about `seconds`, pages that drawing the views beneath the cover
  /// of the last `DrawChanges`, if it had one, would read were the cover to go: those down to the
  /// next cover beneath it, from the bottom up, each only if it is expected to take no longer than
  /// what is left. So the pages that a loading screen hides go up in time that the frames have
  /// spare, and the frame in which it goes reads fewer of them; until then they stand on the device
  /// beside the cover's own art. Nothing is drawn.
  void ReadAheadBeneathCover(double seconds);
  /// While a cover stands, has the page of `texture` read ahead beneath it too, after those that
  /// would show were it to go: for art that is made but not shown yet, such as a view held back
  /// for its first moments, whose first frame would otherwise read it. Forgotten once read, and
  /// when the cover goes.
  void ReadAheadSoon(Texture& texture);
  /// Whether the screen's picture has a cover, beneath which pages are read ahead.
  bool CoverStands() const { return _shownCover.view >= 0; }

  /// The share of the screen's pixels that the last `DrawChanges` drew again: 0 to 1.
  float DamagedShare() const { return _damagedShare; }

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

  /// Where the last new picture differs from the one before it, in the screen's pixels from its
  /// bottom-left corner; empty when it was drawn whole, so that all of it may differ.
  std::span<const DrawList::PixelBox> ShownChanges() const {
    return {_shownChanges, static_cast<size_t>(_shownChangeCount)};
  }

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

  /// A camera with image effects on: it draws into a picture of its own, which the effects
  /// rework before it goes where the camera draws.
  struct CameraEffects {
    const Camera* camera = nullptr;
    std::vector<PostEffect*> effects;  // in the order of its object's components
    Ref<RenderTexture> picture;
  };

  void BeginFrame();
  /// Finds the cameras of the frame that have image effects on, into the first
  /// `_effectCameras` of `_cameraEffects`, and lets go of the pictures of the others.
  void FindEffects();
  /// Those of `camera`, or none.
  CameraEffects* EffectsOf(const Camera& camera);
  /// Draws `list` through the camera's effects and puts the result on `target`.
  void DrawThroughEffects(GlDevice& device, CameraEffects& effects, const DrawList& list,
                          GlTarget& target, float now);
  void DrawTextureCameras();
  void DrawScreen();
  void DrawView(const Camera& camera);
  void DrawOverlay();
  void Collect(const Camera* camera, DrawList& list);

  /// Collects every view of the frame into `_views`, in drawing order, and returns what tells
  /// everything but the screen views' shapes from another frame: the screen, the textures, what
  /// the texture cameras draw, and the screen cameras and how they clear.
  uint64_t CollectViews();
  uint64_t CollectViewsOnce();
  /// Finds where the new views differ from those on the screen, into `_damage`; true when that
  /// is the whole screen.
  bool FindDamage(GlDevice& device);
  void AddDamage(const DrawList::PixelBox& box);
  /// Adds the places of the shapes of one view that differ from those on the screen, and of those
  /// whose shader reads the time.
  void AddChangedShapes(GlDevice& device, std::span<const DrawList::ShapeMark> before,
                        std::span<const DrawList::ShapeMark> now);
  bool DamageIsMostOfTheScreen() const;
  /// A shape that is opaque and covers the whole screen, hiding every view and every shape drawn
  /// before it, such as a loading screen's backdrop.
  struct Cover {
    int view = -1;   // among the screen's views; -1 when there is none
    int shape = -1;  // in that view's marks
    int batch = 0;   // the draw call that draws it
  };
  /// The last cover of the screen's views, the overlay's first.
  Cover FindCover() const;
  /// When `cover` stands on the screen as it stood in the picture there, finds where only what
  /// lies above it differs, into `_damage`, and says true; false when the views must be compared
  /// as usual.
  bool FindDamageAboveCover(GlDevice& device, const Cover& cover);
  /// Draws the views, the texture cameras only when `withTextures`, and on the screen only
  /// within `limits`, if there are any. Beneath a `cover` nothing is drawn, so no texture that
  /// only lies there is read.
  void PlayViews(GlDevice& device, bool withTextures, std::span<const DrawList::PixelBox> limits,
                 const Cover& cover);
  void Forget();
  /// Frees the device's copies of the textures that none of the frame's views draws.
  void ReleaseTexturesNotDrawn();

  /// Into `_beneath`, the textures that drawing the views beneath the cover would draw were it to
  /// go, and into `_ahead` those of them that wait to be read.
  void FindPagesBeneathCover();

  /// At most this many separate rectangles are drawn again; more are merged.
  static constexpr int kMaxDamage = 8;

  DrawList _list;
  std::vector<DrawList> _views;  // the cameras' of the frame, then the overlay's
  size_t _firstScreenView = 0;   // the texture cameras' views come first
  /// Of the picture on the screen; 0 when it is unknown.
  uint64_t _shownFingerprint = 0;
  /// Each screen view's shapes: of the frame being drawn, and of the picture on the screen.
  std::vector<std::vector<DrawList::ShapeMark>> _marks;
  std::vector<std::vector<DrawList::ShapeMark>> _shownMarks;
  /// What tells each screen view's camera, and how it clears, from another frame's.
  std::vector<uint64_t> _viewPrints;
  std::vector<uint64_t> _shownViewPrints;
  /// Of the picture on the screen: where its cover was (none, or unknown, when there was none), how
  /// many screen views it had, the textures' revision and the device when it was drawn.
  Cover _shownCover;
  size_t _shownScreenViews = 0;
  uint64_t _shownRevision = 0;
  int _shownDevice = 0;
  DrawList::PixelBox _damage[kMaxDamage];
  int _damageCount = 0;
  float _damagedShare = 0;
  int64_t _shownFrames = 0;
  DrawList::PixelBox _shownChanges[kMaxDamage];
  int _shownChangeCount = 0;
  std::vector<const Camera*> _cameras;
  std::vector<CameraEffects> _cameraEffects;
  size_t _effectCameras = 0;
  DrawList _composite;
  std::vector<Entry> _entries;
  Statistics _statistics;
  std::vector<Texture*> _ahead;     // beneath the cover, waiting to be read
  std::vector<Ref<Texture>> _soon;  // asked for by `ReadAheadSoon`
  std::vector<Texture*> _beneath;   // every texture drawn beneath it
  /// What sending a page to the device has taken, a byte: at first a guess on the slow side,
  /// then from what pages took.
  double _secondsPerByte = 2.5e-9;
};

}  // namespace Tarnix
