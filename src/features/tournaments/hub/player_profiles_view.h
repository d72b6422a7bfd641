#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace Tarnix {
class Image;
}
namespace Tarnix::UI {
class FontController;
}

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

/// One slot of the strip, as the template lays it out.
struct PlayerProfileSlot {
  static void Describe(Fields<PlayerProfileSlot>& fields);

  Ref<Image> avatarImage;
  Ref<SceneObject> badgeContainer;
  Ref<UI::FontController> badgeLabel;
  Ref<UI::FontController> nameLabel;
};

class PlayerProfilesView final : public Behaviour {
 public:
  static void Describe(Fields<PlayerProfilesView>& fields);

  void Configure(const Ref<IPlayerProfilesViewDataSource>& dataSource,
                 const Ref<IPlayerProfilesViewDelegate>& viewDelegate);
  int SlotCount() const { return static_cast<int>(_slots.size()); }

 private:
  std::vector<PlayerProfileSlot> _slots;
};

}  // namespace Tarnix::Game::Tournament
