/*
 * Logs a scene's verdict first and raises it second, on one shared event, so the log has it even
 * if a listener throws. A pass carries an empty reason.
 */
#include "platform/diagnostics/integration_test.h"

#include "base/log.h"
#include "base/static.h"

namespace Tarnix::Core::IntegrationTest {
namespace {

Static<Multicast<void(bool, const std::string&)>> result;

}  // namespace

void Pass() {
  Log::Info("Integration test passed");
  OnResult()(true, "");
}

void Fail(const std::string& reason) {
  Log::Warning("Integration test failed: {0}", reason);
  OnResult()(false, reason);
}

Multicast<void(bool, const std::string&)>& OnResult() {
  return *result;
}

}  // namespace Tarnix::Core::IntegrationTest
