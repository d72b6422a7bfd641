#pragma once

#include <cstdint>
#include <span>

namespace Tarnix {

/// The CRC-32 by which a kept file vouches for its bytes, as a manifest does for a bundle's: it
/// changes with every single bit of its input, and with every run of changed bits up to 32 long.
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace Tarnix
