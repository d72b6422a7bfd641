#pragma once

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Game::Bingo {

/// The one shared instance of a null object, made on first use.
template <class T>
class BingoNullInstanceHelper {
 public:
  static Ref<T> Instance() { return _holder->instance; }

 private:
  struct Holder {
    Ref<T> instance = New<T>();
  };
  static inline Static<Holder> _holder;
};

}  // namespace Tarnix::Game::Bingo
