#include "engine/graphics/shader.h"

#include <algorithm>

#include "engine/authoring/read_context.h"

namespace Tarnix {
namespace {

// Fragment code may read `MainTexel()`, which is `mainTexture` at `uv`, `color`, the shader's
// `parameters` in order, `time`, and `secondTexture` within `secondArea`. All colours, `result`
// too, are premultiplied by alpha. It runs on a software rasteriser for many players: keep it to
// one sample and a few operations.

constexpr char kTextured[] = "result = MainTexel() * color;";

constexpr char kFlat[] = "result = color;";

constexpr char kMask[] = R"(
  if (MainTexel().a < 0.5) discard;
  result = vec4(1.0);)";

// `field` holds the value at the edge, the softness, and the spread over 255.
constexpr char kDistanceField[] = R"(
  vec2 texel = uv * vec2(textureSize(mainTexture, 0));
  vec2 alongX = dFdx(texel);
  vec2 alongY = dFdy(texel);
  float texelsPerPixel = sqrt(0.5 * (dot(alongX, alongX) + dot(alongY, alongY)));
  float ramp = min(texelsPerPixel / (field.z * 510.0) + field.y, 1.0);
  // The ramp must reach zero before the field does, or the glyphs' quads would show.
  float start = max(field.x - 0.5 * ramp, 0.01);
  result = color * clamp((MainTexel().a - start) / ramp, 0.0, 1.0);)";

constexpr char kAdjusted[] = R"(
  result = MainTexel() * color;
  float grey = dot(result.rgb, vec3(0.299, 0.587, 0.114));
  result.rgb = mix(vec3(grey), result.rgb, parameters.y) * parameters.x;)";

constexpr char kSilhouette[] = "result = color * MainTexel().a;";

// Drawn as the textured shader, faded by `_Alpha`: the colours are premultiplied, so all four go.
constexpr char kFaded[] = "result = MainTexel() * color * parameters.x;";

// The texture takes the share `_Influence` of the colour and shows as drawn for the rest, faded by
// the colour's alpha alone.
constexpr char kInfluenced[] = "result = MainTexel() * mix(vec4(color.a), color, parameters.x);";

// A slanted band of light that crosses the screen once a period.
constexpr char kSweep[] = R"(
  result = MainTexel() * color;
  float along = (gl_FragCoord.x + 0.5 * gl_FragCoord.y) / 1600.0;
  float band = abs(fract(along - (time + parameters.x) / parameters.y) - 0.5);
  result.rgb += result.a * parameters.z * clamp(1.0 - band * 40.0, 0.0, 1.0);)";

constexpr char kPulse[] = R"(
  result = MainTexel() * color;
  result.rgb *= 1.0 + parameters.x * (0.5 + 0.5 * sin(radians(time * parameters.y)));)";

// The main texture is the dimming colour with light shapes drawn where the holes are.
constexpr char kSpotlight[] = R"(
  vec4 dim = MainTexel();
  result = vec4(0.0, 0.0, 0.0, dim.a * (1.0 - max(dim.r, max(dim.g, dim.b)))) * color.a;)";

// The main texture's alpha says where the cover has been rubbed off.
constexpr char kScratch[] = R"(
  vec4 cover = texture(secondTexture, secondArea.xy + uv * secondArea.zw);
  result = cover * color * (1.0 - MainTexel().a);)";

constexpr char kBlur[] = R"(
  vec2 reach = parameters.x / vec2(textureSize(mainTexture, 0));
  result = texture(mainTexture, uv + reach) + texture(mainTexture, uv - reach);
  reach.x = -reach.x;
  result += texture(mainTexture, uv + reach) + texture(mainTexture, uv - reach);
  result *= 0.25 * color;)";

constexpr char kOverdraw[] = "result = vec4(0.1, 0.04, 0.02, 0.0);";

// Blue where the texture has too few texels for the screen, red where it has too many.
constexpr char kTexelDensity[] = R"(
  vec4 texel = MainTexel();
  vec2 rate = fwidth(uv) * vec2(textureSize(mainTexture, 0));
  float level = clamp(0.5 * log2(max(max(rate.x, rate.y), 0.001)), -1.0, 1.0);
  vec3 warning = level < 0.0 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
  result = vec4(mix(texel.rgb, warning * texel.a, abs(level)), texel.a) * color.a;)";

// These two mean nothing without the draw list's help, so materials can't name them.
constexpr Shader kDistanceFieldShader{.name = "Text/DistanceField", .code = kDistanceField};
constexpr Shader kMaskShader{.name = "UI/Mask", .code = kMask};

constexpr Shader kShaders[] = {
    {.name = "Sprites/Default", .code = kTextured},
    {.name = "Unlit/Color", .code = kFlat},
    {.name = "UI/Default", .code = kTextured},
    {.name = "Unlit/Transparent", .code = kTextured},
    {.name = "Unlit/Texture", .code = kTextured, .blend = BlendMode::Opaque},
    {.name = "Sprites/Additive", .code = kTextured, .blend = BlendMode::Additive},
    {.name = "Sprites/Erase", .code = kTextured, .blend = BlendMode::Erase},
    {.name = "Sprites/Adjusted",
     .code = kAdjusted,
     .parameters = {{{"_Brightness", 1}, {"_Saturation", 1}}}},
    {.name = "Sprites/Grayscale",
     .code = kAdjusted,
     .parameters = {{{"_Brightness", 1}, {"_Saturation", 0}}}},
    {.name = "Sprites/Silhouette", .code = kSilhouette},
    {.name = "Sprites/Faded", .code = kFaded, .parameters = {{{"_Alpha", 1}}}},
    {.name = "Sprites/Influenced", .code = kInfluenced, .parameters = {{{"_Influence", 1}}}},
    {.name = "Sprites/Sweep",
     .code = kSweep,
     .parameters = {{{"_Offset", 0}, {"_Period", 3}, {"_Strength", 0.4f}}}},
    {.name = "UI/Spotlight", .code = kSpotlight},
    {.name = "UI/Scratch", .code = kScratch, .secondTexture = "_CoverTex"},
    {.name = "Diffuse", .code = kTextured, .solid = true},
    {.name = "Custom/BRDF/BRDF Diffuse Pulse",
     .code = kPulse,
     .parameters = {{{"_MaxGlow", 0.5f}, {"_Frequency", 100}}},
     .solid = true},
    {.name = "Effects/Blur", .code = kBlur, .parameters = {{{"_Reach", 1}}}, .samplesAround = true},
    {.name = "Custom/Debug/Overdraw", .code = kOverdraw},
    {.name = "Custom/Debug/Texel Density", .code = kTexelDensity},
};

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  const Shader* found = std::ranges::find(kShaders, name, &Shader::name);
  return found == std::end(kShaders) ? nullptr : found;
}

std::span<const Shader> Shader::All() {
  return kShaders;
}

const Shader& Shader::Default() {
  return kShaders[0];
}
const Shader& Shader::Flat() {
  return kShaders[1];
}
const Shader& Shader::DistanceField() {
  return kDistanceFieldShader;
}
const Shader& Shader::Mask() {
  return kMaskShader;
}
bool Shader::KeepsOpacity(const char* code) {
  return code == kTextured || code == kFlat || code == kInfluenced;
}

void ReadValue(const Shader*& shader, const Data& data, ReadContext& context) {
  const Shader* found = Shader::Find(data.text);
  if (!found) return context.Error(data, "there is no shader \"" + data.text + "\"");
  shader = found;
}

}  // namespace Tarnix
