#pragma once

#include <string>
#include <string_view>

namespace Tarnix::Testing {

/// Whether something could ever carry the name or the words: a template, a text or the code of the
/// game (its sources and its content), or else a test, which names what it makes and then looks
/// for it; what an absence check asks for doesn't count. Numbers stand for any number, so that
/// "Card (3)" matches "Card ({0})" and "Row$i". Each part of a path such as "Panel/Close" is looked
/// up on its own; "*" and "(Clone)" count as nothing.
bool IsKnownName(std::string_view target);

/// The first part of `target` that nothing carries, or empty.
std::string UnknownPartOf(std::string_view target);

}  // namespace Tarnix::Testing
