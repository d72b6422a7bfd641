#pragma once

// The board's records that are queued inside a wrapper, which tells loot what each concerns.
namespace Tarnix::CellBoard::ChangeEventFactoryInit {

/// Registers the wrappers in one table, in its order; the first registration of a record wins, so
/// running it again changes nothing. It runs once as the program starts.
void Init();

}  // namespace Tarnix::CellBoard::ChangeEventFactoryInit
