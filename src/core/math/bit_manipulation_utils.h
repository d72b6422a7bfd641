#pragma once

/// Single bits and flags of 32-bit masks, such as win patterns. A bit index is taken modulo 32.
namespace Tarnix::Core::BitManipulationUtils {

constexpr int SetBit(int mask, int index) {
  return mask | (1 << (index & 31));
}

constexpr int ClearBit(int mask, int index) {
  return mask & ~SetBit(0, index);
}

constexpr int SetBitValue(int mask, int index, bool value) {
  return value ? SetBit(mask, index) : ClearBit(mask, index);
}

constexpr int SetBitValueForFlag(int mask, int flag, bool value) {
  return value ? mask | flag : mask & ~flag;
}

constexpr bool GetBitValue(int mask, int index) {
  return (mask & SetBit(0, index)) != 0;
}

/// The test is signed: it fails whenever bit 31 is among the common bits.
constexpr bool GetBitValueForFlag(int mask, int flag) {
  return (mask & flag) > 0;
}

}  // namespace Tarnix::Core::BitManipulationUtils
