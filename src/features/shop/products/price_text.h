#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarnix::CurrencyShop {

/// An app store's price, taken apart so that another amount can be written the same way. Which of
/// comma and full stop marks the decimals is told from where they stand.
class PriceText {
 public:
  explicit PriceText(std::string_view text);

  /// 0 when the text holds no number.
  double Amount() const;
  /// Whether the text holds a number under the separators that it shows.
  bool Reads() const { return _reads; }
  /// The amount that this one is `discount` percent less than, which must be under 100, written as
  /// this one is. The symbol comes first, wherever it stood. When the text's own number doesn't
  /// read, `amountIfUnread` stands for it.
  std::string BeforeDiscount(int discount, double amountIfUnread = 0) const;

 private:
  void FindSeparators(std::string_view number);

  std::string _symbol;
  bool _reads = false;
  int64_t _minorUnits = 0;
  char _decimalSeparator = 0;
  char _groupSeparator = 0;
  size_t _decimals = 0;
  size_t _groupSize = 0;
};

}  // namespace Tarnix::CurrencyShop
