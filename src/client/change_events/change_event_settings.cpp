/*
 * Binds field names to the members of the settings asset and of the configurator that holds it,
 * then registers both types. Every field is declared optional, and the defaults stand in the class
 * definitions.
 */
#include "client/change_events/change_event_settings.h"

#include "engine/authoring/fields.h"

namespace Tarnix::Core {

void ChangeEventControllerSettings::Describe(Fields<ChangeEventControllerSettings>& fields) {
  using Self = ChangeEventControllerSettings;
  // The string is the field's name in its own right: renaming the member alone doesn't change it.
  fields.Optional("changeEventTimerInterval", &Self::changeEventTimerInterval);
  fields.Optional("changeEventTimerIntervalWindowWidth",
                  &Self::changeEventTimerIntervalWindowWidth);
  fields.Optional("disableCECache", &Self::disableCECache);
  fields.Optional("cantSendOnTimer", &Self::cantSendOnTimer);
  fields.Optional("offlineCacheUpdateMode", &Self::offlineCacheUpdateMode);
}
REGISTER_TYPE(ChangeEventControllerSettings);

void ChangeEventControllerConfigurator::Describe(
    Fields<ChangeEventControllerConfigurator>& fields) {
  fields.Optional("settings", &ChangeEventControllerConfigurator::settings);
}
REGISTER_TYPE(ChangeEventControllerConfigurator);

}  // namespace Tarnix::Core
