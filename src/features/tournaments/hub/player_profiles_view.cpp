#include "features/tournaments/hub/player_profiles_view.h"

#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Tournament {

void PlayerProfileSlot::Describe(Fields<PlayerProfileSlot>& fields) {
  fields.Required("avatarImage", &PlayerProfileSlot::avatarImage);
  fields.Optional("badgeContainer", &PlayerProfileSlot::badgeContainer);
  fields.Optional("badgeLabel", &PlayerProfileSlot::badgeLabel);
  fields.Optional("nameLabel", &PlayerProfileSlot::nameLabel);
}

void PlayerProfilesView::Describe(Fields<PlayerProfilesView>& fields) {
  fields.Required("slots", &PlayerProfilesView::_slots);
}
REGISTER_TYPE(PlayerProfilesView);

void PlayerProfilesView::Configure(const Ref<IPlayerProfilesViewDataSource>& dataSource,
                                   const Ref<IPlayerProfilesViewDelegate>& viewDelegate) {
  for (int index = 0; index < SlotCount(); ++index) {
    const auto& slot = _slots[index];
    if (dataSource) {
      const bool badge = dataSource->ShouldShowBadge(index);
      if (slot.badgeContainer) slot.badgeContainer->SetActive(badge);
      if (slot.badgeLabel) slot.badgeLabel->SetText(badge ? dataSource->GetBadgeText(index) : "");
      if (slot.nameLabel) slot.nameLabel->SetText(dataSource->GetName(index));
    }
    if (viewDelegate && slot.avatarImage)
      viewDelegate->ConfigureAvatarImage(slot.avatarImage, index);
  }
}

}  // namespace Tarnix::Game::Tournament
