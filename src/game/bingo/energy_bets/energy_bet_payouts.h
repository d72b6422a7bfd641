#pragma once

#include <cstdint>
#include <string>

#include "base/object.h"
#include "base/ordered_map.h"

namespace Tarnix::Game {
class IRoom;
}

// What an energy-bet room pays after a round, and the rows of its pay table. A tier pays its
// multiplier times the bet on each card, in tickets; a tier that the bet doesn't open is paid by
// the highest open tier below it.
namespace Tarnix::Game::Bingo {

class CardCollection;

class IEnergyBetPayoutDataSource : public virtual Object {
 public:
  virtual bool IsPayoutLocked(int key, int energyBetPerCard) const = 0;
  /// With `ignoreLocked`, a locked tier tells its own amount; otherwise the open one below it pays.
  virtual int64_t GetEnergyBetPayoutAmount(int key, int energyBetPerCard,
                                           bool ignoreLocked) const = 0;
  virtual int64_t GetTotalEnergyBetPayoutAmount(const CardCollection& cardCollection,
                                                int energyBetPerCard) const = 0;
  virtual int GetGameRewardMultiplier(int energyBetPerCard) const = 0;
  /// Tier key → how many times that tier paid.
  virtual OrderedMap<int, int> GetEnergyBetPayoutCounts(const CardCollection& cardCollection,
                                                        int energyBetPerCard) const = 0;
};

/// The rows of a pay-table panel, one a tier in ascending order of threshold.
class IEnergyBetPayTableDataSource : public virtual Object {
 public:
  virtual std::string ViewManagerName() const = 0;
  virtual std::string PrefabName() const = 0;
  virtual std::string HeaderText() const = 0;
  virtual int PoolCount() const = 0;
  virtual std::string ItemViewPrefabName() const = 0;
  virtual int GetEnergyBetPerCardStartingValue() const = 0;
  virtual bool IsSpecialPayout(int index) const = 0;
  virtual std::string GetTitleLabelKey(int index) const = 0;
  virtual std::string GetTitleText(int index) const = 0;
  virtual std::string GetSecondaryTextLabelKey(int index) const = 0;
  virtual std::string GetSecondaryText(int index) const = 0;
  virtual std::string GetPayoutAmountText(int index, int betPerCard) const = 0;
  virtual bool IsPayoutLocked(int index, int betPerCard) const = 0;
};

/// Counts the cards that bingoed: one payout for the round.
class EnergyBetBingoedCardsPayoutDataSource final : public IEnergyBetPayoutDataSource {
 public:
  explicit EnergyBetBingoedCardsPayoutDataSource(Ref<IRoom> room) : _room(std::move(room)) {}

  bool IsPayoutLocked(int key, int energyBetPerCard) const override;
  int64_t GetEnergyBetPayoutAmount(int key, int energyBetPerCard, bool ignoreLocked) const override;
  int64_t GetTotalEnergyBetPayoutAmount(const CardCollection& cardCollection,
                                        int energyBetPerCard) const override;
  int GetGameRewardMultiplier(int energyBetPerCard) const override;
  OrderedMap<int, int> GetEnergyBetPayoutCounts(const CardCollection& cardCollection,
                                                int energyBetPerCard) const override;

 private:
  Ref<IRoom> _room;
};

/// Counts the patterns that each card bingoed: one payout a card.
class EnergyBetWinPatternsPerCardPayoutDataSource final : public IEnergyBetPayoutDataSource {
 public:
  explicit EnergyBetWinPatternsPerCardPayoutDataSource(Ref<IRoom> room) : _room(std::move(room)) {}

  bool IsPayoutLocked(int key, int energyBetPerCard) const override;
  int64_t GetEnergyBetPayoutAmount(int key, int energyBetPerCard, bool ignoreLocked) const override;
  int64_t GetTotalEnergyBetPayoutAmount(const CardCollection& cardCollection,
                                        int energyBetPerCard) const override;
  int GetGameRewardMultiplier(int energyBetPerCard) const override;
  OrderedMap<int, int> GetEnergyBetPayoutCounts(const CardCollection& cardCollection,
                                                int energyBetPerCard) const override;

