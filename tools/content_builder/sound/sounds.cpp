#include "tools/content_builder/sound/sounds.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/content/pack.h"
#include "tools/content_builder/common/process.h"
#include "tools/content_builder/sound/voice.h"
#include "tools/content_builder/source/scope.h"

namespace Tarnix::Builder {
namespace {

constexpr float kLoudestPeak = 0.95f;

/// What rings on past the end is heard at the start, so the loop has no seam.
Samples Looped(const Samples& samples, size_t length) {
  Samples loop(length);
  for (size_t i = 0; length > 0 && i < samples.size(); ++i) loop[i % length] += samples[i];
  return loop;
}

Samples Mix(const Node& recipe) {
  const Node* voices = recipe.Find("voices");
  if (voices) recipe.RejectKeysOtherThan({"voices", "loop"});
  Samples mix;
  for (const Node* voice : (voices ? *voices : recipe).AsList()) MixVoice(*voice, mix);
  if (const Node* loop = recipe.Find("loop")) {
    mix = Looped(mix, SampleCount(loop->AsNumber(), loop->where));
  }
  if (mix.empty()) throw Problem(recipe.where, "this sound is empty");

  float peak = kLoudestPeak;
  for (const float sample : mix) peak = std::max(peak, std::abs(sample));
  for (float& sample : mix) sample *= kLoudestPeak / peak;
  return mix;
}

std::string ToWav(const Samples& samples) {
  std::string wav;
  const auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += static_cast<char>(value >> (8 * i));
  };
  const uint32_t size = 2 * samples.size();
  wav += "RIFF";
  put(36 + size, 4);
  wav += "WAVEfmt ";
  put(16, 4);  // size of the format
  put(1, 2);   // plain samples
  put(1, 2);   // channels
  put(kSampleRate, 4);
  put(2 * kSampleRate, 4);  // bytes a second
  put(2, 2);                // bytes a sample
  put(16, 2);               // bits a sample
  wav += "data";
  put(size, 4);
  for (const float sample : samples) put(std::lround(sample * INT16_MAX), 2);
  return wav;
}

/// A sound longer than this many pieces is read as it plays, a piece at a time.
constexpr size_t kStreamedAfterPieces = 4;
constexpr size_t kPieceSamples = 16384;  // 0.74 s
constexpr size_t kWavHeaderSize = 44;

/// A short sound in one compressed frame; a long one as the header of its file and then its
/// samples a piece at a time, each compressed on its own, so that the game never holds them all.
std::string PackSound(const std::string& wav) {
  constexpr size_t kPieceBytes = kPieceSamples * sizeof(int16_t);
  if (wav.size() <= kWavHeaderSize + kStreamedAfterPieces * kPieceBytes) return Compress(wav);
  std::string packed = Compress(std::string_view(wav).substr(0, kWavHeaderSize));
  for (size_t at = kWavHeaderSize; at < wav.size(); at += kPieceBytes) {
    packed += Compress(std::string_view(wav).substr(at, kPieceBytes));
  }
  return packed;
}

/// The recipe that an entry stands for, when it is only another sound's name.
const Node& RecipeOf(const Node& entry, const std::vector<BuiltAsset>& sounds) {
  if (!entry.IsScalar()) return entry;
  const auto other = std::ranges::find(sounds, entry.text + ".wav", &BuiltAsset::key);
  if (other == sounds.end() || other->description.IsScalar()) {
    throw Problem(entry.where, fmt::format("no sound with voices is called '{}'", entry.text));
  }
  return other->description;
}

}  // namespace

void BakeSounds(const SourceTree& sources, const BakeCache& cache, AssetSet& assets,
                Problems& problems) {
  std::vector<BuiltAsset> sounds;
  for (const SourceFile* file : sources.OfKind("sounds")) {
    if (!problems.Attempt(file->Where(), [&] { file->yaml.AsMap(); })) continue;
    for (const Node& authored : file->yaml.items) {
      problems.Attempt(authored.where, [&] {
        for (const Node& entry : Scope().Spread(authored)) {
          const bool hasExtension = entry.key.ends_with(".wav");
          sounds.push_back({hasExtension ? entry.key : entry.key + ".wav", file->bundle, entry});
        }
      });
    }
  }

  InParallel(sounds.size(), [&](size_t index) {
    BuiltAsset& sound = sounds[index];
    problems.Attempt(sound.description.where, [&] {
      const Node& recipe = RecipeOf(sound.description, sounds);
      sound.payload =
          cache.Get("sound " + recipe.Fingerprint(), [&] { return PackSound(ToWav(Mix(recipe))); });
    });
  });
  for (BuiltAsset& sound : sounds) {
    if (sound.payload.empty()) continue;
    const Location where = sound.description.where;
    sound.description = Node::Map(where);
    // Where each piece of a long sound's samples begins, after its header.
    const std::vector<size_t> starts = PieceStarts(sound.payload);
    if (starts.size() > 1) {
      Node pieces = Node::List(where);
      for (size_t piece = 1; piece < starts.size(); ++piece)
        pieces.items.push_back(Node::Scalar(fmt::format("{}", starts[piece]), where));
      sound.description.Set("pieces", std::move(pieces));
      sound.description.Set("pieceSamples", Node::Number(kPieceSamples));
    }
    assets.Add(std::move(sound));
  }
}

}  // namespace Tarnix::Builder
