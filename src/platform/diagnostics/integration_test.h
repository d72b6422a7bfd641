#pragma once

#include <string>

#include "base/multicast.h"

/// Where the harnesses of a test scene give their verdict. It is logged, and raised for whoever
/// runs the scene.
namespace Tarnix::Core::IntegrationTest {

void Pass();
void Fail(const std::string& reason);
/// Whether it passed, and if not, why.
Multicast<void(bool, const std::string&)>& OnResult();

}  // namespace Tarnix::Core::IntegrationTest
