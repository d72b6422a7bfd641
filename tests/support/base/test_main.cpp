/*
 * Runs the test program and fails a test that logs an unannounced error or ends with a different
 * number of live objects than it began with. The listener that main sets up hands log lines to
 * Record, which keeps them in testLog; a test announces there, by fragment, the errors it expects
 * or allows. At the test's end Janitor destroys the statics, has CheckLog match errors against
 * announcements and empty the store, and last compares the object counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "base/log.h"
#include "base/static.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Testing {
namespace {

struct Announcement {
  std::string fragment;
  bool required;
};

struct TestLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
  std::vector<Announcement> announced;
} testLog;

void Record(Log::Level level, std::string_view text) {
  const std::lock_guard lock(testLog.mutex);
  testLog.lines.emplace_back(text);
  if (level == Log::Level::Error) testLog.errors.emplace_back(text);
}

bool Mentions(const std::string& line, const std::string& fragment) {
  return line.find(fragment) != std::string::npos;
}

void CheckLog() {
  const std::lock_guard lock(testLog.mutex);
  std::vector<std::string> reported;
  for (const std::string& error : testLog.errors) {
    const auto covers = [&](const Announcement& a) { return Mentions(error, a.fragment); };
    // A fragment covers an error by containment: "disk" covers "The disk is full". An uncovered
    // error logged three times fails the test once, since its text is in the reported list from
    // then on.
    if (std::ranges::any_of(testLog.announced, covers) || std::ranges::count(reported, error)) {
      continue;
    }
    ADD_FAILURE() << "Logged error: " << error;
    reported.push_back(error);
  }
  for (const auto& [fragment, required] : testLog.announced) {
    const auto matches = [&](const std::string& error) { return Mentions(error, fragment); };
    // One error can satisfy several announcements, and an announcement that isn't required may go
    // unmatched.
    if (required && std::ranges::none_of(testLog.errors, matches)) {
      ADD_FAILURE() << "No logged error contains: " << fragment;
    }
  }
  testLog.lines.clear();
  testLog.errors.clear();
  testLog.announced.clear();
}

/// Starts each test from nothing and judges what it leaves behind.
class Janitor final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { _objectsBefore = LiveObjectCount(); }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // The statics go first: errors logged while they are destroyed still count for this test, and
    // objects that only they held are gone before the count below.
    DestroyStatics();
    CheckLog();
    EXPECT_EQ(LiveObjectCount(), _objectsBefore) << "Objects outlive the test: a cycle of Refs?";
  }

  int64_t _objectsBefore = 0;
};

}  // namespace

void ExpectLoggedError(std::string fragment) {
  testLog.announced.push_back({std::move(fragment), true});
}

void AllowLoggedError(std::string fragment) {
  testLog.announced.push_back({std::move(fragment), false});
}

int CountLogged(const std::string& fragment) {
  const std::lock_guard lock(testLog.mutex);
  return std::ranges::count_if(testLog.lines, [&](auto& line) { return Mentions(line, fragment); });
}

}  // namespace Tarnix::Testing

/// Set GLIMMERHALL_TEST_LOG to see the log.
int main(int argc, char** argv) {
  using namespace Tarnix;
  ::testing::InitGoogleMock(&argc, argv);
  if (std::getenv("GLIMMERHALL_TEST_LOG")) {
    Log::SetConsoleLevel(Log::Level::Debug);
  } else {
    Log::SilenceConsole();
  }
  const Log::Listener listener(&Testing::Record);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Testing::Janitor);
  return RUN_ALL_TESTS();
}
