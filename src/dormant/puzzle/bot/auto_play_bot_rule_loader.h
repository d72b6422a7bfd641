#pragma once

#include <string>
#include <vector>

#include "dormant/puzzle/bot/auto_play_bot.h"
#include "dormant/puzzle/bot/public_fields.h"

namespace Tarnix::AutoPlay {

class IAutoPlayBotRuleLoader : public virtual Object {
 public:
  virtual std::string FullPathToRulesDirectory() const = 0;
  virtual void SetFullPathToRulesDirectory(std::string path) = 0;
  virtual std::string RulesFileName() const = 0;
  /// Loads the rules when the name changes.
  virtual void SetRulesFileName(std::string fileName) = 0;
  virtual std::vector<Ref<IAutoPlayBotRule>> Rules() const = 0;
  virtual void SetRules(std::vector<Ref<IAutoPlayBotRule>> rules) = 0;
  virtual void LoadRules() = 0;
  virtual void SaveRules() = 0;
  virtual void SetWeight(const std::string& ruleName, const std::string& weightName,
                         float value) = 0;
  virtual float GetValueForRuleAndWeight(const std::string& ruleName,
                                         const std::string& weightName) = 0;
};

/// The part of the rule loader that doesn't depend on the container's class: the reading and
/// writing of the rules file, written and compiled once for every container class. It keeps no
/// fields: it works on those that each typed loader keeps as its own, in its own order, which it
/// hands over through `Own`.
class AutoPlayBotRuleLoaderBase : public IAutoPlayBotRuleLoader {
 public:
  void SetRulesFileName(std::string fileName) override;
  /// From the built-in text resource named by `RulesFileName`, else from the default one; with
  /// neither, the rules in force stay.
  void LoadRules() override;
  /// Writes the container as indented JSON to the rules directory, replacing the file. Loading
  /// reads only built-in resources.
  void SaveRules() override;
  /// Rule and weight are public field names of the container and of the rule's class.
  void SetWeight(const std::string& ruleName, const std::string& weightName, float value) override;
  float GetValueForRuleAndWeight(const std::string& ruleName,
                                 const std::string& weightName) override;

 protected:
  /// The typed loader's own fields.
  struct OwnFields {
    const char* defaultRulesFilename;
    OrderedMap<std::string, std::vector<std::string>>& rulesDictionary;
    const std::string& fullPathToRulesDirectory;
    std::string& rulesFileName;
    std::vector<Ref<IAutoPlayBotRule>>& rules;
  };
  virtual OwnFields Own() = 0;
  virtual Ref<PublicFieldsObject> MakeContainer() const = 0;
  virtual PublicFieldsObject* Container() const = 0;
  virtual void SetContainer(const Ref<PublicFieldsObject>& container) = 0;

 private:
  float* WeightField(const std::string& ruleName, const std::string& weightName);
};

/// Loads the bot's rules into a container of class T, whose public fields hold the rules.
template <class T>
class AutoPlayBotRuleLoader final : public AutoPlayBotRuleLoaderBase {
 public:
  static constexpr char kDefaultRulesFilename[] = "auto_play_bot_rules.json";

  const Ref<T>& RulesContainer() const { return _rulesContainer; }
  void SetRulesContainer(Ref<T> container) { _rulesContainer = std::move(container); }
  std::string FullPathToRulesDirectory() const override { return _fullPathToRulesDirectory; }
  void SetFullPathToRulesDirectory(std::string path) override {
    _fullPathToRulesDirectory = std::move(path);
  }
  std::string RulesFileName() const override { return _rulesFileName; }
  std::vector<Ref<IAutoPlayBotRule>> Rules() const override { return _rules; }
  void SetRules(std::vector<Ref<IAutoPlayBotRule>> rules) override { _rules = std::move(rules); }

 private:
  Ref<T> _rulesContainer;

 public:
  /// Each rule's name and its weights' names, in the text's order.
  OrderedMap<std::string, std::vector<std::string>> RulesDictionary;

 private:
  OwnFields Own() override {
    return {kDefaultRulesFilename, RulesDictionary, _fullPathToRulesDirectory, _rulesFileName,
            _rules};
  }
  Ref<PublicFieldsObject> MakeContainer() const override { return New<T>(); }
  PublicFieldsObject* Container() const override { return _rulesContainer.Get(); }
  void SetContainer(const Ref<PublicFieldsObject>& container) override {
    _rulesContainer = Cast<T>(container);
  }

  std::string _fullPathToRulesDirectory;
  std::string _rulesFileName;
  std::vector<Ref<IAutoPlayBotRule>> _rules;
};

}  // namespace Tarnix::AutoPlay
