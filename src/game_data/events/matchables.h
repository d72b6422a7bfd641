/*
 * Declares small interfaces for the facts an event can carry; an event implements those it has,
 * and its values are read through them alone.
 */
#pragma once

#include "core/rules/requirement_matcher.h"

// Through these a quest's criteria read an event's payload without knowing the event.
namespace Tarnix::Game::Events {

// The virtual base leaves an event that implements several of these with a single `IMatchable`, so
// converting to it stays unambiguous.
class IRoomIdMatchable : public virtual Core::IMatchable {
 public:
  virtual int RoomId() const = 0;
};

// Such an event can also be read by its room alone.
class IRoomCollectionLevelMatchable : public virtual IRoomIdMatchable {
 public:
  virtual int Level() const = 0;
};

class IBingoBallCalledMatchable : public virtual Core::IMatchable {
 public:
  virtual int BallsCalled() const = 0;
};

class IRankMatchable : public virtual Core::IMatchable {
 public:
  virtual int Rank() const = 0;
};

class IPowerUpMatchable : public virtual Core::IMatchable {
 public:
  virtual int PowerUpId() const = 0;
  virtual int Level() const = 0;
};

class IWinPatternIdMatchable : public virtual Core::IMatchable {
 public:
  virtual int WinPatternId() const = 0;
};

}  // namespace Tarnix::Game::Events
