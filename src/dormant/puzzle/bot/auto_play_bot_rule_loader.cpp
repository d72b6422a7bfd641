/*
 * Fills a fresh rules container from a JSON text, then replaces the container, the names found in
 * the text and the list of rule objects in one go. A new file name triggers the load, which falls
 * back to a default text. Weights are read and changed through pointers into the current
 * container, which is also what saving writes out.
 */
#include "dormant/puzzle/bot/auto_play_bot_rule_loader.h"

#include <filesystem>

#include "base/errors.h"
#include "base/log.h"
#include "engine/content/baked_asset.h"
#include "engine/content/resources.h"
#include "engine/storage/files.h"

namespace Tarnix::AutoPlay {
namespace {

// Drops only the last extension: "a.b.json" becomes "a.b".
std::string WithoutExtension(const std::string& fileName) {
  return std::filesystem::path(fileName).replace_extension().string();
}

Ref<BytesAsset> LoadText(const std::string& fileName) {
  if (fileName.empty()) return nullptr;
  return Resources::Load<BytesAsset>(WithoutExtension(fileName));
}

}  // namespace

// The name is stored first because LoadRules reads it through Own, so it stays changed even if
// loading throws. Repeating the same name does not reload.
void AutoPlayBotRuleLoaderBase::SetRulesFileName(std::string fileName) {
  std::string& rulesFileName = Own().rulesFileName;
  if (fileName == rulesFileName) return;
  rulesFileName = std::move(fileName);
  LoadRules();
}

void AutoPlayBotRuleLoaderBase::LoadRules() {
  const OwnFields own = Own();
  auto text = LoadText(own.rulesFileName);
  if (!text) {
    Log::Info("No rules file found. Using default rule file");
    text = LoadText(own.defaultRulesFilename);
    if (!text) {
      Log::Warning("Error: Unable to find any rule file.");
      return;
    }
  }
  // Both parses finish before anything is replaced, so a text that makes either throw leaves the
  // old container, names and rules in force.
  const auto container = MakeContainer();
  PublicFieldsJson::FromJsonOverwrite(text->Bytes(), *container);
  auto names = PublicFieldsJson::MemberNames(text->Bytes());
  SetContainer(container);
  own.rulesDictionary = std::move(names);

  // Rules follow the container's field order, not the text's. Asking the slot with false keeps
  // this pass from creating rules that the text left out.
  own.rules.clear();
  for (auto& field : container->PublicFields()) {
    const auto* slot = std::get_if<PublicField::ObjectSlot>(&field.value);
    if (!slot) continue;
    if (const auto rule = As<IAutoPlayBotRule>((*slot)(false))) own.rules.push_back(rule);
  }
}

void AutoPlayBotRuleLoaderBase::SaveRules() {
  auto* container = Container();
  if (!container) return;
  const OwnFields own = Own();
  const auto path =
      std::filesystem::path(own.fullPathToRulesDirectory) / Files::SafeName(own.rulesFileName);
  // A failed write is only logged; the caller is not told.
  if (const auto error = Files::WriteAtomically(path, PublicFieldsJson::ToJson(*container, true))) {
    Log::Warning("The rules could not be saved to {0}: {1}", path.string(), error.message());
  }
}

float* AutoPlayBotRuleLoaderBase::WeightField(const std::string& ruleName,
                                              const std::string& weightName) {
  auto* container = Container();
  if (!container) throw InvalidOperationError("No rules are loaded.");
  for (auto& field : container->PublicFields()) {
    if (field.name != ruleName) continue;
    const auto* slot = std::get_if<PublicField::ObjectSlot>(&field.value);
    auto* rule = slot ? (*slot)(false) : nullptr;
    // A field that holds no object ends in the same KeyNotFoundError as an unknown name.
    if (!rule) break;
    for (auto& weight : rule->PublicFields()) {
      if (weight.name != weightName) continue;
      // Only float fields qualify; an int field throws too.
      auto* const* number = std::get_if<float*>(&weight.value);
      if (!number) throw InvalidCastError("The weight \"" + weightName + "\" is not a number.");
      return *number;
    }
    break;
  }
  throw KeyNotFoundError("No weight \"" + weightName + "\" of rule \"" + ruleName + "\".");
}

void AutoPlayBotRuleLoaderBase::SetWeight(const std::string& ruleName,
                                          const std::string& weightName, float value) {
  *WeightField(ruleName, weightName) = value;
}

float AutoPlayBotRuleLoaderBase::GetValueForRuleAndWeight(const std::string& ruleName,
                                                          const std::string& weightName) {
  return *WeightField(ruleName, weightName);
}

}  // namespace Tarnix::AutoPlay
