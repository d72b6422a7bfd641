#pragma once

#include <string>
#include <vector>

#include "client/config/app_ids.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/live_ops/promotion_ads.gen.h"

// What the server promotes of the maker's other apps: a news icon that opens a full-screen
// promotion, a full-screen promotion after login, and a menu of apps behind an animated logo. None
// of the apps is known to the game itself.
namespace Tarnix::Ads {

/// A rectangle in the creative's own pixels, from its top-left corner.
struct CreativeRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CreativeRect&) const = default;
};

/// One full-screen promotion.
class PromotionAdDialog final : public Object {
 public:
  PromotionAdDialog() = default;
  explicit PromotionAdDialog(const PromotionAdDialogItemMessage& message) {
    LoadFromMessage(message);
  }
  void LoadFromMessage(const PromotionAdDialogItemMessage& message);

  const std::string& AppId() const { return AndroidAppId.value; }

  Core::AppleAppId AppleAppId;
  Core::AndroidAppId AndroidAppId;
  std::string AppHandler;  // the package, to find and start the app
  std::string InstallUrl;
  std::string DirectInstallUrl;
  std::string DirectInstallTrackingUrl;
  std::string BackgroundImageUrlLandscape;
  std::string CloseButtonImageUrlLandscape;
  std::string BackgroundImageUrlPortrait;
  std::string CloseButtonImageUrlPortrait;
  CreativeRect Button;
  CreativeRect CloseButton;
  Vector2 Size;
  bool IsPortrait = false;
};

class PromotionAdIcon final : public Object {
 public:
  explicit PromotionAdIcon(const PromotionAdIconItemMessage& message) { LoadFromMessage(message); }
  void LoadFromMessage(const PromotionAdIconItemMessage& message);

  std::string ImageUrl;
  Ref<PromotionAdDialog> Dialog;  // empty when the icon opens nothing
};

/// One app of the menu.
class PromotionAdMenuItem final : public Object {
 public:
  explicit PromotionAdMenuItem(const PromotionAdMenuItemMessage& message) {
    LoadFromMessage(message);
  }
  void LoadFromMessage(const PromotionAdMenuItemMessage& message);

  const std::string& AppId() const { return AndroidAppId.value; }

  Core::AppleAppId AppleAppId;
  Core::AndroidAppId AndroidAppId;
  std::string Title;
  std::string Description;
  std::string PlayButtonText;
  std::string InstallButtonText;
  std::string IconImageUrl;
  std::string AppHandler;
  std::string InstallUrl;
  std::string DirectInstallUrl;
  std::string DirectInstallTrackingUrl;
  bool AppInstalledByUser = false;
};

class PromotionAdMenu final : public Object {
 public:
  explicit PromotionAdMenu(const PromotionAdMenuMessage& message) { LoadFromMessage(message); }
  void LoadFromMessage(const PromotionAdMenuMessage& message);

  int AnimationRepeatDelay = 0;  // frame intervals that the last frame stays
  float NextFrameInterval = 0;   // seconds
  std::vector<std::string> AnimationFrames;
  std::vector<Ref<PromotionAdMenuItem>> MenuItems;
};

namespace PromotionAdDialogExtensions {

bool IsLandscape(const PromotionAdDialogItemMessage& message);
bool IsPortrait(const PromotionAdDialogItemMessage& message);
/// The address of the other orientation's picture: "1024x768" in it becomes "768x1024".
std::string FlipImageUrlOrientation(const PromotionAdDialogItemMessage& message,
                                    const std::string& url);

}  // namespace PromotionAdDialogExtensions

/// The server's "PromotionAds". An update changes only the parts that it carries.
class PromotionAds final : public Core::SharedModel<PromotionAdsMessage, PromotionAds> {
 public:
  const Ref<PromotionAdIcon>& Icon() const { return _icon; }
  const Ref<PromotionAdDialog>& Dialog() const { return _dialog; }
  const Ref<PromotionAdMenu>& Menu() const { return _menu; }
  bool HasIcon() const { return static_cast<bool>(_icon); }
  bool HasDialog() const { return static_cast<bool>(_dialog); }
  bool HasMenu() const { return static_cast<bool>(_menu); }

 protected:
  void HandleOnDispose() override;

 public:
  void HandleDataUpdated(const Ref<PromotionAdsMessage>& data) override;

 private:
  Ref<PromotionAdIcon> _icon;
  Ref<PromotionAdDialog> _dialog;
  Ref<PromotionAdMenu> _menu;
};

}  // namespace Tarnix::Ads
