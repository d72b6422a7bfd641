#pragma once

#include "base/object.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::Social {
class IAppFriendProfileData;
}  // namespace Tarnix::Social

namespace Tarnix::Game {

/// Hears that a gift went out from a friend's profile.
class IFriendProfileViewControllerListener : public virtual Object {
 public:
  virtual void HandleFriendProfileGiftSendSucceeded() = 0;
};

/// The way into a friend's profile for the lists below the screen that shows it, which registers
/// its opener next to itself:
///
///     const Game::FriendProfileOpener::Registration kOpener{&OpenFriendProfile};
namespace FriendProfileOpener {
using Open = void (*)(Ref<::Tarnix::Social::IAppFriendProfileData> profile,
                      Ref<IFriendProfileViewControllerListener> listener,
                      UI::ViewPresentation type);

/// Opens nothing while no opener is registered.
void Present(Ref<::Tarnix::Social::IAppFriendProfileData> profile,
             Ref<IFriendProfileViewControllerListener> listener, UI::ViewPresentation type);
void Register(Open open);
struct Registration {
  explicit Registration(Open open) { Register(open); }
};
}  // namespace FriendProfileOpener

}  // namespace Tarnix::Game
