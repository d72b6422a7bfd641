/*
 * Holds the one process-wide set of view makers, handed out by reference.
 */
#include "game/bingo/round/round_view_makers.h"

#include "base/static.h"

namespace Tarnix::Game::Bingo {
namespace {

Static<RoundViewMakers> makers;

}  // namespace

RoundViewMakers& RoundViewMakers::Current() {
  return *makers;
}

}  // namespace Tarnix::Game::Bingo
