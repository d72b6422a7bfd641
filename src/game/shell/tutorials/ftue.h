#pragma once

#include "base/multicast.h"
#include "base/static.h"

// In the tutorials' namespace rather than a Tarnix::Game::Tutorials of its own, which would hide
// Tarnix::Tutorials from every `Tutorials::` name written in the game's code.
namespace Tarnix::Tutorials {

/// Offers the first-time tutorial once the game has loaded, until the player has played or
/// declined it.
class FTUE {
 public:
  /// The player declined the offer.
  static Multicast<void()>& OnCancelTutorial() { return *_onCancelTutorial; }
  /// Raises it. A listener that throws is logged: the others hear, and whatever follows the end of
  /// the offer, such as the word to a player whose practice couldn't start, goes on.
  static void AnnounceCancel();
  /// Asks, unless the tutorial can't play (it is done, missing, or another one plays). A player
  /// who has played on past its start goes on where they left it, unasked.
  static void StartIfNecessary();
  /// The offer's two answers.
  static void StartTutorial();
  static void CancelTutorial();

 private:
  static inline Static<Multicast<void()>> _onCancelTutorial;
};

}  // namespace Tarnix::Tutorials
