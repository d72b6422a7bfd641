#pragma once

#include <optional>
#include <string>

#include "base/format.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class FontController;

/// A bar with its progress and target written on it, such as "3/10".
class ProgressBar final : public Behaviour {
 public:
  /// A format that is given stays in force for later calls that give none.
  using OptionalFormat = std::optional<std::string>;

  static constexpr char kDefaultFormat[] = "{0}/{1}";

  static void Describe(Fields<ProgressBar>& fields);

  void Configure(int progress, int target, OptionalFormat format = {},
                 OptionalFormat numberFormat = {});
  void Configure(float progress, float target, OptionalFormat format = {},
                 OptionalFormat numberFormat = {});
  /// A share from 0 to 1, under a text of the caller's own.
  void Configure(float progress, std::string_view progressText);

  void SetText(float progress, float target, OptionalFormat format = {},
               OptionalFormat numberFormat = {});

 private:
  void SetBar(float progress, float target, bool wholeNumbers);
  /// Writes the two numbers in their own type: whole ones stay whole however large, where a float
  /// would show them in powers of ten past seven digits.
  void WriteLabel(const FormatArg& shownProgress, const FormatArg& target, OptionalFormat format,
                  OptionalFormat numberFormat);

  Ref<Slider> _slider;
  Ref<FontController> _text;
  std::string _format;
  std::string _numberFormat;
};

}  // namespace Tarnix::UI
