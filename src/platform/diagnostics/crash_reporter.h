#pragma once

#include <string>
#include <string_view>

#include "base/object.h"
#include "client/models/game_context_data.h"

namespace Tarnix::Core {

/// A crash-report service.
class ICrashReporterDelegate : public virtual Object {
 public:
  virtual std::string CrashReporterName() const = 0;
  virtual void SetUserIdentifier(std::string_view userIdentifier) = 0;
  virtual void SetUserLevel(int level) = 0;
  virtual void SetKeyValue(std::string_view key, std::string_view value) = 0;
  virtual void LeaveBreadcrumb(std::string_view breadcrumb) = 0;
  virtual void BeginUserflow(std::string_view name, int valueInCents) = 0;
  virtual void EndUserflow(std::string_view name) = 0;
  virtual void FailUserflow(std::string_view name) = 0;
  virtual void CancelUserflow(std::string_view name) = 0;
  virtual void SetUserflowValue(std::string_view name, int valueInCents) = 0;
  virtual void SendTestMessage(std::string_view message) = 0;
  virtual void HandleApplicationQuit() = 0;
};

/// This client's service. It keeps nothing, so no crash data leaves the device.
class CrashReportDelegate : public ICrashReporterDelegate {
 public:
  std::string CrashReporterName() const override { return "crash-report"; }
  void SetUserIdentifier(std::string_view) override {}
  void SetUserLevel(int) override {}
  void SetKeyValue(std::string_view, std::string_view) override {}
  void LeaveBreadcrumb(std::string_view) override {}
  void BeginUserflow(std::string_view, int) override {}
  void EndUserflow(std::string_view) override {}
  void FailUserflow(std::string_view) override {}
  void CancelUserflow(std::string_view) override {}
  void SetUserflowValue(std::string_view, int) override {}
  void SendTestMessage(std::string_view) override {}
  void HandleApplicationQuit() override {}
};

/// Where the game leaves breadcrumbs and user flows. It adds pauses, quitting, and the player's id
/// and level by itself.
class CrashReporterController final : public Object {
 public:
  static constexpr char kAppStartUserFlowName[] = "App Start";
  static constexpr char kAppLoginStartUserFlowName[] = "App LoginStart";

  static Ref<CrashReporterController> Instance();
  CrashReporterController();

  /// Nothing is replayed to the new service.
  void SetDelegate(Ref<ICrashReporterDelegate> reporterDelegate) {
    _delegate = std::move(reporterDelegate);
  }

  void LeaveBreadcrumb(std::string_view breadcrumb) { _delegate->LeaveBreadcrumb(breadcrumb); }
  void SetKeyValue(std::string_view key, std::string_view value) {
    _delegate->SetKeyValue(key, value);
  }
  void BeginUserflow(std::string_view name, int valueInCents = 0) {
    _delegate->BeginUserflow(name, valueInCents);
  }
  void EndUserflow(std::string_view name) { _delegate->EndUserflow(name); }
  void FailUserflow(std::string_view name) { _delegate->FailUserflow(name); }
  void CancelUserflow(std::string_view name) { _delegate->CancelUserflow(name); }
  void SetUserflowValue(std::string_view name, int valueInCents) {
    _delegate->SetUserflowValue(name, valueInCents);
  }
  void SendTestMessage();

 private:
  void HandleGameContextUpdated(const GameContextData& gameContextData);
  void HandleApplicationPause(bool paused);
  void HandleApplicationQuit();

  Ref<ICrashReporterDelegate> _delegate = New<CrashReportDelegate>();
};

}  // namespace Tarnix::Core
