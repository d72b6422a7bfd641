#include "engine/graphics/gl_device.h"

#include <GLES3/gl3.h>
// After it: the extensions' names.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/graphics/program_cache.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"

namespace Tarnix {
namespace {

using DeviceVertex = DrawList::DeviceVertex;
using StencilUse = DrawList::StencilUse;

GlDevice* currentDevice = nullptr;
int devicesMade = 0;

// The colour is the first of what the vertices hand on: a software rasteriser's faster path for
// plain textured shapes takes it to be, and would otherwise colour them by their texture
// coordinates.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec3 inField;
out vec4 color;
out vec2 uv;
flat out vec3 field;
void main() {
  gl_Position = inPosition;
  uv = inUv;
  color = inColor;
  field = inField;
})";

constexpr const char* kFragmentOpening = R"(#version 300 es
precision highp float;
uniform highp sampler2D mainTexture;
uniform highp sampler2D secondTexture;
uniform vec4 parameters;
uniform vec4 secondArea;
uniform float time;
in vec2 uv;
in vec4 color;
flat in vec3 field;
out vec4 result;
)";

// For textures read through their mipmaps; the same text as ever, below the same opening.
constexpr const char* kLeaningTexel =
    R"(// Leaning towards the larger mipmap keeps art that was baked at twice its size crisp.
vec4 MainTexel() { return texture(mainTexture, uv, -0.7); }
)";
// Without mipmaps to read, the level of detail only chooses between filters that are the same.
constexpr const char* kPlainTexel = "vec4 MainTexel() { return texture(mainTexture, uv); }\n";
constexpr const char* kMainOpening = "void main() {\n";

void DescribeAttribute(GLuint location, GLint size, GLenum type, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, type, type != GL_FLOAT, sizeof(DeviceVertex),
                        reinterpret_cast<const void*>(offset));
}

void Switch(GLenum capability, bool on) {
  on ? glEnable(capability) : glDisable(capability);
}

void SetBlend(BlendMode blend) {
  // Additive shapes arrive with an alpha of zero, which makes the usual equation add them.
  Switch(GL_BLEND, blend != BlendMode::Opaque);
  glBlendFunc(blend == BlendMode::Erase ? GL_ZERO : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SetStencil(StencilUse use, int maskDepth) {
  const bool writes = use != StencilUse::Test;
  Switch(GL_STENCIL_TEST, writes || maskDepth > 0);
  glColorMask(!writes, !writes, !writes, !writes);
  glStencilFunc(GL_EQUAL, maskDepth, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, !writes ? GL_KEEP : use == StencilUse::Raise ? GL_INCR : GL_DECR);
}

bool NeedsDepthOrStencil(const DrawList::Batch& batch) {
  return batch.state.solid || batch.state.stencilUse != StencilUse::Test;
}

/// Whether the context keeps and draws into textures of blue-first texels: an extension may offer
/// them for reading alone, so one is drawn into before it is taken.
bool OffersBlueFirst() {
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions) return false;
  bool listed = false;
  for (std::string_view rest = extensions; !rest.empty() && !listed;) {
    const size_t end = std::min(rest.find(' '), rest.size());
    listed = rest.substr(0, end) == "GL_EXT_texture_format_BGRA8888";
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  if (!listed) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint texture = 0;
  GLuint frame = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 1, 1, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &frame);
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool drawable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  const bool accepted = glGetError() == GL_NO_ERROR;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &frame);
  glDeleteTextures(1, &texture);
  return drawable && accepted;
}

}  // namespace

