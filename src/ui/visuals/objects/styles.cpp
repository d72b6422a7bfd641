/*
 * Gives a style template its identifier and keeps an object's ordered list of such identifiers.
 * The list holds plain texts, so finding the template behind an entry is left to the caller. Edits
 * skip or take out an entry that is there already, so they never add a second one.
 */
#include "ui/visuals/objects/styles.h"

#include <random>

#include "base/lists.h"

namespace Tarnix::UI {

REGISTER_TYPE(StyleTemplate);
REGISTER_TYPE(StyledObject);

void ComponentInfo::Describe(Fields<ComponentInfo>& fields) {
  fields.Optional("count", &ComponentInfo::count);
  fields.Optional("enabled", &ComponentInfo::enabled);
  fields.Optional("assemblyName", &ComponentInfo::assemblyName);
  fields.Optional("name", &ComponentInfo::name);
  fields.Optional("properties", &ComponentInfo::properties);
}

void StyleTemplate::Describe(Fields<StyleTemplate>& fields) {
  fields.Optional("styleComponents", &StyleTemplate::styleComponents);
  fields.Optional("styleGuid", &StyleTemplate::_styleGuid);
}

const std::string& StyleTemplate::StyleGuid() {
  if (_styleGuid.empty()) GenerateNewStyleGuid();
  return _styleGuid;
}

// The dashes and the 4 stay as written, which makes this a random version 4 UUID. Lists that hold
// the previous identifier no longer match this template.
void StyleTemplate::GenerateNewStyleGuid() {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::random_device random;
  _styleGuid = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  for (char& digit : _styleGuid) {
    if (digit == 'x') digit = kDigits[random() % 16];
    // Picks 8, 9, a or b, the UUID's variant digit. A replaced x is a hex digit by now, so it
    // can't be taken for a y.
    if (digit == 'y') digit = kDigits[8 + random() % 4];
  }
}

void StyledObject::Describe(Fields<StyledObject>& fields) {
  fields.Optional("styleGuids", &StyledObject::_styleGuids);
}

void StyledObject::AddStyle(std::string styleGuid) {
  if (!Contains(_styleGuids, styleGuid)) _styleGuids.push_back(std::move(styleGuid));
}

void StyledObject::RemoveStyle(const std::string& styleGuid) {
  RemoveFirst(_styleGuids, styleGuid);
}

void StyledObject::InsertStyleAtIndex(int index, std::string styleGuid) {
  const int old = IndexOf(_styleGuids, styleGuid);
  RemoveStyle(styleGuid);
  // `index` counts places before the removal. With A, B, C, inserting A at 2 removes place 0 and
  // inserts at 1, giving B, A, C.
  if (old >= 0 && old < index) --index;
  _styleGuids.insert(_styleGuids.begin() + Clamp(index, 0, Count(_styleGuids)),
                     std::move(styleGuid));
}

void StyledObject::ReplaceStyleAtIndex(int index, std::string styleGuid) {
  // Erasing first lets the insertion see the shortened list: putting A at 2 in A, B, C leaves B,
  // A.
  if (IsIndexOf(_styleGuids, index)) _styleGuids.erase(_styleGuids.begin() + index);
  InsertStyleAtIndex(index, std::move(styleGuid));
}

}  // namespace Tarnix::UI
