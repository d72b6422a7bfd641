#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/object.h"

// What quests require. A state matcher says whether a precondition holds now; an event matcher says
// whether a game event counts. Those that ask a model live beside that model.

namespace Tarnix::Core {

/// A game event, as matchers see it.
class IMatchable : public virtual Object {};

class IItemMatchable : public virtual IMatchable {
 public:
  virtual int ItemId() const = 0;
};

/// A fact about an event: a key and one value. The other kinds of value keep their defaults, so
/// the number 0 equals false, but the number 5 differs from the text "5".
class KeyValueMatchable {
 public:
  KeyValueMatchable(std::string key, std::string value)
      : _key(std::move(key)), _stringValue(std::move(value)) {}
  KeyValueMatchable(std::string key, const char* value)
      : KeyValueMatchable(std::move(key), std::string(value)) {}
  KeyValueMatchable(std::string key, int value) : _key(std::move(key)), _intValue(value) {}
  KeyValueMatchable(std::string key, float value) : _key(std::move(key)), _floatValue(value) {}
  KeyValueMatchable(std::string key, bool value) : _key(std::move(key)), _boolValue(value) {}

  const std::string& Key() const { return _key; }
  const std::optional<std::string>& StringValue() const { return _stringValue; }
  int IntValue() const { return _intValue; }
  float FloatValue() const { return _floatValue; }
  bool BoolValue() const { return _boolValue; }

  /// Every field is compared, the float exactly: so a fact that holds a NaN equals itself alone.
  bool operator==(const KeyValueMatchable& other) const {
    return this == &other || (_key == other._key && _stringValue == other._stringValue &&
                              _intValue == other._intValue && _floatValue == other._floatValue &&
                              _boolValue == other._boolValue);
  }

 private:
  std::string _key;
  std::optional<std::string> _stringValue;
  int _intValue = 0;
  float _floatValue = 0;
  bool _boolValue = false;
};

class IKeyValueMatchableHolder : public virtual IMatchable {
 public:
  virtual const std::vector<KeyValueMatchable>& Matchables() const = 0;
};

/// A matcher overrides the one of these that is of its kind.
class IRequirementMatcher : public virtual Object {
 public:
  virtual bool Matches() const { return false; }
  virtual bool Matches(const IMatchable& matchable) const { return false; }
};

/// Events that carry this very fact.
class KeyValueMatcher final : public IRequirementMatcher {
 public:
  template <class Value>
  void SetValueToCompare(std::string key, Value value) {
    _matchable.emplace(std::move(key), std::move(value));
  }

  using IRequirementMatcher::Matches;
  bool Matches(const IMatchable& matchable) const override;

 private:
  std::optional<KeyValueMatchable> _matchable;
};

/// Events that carry at least this number under the key.
class MinRatingMatcher final : public IRequirementMatcher {
 public:
  void SetValueToCompare(std::string key, int minRating);

  using IRequirementMatcher::Matches;
  bool Matches(const IMatchable& matchable) const override;

 private:
  int _minRating = 0;
  std::string _key;
};

/// Holds from a moment on.
class ReleaseTimeMatcher final : public IRequirementMatcher {
 public:
  /// Unix seconds.
  void SetValueToCompare(int64_t value) { _releaseTime = value; }
  /// "2026-12-31" or "12/31/2026", with or without a time, as universal time. Throws `FormatError`.
  /// The game reads every text in one fixed culture, not the device's, so a release date means
  /// the same moment on every device.
  void SetValueToCompare(std::string_view value);

  using IRequirementMatcher::Matches;
  bool Matches() const override;

 private:
  int64_t _releaseTime = 0;
};

}  // namespace Tarnix::Core

/// Alike for equal facts: the two zeros of the float hash as one.
template <>
struct std::hash<Tarnix::Core::KeyValueMatchable> {
  size_t operator()(const Tarnix::Core::KeyValueMatchable& fact) const noexcept;
};
