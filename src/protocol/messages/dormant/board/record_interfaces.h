#pragma once

#include "base/object.h"

namespace Tarnix {

// The board's catalogues hold records of any type, so that a game can wrap the common record in one
// with fields of its own. The board reaches the common record through these interfaces. They stand
// in `Tarnix`, beside the records that implement them, as every wire record does whatever its
// package: the records' own headers declare them as bases, and name them as the records are named.

class CellMessage;
class CraftMessage;
class DecorationNodeMessage;
class ExpansionMessage;
class GlobalCraftQueueMessage;

/// An element of `BoardMessage::cells`.
class ICellMessage : public virtual Object {
 public:
  virtual CellMessage& BaseCell() = 0;
};

/// A value of `ExpansionDictionaryMessage`.
class IExpansionMessage : public virtual Object {
 public:
  virtual ExpansionMessage& BaseExpansion() = 0;
};

/// A value of `CraftDictionaryMessage`.
class ICraftMessage : public virtual Object {
 public:
  virtual CraftMessage& BaseCraft() = 0;
};

/// A value of `GlobalCraftQueueDictionaryMessage`.
class IGlobalCraftQueueMessage : public virtual Object {
 public:
  virtual GlobalCraftQueueMessage& BaseGlobalCraftQueue() = 0;
};

/// A value of `DecorationNodeListMessage`.
class IDecorationNodeMessage : public virtual Object {
 public:
  virtual DecorationNodeMessage& BaseDecorationNodeMessage() = 0;
};

/// A value of `EntityDictionaryMessage`.
class IEntityMessage : public virtual Object {};

/// A value of `CategorySlotDictionaryMessage`.
class ICategorySlotMessage : public virtual Object {};

}  // namespace Tarnix
