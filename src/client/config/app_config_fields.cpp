/*
 * Loads and saves the record that says which server to use. Loading asks GetCustomSerializedFields
 * for a Base64 text, from the settings first and then from a built-in resource, decodes it into
 * the caller's message, and falls back to the defaults. The AppConfigFields component is how that
 * resource carries its values.
 */
#include "client/config/app_config_fields.h"

#include "base/build_config.h"
#include "base/log.h"
#include "client/config/app_config.h"
#include "core/text/base64.h"
#include "engine/content/resources.h"
#include "engine/storage/settings.h"

namespace Tarnix::Core::Initialization {
namespace {

// A debug build may carry this built-in template to start in another environment; content has none.
constexpr char kOptionalConfigResource[] = "AppConfig";

// The message is assigned only once decoding has succeeded, so on false it is unchanged and the
// caller can fill in defaults.
bool TryDecode(const std::string& text, AppConfigFieldsMessage& message) {
  const auto bytes = Base64::Decode(text);
  if (!bytes) return false;
  try {
    message = *ProtobufMessage::Deserialize<AppConfigFieldsMessage>(*bytes);
    return true;
  } catch (const DecodeError&) {
    return false;
  }
}

}  // namespace

REGISTER_TYPE(AppConfigFields);

void AppConfigFields::Describe(Fields<AppConfigFields>& fields) {
  using Record = AppConfigFieldsMessage;
  // Each name is bound through the component's message to a field inside it, so the resource's
  // values land directly in the record.
  fields.Optional("environment", &AppConfigFields::fields, &Record::environment);
  fields.Optional("customDeviceIdentifier", &AppConfigFields::fields,
                  &Record::customDeviceIdentifier);
  fields.Optional("customConnectUrl", &AppConfigFields::fields, &Record::customConnectUrl);
  fields.Optional("customContentUrl", &AppConfigFields::fields, &Record::customContentUrl);
}

void AppConfigFields::InitializeWithDefaultsOrCustom() {
  AppConfigFieldsMessageExtensions::InitializeWithDefaultsOrCustom(*fields);
}

namespace AppConfigFieldsMessageExtensions {

void InitializeWithDefaultsOrCustom(AppConfigFieldsMessage& message) {
  const std::string custom = GetCustomSerializedFields(message);
  if (!custom.empty()) {
    if (TryDecode(custom, message)) return;
    Log::Warning("The custom app configuration cannot be read; using the defaults.");
  }
  SetupWithDefaultValues(message);
}

std::string GetCustomSerializedFields(const AppConfigFieldsMessage& /*message*/) {
  // A release build leaves here, before it looks at the settings or the resource.
  if (!kDebugBuild) return {};

  // The settings win, so an environment saved by a switch outlasts the one built into the
  // resource.
  std::string stored = Settings::GetString(AppConfigFieldsMessage::kAppConfigPlayerPrefsKey);
  if (!stored.empty()) return stored;

  const Ref<SceneObject> resource = Resources::Load<SceneObject>(kOptionalConfigResource);
  const Ref<AppConfigFields> component =
      resource ? resource->GetComponent<AppConfigFields>() : nullptr;
  // Encoded just so that both sources reach the same decoding step as text.
  return component ? Base64::Encode(component->fields->Serialize()) : "";
}

void SetupWithDefaultValues(AppConfigFieldsMessage& message) {
  message.environment = AppConfigDefaults::DEFAULT_ENVIRONMENT;
  message.customDeviceIdentifier = "";
  message.customConnectUrl = "";
}

void SaveToPlayerPrefs(const AppConfigFieldsMessage& message) {
  // The serialized bytes are binary, while the setting is a string.
  Settings::SetString(AppConfigFieldsMessage::kAppConfigPlayerPrefsKey,
                      Base64::Encode(message.Serialize()));
  // Written out at once, because a switch of environment asks the engine to quit soon afterwards.
  Settings::Save();
}

}  // namespace AppConfigFieldsMessageExtensions
}  // namespace Tarnix::Core::Initialization
