#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

// A strip of leaderboard profiles: each slot an avatar, a badge and a name, asked of its data
// source slot by slot, the first slot first.
namespace Tarnix::Game::Tournament {

class IPlayerProfilesViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowBadge(int index) const = 0;
  virtual std::string GetBadgeText(int index) const = 0;
  virtual std::string GetName(int index) const = 0;
};

class IPlayerProfilesViewDelegate : public virtual Object {
 public:
  virtual void ConfigureAvatarImage(const Ref<Image>& image, int index) = 0;
};

/// One portrait of the strip, as the template lays it out; a template may leave any part out.
struct PlayerProfile {
  static void Describe(Fields<PlayerProfile>& fields);

  Ref<SceneObject> badgeContainer;
  Ref<Image> avatarImage;
  Ref<UI::FontController> badgeLabel;
  Ref<UI::FontController> name;
};

/// What the strip is filled from.
struct PlayerProfilesViewConfig {
  Ref<IPlayerProfilesViewDataSource> DataSource;
  Ref<IPlayerProfilesViewDelegate> Delegate;
};

class PlayerProfilesView final : public Behaviour {
 public:
  static void Describe(Fields<PlayerProfilesView>& fields);

  void Configure(const PlayerProfilesViewConfig& config);
  int SlotCount() const { return static_cast<int>(_playerProfiles.size()); }

 private:
  std::vector<PlayerProfile> _playerProfiles;
};

}  // namespace Tarnix::Game::Tournament
