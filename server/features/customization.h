#pragma once

#include "server/feature.h"

// The cosmetic items.
namespace Tarnix::Server {

/// Whether the client can name the category as its item's: one of the four that it has a built-in
/// item for, or that of an item of the catalogue.
bool IsCustomizationCategory(Call& call, int category);

}  // namespace Tarnix::Server
