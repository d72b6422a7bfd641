#include "platform/diagnostics/crash_reporter.h"

#include "base/format.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {

namespace {

CrashReporterController::Attachment& CurrentAttachment() {
  static CrashReporterController::Attachment attachment;
  return attachment;
}

}  // namespace

CrashReporterController::AttachmentServed::AttachmentServed(Attachment attachment) {
  CurrentAttachment() = std::move(attachment);
}

Ref<CrashReporterController> CrashReporterController::Instance() {
  static Static<Ref<CrashReporterController>> instance;
  if (!*instance) *instance = New<CrashReporterController>();
  return *instance;
}

CrashReporterController::CrashReporterController() {
  using Self = CrashReporterController;
  ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &Self::HandleApplicationPause));
  ApplicationLifecycleUtils::RegisterForApplicationQuit(
      BindWeak(this, &Self::HandleApplicationQuit));
  if (CurrentAttachment()) CurrentAttachment()(*this);
}

void CrashReporterController::SendTestMessage() {
  _delegate->SendTestMessage(Format("{0} - {1}", DeviceUtils::Instance()->OSName(),
                                    _version ? _version() : std::string()));
}

void CrashReporterController::HandleApplicationPause(bool paused) {
  LeaveBreadcrumb(paused ? "OnApplicationPause" : "OnApplicationResume");
}

void CrashReporterController::HandleApplicationQuit() {
  _delegate->HandleApplicationQuit();
  LeaveBreadcrumb("OnApplicationQuit");
}

}  // namespace Tarnix::Core
