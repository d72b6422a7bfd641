#include "server/features/cross_promotion.h"

// The maker's other apps that the game promotes: the news icon, the full-screen promotion after
// login and the menu behind the logo, all from the sample data. They come only with a login, so
// that the game's built-in data carries none.
namespace Tarnix::Server::CrossPromotion {

const GameModel<PromotionAdsMessage> kSamples{kUnpublished, "promotion_ads.yaml"};

namespace {

Ref<ProtobufMessage> MakePromotionAds(Call& call) {
  // The game's built-in data, dated 1970, is nobody's login.
  if (call.Now() <= 0) return New<PromotionAdsMessage>();
  return CopyOf(call.Get(kSamples));
}
const ComputedModel kPromotionAds{"PromotionAds", MakePromotionAds};

}  // namespace
}  // namespace Tarnix::Server::CrossPromotion
