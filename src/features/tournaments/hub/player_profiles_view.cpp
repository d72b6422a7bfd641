/*
 * Fills a row of profile slots, taking badges and names from the data source and leaving pictures
 * to the delegate. The template fixes the number of slots, so both are asked for indexes 0 to
 * `SlotCount() - 1`, however many players there are.
 */
#include "features/tournaments/hub/player_profiles_view.h"

#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Tournament {

void PlayerProfile::Describe(Fields<PlayerProfile>& fields) {
  fields.Optional("badgeContainer", &PlayerProfile::badgeContainer);
  fields.Optional("avatarImage", &PlayerProfile::avatarImage);
  fields.Optional("badgeLabel", &PlayerProfile::badgeLabel);
  fields.Optional("name", &PlayerProfile::name);
}

void PlayerProfilesView::Describe(Fields<PlayerProfilesView>& fields) {
  fields.Required("playerProfiles", &PlayerProfilesView::_playerProfiles);
}
REGISTER_TYPE(PlayerProfilesView);

void PlayerProfilesView::Configure(const PlayerProfilesViewConfig& config) {
  // Without a data source the badge and texts keep what they last showed, while the picture is
  // cleared even when there is no delegate to supply another.
  for (int index = 0; index < SlotCount(); ++index) {
    const PlayerProfile& profile = _playerProfiles[index];
    if (profile.badgeContainer && config.DataSource)
      profile.badgeContainer->SetActive(config.DataSource->ShouldShowBadge(index));
    if (profile.avatarImage) {
      // The last player's picture must not linger while this one's loads.
      profile.avatarImage->SetSprite(nullptr);
      if (config.Delegate) config.Delegate->ConfigureAvatarImage(profile.avatarImage, index);
    }
    if (profile.badgeLabel && config.DataSource)
      profile.badgeLabel->SetText(config.DataSource->GetBadgeText(index));
    if (profile.name && config.DataSource) profile.name->SetText(config.DataSource->GetName(index));
  }
}

}  // namespace Tarnix::Game::Tournament
