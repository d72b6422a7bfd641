#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/gl_texture.h"

namespace Tarnix {

/// Plays draw lists on the current OpenGL ES 3 context, and owns the picture of the screen.
/// Between calls blending, scissor, depth and stencil tests are all off.
class GlDevice {
 public:
  GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;
  ~GlDevice();

  /// Null in a run without drawing.
  static GlDevice* Current();
  /// Tells one device from the next; 0 while there is none.
  static int CurrentId();

  /// The screen's picture. It lasts from frame to frame, so a camera that clears nothing leaves
  /// its last image standing.
  GlTarget& ScreenTarget();

  /// `time` is in seconds, for animated shaders. The batches before `firstBatch` are left out,
  /// their textures unread.
  void Draw(const DrawList& list, GlTarget& target, float time, size_t firstBatch = 0);

  /// Fills the target with a colour, within the limit if there is one.
  void Clear(GlTarget& target, const Color& color);

  /// Until it is lifted (with no boxes), draws and clears change nothing outside the boxes: the
  /// rest of the target keeps its picture. The boxes must not overlap, and must last as long.
  void LimitTo(std::span<const DrawList::PixelBox> boxes);

  int MaxTextureSide() const;

  /// Whether the shader reads the time, so that what it draws changes by itself.
  bool IsAnimated(const char* code);

  /// Waits until everything has really been drawn.
  void Finish();

  /// On by default: a batch whose pixels a cheaper filter reads the same, such as art drawn no
  /// smaller than its largest mipmap needs, is drawn with it. Off, every texture is read through
  /// its own filter, to compare.
  void UseCheaperFilters(bool use) { _cheaperFilters = use; }

 private:
  struct Program {
    const char* code;
    unsigned name;
    int parameters;
    int secondArea;
    int time;
  };

  const Program& ProgramFor(const char* code);
  void DrawBatch(const DrawList& list, const DrawList::Batch& batch, float time);
  /// Returns whether the texture is opaque throughout.
  bool BindTexture(int unit, Texture* texture, TextureFilter filter);
  /// The cheapest filter that draws the batch's pixels as the texture's own filter would.
  TextureFilter FilterFor(const DrawList& list, const DrawList::Batch& batch, Texture& texture);

  int _id;
  unsigned _vertexArray = 0;
  unsigned _vertexBuffer = 0;
  unsigned _indexBuffer = 0;
  std::vector<Program> _programs;
  std::unique_ptr<GlTexture> _white;
  std::unique_ptr<GlTarget> _screen;
  std::span<const DrawList::PixelBox> _limits;
  bool _cheaperFilters = true;
};

}  // namespace Tarnix
