#include "engine/graphics/render_texture.h"

#include <algorithm>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/material.h"
#include "engine/runtime/time.h"

namespace Tarnix {
namespace {

void Unpremultiply(Bitmap& bitmap) {
  for (Color32& pixel : bitmap.pixels) {
    if (pixel.a == 0 || pixel.a == 255) continue;
    for (uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) {
      *channel = std::min(255, (*channel * 255 + pixel.a / 2) / pixel.a);
    }
  }
}

int SupportedDepthBits(int bits) {
  if (bits <= 0) return 0;
  return bits <= 16 ? 16 : 24;
}

}  // namespace

int RenderTexture::MaxSide() {
  constexpr int kSensible = 4096;
  const GlDevice* device = GlDevice::Current();
  return device ? std::min(device->MaxTextureSide(), kSensible) : kSensible;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height), _depthBits(SupportedDepthBits(depthBits)), _colorFormat(format) {}

RenderTexture::~RenderTexture() = default;

void RenderTexture::Clear(const Color& color) {
  _clearColor = color;
  NoteChange();
  if (GlDevice::Current()) Target().Clear(color);
}

void RenderTexture::Blit(Texture& source, const Material* effect) {
  GlDevice* device = GlDevice::Current();
  if (!device) return;

  Geometry quad;
  quad.AddQuad({-1, -1, 2, 2}, {0, 0, 1, 1});
  DrawList list;
  list.Begin(Matrix4(1), Width(), Height());
  list.Add(quad, Matrix4(1), {.texture = &source, .material = effect});
  list.End();

  // The device can't read what it is drawing into, so the result goes to a new target.
  std::unique_ptr<GlTarget> result = &source == this || !_target ? NewTarget() : std::move(_target);
  result->Clear({0, 0, 0, 0});
  device->Draw(list, *result, Time::Now());
  _target = std::move(result);
  NoteChange();
}

Bitmap RenderTexture::ReadPixels() {
  if (!GlDevice::Current()) return {Width(), Height(), Color32::From(_clearColor)};

  Bitmap bitmap = Target().Read();
  Unpremultiply(bitmap);
  return bitmap;
}

void RenderTexture::Release() {
  _target.reset();
  _clearColor = {0, 0, 0, 0};
  NoteChange();
}

GlTexture& RenderTexture::Uploaded() {
  return Target().Colors();
}

GlTarget& RenderTexture::Target() {
  if (!_target || !_target->Colors().IsOnCurrentDevice()) {
    _target = NewTarget();
    _target->Clear(_clearColor);
  }
  return *_target;
}

std::unique_ptr<GlTarget> RenderTexture::NewTarget() const {
  // Every colour format offered so far is held as four bytes a texel.
  return std::make_unique<GlTarget>(Width(), Height(), _depthBits);
}

}  // namespace Tarnix
