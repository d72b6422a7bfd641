namespace Tarnix {

class GameCurrencyAmountMessage {
 public:
  Ref<GameCurrencyAmountMessage> Clone() const;
};

class GameCurrencyAmountGroupMessage {
 public:
  /// A list of its own that shares the other group's amount records. `Clone` shares nothing.
  explicit GameCurrencyAmountGroupMessage(const GameCurrencyAmountGroupMessage& msg);
  /// A group of one amount.
  GameCurrencyAmountGroupMessage(int32_t currencyId, int64_t amount, bool requireAll);

  Ref<GameCurrencyAmountGroupMessage> Clone() const;
};

}  // namespace Tarnix
