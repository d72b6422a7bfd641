#include "platform/diagnostics/crash_reporter.h"

#include "base/format.h"
#include "base/static.h"
#include "core/lifecycle/application_lifecycle_utils.h"

namespace Tarnix::Core {

namespace {

CrashReporterController::Attachment& CurrentAttachment() {
  static CrashReporterController::Attachment attachment;
  return attachment;
}

CrashReporterController::SystemNameSource& SystemName() {
  static CrashReporterController::SystemNameSource source;
  return source;
}

}  // namespace

CrashReporterController::AttachmentServed::AttachmentServed(Attachment attachment) {
  CurrentAttachment() = std::move(attachment);
}

CrashReporterController::SystemNameServed::SystemNameServed(SystemNameSource source) {
  SystemName() = std::move(source);
}

Ref<CrashReporterController> CrashReporterController::Instance() {
  static Static<Ref<CrashReporterController>> instance;
  if (!*instance) *instance = New<CrashReporterController>();
  return *instance;
}

// Its four handlers (these two, and the player's two that the attachment adds) hold it weakly and
// are not taken off when it goes: the one controller lasts as long as the process, and the events
// it hears may be gone before it at the end. One let go sooner, a test's, is passed over.
CrashReporterController::CrashReporterController() {
  using Self = CrashReporterController;
  ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &Self::HandleApplicationPause));
  ApplicationLifecycleUtils::RegisterForApplicationQuit(
      BindWeak(this, &Self::HandleApplicationQuit));
  if (CurrentAttachment()) CurrentAttachment()(*this);
}

void CrashReporterController::SendTestMessage() {
  _delegate->SendTestMessage(Format("{0} - {1}", SystemName() ? SystemName()() : std::string(),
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
