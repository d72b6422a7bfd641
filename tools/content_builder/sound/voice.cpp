/*
 * Turns one authored voice into samples and adds them to a mix. MixVoice takes the samples from
 * Speak, which runs espeak-ng, or from Synthesize, which has NotesOf read the notes and Play
 * render each of them as a sum of sines or as noise. It then filters the whole and adds it at its
 * start time, followed by its echoes. Lengths and starts in seconds become counts of samples
 * through SampleCount, which also refuses those out of range.
 */
#include "tools/content_builder/sound/voice.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

#include "tools/content_builder/common/process.h"
#include "tools/content_builder/source/placement.h"

namespace Tarnix::Builder {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kLongestSound = 300;  // seconds
constexpr double kEchoDelay = 0.16;
constexpr int kEchoes = 4;

/// A sine above the note's pitch. Summing them, and leaving out those too high for the sample
/// rate, keeps every wave free of aliasing.
struct Partial {
  // A multiple of the note's pitch, which needn't be whole.
  double ratio;
  double gain;
  double damping = 0;  // how much sooner than the note it dies away
};

// With `sustains` a note holds its level and overlaps the next by the attack. Without it, the note
// dies away over its length.
struct Instrument {
  std::vector<Partial> partials;  // none for noise
  bool sustains = false;
};

// Takes every `stride`-th harmonic below the 16th, each weaker than the last: a stride of 2 and a
// roll-off of 1 give 1, 3, 5 and so on with gains of 0.8, 0.27 and 0.16. Damping grows with the
// number, so the first harmonic has none.
std::vector<Partial> Harmonics(int stride, double rollOff, double damping = 0) {
  std::vector<Partial> partials;
  for (int n = 1; n < 16; n += stride) {
    partials.push_back({1.0 * n, 0.8 / std::pow(n, rollOff), damping * (n - 1)});
  }
  return partials;
}

// Partials have to be listed by rising ratio, because Play stops at the first that is too high.
// The pad's ratios close to 1 beat slowly against each other, about 1.3 times a second at 440 Hz.
const std::map<std::string, Instrument> kInstruments = {
    {"sine", {{{1, 1}}}},
    {"triangle", {Harmonics(2, 2)}},
    {"square", {Harmonics(2, 1)}},
    {"saw", {Harmonics(1, 1)}},
    {"noise", {}},
    {"bell", {{{1, 0.65}, {2, 0.2, 2}, {3.01, 0.12, 4}, {4.17, 0.08, 7}, {5.43, 0.04, 10}}}},
    {"marimba", {{{1, 0.85, 1}, {4, 0.2, 14}, {9.9, 0.05, 30}}}},
    {"pluck", {Harmonics(1, 1.4, 2.5)}},
    {"pad", {{{0.997, 0.35}, {1, 0.3}, {1.003, 0.35}, {2.002, 0.15}, {2.997, 0.05}}, true}},
};

// Times are in seconds and pitches in hertz. The note glides when its two pitches differ.
struct Note {
  double start;
  double length;
  double fromPitch;
  double toPitch;
};

/// Hertz, from a number or a name such as "C#4" or "Bb3".
double PitchOf(const std::string& word, Location where) {
  // A letter's position is its distance from C in semitones, with blanks for the black keys: E is
  // at 4, F at 5, A at 9.
  constexpr std::string_view kScale = "C D EF G A B";
  const size_t letter = word.empty() ? kScale.npos : kScale.find(word[0]);
  if (letter == kScale.npos) {
    const double hertz = Node::Scalar(word, where).AsNumber();
    if (hertz <= 0) throw Problem(where, "a pitch must be above zero");
    return hertz;
  }
  // For a word of one letter, word[1] is the string's closing zero, and the length check below
  // then refuses the word.
  const int accidental = word[1] == '#' ? 1 : word[1] == 'b' ? -1 : 0;
  const int octave = word.back() - '0';
  if (word.size() != (accidental == 0 ? 2 : 3) || octave < 0 || octave > 9) {
    throw Problem(where, fmt::format("'{}' is not a note such as C4 or F#5", word));
  }
  // "C#4" gives 0 + 1 - 9 + 0 = -8, which is 277.2 Hz. "Bb3" gives 11 - 1 - 9 - 12 = -11, which is
  // 233.1 Hz.
  const int aboveA4 = static_cast<int>(letter) + accidental - 9 + 12 * (octave - 4);
  return 440 * std::exp2(aboveA4 / 12.0);
}

// Each word takes one step, except "|", which takes no time. "." is a rest, "A4+C5" a chord, and
// "-" holds the latest chord a step longer. With a step of 0.12, "C4 - E4" plays C4 from 0 for
// 0.24 seconds and E4 from 0.24.
std::vector<Note> TuneOf(const Node& voice, const Node& notes) {
  std::string once;
  for (const Node* bar : notes.AsList()) once += bar->AsText() + ' ';
  std::string text;
  for (int i = 0; i < voice.NumberOr("times", 1); ++i) text += once;

  const double step = voice.NumberOr("step", 0.12);
  const double length = voice.NumberOr("length", step);
  std::vector<Note> tune;
  size_t sounding = 0;  // the first note of the latest chord
  double time = 0;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (word == "|") continue;
    if (word == "-") {
      for (size_t i = sounding; i < tune.size(); ++i) tune[i].length += step;
    } else {
      // Set for a rest as well, so that a "-" after a rest lengthens nothing.
      sounding = tune.size();
      std::istringstream chord(word == "." ? "" : word);
      for (std::string name; std::getline(chord, name, '+');) {
        const double pitch = PitchOf(name, notes.where);
        tune.push_back({time, length, pitch, pitch});
      }
    }
    time += step;
  }
  return tune;
}

