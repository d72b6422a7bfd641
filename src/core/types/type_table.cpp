/*
 * Holds the program's run-time class table and answers lookups by type. Registrations add entries,
 * and interface checks walk from a class through its registered bases.
 */
#include "core/types/type_table.h"

#include <algorithm>
#include <map>

#include "base/lists.h"

namespace Tarnix::Core {
namespace {

// Built on first use, so registrations running during static initialisation in other files find it
// ready whatever their order.
std::map<std::type_index, RegisteredType>& Table() {
  static std::map<std::type_index, RegisteredType> table;
  return table;
}

}  // namespace

void TypeTable::Add(RegisteredType type) {
  const std::type_index id = type.id;
  // The first registration of a type wins: emplace leaves an existing entry alone.
  Table().emplace(id, std::move(type));
}

const RegisteredType* TypeTable::Find(std::type_index id) {
  const auto entry = Table().find(id);
  return entry == Table().end() ? nullptr : &entry->second;
}

std::vector<const RegisteredType*> TypeTable::All() {
  std::vector<const RegisteredType*> types;
  for (const auto& [id, type] : Table()) types.push_back(&type);
  StableSortBy(types, &RegisteredType::fullName);
  return types;
}

bool TypeExtensions::ImplementsInterface(std::type_index myType, std::type_index interfaceType) {
  if (myType == interfaceType) return true;
  const RegisteredType* type = TypeTable::Find(myType);
  return type && std::ranges::any_of(type->bases, [&](std::type_index base) {
           return ImplementsInterface(base, interfaceType);
         });
}

}  // namespace Tarnix::Core
