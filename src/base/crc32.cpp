/*
 * Takes the checksum in one zlib call, starting from 0.
 */
#include "base/crc32.h"

#include <zlib.h>

namespace Tarnix {

uint32_t Crc32(std::span<const uint8_t> bytes) {
  return crc32_z(0, bytes.data(), bytes.size());
}

}  // namespace Tarnix