 private:
  Ref<IRoom> _room;
};

/// A room that bets but pays nothing, or doesn't bet: no rows, no tickets.
class NullEnergyBetDataSource final : public IEnergyBetPayTableDataSource,
                                      public IEnergyBetPayoutDataSource {
 public:
  static Ref<NullEnergyBetDataSource> Instance();

  std::string ViewManagerName() const override { return {}; }
  std::string PrefabName() const override { return {}; }
  std::string HeaderText() const override { return {}; }
  int PoolCount() const override { return 0; }
  std::string ItemViewPrefabName() const override { return {}; }
  int GetEnergyBetPerCardStartingValue() const override { return 0; }
  bool IsSpecialPayout(int) const override { return false; }
  std::string GetTitleLabelKey(int) const override { return {}; }
  std::string GetTitleText(int) const override { return {}; }
  std::string GetSecondaryTextLabelKey(int) const override { return {}; }
  std::string GetSecondaryText(int) const override { return {}; }
  std::string GetPayoutAmountText(int, int) const override { return {}; }
  bool IsPayoutLocked(int, int) const override { return true; }

  int64_t GetEnergyBetPayoutAmount(int, int, bool) const override { return 0; }
  int64_t GetTotalEnergyBetPayoutAmount(const CardCollection&, int) const override { return 0; }
  int GetGameRewardMultiplier(int) const override { return 1; }
  OrderedMap<int, int> GetEnergyBetPayoutCounts(const CardCollection&, int) const override {
    return {};
  }
};

/// The common pay table: amounts and locks from its payout source, the starting bet from the
/// player's tickets. Its rows are the tiers whose thresholds a round's count can reach, from 0 to
/// `mostCount`: a tier past that count never pays, and a table of thousands of them would make
/// thousands of rows in the frame that shows it.
class EnergyBetPayTableDataSource final : public IEnergyBetPayTableDataSource {
 public:
  static constexpr char kViewManagerName[] = "EnergyBetPayTableContainer";
  static constexpr char kCardSelectViewManagerName[] = "CardPickerEnergyBetPayTableContainer";
  static constexpr char kPrefabName[] = "energy_bet_pay_table_view";
  static constexpr char kItemPrefabName[] = "energy_bet_pay_table_item_view";
  static constexpr char kCardSelectItemPrefabName[] = "card_picker_energy_bet_pay_table_item_view";

  EnergyBetPayTableDataSource(Ref<IRoom> room, bool inCardSelect,
                              Ref<IEnergyBetPayoutDataSource> payoutDataSource,
                              int previousBetPerCard, int mostCount);

  std::string ViewManagerName() const override;
  std::string PrefabName() const override { return kPrefabName; }
  std::string HeaderText() const override;
  int PoolCount() const override;
  std::string ItemViewPrefabName() const override;
  int GetEnergyBetPerCardStartingValue() const override;
  bool IsSpecialPayout(int index) const override;
  std::string GetTitleLabelKey(int) const override { return {}; }
  std::string GetTitleText(int) const override { return {}; }
  std::string GetSecondaryTextLabelKey(int) const override { return {}; }
  std::string GetSecondaryText(int) const override { return {}; }
  std::string GetPayoutAmountText(int index, int betPerCard) const override;
  bool IsPayoutLocked(int index, int betPerCard) const override;

  /// The threshold of a row; 0 past the rows.
  int Threshold(int index) const;

 private:
  Ref<IRoom> _room;
  bool _inCardSelect;
  int _previousBetPerCard;
  Ref<IEnergyBetPayoutDataSource> _payoutDataSource;
  /// The room's index of the first row's threshold, and the number of rows.
  int _firstThreshold = 0;
  int _rows = 0;
};

/// Rows titled by the range of bingoed cards that each tier covers, up to the most cards that the
/// player may be dealt. It never starts from the last round's bet.
class EnergyBetBingoedCardsPayTableDataSource final : public IEnergyBetPayTableDataSource {
 public:
  EnergyBetBingoedCardsPayTableDataSource(Ref<IRoom> room, bool inCardSelect,
                                          Ref<IEnergyBetPayoutDataSource> payoutDataSource);

