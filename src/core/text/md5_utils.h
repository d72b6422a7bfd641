#pragma once

#include <string>
#include <string_view>

namespace Tarnix::MD5Utils {

/// The MD5 digest as 32 lower-case hexadecimal digits. A fingerprint; it hides nothing.
std::string EncryptString(std::string_view strToEncrypt);

}  // namespace Tarnix::MD5Utils
