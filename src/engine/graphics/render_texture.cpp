/*
 * Keeps a texture that can be drawn into, whose device target is made when first needed. Clearing,
 * sampling and reading back go through Target(), which also replaces a target left from another
 * device and fills the new one with the last clear colour. Blit draws into a target it holds apart
 * and installs it afterwards. Without a device only the clear colour is kept, and ReadPixels
 * answers from it.
 */
#include "engine/graphics/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/gl_device.h"
#include "engine/graphics/material.h"
#include "engine/runtime/time.h"

namespace Tarnix {
namespace {

// Adding half the alpha rounds to the nearest: a channel of 64 at alpha 128 gives (16320 + 64) /
// 128 = 128. Alpha 0 is skipped because it would divide by zero, and 255 because nothing would
// change.
void Unpremultiply(Bitmap& bitmap) {
  for (Color32& pixel : bitmap.pixels) {
    if (pixel.a == 0 || pixel.a == 255) continue;
    for (uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) {
      *channel = std::min(255, (*channel * 255 + pixel.a / 2) / pixel.a);
    }
  }
}

TextureFormat DeviceFormat(RenderTextureFormat format) {
  return format == RenderTextureFormat::RGB565 ? TextureFormat::Rgb565 : TextureFormat::Rgba8;
}

/// A channel from 0 to 1, NaN taken as 0.
float Unit(float value) {
  return value > 0 ? std::min(value, 1.f) : 0.f;
}

/// What a texture of 16-bit colour holds of `color`: opaque, premultiplied, each channel at the
/// nearest of its 32 or 64 levels.
Color32 In565(const Color& color) {
  // For 0.5, 31 levels give 16/31, stored as 132, while 63 levels give 32/63, stored as 130.
  const auto level = [](float value, int levels) {
    const float kept = std::round(Unit(value) * levels) / levels;
    return static_cast<uint8_t>(std::lround(kept * 255));
  };
  const float a = Unit(color.a);
  return {level(color.r * a, 31), level(color.g * a, 63), level(color.b * a, 31), 255};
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
    : Texture(width, height, DeviceFormat(format)),
      _depthBits(SupportedDepthBits(depthBits)),
      _colorFormat(format) {}

// Defined here because the header only declares GlTarget, and unique_ptr needs the whole type to
// delete it.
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
  // A reused target still holds the old picture, which would show through wherever the source is
  // transparent.
  result->Clear({0, 0, 0, 0});
  device->Draw(list, *result, Time::Now());
  // When the source is this texture, its old target has to live until the draw is done, so it is
  // replaced only here.
  _target = std::move(result);
  NoteChange();
}

Bitmap RenderTexture::ReadPixels() {
  Bitmap bitmap;
  ReadPixels(bitmap);
  return bitmap;
}

void RenderTexture::ReadPixels(Bitmap& into) {
  if (!GlDevice::Current()) {
    const bool opaque = _colorFormat == RenderTextureFormat::RGB565;
    into.width = Width();
    into.height = Height();
    into.pixels.assign(static_cast<size_t>(into.width) * into.height,
                       opaque ? In565(_clearColor) : Color32::From(_clearColor));
    return;
  }
  Target().Read(into);
  Unpremultiply(into);
}

void RenderTexture::Release() {
  _target.reset();
  // Without this the next Target() would bring back the last clear colour instead of a transparent
  // texture.
  _clearColor = {0, 0, 0, 0};
  NoteChange();
}

GlTexture& RenderTexture::Uploaded() {
  return Target().Colors();
}

GlTarget& RenderTexture::Target() {
  // What was drawn on an earlier device is lost here; only the clear colour carries over.
  if (!_target || !_target->Colors().IsOnCurrentDevice()) {
    _target = NewTarget();
    _target->Clear(_clearColor);
  }
  return *_target;
}

std::unique_ptr<GlTarget> RenderTexture::NewTarget() const {
  return std::make_unique<GlTarget>(Width(), Height(), _depthBits, Format());
}

}  // namespace Tarnix
