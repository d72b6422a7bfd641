/*
 * Holds the easing curves as plain functions and finds one by name. A family is written once, in
 * its "in" form, and the Out and InOut templates derive the other two at compile time, so
 * FindEasing hands out an ordinary function pointer with no state to own.
 */
#include "engine/animation/easing.h"

#include <cmath>

#include "base/numbers.h"

namespace Tarnix {
namespace {

float Linear(float t) {
  return t;
}
float Smooth(float t) {
  return t * t * (3 - 2 * t);
}
float Step(float t) {
  return t < 1 ? 0.0f : 1.0f;
}

// Each family is given by its "in" form; the other two forms mirror it.
float Sine(float t) {
  return 1 - std::cos(t * kPi / 2);
}
float Quad(float t) {
  return t * t;
}
float Cubic(float t) {
  return t * t * t;
}
float Quint(float t) {
  return t * t * t * t * t;
}

float Back(float t) {
  constexpr float kOvershoot = 1.70158f;  // a tenth of the way
  return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

float Elastic(float t) {
  // At 0 the formula would give about -0.0005, so the start is pinned to exactly 0.
  if (t <= 0) return 0;
  return std::exp2(10 * (t - 1)) * std::cos((t - 1) * 20 * kPi / 3);
}

// Runs backwards from the landing: t = 1 gives a fall of 0 and the value 1, t = 0 gives a fall of
// 2.75 and the value 0.
float Bounce(float t) {
  const float fall = (1 - t) * 2.75f;
  const auto arc = [fall](float middle, float radius) {
    return (radius * radius) - (fall - middle) * (fall - middle);
  };
  if (fall < 1) return arc(0, 1);
  if (fall < 2) return arc(1.5f, 0.5f);
  if (fall < 2.5f) return arc(2.25f, 0.25f);
  return arc(2.625f, 0.125f);
}

template <Easing In>
float Out(float t) {
  return 1 - In(1 - t);
}

template <Easing In>
float InOut(float t) {
  // With Quad, 0.25 gives 0.5 * 0.5 / 2 = 0.125, and 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

struct Family {
  std::string_view name;
  Easing in;
  Easing out;
  Easing inOut;
};

template <Easing In>
constexpr Family MakeFamily(std::string_view name) {
  return {name, In, Out<In>, InOut<In>};
}

constexpr Family kFamilies[] = {
    MakeFamily<Sine>("Sine"),     MakeFamily<Quad>("Quad"), MakeFamily<Cubic>("Cubic"),
    MakeFamily<Quint>("Quint"),   MakeFamily<Back>("Back"), MakeFamily<Elastic>("Elastic"),
    MakeFamily<Bounce>("Bounce"),
};

}  // namespace

Easing FindEasing(std::string_view name) {
  if (name == "linear") return Linear;
  if (name == "smooth") return Smooth;
  if (name == "step") return Step;
  for (const Family& family : kFamilies) {
    if (!name.ends_with(family.name)) continue;
    // "inOutQuad" leaves "inOut"; a bare "Quad" leaves an empty form, which matches nothing and
    // ends in null.
    const std::string_view form = name.substr(0, name.size() - family.name.size());
    if (form == "in") return family.in;
    if (form == "out") return family.out;
    if (form == "inOut") return family.inOut;
  }
  return nullptr;
}

}  // namespace Tarnix
