#include "legacy/board/expansion_feature_model.h"

#include "base/static.h"
#include "legacy/board/model/board.h"

namespace Tarnix::CellBoard {
namespace {

struct Events {
  Core::QzEvent<int> expansionAdded;
  Core::QzEvent<int> expansionStarted;
};

Static<Events> events;

}  // namespace

Core::QzEvent<int>& BoardExpansionFeatureModel::OnExpansionAdded() {
  return events->expansionAdded;
}

Core::QzEvent<int>& BoardExpansionFeatureModel::OnExpansionStarted() {
  return events->expansionStarted;
}

void BoardExpansionFeatureModel::FinishUserExpansion(int expansionId, int groundTileId) {
  // Those who rebuild on the event read the outline, which must take the new expansion in.
  SharedBoard::Instance()->ClearBoundingRectCache();
  OnExpansionAdded().Invoke(expansionId);
}

}  // namespace Tarnix::CellBoard
