/*
 * Records when interstitial ads were seen, as the change event's own time.
 */
namespace Tarnix {

class InterstitialAdsSeenChangeEventMessage {
 public:
  explicit InterstitialAdsSeenChangeEventMessage(int64_t seenTime)
      : InterstitialAdsSeenChangeEventMessage() {
    changeEventMessage->time = seenTime;
  }
};

}  // namespace Tarnix
