#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "protocol/messages/live_ops/shop/bundle_pack.gen.h"

namespace Tarnix::BundlePacks {

/// The bundle-pack catalogue and the player's current pack. The client picks the next pack
/// itself and tells the server which one it showed; the server's copy wins at every update.
class BundlePacksInfo final : public Core::SharedModel<BundlePacksInfoMessage, BundlePacksInfo> {
 public:
  static constexpr int32_t USER_BUNDLE_PACK_FLAGS_NONE = 0;
  static constexpr int32_t USER_BUNDLE_PACK_FLAGS_PURCHASED = 1;
  static constexpr int32_t BUNDLE_PACK_FLAGS_NONE = 0;
  // Carried for the server; the choice doesn't read these two.
  static constexpr int32_t BUNDLE_PACK_FLAGS_ONLY_BUY_ONCE = 1;
  static constexpr int32_t BUNDLE_PACK_FLAGS_LOW_PRIORITY = 2;
  static constexpr int32_t BUNDLE_PACK_FLAGS_CHAIN = 4;

  /// The current pack is present and the catalogue knows it.
  bool HasUserBundlePack() const;
  /// The catalogue entry of the current pack; empty without one.
  Ref<BundlePackMessage> ActiveBundlePackMessage() const;
  int64_t TimeLeft() const;
  bool IsUserBundlePackPurchased() const;
  bool IsUserBundlePackOnlySeen(int32_t bundleId) const;
  int64_t GetCooldownForBundleId(int32_t bundleId) const;

  bool ShouldShowTimer() const;
  std::string LabelInPlaceOfTimer() const;
  std::vector<Ref<BundlePackContentMessage>> Content() const;
  std::string ProductId() const;
  std::string Title() const;
  std::vector<int32_t> FeaturedItemIds() const;
  std::string OldProductId() const;
  int32_t DisplayedDiscount() const;
  int32_t RepeatableBundlePackNoPaymentCooldown() const;

  bool IsUserReadyForNextBundle() const;
  /// 0 when none may be offered.
  int32_t GetNextBundlePackId() const;
  bool DoesUserMeetRequirementsForBundlePack(const Ref<BundlePackMessage>& pack) const;
  bool IsBundlePackBlockedByChain(const BundlePackMessage& pack) const;
  bool IsBundlePackOfferCountRequirementFulfilled(const BundlePackMessage& pack) const;
  bool IsUserBundleFlagSet(int32_t flag) const;
  static bool IsBundleFlagSet(const BundlePackMessage& pack, int32_t flag);
  /// Whether some line of the content is a count above 0 and none is below it: a pack of none would
  /// be sold for nothing, and one with a line below zero would take away what the player has.
  static bool IsSellable(const BundlePackMessage& pack);

  /// Makes `bundleId` the current pack, running for its duration from `seenTime`.
  void SetUserBundlePack(int32_t bundleId, int64_t seenTime);
  /// Ends the current pack now, bought, so that its cooldown counts from the purchase.
  void MarkUserBundlePackAsPurchased();

  void Dispose() override;

 private:
  void HandleDataUpdated(const Ref<BundlePacksInfoMessage>& data) override;
  Ref<BundlePackMessage> CatalogueEntry(int32_t bundleId) const;
  const BundlePackDisplayInfoMessage* DisplayInfo() const;

  mutable Ref<BundlePackMessage> _activeBundlePackMessage;
};

/// How often each pack has been offered, as the server keeps it. Without data every count reads 0.
class UserBundlePackOfferCountManager final
    : public Core::SharedModel<UserBundlePackOfferCountListMessage,
                               UserBundlePackOfferCountManager> {
 public:
  int32_t OfferCountFor(int32_t bundleId);
  void IncrementOfferCountFor(int32_t bundleId);

 private:
  void HandleDataUpdated(const Ref<UserBundlePackOfferCountListMessage>& data) override;
  Ref<UserBundlePackOfferCountMessage> RecordFor(int32_t bundleId);

  OrderedMap<int32_t, Ref<UserBundlePackOfferCountMessage>> _map;
  /// Whether the data's list holds the map's records as they stood before the last one added.
  bool _listMatchesMap = false;
};

}  // namespace Tarnix::BundlePacks
