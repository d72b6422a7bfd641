#pragma once

#include <string>

#include "engine/scene/component.h"
#include "protocol/messages/core/app_config.gen.h"

namespace Tarnix::Core::Initialization {

/// On the optional built-in resource "AppConfig": the configuration that a debug build starts with.
class AppConfigFields final : public Component {
 public:
  static void Describe(Fields<AppConfigFields>& fields);

  void InitializeWithDefaultsOrCustom();

  /// Empty until the resource sets it, each of its fields under the field's own name.
  Ref<AppConfigFieldsMessage> fields = New<AppConfigFieldsMessage>();
};

namespace AppConfigFieldsMessageExtensions {

/// A custom text that cannot be decoded is logged, and the defaults apply.
void InitializeWithDefaultsOrCustom(AppConfigFieldsMessage& message);
/// The custom record for `message` as Base64, from the settings or else the resource, whatever
/// `message` holds now. Empty in a release build.
std::string GetCustomSerializedFields(const AppConfigFieldsMessage& message);
void SetupWithDefaultValues(AppConfigFieldsMessage& message);
void SaveToPlayerPrefs(const AppConfigFieldsMessage& message);

}  // namespace AppConfigFieldsMessageExtensions
}  // namespace Tarnix::Core::Initialization
