/*
 * Holds the process-wide state of analytics, namely the shared category, the installed logger and
 * the initialisation event, and passes rows and their values on. The category and the logger are
 * made on first use.
 */
#include "platform/tracking/qz_log.h"

#include "base/static.h"

namespace Tarnix::QzLog {
namespace {

Static<Ref<Category>> nullCategory;
Static<Core::QzEvent<>> initialized;

}  // namespace

Ref<Category> Category::GetRoot() {
  if (!*nullCategory) *nullCategory = New<Category>();
  return *nullCategory;
}

void QzLogTrackData::Send() {
  // A row that no tracker made is dropped silently.
  if (Tracker) Tracker->LogWithTrackData(*this);
}

void QzLogTracker::SendLog(const Columns& values) {
  if (!category) return;

  // Held in a local, so the logger that makes the message also deletes it, once the category has
  // used it.
  const Ref<QzLogger> logger = QzLogger::Instance();
  const NativeHandle message =
      logger->GetLogMessage(values, category->SchemaMd5(), category->UsesExtendedInfo());
  category->SendInfo(message);
  logger->DeleteMessage(message);
}

Ref<QzLogger> QzLogger::Instance() {
  if (!*_instance) *_instance = New<QzLogger>();
  return *_instance;
}

// Null is allowed: the next `Instance` then makes a fresh `QzLogger`.
void QzLogger::SetInstance(Ref<QzLogger> logger) {
  *_instance = std::move(logger);
}

Core::QzEvent<>& QzLogger::OnQzLogInitialized() {
  return *initialized;
}

}  // namespace Tarnix::QzLog
