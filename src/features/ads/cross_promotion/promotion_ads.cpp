/*
 * Turns the server's promotion messages into the records that the news icon, the full-screen
 * promotion and the menu read. `HandleDataUpdated` is the way in: it picks the parts a message
 * carries and makes a new record for each, whose `LoadFromMessage` copies the fields. A dialog
 * arrives in one orientation, and the picture addresses of the other are derived from it. Views
 * that took an earlier record keep it unchanged, since an update swaps the reference and doesn't
 * edit the record.
 */
#include "features/ads/cross_promotion/promotion_ads.h"

#include "base/format.h"

namespace Tarnix::Ads {

namespace PromotionAdDialogExtensions {

// Portrait when it is at least as high as it is wide; a size that is no number is no such thing.
bool IsPortrait(const PromotionAdDialogItemMessage& message) {
  return message.height >= message.width;
}

// A square creative counts as portrait, so exactly one of the two holds for each message.
bool IsLandscape(const PromotionAdDialogItemMessage& message) {
  return !IsPortrait(message);
}

std::string FlipImageUrlOrientation(const PromotionAdDialogItemMessage& message,
                                    const std::string& url) {
  const std::string size = Format("{0}x{1}", message.width, message.height);
  const std::string flipped = Format("{0}x{1}", message.height, message.width);
  std::string result = url;
  // The search resumes behind the text just put in. Resuming at `at` would find a square size such
  // as 512x512 again and never end. An address without the size comes back as it was, so both
  // orientations then share one picture.
  for (size_t at = result.find(size); at != std::string::npos;
       at = result.find(size, at + flipped.size())) {
    result.replace(at, size.size(), flipped);
  }
  return result;
}

}  // namespace PromotionAdDialogExtensions

void PromotionAdDialog::LoadFromMessage(const PromotionAdDialogItemMessage& message) {
  using namespace PromotionAdDialogExtensions;
  AppleAppId = {message.appleAppId};
  AndroidAppId = {message.androidAppId};
  AppHandler = message.appHandler;
  InstallUrl = message.installUrl;
  DirectInstallUrl = message.directInstallUrl;
  DirectInstallTrackingUrl = message.directInstallTrackingUrl;
  const std::string flippedBackground =
      FlipImageUrlOrientation(message, message.backgroundImageUrl);
  const std::string flippedClose = FlipImageUrlOrientation(message, message.closeButtonImageUrl);
  if (IsLandscape(message)) {
    BackgroundImageUrlLandscape = message.backgroundImageUrl;
    CloseButtonImageUrlLandscape = message.closeButtonImageUrl;
    BackgroundImageUrlPortrait = flippedBackground;
    CloseButtonImageUrlPortrait = flippedClose;
  } else {
    BackgroundImageUrlPortrait = message.backgroundImageUrl;
    CloseButtonImageUrlPortrait = message.closeButtonImageUrl;
    BackgroundImageUrlLandscape = flippedBackground;
    CloseButtonImageUrlLandscape = flippedClose;
  }
  // Both rectangles and `Size` stay in the orientation that was sent; only the addresses are
  // flipped. `IsPortrait` tells which one that was.
  Button = {static_cast<float>(message.buttonX), static_cast<float>(message.buttonY),
            static_cast<float>(message.buttonW), static_cast<float>(message.buttonH)};
  CloseButton = {static_cast<float>(message.closeX), static_cast<float>(message.closeY),
                 static_cast<float>(message.closeW), static_cast<float>(message.closeH)};
  Size = {message.width, message.height};
  // Qualified because the member of the same name hides the function here.
  IsPortrait = PromotionAdDialogExtensions::IsPortrait(message);
}

namespace {

// The records make their parts whether the server sent them or not: a part with nothing in it
// counts as absent.
bool Carries(const Ref<PromotionAdDialogItemMessage>& dialog) {
  return dialog && !dialog->backgroundImageUrl.empty();
}

// Either part is enough: a menu may have frames and no apps, or the reverse.
bool Carries(const Ref<PromotionAdMenuMessage>& menu) {
  return menu && (!menu->ads.empty() || !menu->animationFrames.empty());
}

}  // namespace

void PromotionAdIcon::LoadFromMessage(const PromotionAdIconItemMessage& message) {
  ImageUrl = message.imageUrl;
  // A dialog without a background gives null, which `XPromoButton` takes as an icon with no
  // promotion.
  Dialog = Carries(message.dialogAd) ? New<PromotionAdDialog>(*message.dialogAd) : nullptr;
}

void PromotionAdMenuItem::LoadFromMessage(const PromotionAdMenuItemMessage& message) {
  AppleAppId = {message.appleAppId};
  AndroidAppId = {message.androidAppId};
  Title = message.title;
  Description = message.description;
  PlayButtonText = message.playButtonText;
  InstallButtonText = message.installButtonText;
  IconImageUrl = message.iconImageUrl;
  AppHandler = message.appHandler;
  InstallUrl = message.installUrl;
  DirectInstallUrl = message.directInstallUrl;
  DirectInstallTrackingUrl = message.directInstallTrackingUrl;
  AppInstalledByUser = message.appInstalledByUser;
}

void PromotionAdMenu::LoadFromMessage(const PromotionAdMenuMessage& message) {
  // Counted in frame intervals: with a delay of 10 and an interval of 0.1, the last frame stays
  // for one second.
  AnimationRepeatDelay = message.animationRepeatDelay;
  NextFrameInterval = message.nextFrameInterval;
  AnimationFrames = message.animationFrames;
  // The apps are appended below, so a second load would otherwise list the old ones too.
  MenuItems.clear();
  for (const auto& item : message.ads)
    if (item) MenuItems.push_back(New<PromotionAdMenuItem>(*item));
}

void PromotionAds::HandleDataUpdated(const Ref<PromotionAdsMessage>& data) {
  if (!data) return;
  // Only the first ad of a list is used. A missing or empty part leaves the last record standing,
  // so an update can't withdraw a promotion; only `HandleOnDispose` clears it.
  if (data->newsIcon && !data->newsIcon->ads.empty() && data->newsIcon->ads.front())
    _icon = New<PromotionAdIcon>(*data->newsIcon->ads.front());
  if (data->dialog && !data->dialog->ads.empty() && Carries(data->dialog->ads.front()))
    _dialog = New<PromotionAdDialog>(*data->dialog->ads.front());
  if (Carries(data->menu)) _menu = New<PromotionAdMenu>(*data->menu);
}

void PromotionAds::HandleOnDispose() {
  _icon = nullptr;
  _dialog = nullptr;
  _menu = nullptr;
}

}  // namespace Tarnix::Ads
