#pragma once

#include "core/lifecycle/disposable.h"

namespace Tarnix::Game::Bingo {

/// The card area of a round, as its collection drives it. The views implement it, and register
/// with the collection how to make one.
class ICardCollectionViewController : public Core::IDisposable {
 public:
  /// Shows the cards of the active page.
  virtual void StartGame() = 0;
};

}  // namespace Tarnix::Game::Bingo
