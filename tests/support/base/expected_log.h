#pragma once

#include <string>

namespace Tarnix::Testing {

// Every test fails on a logged error that it didn't announce, and on objects that outlive it.

/// The test must log at least one error that contains `fragment`.
void ExpectLoggedError(std::string fragment);
/// The test may log errors that contain `fragment`.
void AllowLoggedError(std::string fragment);
/// How many lines of any level, logged so far in this test, contain `fragment`.
int CountLogged(const std::string& fragment);

}  // namespace Tarnix::Testing
