#pragma once

#include <string>
#include <string_view>

#include "base/delegate.h"
#include "base/object.h"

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

/// Where the game leaves breadcrumbs and user flows. It adds pauses and quitting by itself, and
/// the player's id and level and the client's version through what the client attaches it to.
class CrashReporterController final : public Object {
 public:
  static constexpr char kAppStartUserFlowName[] = "App Start";
  static constexpr char kAppLoginStartUserFlowName[] = "App LoginStart";

  /// The client, which knows the player and the build, attaches each new controller to them: it
  /// subscribes the controller to the player's record and tells it where the version is. It serves
  /// the attachment from a constant at namespace scope in its own file; the last one served wins.
  using Attachment = Delegate<void(CrashReporterController& controller)>;
  struct AttachmentServed {
    explicit AttachmentServed(Attachment attachment);
  };

  /// Names the system in a test message. The device services, which stand above the reporter,
  /// serve it from a constant at namespace scope in their own file; the last one served wins.
  using SystemNameSource = Delegate<std::string()>;
  struct SystemNameServed {
    explicit SystemNameServed(SystemNameSource source);
  };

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
  void SetUserIdentifier(std::string_view userIdentifier) {
    _delegate->SetUserIdentifier(userIdentifier);
  }
  void SetUserLevel(int level) { _delegate->SetUserLevel(level); }
  /// Names the client's version in a test message; read when one is sent.
  void SetVersionSource(Delegate<std::string()> version) { _version = std::move(version); }
  /// "{OS} - {version}".
  void SendTestMessage();

 private:
  void HandleApplicationPause(bool paused);
  void HandleApplicationQuit();

  Ref<ICrashReporterDelegate> _delegate = New<CrashReportDelegate>();
  Delegate<std::string()> _version;
};

}  // namespace Tarnix::Core
