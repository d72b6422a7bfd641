#pragma once

#include <filesystem>

#include "tools/message_generator/schema.h"

namespace Tarnix::MessageGenerator {

/// Hands each class of a `.partial.h` file to the schema's message of that name, and keeps the
/// rest of the file as the schema's preamble. Does nothing when there is no such file.
void AttachPartialFile(const std::filesystem::path& path, Schema& schema);

}  // namespace Tarnix::MessageGenerator