// "notes" wins over "pitch". A list of pitches makes one note that glides from its first entry to
// its last.
std::vector<Note> NotesOf(const Node& voice) {
  if (const Node* notes = voice.Find("notes")) return TuneOf(voice, *notes);
  Note note{0, voice.NumberOr("length", 0.2), 440, 440};
  if (const Node* pitch = voice.Find("pitch"); pitch && !pitch->AsList().empty()) {
    note.fromPitch = PitchOf(pitch->AsList().front()->AsText(), pitch->where);
    note.toPitch = PitchOf(pitch->AsList().back()->AsText(), pitch->where);
  }
  return {note};
}

// Moves by equal ratios, which the ear takes as an even slide: halfway from 220 to 880 is 440.
// Both ends must be above zero, which PitchOf and LowPass see to.
double Glide(double from, double to, double progress) {
  return from * std::pow(to / from, progress);
}

// The mix only ever grows, and a part that starts past its end leaves silence between.
void Add(const Samples& part, size_t start, double gain, Samples& mix) {
  mix.resize(std::max(mix.size(), start + part.size()));
  for (size_t i = 0; i < part.size(); ++i) mix[start + i] += static_cast<float>(gain * part[i]);
}

Samples Play(const Instrument& instrument, const Note& note, double attack, Location where) {
  // A sustained note fades while the next one rises.
  const double length = note.length + (instrument.sustains ? attack : 0);
  Samples samples(SampleCount(length, where));
  // Seeded from the note's start, so the same recipe gives the same noise in each build, while
  // notes at different times differ.
  std::minstd_rand noise(1 + static_cast<unsigned>(note.start * 1000));
  double phase = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double time = 1.0 * i / kSampleRate;
    const double progress = time / length;
    const double pitch = Glide(note.fromPitch, note.toPitch, progress);
    // The phase is summed step by step because the pitch may glide. Working it out from the time
    // and the current pitch would bend the glide.
    phase += kTurn * pitch / kSampleRate;

    double value = instrument.partials.empty() ? 2.0 * noise() / noise.max() - 1 : 0;
    for (const Partial& partial : instrument.partials) {
      if (pitch * partial.ratio >= kSampleRate / 2) break;
      value +=
          partial.gain * std::exp(-partial.damping * progress) * std::sin(phase * partial.ratio);
    }
    // A note shorter than its attack ends before it is fully up, and its decay stays at 0.
    const double rise = std::min(1.0, time / attack);
    const double decay = time <= attack ? 0 : (time - attack) / (length - attack);
    // `length` includes the extra attack, so the fall starts just where the next note begins, and
    // the two ramps add up to 1.
    const double fall = instrument.sustains ? std::min(1.0, (length - time) / attack)
                                            : std::exp(-2.5 * decay) * (1 - decay);
    samples[i] = static_cast<float>(value * rise * fall);
  }
  return samples;
}

