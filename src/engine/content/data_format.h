#pragma once

#include <cstdint>
#include <string_view>

#include "engine/authoring/data.h"

/// How the content builder hands a `Data` tree to the game: as a protocol-buffer message, with the
/// names of the source files listed once and each value pointing into that list.
namespace Tarnix::DataFormat {

enum class Document : uint32_t { File = 1, Root = 2 };
enum class Value : uint32_t { Kind = 1, FileIndex = 2, Line = 3, Key = 4, Text = 5, Item = 6 };

/// Throws when the bytes are damaged.
Data Decode(std::string_view bytes);

}  // namespace Tarnix::DataFormat
