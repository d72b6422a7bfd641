/*
 * Collects log messages into a bounded buffer of marked-up lines and mirrors that buffer to the
 * registered on-screen labels. Listening begins only after shared initialisation: at once in a
 * debug build, otherwise when the user turns out to qualify. From then on a message goes from the
 * listener through HandleLog into the buffer, and the whole text is rebuilt for the labels. The
 * label components share one logger, so a clear or a change of the trace switch made through one
 * of them shows in the others too.
 */
#include "debug/visual_logger.h"

#include <thread>

#include "base/format.h"
#include "base/stack_trace.h"
#include "client/init/boot_events.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Core {

// Both strings get their markup once, here, so a rebuild of the console text only has to join
// them.
VisualLogLine::VisualLogLine(std::string_view condition, std::string_view trace, Log::Level level)
    : richTextCondition(Format("<color='{0}'>{1}</color>", GetColorForLogType(level), condition)),
      stackTrace(Format("<size=15>{0}</size>", trace)) {}

std::string VisualLogLine::GetColorForLogType(Log::Level level) {
  switch (level) {
    case Log::Level::Warning:
      return "yellow";
    case Log::Level::Error:
      return "red";
    default:
      return "white";
  }
}

void VisualLogger::Initialize() {
  Ref<VisualLogger> logger = Instance();
  logger->_sharedInitFinished = SharedInitEvents::OnSharedInitFinished().Subscribe(
      Bind(logger.Get(), &VisualLogger::HandleSharedInitFinished));
}

void VisualLogger::HandleSharedInitFinished() {
  // One report is enough. Without the reset a second one would run this set-up again.
  _sharedInitFinished.Reset();
  if (DebugTools::IsDebugBuild()) return Listen();
  // A first start may finish on the built-in record, before the login says who the player is. The
  // logger stays, idle, until the server's record says "testing", and goes idle again when one no
  // longer does: a console label that wakes in between registers with this same logger.
  _userKnown = DebugTools::WhenTheUserIsKnown(Bind(this, &VisualLogger::FollowTheUser));
}

void VisualLogger::FollowTheUser() {
  if (DebugTools::IsAvailableToUser()) return Listen();
  if (!_listener) return;
  // The listener goes before the clearing: writing the emptied text to a label may log, and a live
  // listener would put that line straight back into the buffer.
  _listener.reset();
  ClearLogs();
}

void VisualLogger::Listen() {
  // FollowTheUser may come here more than once; the listener that already runs is kept.
  if (_listener) return;
  const std::thread::id mainThread = std::this_thread::get_id();
  _listener =
      std::make_unique<Log::Listener>([this, mainThread](Log::Level level, std::string_view text) {
        // The thread is compared first, so other threads touch neither the flag nor the buffer,
        // which have no lock. Testing the flag here as well as in HandleLog saves taking a stack
        // trace for a message that would be dropped.
        if (std::this_thread::get_id() != mainThread || _writing) return;
        HandleLog(text, StackTrace(), level);
      });
}

void VisualLogger::OnDestroy() {
  // The listener's callback holds a bare pointer to this logger, so it must not outlive it.
  _listener.reset();
}

void VisualLogger::HandleLog(std::string_view condition, std::string_view stackTrace,
                             Log::Level level) {
  // Writing a label may log in turn.
  if (_writing) return;
  _writing = true;
  while (static_cast<int>(_bufferedLines.size()) >= lineLimit) _bufferedLines.pop_front();
  // Room was made beforehand, so the buffer never exceeds the limit: with 100 lines held, the
  // oldest goes and this one makes 100 again.
  _bufferedLines.emplace_back(condition, stackTrace, level);
  WriteLabels();
  _writing = false;
}

void VisualLogger::SetShowStackTrace(bool show) {
  if (show == _showStackTrace) return;
  _showStackTrace = show;
  WriteLabels();
}

void VisualLogger::RegisterLabel(const Ref<TextGraphic>& label) {
  if (!label) return;
  if (std::ranges::find(_outputLabels, label) == _outputLabels.end())
    _outputLabels.push_back(label);
  // A label that is already listed still gets the current text. A resumed label catches up this
  // way with the lines that came during its pause.
  label->SetText(MakeConsoleLogString());
}

void VisualLogger::UnregisterLabel(const Ref<TextGraphic>& label) {
  if (label) std::erase(_outputLabels, label);
}

void VisualLogger::ClearLogs() {
  _bufferedLines.clear();
  WriteLabels();
}

std::string VisualLogger::MakeConsoleLogString() const {
  std::string text;
  for (const VisualLogLine& line : _bufferedLines) {
    text += line.richTextCondition;
    text += '\n';
    // Traces are buffered whether shown or not, so turning the switch on brings them up for older
    // lines too.
    if (_showStackTrace) {
      text += line.stackTrace;
      text += '\n';
    }
  }
  return text;
}

void VisualLogger::WriteLabels() const {
  const std::string text = MakeConsoleLogString();
  for (const Ref<TextGraphic>& label : _outputLabels) {
    if (label) label->SetText(text);
  }
}

void VisualLoggerLabel::Describe(Fields<VisualLoggerLabel>& fields) {
  fields.Required("showStackTraceToggle", &VisualLoggerLabel::_showStackTraceToggle);
  fields.Method("ClearLogs", &VisualLoggerLabel::ClearLogs);
  fields.Method("PauseLogging", &VisualLoggerLabel::PauseLogging);
  fields.Method("ResumeLogging", &VisualLoggerLabel::ResumeLogging);
}
REGISTER_TYPE(VisualLoggerLabel);

void VisualLoggerLabel::OnWake() {
  if (!DebugTools::IsAvailableToUser()) return Destroy(*this);
  _label = GetComponent<TextGraphic>();
  VisualLogger::Instance()->RegisterLabel(_label);
}

void VisualLoggerLabel::OnEnable() {
  if (!_showStackTraceToggle) return;
  // Another label may have changed the shared setting while this one was off. Taking it over
  // without notice keeps the toggle from reporting it back as a user's change.
  _showStackTraceToggle->SetIsOnWithoutNotify(VisualLogger::Instance()->ShowStackTrace());
  _toggleChanged = _showStackTraceToggle->onValueChanged.Subscribe(
      Bind(this, &VisualLoggerLabel::OnToggleChanged));
}

void VisualLoggerLabel::OnDisable() {
  _toggleChanged.Reset();
}

void VisualLoggerLabel::OnToggleChanged(bool on) {
  VisualLogger::Instance()->SetShowStackTrace(on);
}

void VisualLoggerLabel::ClearLogs() {
  VisualLogger::Instance()->ClearLogs();
}
void VisualLoggerLabel::PauseLogging() {
  // Only this label is detached, and it keeps its last text. The logger goes on collecting, and
  // other labels go on updating.
  VisualLogger::Instance()->UnregisterLabel(_label);
}
void VisualLoggerLabel::ResumeLogging() {
  VisualLogger::Instance()->RegisterLabel(_label);
}

}  // namespace Tarnix::Core

namespace Tarnix::Core {
namespace {

struct InGameDebugVisualLoggerMenuItem final : InGameDebugMenuItem {
  int Priority() const override { return 200; }
  // In step with the logger, which also listens for testing users outside a debug build.
  bool AllowedForTestingUsers() const override { return true; }
  std::string Name() const override { return "Console Log"; }
  std::string PrefabName() const override { return "VisualLogger"; }
};
const TypeRegistration<InGameDebugVisualLoggerMenuItem, InGameDebugMenuItem> kItem;

}  // namespace
}  // namespace Tarnix::Core
