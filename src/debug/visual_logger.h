#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "engine/forward.h"

namespace Tarnix::Core {

/// One line of the console: the text in its colour, and its trace in small type.
struct VisualLogLine {
  VisualLogLine(std::string_view condition, std::string_view trace, Log::Level level);
  static std::string GetColorForLogType(Log::Level level);

  std::string richTextCondition;
  std::string stackTrace;
};

/// Keeps the last lines of the log, for testers to read on the device. It works only in a debug
/// build or for a player whom the server's record marks as testing, from the end of shared
/// initialisation on; otherwise it stays idle and collects nothing.
class VisualLogger final : public Singleton<VisualLogger> {
 public:
  static constexpr int kLineLimit = 100;

  /// Start-up calls it right after the debug menu's.
  static void Initialize();

  bool ShowStackTrace() const { return _showStackTrace; }
  void SetShowStackTrace(bool show);
  void RegisterLabel(const Ref<TextGraphic>& label);
  void UnregisterLabel(const Ref<TextGraphic>& label);
  void ClearLogs();

  /// What the labels show, oldest line first.
  std::string MakeConsoleLogString() const;
  void HandleLog(std::string_view condition, std::string_view stackTrace, Log::Level level);

  void OnDestroy() override;

 private:
  void HandleSharedInitFinished();
  void FollowTheUser();
  void Listen();
  void WriteLabels() const;

  int lineLimit = kLineLimit;
  bool _showStackTrace = false;
  bool _writing = false;
  std::deque<VisualLogLine> _bufferedLines;
  std::vector<Ref<TextGraphic>> _outputLabels;
  std::unique_ptr<Log::Listener> _listener;
  Subscription _sharedInitFinished;
  Subscription _userKnown;
};

/// The console's text on screen, with a switch for the traces and buttons to clear, pause and
/// resume.
class VisualLoggerLabel final : public Behaviour {
 public:
  static void Describe(Fields<VisualLoggerLabel>& fields);

  void ClearLogs();
  void PauseLogging();
  void ResumeLogging();

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnToggleChanged(bool on);

  Ref<Toggle> _showStackTraceToggle;
  Ref<TextGraphic> _label;
  Subscription _toggleChanged;
};

}  // namespace Tarnix::Core
