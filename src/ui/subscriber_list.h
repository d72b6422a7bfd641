#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/listeners.h"
#include "base/object.h"
#include "base/subscription.h"

namespace Tarnix::UI {

/// Subscribers that are kept, and hear, until their subscriptions go. One that subscribes twice is
/// there twice. `ForEach` goes through a copy, so changes made meanwhile count from the next time,
/// and tells each as a raise does: one that throws is logged and the rest still hear.
template <class T>
class SubscriberList {
 public:
  Subscription Add(Ref<T> subscriber) {
    if (!subscriber) return {};
    const uint64_t id = ++_lastId;
    _entries.push_back({std::move(subscriber), id});
    return Subscription(_life, [this, id] {
      std::erase_if(_entries, [id](const Entry& each) { return each.id == id; });
    });
  }
  void Clear() { _entries.clear(); }

  template <class Visit>
  void ForEach(Visit visit) const {
    TellEach(std::vector(_entries), [&](const Entry& each) {
      if (each.subscriber) visit(*each.subscriber);
    });
  }

 private:
  struct Entry {
    Ref<T> subscriber;
    uint64_t id;
  };

  std::vector<Entry> _entries;
  uint64_t _lastId = 0;
  std::shared_ptr<const char> _life = std::make_shared<const char>();
};

}  // namespace Tarnix::UI
