/*
 * Sets a slider's range and fill and writes the label that goes with it. Each Configure sets the
 * bar first and the label second: ints go straight to WriteLabel, floats pass through SetText, and
 * a ready-made text is written as it comes. The formats last given are kept in the component and
 * serve later calls that bring none.
 */
#include "ui/widgets/progress/progress_bar.h"

#include <algorithm>

#include "base/format.h"
#include "engine/ui/controls/slider.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {
namespace {

/// The progress that the bar shows, from none to the target: a count below none that a server
/// sends reads as none, as the bar's fill does.
template <class T>
T ProgressOnTheBar(T progress, T target) {
  // With a target of 10, a progress of 12 gives 10 and one of -3 gives 0; a target below 0 gives 0
  // too.
  return std::max(std::min(progress, target), T{0});
}

}  // namespace

void ProgressBar::Describe(Fields<ProgressBar>& fields) {
  fields.Required("slider", &ProgressBar::_slider);
  fields.Required("label", &ProgressBar::_text);
  fields.Optional("format", &ProgressBar::_format);
  fields.Optional("numberFormat", &ProgressBar::_numberFormat);
}
REGISTER_TYPE(ProgressBar);

void ProgressBar::Configure(int progress, int target, OptionalFormat format,
                            OptionalFormat numberFormat) {
  SetBar(static_cast<float>(progress), static_cast<float>(target), true);
  WriteLabel(ProgressOnTheBar(progress, target), target, std::move(format),
             std::move(numberFormat));
}

void ProgressBar::Configure(float progress, float target, OptionalFormat format,
                            OptionalFormat numberFormat) {
  SetBar(progress, target, false);
  SetText(progress, target, std::move(format), std::move(numberFormat));
}

void ProgressBar::Configure(float progress, std::string_view progressText) {
  SetBar(progress, 1, false);
  _text->SetText(progressText);
}

void ProgressBar::SetBar(float progress, float target, bool wholeNumbers) {
  _slider->SetWholeNumbers(wholeNumbers);
  // The range goes in before the value, so that the value meets the new target and not an earlier
  // call's.
  _slider->SetMinValue(0);
  _slider->SetMaxValue(target);
  _slider->SetValue(progress);
}

void ProgressBar::SetText(float progress, float target, OptionalFormat format,
                          OptionalFormat numberFormat) {
  WriteLabel(ProgressOnTheBar(progress, target), target, std::move(format),
             std::move(numberFormat));
}

void ProgressBar::WriteLabel(const FormatArg& shownProgress, const FormatArg& target,
                             OptionalFormat format, OptionalFormat numberFormat) {
  if (format) _format = std::move(*format);
  if (numberFormat) _numberFormat = std::move(*numberFormat);
  // An empty format that a caller gives ends here too, and the default then stays in force.
  if (_format.empty()) _format = kDefaultFormat;

  _text->SetText(
      FormatRuntime(_format, ToText(shownProgress, _numberFormat), ToText(target, _numberFormat)));
}

}  // namespace Tarnix::UI