  std::string ViewManagerName() const override {
    return _energyBetPayTableDataSource->ViewManagerName();
  }
  std::string PrefabName() const override { return _energyBetPayTableDataSource->PrefabName(); }
  std::string HeaderText() const override { return _energyBetPayTableDataSource->HeaderText(); }
  int PoolCount() const override { return _energyBetPayTableDataSource->PoolCount(); }
  std::string ItemViewPrefabName() const override {
    return _energyBetPayTableDataSource->ItemViewPrefabName();
  }
  int GetEnergyBetPerCardStartingValue() const override {
    return _energyBetPayTableDataSource->GetEnergyBetPerCardStartingValue();
  }
  bool IsSpecialPayout(int index) const override {
    return _energyBetPayTableDataSource->IsSpecialPayout(index);
  }
  std::string GetTitleLabelKey(int index) const override {
    return _energyBetPayTableDataSource->GetTitleLabelKey(index);
  }
  std::string GetTitleText(int index) const override;
  std::string GetSecondaryTextLabelKey(int) const override { return {}; }
  std::string GetSecondaryText(int) const override { return {}; }
  std::string GetPayoutAmountText(int index, int betPerCard) const override {
    return _energyBetPayTableDataSource->GetPayoutAmountText(index, betPerCard);
  }
  bool IsPayoutLocked(int index, int betPerCard) const override {
    return _energyBetPayTableDataSource->IsPayoutLocked(index, betPerCard);
  }

 private:
  Ref<IRoom> _room;
  /// The common table itself rather than any pay table: the titles read the thresholds of its
  /// rows, which start past the room's negative ones, so a row's threshold is its own to tell.
  Ref<EnergyBetPayTableDataSource> _energyBetPayTableDataSource;
};

/// Rows titled by each tier's own name and label keys, up to the most win patterns that one card
/// can bingo.
class EnergyBetWinPatternsPerCardPayTableDataSource final : public IEnergyBetPayTableDataSource {
 public:
  EnergyBetWinPatternsPerCardPayTableDataSource(Ref<IRoom> room, bool inCardSelect,
                                                Ref<IEnergyBetPayoutDataSource> payoutDataSource,
                                                int previousBetPerCard);

  std::string ViewManagerName() const override {
    return _energyBetPayTableDataSource->ViewManagerName();
  }
  std::string PrefabName() const override { return EnergyBetPayTableDataSource::kPrefabName; }
  std::string HeaderText() const override { return _energyBetPayTableDataSource->HeaderText(); }
  int PoolCount() const override { return _energyBetPayTableDataSource->PoolCount(); }
  std::string ItemViewPrefabName() const override {
    return _energyBetPayTableDataSource->ItemViewPrefabName();
  }
  int GetEnergyBetPerCardStartingValue() const override {
    return _energyBetPayTableDataSource->GetEnergyBetPerCardStartingValue();
  }
  bool IsSpecialPayout(int index) const override {
    return _energyBetPayTableDataSource->IsSpecialPayout(index);
  }
  std::string GetTitleLabelKey(int index) const override;
  std::string GetTitleText(int index) const override;
  std::string GetSecondaryTextLabelKey(int index) const override;
  std::string GetSecondaryText(int index) const override;
  std::string GetPayoutAmountText(int index, int betPerCard) const override {
    return _energyBetPayTableDataSource->GetPayoutAmountText(index, betPerCard);
  }
  bool IsPayoutLocked(int index, int betPerCard) const override {
    return _energyBetPayTableDataSource->IsPayoutLocked(index, betPerCard);
  }

 private:
  Ref<IRoom> _room;
  Ref<EnergyBetPayTableDataSource> _energyBetPayTableDataSource;
};

namespace EnergyBetSettings {
// Each is the room's override when that is at least 1, else its game type's.
int MinBetPerCard(const Ref<IRoom>& room);
int MaxBetPerCard(const Ref<IRoom>& room);
int StepValue(const Ref<IRoom>& room);
int DefaultBetPerCard(const Ref<IRoom>& room);
int StartingValuePlayableGames(const Ref<IRoom>& room);
/// The key of one of the game type's texts, by key type; empty when it has none.
std::string DisplayInfoKey(const Ref<IRoom>& room, const std::string& keyType);
}  // namespace EnergyBetSettings

}  // namespace Tarnix::Game::Bingo
