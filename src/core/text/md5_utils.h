#pragma once

#include <string>
#include <string_view>

// In none of the subsystems' namespaces, as it belongs to none of them, but in the project's own,
// where every name of the client stands, so that it meets no other library's.
namespace Tarnix::MD5Utils {

/// The MD5 digest as 32 lower-case hexadecimal digits. A fingerprint; it hides nothing.
std::string EncryptString(std::string_view strToEncrypt);

}  // namespace Tarnix::MD5Utils
