#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tarnix {

/// Ends a subscription when it goes. Hold it as a member of the subscriber, and the handler leaves
/// its event together with its owner, with no `-=` to keep in step. It may outlive the event, and
/// then does nothing. Moving it moves the subscription, and assigning a new one ends the old;
/// `Reset` ends it early.
///
/// Ending it during a raise of its event is a removal like `-=`: the event's own rules for changes
/// made while it is raised apply. It holds its handler's target weakly, so a subscriber that holds
/// its own subscription is not kept alive by it.
///
///     _levelUp = userInfo.LevelUp.Subscribe(Bind(this, &Lobby::OnLevelUp));
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  /// `end` runs once, unless `source` has gone by then; `source` is kept alive while it runs.
  Subscription(std::weak_ptr<const void> source, std::function<void()> end)
      : _source(std::move(source)), _end(std::move(end)) {}
  Subscription(Subscription&& other) noexcept
      : _source(std::move(other._source)), _end(std::exchange(other._end, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    Reset();
    _source = std::move(other._source);
    _end = std::exchange(other._end, nullptr);
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    // Taken out first, so that an end that resets this again does nothing.
    const auto end = std::exchange(_end, nullptr);
    const auto source = std::exchange(_source, {}).lock();
    if (end && source) end();
  }
  /// Whether there is still something to end: not ended, not moved from, and the event exists.
  bool Active() const { return _end && !_source.expired(); }

 private:
  std::weak_ptr<const void> _source;
  std::function<void()> _end;
};

/// Several subscriptions that end together, as a subscriber's set:
/// `_subscriptions += model.Updated.Subscribe(...)`.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(Subscriptions&& other) noexcept = default;
  Subscriptions& operator=(Subscriptions&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    _list = std::move(other._list);
    return *this;
  }
  ~Subscriptions() { Clear(); }

  void operator+=(Subscription subscription) { _list.push_back(std::move(subscription)); }
  /// Ends them all, newest first.
  void Clear() {
    // Moved out first: an ending may run code that adds to this set again.
    auto list = std::move(_list);
    _list.clear();
    while (!list.empty()) list.pop_back();
  }
  bool Empty() const { return _list.empty(); }

 private:
  std::vector<Subscription> _list;
};

/// What an event holds so that its subscriptions can tell whether it still exists. A copy of the
/// event is a new event: it gets a life of its own. For an event that can't be moved.
class SubscriptionSource {
 public:
  SubscriptionSource() = default;
  SubscriptionSource(const SubscriptionSource&) {}
  SubscriptionSource& operator=(const SubscriptionSource&) { return *this; }

  std::weak_ptr<const void> Life() const {
    if (!_life) _life = std::make_shared<char>();
    return _life;
  }

 private:
  mutable std::shared_ptr<const void> _life;
};

}  // namespace Tarnix
