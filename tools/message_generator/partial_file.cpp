/*
 * Splits a hand-written partial file line by line between the messages of a schema and its
 * preamble. A class whose name matches a message is cut out into that message's PartialClass, and
 * its lines are replaced by blank ones in the preamble. The schema's messages must therefore be
 * loaded beforehand.
 */
#include "tools/message_generator/partial_file.h"

#include <fmt/core.h>

#include <fstream>
#include <stdexcept>

namespace Tarnix::MessageGenerator {
namespace {

/// The message whose class this line opens; null for any other line, a declaration included.
Message* OpenedMessage(const std::string& line, Schema& schema) {
  for (Message& message : schema.messages) {
    const std::string opening = "class " + message.name;
    // The blank after the name keeps "class RoomList {" from matching Room, and "class Room;"
    // matches neither form.
    if (line == opening || line.starts_with(opening + " ")) {
      return &message;
    }
  }
  return nullptr;
}

std::string BasesOf(const std::string& head) {
  const size_t brace = head.find('{');
  const size_t colon = head.find(':');
  // A missing colon is npos, which is not below the brace, so the result is empty. "class Room :
  // public Base {" gives " public Base ".
  return colon < brace ? head.substr(colon + 1, brace - colon - 1) : std::string();
}

}  // namespace

void AttachPartialFile(const std::filesystem::path& path, Schema& schema) {
  std::ifstream file(path);
  if (!file) {
    return;
  }

  std::string line;
  int lineNumber = 0;
  const auto nextLine = [&] {
    ++lineNumber;
    return static_cast<bool>(std::getline(file, line));
  };
  const auto nextLineOf = [&](const Message& message) {
    if (!nextLine()) {
      throw std::runtime_error(fmt::format("{}: {} is never closed", path.string(), message.name));
    }
  };

  while (nextLine()) {
    Message* message = OpenedMessage(line, schema);
    if (message == nullptr) {
      schema.preamble += line == "#pragma once" ? "\n" : line + "\n";
      continue;
    }
    if (message->partial) {
      throw std::runtime_error(
          fmt::format("{}:{}: {} is given twice", path.string(), lineNumber, message->name));
    }

    const int firstLine = lineNumber;
    std::string head = line;
    while (head.find('{') == std::string::npos) {
      nextLineOf(*message);
      head += line;
    }
    PartialClass partial{.bases = BasesOf(head), .body = "", .line = lineNumber + 1};
    if (!head.ends_with("{};")) {
      // Just a "};" in the first column ends the class, so indented ones inside the body are
      // copied.
      for (nextLineOf(*message); !line.starts_with("};"); nextLineOf(*message)) {
        partial.body += line + "\n";
      }
    }
    message->partial = std::move(partial);
    // Blank lines in its place keep the compiler's line numbers right for what follows.
    schema.preamble.append(lineNumber - firstLine + 1, '\n');
  }
}

}  // namespace Tarnix::MessageGenerator
