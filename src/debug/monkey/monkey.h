#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/object.h"
#include "client/api/api_config.h"
#include "client/forward.h"
#include "core/random/subtractive_generator.h"

namespace Tarnix::Debug {

/// Plays the running game at random to shake out crashes, leaks and dead ends: it taps the
/// controls that would take a tap and places that may hold none, drags, presses Escape, changes
/// the screen's size and pauses. The same seed against the same game makes the same moves.
///
/// It is curious rather than blind: of the controls that a tap would reach (not those under a
/// dialog), it prefers the ones it has tapped least, and it leaves a dialog or screen that has held
/// it too long with Escape, so that a long run goes round the whole game instead of the lobby's
/// dialogs. Half of its taps on controls, by default, go to a way on when one can be reached, as a
/// player who wants to play would tap: what closes or answers a dialog, a room's Play, a
/// tournament's entry, a count of cards, and in a round a called number on a card.
///
/// It watches the change events that the game queues, and logs "Monkey: entered a tournament" and
/// "Monkey: an event chest dropped" with the event's version, so that whoever watches from outside
/// knows how far a run got.
///
/// It only posts input and window changes; the caller runs the frames and calls `Act` before each.
class Monkey {
 public:
  /// `purpose` is how many of its taps on controls, out of 100, go to a way on when it sees one.
  /// A monkey in a `hurry` plays as someone who knows the game: nine moves in ten are a tap on a
  /// way on, after a glance, whenever one is in reach, so that what opens by itself at a start is
  /// answered at once and the play gets to rounds and tournaments within seconds.
  explicit Monkey(uint64_t seed, int purpose = kPurpose, bool hurry = false);

  static constexpr int kPurpose = 50;

  /// Starts, continues or ends one move; call it once a frame. Each time it finds itself on another
  /// screen it logs "Monkey: " and the screen's name, so that whoever watches a run from outside
  /// knows that the game got there.
  void Act();
  /// Lets go of whatever it holds and comes back from a pause, so that someone else can play.
  void Stop();

  /// What it did, for a report: counts of each kind of move.
  struct Tally {
    int64_t taps = 0;
    int64_t stray = 0;  ///< taps where no control was
    int64_t drags = 0;
    int64_t escapes = 0;
    int64_t resizes = 0;
    int64_t pauses = 0;
  };
  const Tally& Done() const { return _tally; }
  std::string Describe() const;

  /// Where its frames went: the screen ("Lobby", "WorldMap", "BingoRoom", or "Starting" before the
  /// first of them), "+tutorial" while a tutorial plays, and the dialog on top, if any, after a
  /// slash. Each glance counts the frames since the last.
  const std::map<std::string, int64_t>& Places() const { return _places; }
  /// Where it found itself at its last glance, named as in `Places`.
  const std::string& Place() const { return _place; }
  /// Rounds' rooms entered: the times that it found itself in a room after another screen.
  int64_t RoomsEntered() const { return _roomsEntered; }
  /// Tournament entries and chests that dropped an event's payout, from the queued change events.
  int64_t TournamentEntries() const;
  int64_t EventChests() const;
  int64_t Daubs() const { return _daubs; }
  /// What its rounds reached (their rooms, power-ups, special tiles, chests and task chains), and
  /// the shares of its frames: in rooms, in tournaments, the shop, events and the tutorial, and
  /// the places that took most of them.
  std::string DescribePlaces(size_t places = 12) const;

  /// The longest unbroken stretch in which one place whose top dialog is the spinner that a
  /// request or a purchase shows held the screen, counted at its glances.
  struct Stretch {
    std::string place;
    int64_t from = 0;  ///< the frame, counted from its first move, at which it began
    int64_t frames = 0;
  };
  const Stretch& LongestSpinner() const { return _longestSpinner; }
  /// Past this many frames a spinner stands for good, and a player would have to kill the game: a
  /// request waits at most the server client's longest time-out (two minutes) before it fails,
  /// with no retry in the shipped settings, and its spinner goes with the error; the store answers
  /// within the same wait. A minute more covers the answer's own handling. In frames at 60 a
  /// second, as the trials step the game.
  static constexpr int64_t kLongestHonestSpinner = (Core::TarnAPIConfig::kMaxTimeout + 60) * 60;
  /// "the spinner held Lobby/processing_view_dialog for 113400 frames from frame 186600", or
  /// that none showed.
  std::string DescribeLongestSpinner() const;

 private:
  enum class Move { Idle, Tap, Drag, Pause };

  void LookAround();
  void WatchTheChangeEvents();
  /// Logs "Monkey: the server has change event N" once a watched entry or chest has left the
  /// queues, which only the server's confirmation does.
  void NoteWhatTheServerHas();
  std::string TopDialog();
  /// A way on that a tap would reach, if there is one, and where to tap it.
  std::optional<Vector2> FindAWayOn();
  void Begin();
  void BeginTap(Vector2 at);
  void BeginDrag();
  void Resize();
  bool TapAControl();
  Vector2 AnyPoint();
  float Between(float low, float high);

  Core::SubtractiveGenerator _random;
  int _purpose;
  bool _hurry;
  Move _move = Move::Idle;
  int _framesLeft = 0;
  Vector2 _from{0};
  Vector2 _to{0};
  int _steps = 0;
  Tally _tally;
  std::string _screen;
  std::string _place;
  std::map<std::string, int64_t> _places;
  int64_t _framesSinceGlance = 0;
  int64_t _framesInPlace = 0;
  /// Frames since its first move.
  int64_t _frame = 0;
  Stretch _spinner;
  Stretch _longestSpinner;
  int64_t _roomsEntered = 0;
  /// The dialogs that show, oldest first.
  std::vector<std::string> _dialogs;
  /// How often each control was tapped, by its path.
  std::map<std::string, int> _tapped;
  int64_t _daubs = 0;
  /// How many rooms to page on before playing one.
  int _pagesToGo = 0;
  class Watch;
  Ref<Watch> _watch;
  /// The change-event controller that it watches; a restart makes another.
  Weak<Core::IChangeEventController> _watched;
};

}  // namespace Tarnix::Debug
