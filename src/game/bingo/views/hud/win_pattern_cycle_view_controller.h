#pragma once

#include <string>
#include <vector>

#include "base/object.h"

namespace Tarnix::Game::Bingo {

/// What the HUD's turning panel of win patterns reads: the patterns, group by group, and the
/// templates to show them with.
class IWinPatternCycleViewControllerDataSource : public virtual Object {
 public:
  virtual std::vector<int> TileIndicesForWinPatternId(int winPatternId) const = 0;
  /// Empty for a group out of range.
  virtual std::vector<int> WinPatternForGroup(int groupIndex) const = 0;
  virtual int WinPatternGroupCount() const = 0;
  virtual std::string ViewPrefabName() const = 0;
  virtual std::string WinPatternContainerName() const = 0;
  virtual std::string GridPrefabName() const = 0;
  virtual std::string HighlightedTilePrefabName() const = 0;
};

}  // namespace Tarnix::Game::Bingo
