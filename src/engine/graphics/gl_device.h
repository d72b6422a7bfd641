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

  /// Whether textures and targets of four bytes a texel made from now on are kept blue first; red
  /// first otherwise, as the content bakes pages. A software rasteriser fills plain textured shapes
  /// into blue-first targets from blue-first textures by a faster path of its own, but that path
  /// draws the same pixels only where shapes are read from their nearest texels (see
  /// `FillFilteredShapesFaster`), and blue-first textures have no fixed-size storage here, so a
  /// mipmapped one takes room for every level down to a texel: drawing the same pixels, the
  /// lobby's first frame took as long that way, and the start's peak 1.7 MB more.
  bool KeepsBlueFirst() const { return _blueFirst; }
  /// Off by default. Only where the context keeps and draws into blue-first textures; the screen's
  /// picture is made anew, and textures made before keep their order.
  void KeepBlueFirst(bool keep);

  /// Whether the shader reads the time, so that what it draws changes by itself.
  bool IsAnimated(const char* code);

  /// Waits until everything has really been drawn.
  void Finish();

  /// On by default: a batch whose pixels a cheaper filter reads the same, such as art drawn no
  /// smaller than its largest mipmap needs, is drawn with it. Off, every texture is read through
  /// its own filter, to compare.
  void UseCheaperFilters(bool use) { _cheaperFilters = use; }

  /// Off by default: shapes whose texture is filtered without its mipmaps are shaded as those read
  /// through them are, leaning towards the larger mipmap, which is the same pixels. On, they don't
  /// lean, and where textures and targets are blue first a software rasteriser fills them by its
  /// faster path, which weighs the four texels of a filtered pixel more coarsely: the lobby's
  /// first frame in 22 to 24 ms rather than 34 to 36, but 40 to 70% of the start's pixels 1 to 4
  /// apart in a channel, and a region drawn again may differ by 1 from the frame around it.
  /// Shapes read from their nearest texels go by that path either way, as it draws them exactly.
  void FillFilteredShapesFaster(bool faster) { _fillFilteredFaster = faster; }

 private:
  struct Program {
    const char* code;
    bool leans;  // towards the larger mipmap, for a texture read through its mipmaps
    unsigned name;
    int parameters;
    int secondArea;
    int time;
  };

  /// The program for the code, leaning towards the larger mipmap as it reads the main texture or
  /// not: a lean is the same pixels without mipmaps to read, but keeps a software rasteriser from
  /// filling plain textured shapes by its faster path.
  const Program& ProgramFor(const char* code, bool leaning);
  void DrawBatch(const DrawList& list, const DrawList::Batch& batch, float time);
  /// Returns whether the texture is opaque throughout.
  bool BindTexture(int unit, Texture* texture, TextureFilter filter);
  /// The cheapest filter that draws the batch's pixels as the texture's own filter would.
  TextureFilter FilterFor(const DrawList& list, const DrawList::Batch& batch, Texture& texture);

  int _id;
  bool _offersBlueFirst = false;
  bool _blueFirst = false;
  unsigned _vertexArray = 0;
  unsigned _vertexBuffer = 0;
  unsigned _indexBuffer = 0;
  std::vector<Program> _programs;
  std::unique_ptr<GlTexture> _white;
  std::unique_ptr<GlTarget> _screen;
  std::span<const DrawList::PixelBox> _limits;
  bool _cheaperFilters = true;
  bool _fillFilteredFaster = false;
};

}  // namespace Tarnix
