/*
 * Keeps the list of enabled effects and carries out the blur, which shrinks the picture, softens
 * it in passes and tints it into the destination.
 */
#include "engine/graphics/post_effect.h"

#include <algorithm>
#include <vector>

#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/render_texture.h"

namespace Tarnix {

namespace {

Static<std::vector<PostEffect*>> enabled;

}  // namespace

REGISTER_TYPE(BlurEffect);

// The span looks straight into the list, so enabling or disabling an effect can invalidate it.
std::span<PostEffect* const> PostEffect::Enabled() {
  return *enabled;
}

void PostEffect::OnEnable() {
  enabled->push_back(this);
}

void PostEffect::OnDisable() {
  std::erase(*enabled, this);
}

void BlurEffect::Describe(Fields<BlurEffect>& fields) {
  fields.Optional("halvings", &BlurEffect::_halvings);
  fields.Optional("passes", &BlurEffect::_passes);
  fields.Optional("tint", &BlurEffect::_tint);
}

void BlurEffect::Apply(RenderTexture& source, RenderTexture& destination) {
  Ref<RenderTexture> picture = New<RenderTexture>(source.Width() / 2, source.Height() / 2);
  picture->Blit(source);
  // Starts at 1 because the copy above is already halved once: with two halvings, 800 by 600
  // becomes 200 by 150.
  for (int i = 1; i < _halvings; ++i) {
    const Ref<RenderTexture> half = New<RenderTexture>(picture->Width() / 2, picture->Height() / 2);
    half->Blit(*picture);
    picture = half;
  }

  Material blur(Shader::Find("Effects/Blur"));
  for (int pass = 0; pass < _passes; ++pass) {
    // Each pass reaches further than the last: 0.5, then 1.5.
    blur.SetFloat("_Reach", pass + 0.5f);
    picture->Blit(*picture, &blur);
  }

  Material tint;
  tint.SetColor(_tint);
  // The source was last read in the first copy, so writing here works even when both are one
  // texture.
  destination.Blit(*picture, &tint);
}

}  // namespace Tarnix
