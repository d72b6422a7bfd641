#include "engine/graphics/halving.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace Tarnix {
namespace {

/// Dividing by a sum of four alphas, 1 to 1020, as a multiplication: `(n * kInverses[a]) >> 32`
/// is `n / a` for every `n` up to 255 * 1020 + 510, the largest weighted sum plus its rounding.
constexpr auto kInverses = [] {
  std::array<uint64_t, 4 * 255 + 1> inverses{};
  for (uint64_t a = 1; a < inverses.size(); ++a) inverses[a] = ((uint64_t{1} << 32) + a - 1) / a;
  return inverses;
}();

}  // namespace

RowHalver::RowHalver(int width, int height, Sides sides)
    : _width(width),
      _halfWidth(sides == Sides::RoundUp ? (width + 1) / 2 : std::max(width / 2, 1)),
      _halfHeight(sides == Sides::RoundUp ? (height + 1) / 2 : std::max(height / 2, 1)),
      _half(static_cast<size_t>(_halfWidth) * _halfHeight),
      _pending(width) {}

void RowHalver::Add(std::span<const Color32> row) {
  if (!_hasPending) {
    std::ranges::copy(row.first(_width), _pending.begin());
    _hasPending = true;
    return;
  }
  AddPair(_pending.data(), row.data());
  _hasPending = false;
}

void RowHalver::AddRows(std::span<const Color32> rows) {
  size_t first = 0;
  // Whole pairs straight from the rows, without copying the lower one aside.
  if (!_hasPending) {
    for (; first + 2 * static_cast<size_t>(_width) <= rows.size(); first += 2 * _width) {
      AddPair(&rows[first], &rows[first + _width]);
    }
  }
  for (; first + _width <= rows.size(); first += _width) Add(rows.subspan(first, _width));
}

std::vector<Color32> RowHalver::Take() && {
  if (_hasPending) AddPair(_pending.data(), _pending.data());
  return std::move(_half);
}

void RowHalver::AddPair(const Color32* below, const Color32* above) {
  if (_row >= _halfHeight) return;
  // Every texel of a start's art comes through here: plain pointers, references and sums cost
  // little even unoptimised, where copies of texels and loops over lists of them did.
  Color32* out = &_half[static_cast<size_t>(_row) * _halfWidth];
  const int last = _width - 1;
  for (int x = 0; x < _halfWidth; ++x) {
    const int left = 2 * x < last ? 2 * x : last;
    const int right = 2 * x + 1 < last ? 2 * x + 1 : last;
    const Color32& p = below[left];
    const Color32& q = below[right];
    const Color32& s = above[left];
    const Color32& t = above[right];
    const uint32_t a = p.a + q.a + s.a + t.a;
    Color32& half = out[x];
    if (a == 0) {
      half.r = half.g = half.b = half.a = 0;
      continue;
    }
    half.a = static_cast<uint8_t>((a + 2) / 4);
    if (p.a == q.a && p.a == s.a && p.a == t.a) {
      // One alpha, as over most of a page: the weights cancel and the mean is the plain one.
      half.r = static_cast<uint8_t>((p.r + q.r + s.r + t.r + 2) / 4);
      half.g = static_cast<uint8_t>((p.g + q.g + s.g + t.g + 2) / 4);
      half.b = static_cast<uint8_t>((p.b + q.b + s.b + t.b + 2) / 4);
      continue;
    }
    const uint32_t r = p.r * p.a + q.r * q.a + s.r * s.a + t.r * t.a;
    const uint32_t g = p.g * p.a + q.g * q.a + s.g * s.a + t.g * t.a;
    const uint32_t b = p.b * p.a + q.b * q.a + s.b * s.a + t.b * t.a;
    const uint64_t inverse = kInverses[a];
    half.r = static_cast<uint8_t>(((r + a / 2) * inverse) >> 32);
    half.g = static_cast<uint8_t>(((g + a / 2) * inverse) >> 32);
    half.b = static_cast<uint8_t>(((b + a / 2) * inverse) >> 32);
  }
  ++_row;
}

void Premultiply(std::span<uint8_t> rgba) {
  uint8_t* const end = rgba.data() + rgba.size() / 4 * 4;
  for (uint8_t* texel = rgba.data(); texel < end; texel += 4) {
    const uint32_t a = texel[3];
    if (a == 255) continue;
    // c * a / 255 rounded down, as the pages have always gone to the device: exact for every
    // product of two bytes.
    for (int channel = 0; channel < 3; ++channel) {
      const uint32_t product = texel[channel] * a;
      texel[channel] = static_cast<uint8_t>((product + 1 + (product >> 8)) >> 8);
    }
  }
}

void SwapRedAndBlue(std::span<uint8_t> texels) {
  // A texel at a time as one word, which the compiler turns into a few shuffles of many.
  uint8_t* const end = texels.data() + texels.size() / 4 * 4;
  if constexpr (std::endian::native != std::endian::little) {
    for (uint8_t* texel = texels.data(); texel < end; texel += 4) std::swap(texel[0], texel[2]);
    return;
  }
  for (uint8_t* texel = texels.data(); texel < end; texel += 4) {
    uint32_t word;
    std::memcpy(&word, texel, 4);
    word = (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
    std::memcpy(texel, &word, 4);
  }
}

}  // namespace Tarnix