Samples Synthesize(const Node& voice) {
  const std::string wave = voice.TextOr("wave", "sine");
  const auto instrument = kInstruments.find(wave);
  if (instrument == kInstruments.end()) {
    // The default wave is in the table, so this is reached only when the key is present and
    // Require finds it.
    throw Problem(voice.Require("wave").where, fmt::format("unknown wave '{}'", wave));
  }
  // Play divides by the attack, so it must not be 0.
  const double attack = std::max(0.001, voice.NumberOr("attack", 0.005));
  Samples samples;
  for (const Note& note : NotesOf(voice)) {
    Add(Play(instrument->second, note, attack, voice.where), SampleCount(note.start, voice.where),
        1, samples);
  }
  return samples;
}

Samples Speak(const Node& voice) {
  constexpr size_t kWavHeaderSize = 44;
  constexpr float kSilence = 0.004f;
  // The text goes in as input and not as an argument, so one that begins with a dash isn't read as
  // an option.
  const std::string wav =
      RunProgram({"espeak-ng", "--stdout", "-v", voice.TextOr("voice", "en-us+f3"), "-s",
                  voice.TextOr("speed", "150"), "-p", voice.TextOr("tone", "50")},
                 voice.Require("say").AsText());

  Samples samples;
  float peak = kSilence;
  for (size_t at = kWavHeaderSize; at + 1 < wav.size(); at += 2) {
    int16_t sample;
    std::memcpy(&sample, &wav[at], sizeof sample);
    // The peak starts at kSilence, so the division below is never by zero and quiet speech is
    // raised at most 250 times.
    peak = std::max(peak, std::abs(samples.emplace_back(sample / 32768.0f)));
  }
  while (!samples.empty() && std::abs(samples.back()) < kSilence) samples.pop_back();
  for (float& sample : samples) sample /= peak;
  return samples;
}

// Two equal filters in a row, which cut twice as steeply as one. Each moves by `share` of the way
// to its input at every sample, and the cut-off glides over the whole sound.
void LowPass(const Node& cutOff, Samples& samples) {
  const auto [from, to] = ReadPair(cutOff);
  if (from <= 0 || to <= 0) throw Problem(cutOff.where, "a cut-off must be above zero");
  double first = 0;
  double second = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double hertz = Glide(from, to, 1.0 * i / samples.size());
    const double share = 1 - std::exp(-kTurn * hertz / kSampleRate);
    first += share * (samples[i] - first);
    second += share * (first - second);
    samples[i] = static_cast<float>(second);
  }
}

}  // namespace

void MixVoice(const Node& voice, Samples& mix) {
  voice.RejectKeysOtherThan({"wave", "pitch", "notes", "step", "times", "length", "attack", "at",
                             "volume", "echo", "lowpass", "say", "voice", "speed", "tone"});
  const bool speaks = voice.Find("say") != nullptr;
  Samples samples = speaks ? Speak(voice) : Synthesize(voice);
  // Comes before the echoes, so they repeat the filtered sound.
  if (const Node* cutOff = voice.Find("lowpass")) LowPass(*cutOff, samples);

  const double start = voice.NumberOr("at", 0);
  const double echo = voice.NumberOr("echo", 0);
  double gain = voice.NumberOr("volume", speaks ? 0.8 : 0.5);
  // A volume and echo of 0.5 add the sound with gains of 0.5, 0.25, 0.125, 0.0625 and 0.03125,
  // each 0.16 seconds after the last. Without an echo the gain is 0 after the first round, which
  // ends the loop.
  for (int i = 0; i <= kEchoes && gain != 0; ++i, gain *= echo) {
    Add(samples, SampleCount(start + i * kEchoDelay, voice.where), gain, mix);
  }
}

// The limit holds for each time on its own, so a late start and a long note may together run past
// it.
size_t SampleCount(double seconds, Location where) {
  if (seconds < 0 || seconds > kLongestSound) {
    throw Problem(where, fmt::format("times run from 0 to {} seconds", kLongestSound));
  }
  return std::lround(seconds * kSampleRate);
}

}  // namespace Tarnix::Builder
