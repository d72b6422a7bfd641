#pragma once

#include <string>
#include <string_view>

namespace Tarnix::Builder {

/// The 16 bytes of the MD5 digest, which is what manifests carry for assets and bundles.
std::string Digest(std::string_view bytes);
std::string HexDigest(std::string_view bytes);

std::string Base64(std::string_view bytes);

}  // namespace Tarnix::Builder
