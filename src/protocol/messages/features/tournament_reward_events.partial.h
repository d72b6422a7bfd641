namespace Tarnix {

class CollectTournamentRewardChangeEventMessage {
 public:
  /// Records what was paid, and the time that seeded the draw. Shares `currencies`.
  void SetRewards(Ref<GameCurrencyAmountGroupMessage> currencies,
                  const OrderedMap<int32_t, int32_t>& powerUps, int64_t time);
};

class CollectFlashTournamentRewardChangeEventMessage {
 public:
  /// Records what was paid, and the time that seeded the draw. Shares `currencies`.
  void SetRewards(Ref<GameCurrencyAmountGroupMessage> currencies,
                  const OrderedMap<int32_t, int32_t>& powerUps, int64_t time);
};

class CollectSuperTournamentRewardChangeEventMessage {
 public:
  /// Records what was paid, and the time that seeded the draw. Shares `currencies`.
  void SetRewards(Ref<GameCurrencyAmountGroupMessage> currencies,
                  const OrderedMap<int32_t, int32_t>& powerUps, int64_t time);
};

}  // namespace Tarnix
