/*
 * Turns taps on the gem strip into snapshots for an undo history, and draws both the strip and the
 * kept entries. TurnGem and StartOver change the strip and pass a copy to the history through
 * Checkpoint; Undo and Redo go the other way and copy a snapshot's strip back. Both paths end in
 * Show, which redraws the rows and records in _shown what it drew. The history can also keep a
 * waiting change with no call from here, so OnFrame compares that record with the history and
 * redraws on a difference.
 */
#include "dormant/puzzle/scene/history_scene.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "dormant/puzzle/board/object_history.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Puzzle {
namespace {

/// The strip as it stood: equal to another snapshot of the same gems.
class StripSnapshot final : public IHistorySnapshot {
 public:
  explicit StripSnapshot(const HistoryScene::Strip& strip) : strip(strip) {}

  // A snapshot of another type is unequal, since the cast then gives null. Otherwise the kinds
  // must agree place by place: {0,1,2,3,4} differs from {1,0,2,3,4}.
  bool Equals(const Object& other) const override {
    const auto* snapshot = dynamic_cast<const StripSnapshot*>(&other);
    return snapshot && snapshot->strip == strip;
  }

  // A copy, so later turns of the scene's strip leave the kept entries as they were.
  HistoryScene::Strip strip;
};

void ShowGem(const Ref<SceneObject>& object, int kind) {
  if (const auto image = object ? object->GetComponent<Image>() : nullptr) {
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, Format("puzzle_gem_{0}", kind));
  }
}

}  // namespace

REGISTER_TYPE(HistoryScene);

void HistoryScene::Describe(Fields<HistoryScene>& fields) {
  fields.Required("history", &HistoryScene::_history);
  fields.Required("gems", &HistoryScene::_gems);
  fields.Required("entries", &HistoryScene::_entries);
  fields.Required("keptLine", &HistoryScene::_keptLine);
  fields.Required("waitingLine", &HistoryScene::_waitingLine);
  fields.Method("TurnGem", &HistoryScene::TurnGem);
  fields.Method("Undo", &HistoryScene::Undo);
  fields.Method("Redo", &HistoryScene::Redo);
  fields.Method("StartOver", &HistoryScene::StartOver);
}

void HistoryScene::OnStart() {
  StartOver();
}

void HistoryScene::OnFrame() {
  // The history keeps what waits in its own frame: the rows follow it once it has.
  const auto& kept = _history->History();
  // The end entries are compared by address only. If an old entry gives way to a new one, the
  // count can stay the same, but these pointers still tell the change.
  const Shown now{kept.empty() ? nullptr : kept.back().Get(),
                  kept.empty() ? nullptr : kept.front().Get(), static_cast<int>(kept.size()),
                  _history->CurrentIndex()};
  if (now != _shown) Show();
  // The countdown moves on even while the entries stay the same, so the text lines are written
  // each frame.
  ShowLines();
}

void HistoryScene::TurnGem(int gem) {
  if (gem < 0 || gem >= kGems) return;
  // The last kind wraps to the first: (4 + 1) % 5 is 0.
  _strip[gem] = (_strip[gem] + 1) % kKinds;
  Checkpoint();
}

void HistoryScene::Undo() {
  // With no snapshot to go back to, the strip stays as it is.
  if (const auto snapshot = _history->Undo<StripSnapshot>()) _strip = snapshot->strip;
  Show();
}

void HistoryScene::Redo() {
  if (const auto snapshot = _history->Redo<StripSnapshot>()) _strip = snapshot->strip;
  Show();
}

void HistoryScene::StartOver() {
  // Reset comes before the new checkpoint; the other way round it could discard that checkpoint
  // too.
  _history->Reset();
  _strip = {0, 1, 2, 3, 4};
  // The strip as it starts is the history's first entry, kept once its interval has passed.
  Checkpoint();
}

void HistoryScene::Checkpoint() {
  _history->AddCheckpoint(New<StripSnapshot>(_strip));
  Show();
}

void HistoryScene::Show() {
  const auto& history = _history->History();
  _shown = {history.empty() ? nullptr : history.back().Get(),
            history.empty() ? nullptr : history.front().Get(), static_cast<int>(history.size()),
            _history->CurrentIndex()};
  for (int gem = 0; gem < kGems && gem < static_cast<int>(_gems.size()); ++gem) {
    ShowGem(_gems[gem], _strip[gem]);
  }
  const auto& kept = _history->History();
  for (size_t row = 0; row < _entries.size(); ++row) {
    const Ref<SceneObject>& entry = _entries[row];
    // With three entries kept, rows 0 to 2 show them; later rows get null here and are hidden.
    const auto snapshot = row < kept.size() ? As<StripSnapshot>(kept[row]) : nullptr;
    entry->SetActive(snapshot != nullptr);
    if (!snapshot) continue;
    for (int gem = 0; gem < kGems; ++gem) {
      ShowGem(entry->FindChild(Format("Gem{0}", gem)), snapshot->strip[gem]);
    }
    if (const auto mark = entry->FindChild("Current")) {
      mark->SetActive(static_cast<int>(row) == _history->CurrentIndex());
    }
  }
  ShowLines();
}

void HistoryScene::ShowLines() {
  const auto& kept = _history->History();
  _keptLine->SetText(kept.empty() ? Format("No entries kept yet, of {0}", _history->maxHistory)
                                  : Format("{0} of {1} entries kept, at entry {2}", kept.size(),
                                           _history->maxHistory, _history->CurrentIndex() + 1));
  if (!_history->HasPending()) {
    _waitingLine->SetText("Nothing waits to be kept");
    return;
  }
  // The due time may have passed before the history has kept the entry, so the wait is held at 0.0
  // and never shown as negative.
  const float left = std::max(0.0f, _history->NextCheckPointTime() - Time::Now());
  _waitingLine->SetText(Format("A change waits, kept in {0:0.0} s", left));
}

}  // namespace Tarnix::Puzzle