GlDevice::GlDevice() : _id(++devicesMade) {
  currentDevice = this;
  _offersBlueFirst = OffersBlueFirst();
  glDisable(GL_DITHER);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDepthFunc(GL_LEQUAL);

  glGenVertexArrays(1, &_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glGenBuffers(1, &_indexBuffer);
  glBindVertexArray(_vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  DescribeAttribute(0, 4, GL_FLOAT, offsetof(DeviceVertex, x));
  DescribeAttribute(1, 2, GL_FLOAT, offsetof(DeviceVertex, u));
  DescribeAttribute(2, 4, GL_UNSIGNED_BYTE, offsetof(DeviceVertex, color));
  DescribeAttribute(3, 3, GL_UNSIGNED_BYTE, offsetof(DeviceVertex, edge));

  _white = std::make_unique<GlTexture>(1, 1, TextureFormat::Rgba8);
  _white->Upload(0, 1, std::array<uint8_t, 4>{255, 255, 255, 255});
}

GlDevice::~GlDevice() {
  // Everything else on the device goes with its context.
  _screen.reset();
  _white.reset();
  currentDevice = nullptr;
}

void GlDevice::KeepBlueFirst(bool keep) {
  _blueFirst = keep && _offersBlueFirst;
  _screen.reset();
}

GlDevice* GlDevice::Current() {
  return currentDevice;
}

int GlDevice::CurrentId() {
  return currentDevice ? currentDevice->_id : 0;
}

GlTarget& GlDevice::ScreenTarget() {
  if (!_screen || _screen->Colors().Width() != Screen::Width() ||
      _screen->Colors().Height() != Screen::Height()) {
    _screen = std::make_unique<GlTarget>(Screen::Width(), Screen::Height());
    _screen->Clear({0, 0, 0, 1});
  }
  return *_screen;
}

void GlDevice::Draw(const DrawList& list, GlTarget& target, float time, size_t firstBatch) {
  if (list.Batches().size() <= firstBatch) return;
  const std::span<const DrawList::Batch> batches = list.Batches().subspan(firstBatch);

  // Making a render texture's device copy binds it as the target, so that must come first. Other
  // textures go up as their batch is drawn: the driver lets go of the storage of those freed since
  // the last draw only once that draw's textures are bound in their place, and they are not then
  // held beside the ones that go up now.
  for (const DrawList::Batch& batch : batches) {
    for (Texture* texture : {batch.state.texture, batch.state.secondTexture}) {
      if (dynamic_cast<RenderTexture*>(texture)) texture->Uploaded();
    }
  }

  const bool deep = std::ranges::any_of(batches, NeedsDepthOrStencil);
  target.Bind(deep);
  if (deep) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  glBufferData(GL_ARRAY_BUFFER, list.Vertices().size_bytes(), list.Vertices().data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.Indices().size_bytes(), list.Indices().data(),
               GL_STREAM_DRAW);

  glEnable(GL_SCISSOR_TEST);
  for (const DrawList::Batch& batch : batches) DrawBatch(list, batch, time);

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  SetBlend(BlendMode::Opaque);
  SetStencil(StencilUse::Test, 0);
}

void GlDevice::Clear(GlTarget& target, const Color& color) {
  if (_limits.empty()) {
    target.Clear(color);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  for (const DrawList::PixelBox& box : _limits) {
    glScissor(box.left, box.bottom, box.right - box.left, box.top - box.bottom);
    target.Clear(color);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlDevice::LimitTo(std::span<const DrawList::PixelBox> boxes) {
  _limits = boxes;
}

int GlDevice::MaxTextureSide() const {
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  return side;
}

void GlDevice::Finish() {
  glFinish();
}

bool GlDevice::IsAnimated(const char* code) {
  const auto known = std::ranges::find(_programs, code, &Program::code);
  return (known != _programs.end() ? *known : ProgramFor(code, true)).time >= 0;
}

const GlDevice::Program& GlDevice::ProgramFor(const char* code, bool leaning) {
  // Code that doesn't read the main texture through `MainTexel` is the same either way.
  const bool leans = leaning && std::strstr(code, "MainTexel") != nullptr;
  const auto known = std::ranges::find_if(_programs, [&](const Program& program) {
    return program.code == code && program.leans == leans;
  });
  if (known != _programs.end()) return *known;

  // The kept programs are found by their whole source, so each kind has its own.
  const GLuint name = ProgramCache::Link(kVertexShader, std::string(kFragmentOpening) +
                                                            (leans ? kLeaningTexel : kPlainTexel) +
                                                            kMainOpening + code + "}");

  glUseProgram(name);
  glUniform1i(glGetUniformLocation(name, "secondTexture"), 1);
  _programs.push_back({code, leans, name, glGetUniformLocation(name, "parameters"),
                       glGetUniformLocation(name, "secondArea"),
                       glGetUniformLocation(name, "time")});
  return _programs.back();
}

void GlDevice::DrawBatch(const DrawList& list, const DrawList::Batch& batch, float time) {
  const DrawList::PixelBox seen = batch.scissor.Intersection(batch.bounds);
  if (!_limits.empty() && std::ranges::none_of(_limits, [&](const DrawList::PixelBox& box) {
        return box.Overlaps(seen);
      })) {
    return;
  }
  const DrawList::State& state = batch.state;
  // A software rasteriser fills plain textured shapes by a faster path of its own, but only where
  // the fragment code doesn't lean towards a mipmap. It reads the nearest texel as the general
  // path does, but weighs the four texels of a filtered pixel more coarsely, a few apart in a
  // channel, and not always the same way from frame to frame: only shapes read from their nearest
  // texels go by it, unless filtered ones may too. Red-first textures never do, so there every
  // program leans, whatever the filter, and is chosen before any texture goes up: the driver lets
  // go of textures freed since the last draw only once a program is taken, and the ones going up
  // would otherwise be held beside them.
  TextureFilter filter = TextureFilter::Linear;
  const bool filterFirst = _blueFirst && state.texture;
  if (filterFirst) filter = FilterFor(list, batch, *state.texture);
  const bool leans = !_blueFirst || filter == TextureFilter::Mipmapped ||
                     (filter != TextureFilter::Point && !_fillFilteredFaster);
  const Program& program = ProgramFor(state.code, leans);
  glUseProgram(program.name);
  glUniform4fv(program.parameters, 1, state.parameters.data());
  glUniform4fv(program.secondArea, 1, state.secondArea.data());
  glUniform1f(program.time, time);

  // Both are brought up to date before either is bound: a texture going up is bound wherever the
  // last one was.
  if (program.secondArea >= 0 && state.secondTexture) state.secondTexture->Uploaded();
  if (state.texture) state.texture->Uploaded();
  if (program.secondArea >= 0) {
    BindTexture(1, state.secondTexture,
                state.secondTexture ? state.secondTexture->Filter() : TextureFilter::Linear);
  }
  if (state.texture && !filterFirst) filter = FilterFor(list, batch, *state.texture);
  const bool opaqueTexture = BindTexture(0, state.texture, filter);

  // Backdrops need no blending, which a software rasteriser pays for by the pixel.
  const bool hidesAll = state.blend == BlendMode::Alpha && Shader::KeepsOpacity(state.code) &&
                        opaqueTexture && batch.opaqueColors;
  SetBlend(hidesAll ? BlendMode::Opaque : state.blend);
  SetStencil(state.stencilUse, state.maskDepth);
  Switch(GL_DEPTH_TEST, state.solid);

  const auto draw = [&](const DrawList::PixelBox& box) {
    glScissor(box.left, box.bottom, box.right - box.left, box.top - box.bottom);
    glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(batch.firstIndex * sizeof(uint32_t)));
  };
  if (_limits.empty()) {
    draw(batch.scissor);
    return;
  }
  // The boxes don't overlap, so each pixel still sees the batches in their order.
  for (const DrawList::PixelBox& limit : _limits) {
    const DrawList::PixelBox box = batch.scissor.Intersection(limit);
    if (box.Overlaps(batch.bounds)) draw(box);
  }
}

bool GlDevice::BindTexture(int unit, Texture* texture, TextureFilter filter) {
  if (!texture) {
    _white->Bind(unit, TextureFilter::Linear, TextureWrap::Clamp);
    return true;
  }
  if (filter == TextureFilter::Mipmapped) texture->CompleteMipmaps();
  GlTexture& uploaded = texture->Uploaded();
  uploaded.Bind(unit, filter, texture->Wrap());
  return uploaded.IsOpaque();
}

TextureFilter GlDevice::FilterFor(const DrawList& list, const DrawList::Batch& batch,
                                  Texture& texture) {
  const TextureFilter filter = texture.Filter();
  if (!_cheaperFilters || filter == TextureFilter::Point) return filter;
  const auto shader = std::ranges::find(Shader::All(), batch.state.code, &Shader::code);
  if (shader != Shader::All().end() && shader->samplesAround) return filter;
  // A software rasteriser pays by the pixel for what a filter does. The fragment code leans
  // 0.7 of a level towards the larger mipmap, so the largest is read wherever fewer than 2.3
  // texels pass a pixel, also by a device that takes the rate as the sum along both axes.
  constexpr float kLargestMipmapOnly = 2;
  const GlTexture& uploaded = texture.Uploaded();
  const DrawList::TexelMapping mapping = list.MappingOf(batch, uploaded.Width(), uploaded.Height());
  if (mapping.onTexelCentres) return TextureFilter::Point;
  if (filter == TextureFilter::Mipmapped && mapping.mostTexelsPerPixel <= kLargestMipmapOnly) {
    return TextureFilter::Linear;
  }
  return filter;
}

}  // namespace Tarnix
