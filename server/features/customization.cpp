#include "server/features/customization.h"

#include <algorithm>

#include "protocol/messages/features/customization.gen.h"
#include "server/core.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

const GameModel<GameCustomizationCategoryListMessage> kCategories{"GameCustomizationCategoryList",
                                                                  "customization_categories.yaml"};
const GameModel<GameCustomizationListMessage> kCatalogue{"GameCustomizationList",
                                                         "customizations.yaml"};
const UserModel<UserGameCustomizationListMessage> kOwned{"UserGameCustomizationList"};

bool IsInCatalogue(Call& call, int customizationId) {
  return std::ranges::any_of(call.Get(kCatalogue).values,
                             [&](const auto& item) { return item->id == customizationId; });
}

/// An item already owned keeps the time at which it was first gained.
void Gain(Call& call, int customizationId) {
  auto& owned = call.Edit(kOwned).values;
  if (std::ranges::any_of(
          owned, [&](const auto& record) { return record->customizationId == customizationId; }))
    return;
  owned.push_back(New<UserGameCustomizationMessage>(customizationId, call.Now()));
}

/// Whether the player may have the feature's items at all: the client shows its introductions, and
/// takes items as rewards, only then.
bool IsOpenToThePlayer(Call& call) {
  const AppConstantsMessage& constants = call.Get(kAppConstants);
  return constants.gameCustomizationEnabled &&
         call.User().level >= constants.gameCustomizationMinLevel;
}

/// Category 0 is the general introduction, which grants every category's item; otherwise only that
/// category's own item can be granted. No introduction is shown while the feature is closed to the
/// player, so none seen then gives anything.
void SeeIntroduction(Call& call, const GameCustomizationIntroViewSeenChangeEventMessage& event) {
  if (!IsOpenToThePlayer(call)) throw Refusal("Customization is closed to this player.");
  bool granted = false;
  for (const auto& category : call.Get(kCategories).values) {
    if (event.categoryId != 0 &&
        (category->id != event.categoryId ||
         category->introRewardGameCustomizationId != event.gameCustomizationId)) {
      continue;
    }
    if (!IsInCatalogue(call, category->introRewardGameCustomizationId)) continue;
    Gain(call, category->introRewardGameCustomizationId);
    granted = true;
  }
  if (!granted && event.categoryId != 0) throw Refusal("That item is no introduction's gift.");
}
const EventHandler<GameCustomizationIntroViewSeenChangeEventMessage> kSeeIntroduction{
    SeeIntroduction};

/// As on the client, an item won while the feature is closed to the player is dropped.
const RewardHandler kCustomizationReward{6, [](Call& call, int customizationId, int) {
                                           if (IsOpenToThePlayer(call)) Gain(call, customizationId);
                                         }};

}  // namespace

bool IsCustomizationCategory(Call& call, int category) {
  // Ball, daub, card and voice pack, whose built-in items the client holds.
  if (category >= 1 && category <= 4) return true;
  return std::ranges::any_of(call.Get(kCatalogue).values,
                             [&](const auto& item) { return item->category == category; });
}

}  // namespace Tarnix::Server
