#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/object.h"

// Hooks let a feature adjust a value that somebody else computes, without that owner knowing the
// feature. `TObject` is the class that the value belongs to: `IHook<ICurrencyAmount, int64_t>`.

namespace Tarnix::Core {

template <class TObject, class TProperty>
class IHook : public virtual Object {
 public:
  /// The value to use instead of `baseValue`, or `baseValue` when the hook doesn't apply.
  virtual TProperty GetValue(const TObject& target, TProperty baseValue) = 0;
};

template <class TObject, class TProperty>
class NullHook final : public IHook<TObject, TProperty> {
 public:
  TProperty GetValue(const TObject&, TProperty baseValue) override { return baseValue; }
};

/// Passes a value through its hooks in turn, so the last one added has the last word.
template <class TObject, class TProperty>
class HookList : public virtual Object {
 public:
  /// A hook added twice is applied twice.
  void AddHook(Ref<IHook<TObject, TProperty>> hook) { _hooks.push_back(std::move(hook)); }
  void Clear() { _hooks.clear(); }

  virtual TProperty Apply(const TObject& target, TProperty baseValue) const {
    for (size_t i = 0; i < _hooks.size(); ++i) {
      baseValue = _hooks[i]->GetValue(target, std::move(baseValue));
    }
    return baseValue;
  }

 protected:
  std::vector<Ref<IHook<TObject, TProperty>>> _hooks;
};

/// Gives every hook the same base value and adds up their changes, so order doesn't matter. Each
/// kind of value says how two of them add and subtract.
template <class TObject, class TProperty>
class SummatedHookList : public HookList<TObject, TProperty> {
 public:
  TProperty Apply(const TObject& target, TProperty baseValue) const override {
    TProperty change{};
    for (size_t i = 0; i < this->_hooks.size(); ++i) {
      change = Sum(change, Subtract(this->_hooks[i]->GetValue(target, baseValue), baseValue));
    }
    return Sum(baseValue, change);
  }

 protected:
  virtual TProperty Sum(TProperty a, TProperty b) const = 0;
  virtual TProperty Subtract(TProperty a, TProperty b) const = 0;
};

// Integer changes stop at the ends of their type, so that a hook near an end never turns a balance
// or a price round to the other.
template <class TInteger>
TInteger SaturatedHookSum(TInteger a, TInteger b) {
  return Clamp<int64_t>(SaturatingAdd(a, b), std::numeric_limits<TInteger>::min(),
                        std::numeric_limits<TInteger>::max());
}
template <class TInteger>
TInteger SaturatedHookDifference(TInteger a, TInteger b) {
  return Clamp<int64_t>(SaturatingSubtract(a, b), std::numeric_limits<TInteger>::min(),
                        std::numeric_limits<TInteger>::max());
}

template <class TObject>
class SummatedIntHookList final : public SummatedHookList<TObject, int> {
 protected:
  int Sum(int a, int b) const override { return SaturatedHookSum(a, b); }
  int Subtract(int a, int b) const override { return SaturatedHookDifference(a, b); }
};

template <class TObject>
class SummatedLongHookList final : public SummatedHookList<TObject, int64_t> {
 protected:
  int64_t Sum(int64_t a, int64_t b) const override { return SaturatedHookSum(a, b); }
  int64_t Subtract(int64_t a, int64_t b) const override { return SaturatedHookDifference(a, b); }
};

template <class TObject>
class SummatedFloatHookList final : public SummatedHookList<TObject, float> {
 protected:
  float Sum(float a, float b) const override { return a + b; }
  float Subtract(float a, float b) const override { return a - b; }
};

/// Accepts hooks and never asks them.
template <class TObject, class TProperty>
class NullHookList final : public HookList<TObject, TProperty> {
 public:
  TProperty Apply(const TObject&, TProperty baseValue) const override { return baseValue; }
};

}  // namespace Tarnix::Core
