#pragma once

#include <array>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Puzzle {

class ObjectHistory;

/// The undo history of a puzzle board (`--scene puzzle_history`), on a strip of five gems that a
/// tap turns to the next kind. Each change hands the history a snapshot of the strip; the history,
/// an object-template component of the scene that keeps five entries, keeps a burst of changes as
/// one entry a second after its first, and Undo and Redo put the strip back as an entry had it.
/// Beside the strip, each kept entry as a row of small gems, the current one marked, and a line
/// that says what waits to be kept.
class HistoryScene final : public Behaviour {
 public:
  static constexpr int kGems = 5;
  static constexpr int kKinds = 5;
  using Strip = std::array<int, kGems>;

  static void Describe(Fields<HistoryScene>& fields);

  void OnStart() override;
  void OnFrame() override;

  /// Turns a gem of the strip to the next kind, as a move on the board would change it.
  void TurnGem(int gem);
  void Undo();
  void Redo();
  void StartOver();

  const Strip& CurrentStrip() const { return _strip; }

 private:
  void Checkpoint();
  /// The strip and the kept entries, drawn again only when they change.
  void Show();
  void ShowLines();

  /// What the entries' rows last showed: the newest and oldest entries, their count, the current.
  struct Shown {
    const Object* newest = nullptr;
    const Object* oldest = nullptr;
    int count = 0;
    int current = 0;
    bool operator==(const Shown&) const = default;
  };

  Ref<ObjectHistory> _history;
  std::vector<Ref<SceneObject>> _gems;
  std::vector<Ref<SceneObject>> _entries;
  Ref<TextGraphic> _keptLine;
  Ref<TextGraphic> _waitingLine;
  Strip _strip{0, 1, 2, 3, 4};
  Shown _shown;
};

}  // namespace Tarnix::Puzzle
