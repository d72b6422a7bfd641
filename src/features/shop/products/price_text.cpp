/*
 * Splits a price into its symbol, its separators and its digits, held as one whole number of the
 * smallest unit shown. The constructor does all the reading; Amount scales that number back down,
 * and BeforeDiscount raises it and writes it with the same separators.
 */
#include "features/shop/products/price_text.h"

#include <algorithm>
#include <cmath>

#include "base/strings.h"

namespace Tarnix::CurrencyShop {
namespace {

constexpr size_t kMaxDigits = 15;  // leaves room to multiply

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

PriceText::PriceText(std::string_view text) {
  std::string number;
  std::string digits;
  for (const char c : text) {
    (IsDigit(c) || c == ',' || c == '.' ? number : _symbol) += c;
    if (IsDigit(c)) digits += c;
  }
  FindSeparators(number);
  // A decimal separator that occurs twice, as in "1.23.45", leaves the text unread and the amount
  // 0.
  _reads = !digits.empty() && digits.size() <= kMaxDigits &&
           std::ranges::count(number, _decimalSeparator) <= 1;
  if (_reads) _minorUnits = ParseInt64(digits).value_or(0);
}

void PriceText::FindSeparators(std::string_view number) {
  const size_t last = number.find_last_of(".,");
  if (last == number.npos) return;

  const size_t digitsAfter = number.size() - last - 1;
  const size_t other = number.rfind(number[last] == '.' ? ',' : '.');
  // A lone kind of separator with three or more digits after it groups: "15.000" is 15000, while
  // "1.99" has two decimals.
  if (other == number.npos && digitsAfter >= 3) {
    _groupSeparator = number[last];
    _groupSize = digitsAfter;
    return;
  }
  _decimalSeparator = number[last];
  _decimals = digitsAfter;
  if (other != number.npos) {
    _groupSeparator = number[other];
    _groupSize = last - other - 1;
  }
}

double PriceText::Amount() const {
  return static_cast<double>(_minorUnits) / std::pow(10.0, _decimals);
}

std::string PriceText::BeforeDiscount(int discount, double amountIfUnread) const {
  int64_t minorUnits = _minorUnits;
  if (!_reads) {
    // Held to what the text itself could hold, and a number that is none is none.
    const double scaled = amountIfUnread * std::pow(10.0, _decimals);
    minorUnits = scaled > 0 ? std::llround(std::min(scaled, 1e15)) : 0;
  }
  const int64_t paidPercent = int64_t{100} - discount;
  // Adding half the divisor rounds to the nearest unit: 799 at 20 percent off gives (159800 + 80)
  // / 160 = 999.
  std::string number = std::to_string((minorUnits * 200 + paidPercent) / (2 * paidPercent));
  // Zeros keep one whole digit: with two decimals, "5" becomes "005", then "0.05".
  if (number.size() <= _decimals) number.insert(0, _decimals + 1 - number.size(), '0');

  const size_t wholeDigits = number.size() - _decimals;
  if (_decimals > 0) number.insert(wholeDigits, 1, _decimalSeparator);
  // The text shows only how large the last group is, so only that one is set apart.
  if (_groupSize > 0 && wholeDigits > _groupSize)
    number.insert(wholeDigits - _groupSize, 1, _groupSeparator);
  return _symbol + number;
}

}  // namespace Tarnix::CurrencyShop
