#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/static.h"

namespace Tarnix::Tutorials {

/// A process-wide setting (a flag, or the installed one of some service), read and written through
/// the two functions, that actions set while they are in force. The first one that will put it back
/// keeps what it found, and that comes back when the last such one lets go, in whatever order they
/// end. Were each to put back what it found itself, two of one kind in a step would leave the
/// second one's find, the restriction itself, in force for good. So the actions that hold one keep
/// no saved value of their own (no `_originalDisabledState` of the tappables' action, no
/// `_wasEnabled` of the back button's or the tap-outside one's): the first find is kept here.
template <auto Read, auto Write>
class HeldSwitch {
 public:
  using Value = std::remove_cvref_t<decltype(Read())>;

  /// Sets the flag; a holder that will let go is counted until it does.
  static void Hold(const void* holder, bool willLetGo, Value value) {
    auto& state = *_state;
    if (willLetGo && std::ranges::find(state.holders, holder) == state.holders.end()) {
      if (state.holders.empty()) state.found = Read();
      state.holders.push_back(holder);
    }
    Write(std::move(value));
  }

  /// Puts back what the first holder found once no other holds the flag.
  static void LetGo(const void* holder) {
    auto& state = *_state;
    const auto held = std::ranges::find(state.holders, holder);
    if (held == state.holders.end()) return;
    state.holders.erase(held);
    if (state.holders.empty()) Write(std::exchange(state.found, Value{}));
  }

  /// For a holder that goes without letting go: it counts no more, and nothing is put back.
  static void Forget(const void* holder) {
    if (_state.Exists()) std::erase(_state->holders, holder);
  }

 private:
  struct State {
    std::vector<const void*> holders;
    Value found{};
  };
  static inline Static<State> _state;
};

}  // namespace Tarnix::Tutorials
