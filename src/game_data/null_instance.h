#pragma once

#include <mutex>

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Game::Bingo {

/// The one shared instance of a null object, made on first use.
template <class T>
class BingoNullInstanceHelper {
 public:
  static Ref<T> Instance() {
    const std::lock_guard hold(_lock);
    Ref<T>& instance = *_instance;
    if (!instance) instance = New<T>();
    return instance;
  }

 private:
  static inline Static<Ref<T>> _instance;
  static inline std::mutex _lock;
};

}  // namespace Tarnix::Game::Bingo
