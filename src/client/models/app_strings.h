#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/text/string_provider.h"
#include "protocol/messages/core/game_context.gen.h"

namespace Tarnix::Core {

/// The localised texts that the server publishes. A missing key gives an empty text, silently.
///
///     label.SetText(AppStrings::Instance()->StringForKey("LOBBY:LEVEL", level));
class AppStrings final : public SharedModel<AppStringsMessage, AppStrings, AfterDispose::Keep>,
                         public IStringProvider {
 public:
  static constexpr std::array<std::string_view, 13> AllLanguageCodes{
      "en", "ja", "ko", "zh-Hans", "es", "fr", "it", "de", "th", "en-gb", "zh-Hant", "ru", "pt"};

  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

  /// A text with a bad placeholder is logged and comes back unformatted: the texts are the
  /// server's, and one that it got wrong must not throw into whichever screen shows it.
  std::string FormatStringForKey(std::string_view key,
                                 std::span<const FormatArg> args) const override;

 private:
  const std::string* Find(std::string_view key) const;
};

class SharedStrings final {
 public:
  SharedStrings() = delete;
  /// What a price of nothing shows. It is looked up once, on first use.
  static const std::string& NoCost();

 private:
  static inline Static<std::optional<std::string>> _noCost;
};

}  // namespace Tarnix::Core
