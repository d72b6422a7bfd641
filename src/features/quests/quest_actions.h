#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "client/init/initializable.h"
#include "core/lifecycle/singleton.h"

// Quest data and server notices carry action strings, a command and its arguments separated by
// colons ("room:12"); buttons hand them to `QuestActionManager::PerformAction`.
//
//     REGISTER_QUEST_ACTION(RoomQuestAction);

namespace Tarnix::QuestActions {

/// The game's own actions run before the shared ones of the same command.
enum class QuestActionPriority { GameSpecific = 0, Shared = 1 };

/// Orders priorities by their value, so the game's own action comes first.
struct QuestActionPriorityComparer {
  bool operator()(QuestActionPriority a, QuestActionPriority b) const {
    return static_cast<int>(a) < static_cast<int>(b);
  }
};

namespace QuestActionConstants {
inline constexpr char kActionStringSeparator[] = ":";
inline constexpr char kActionFeatureName[] = "Action";
inline constexpr float kActionBouncingArrowDuration = 10.0f;  // seconds
}  // namespace QuestActionConstants

/// One command. `Perform` gets every component, the command first, and answers whether it did
/// its work; when it didn't, the command's next action is tried.
class IQuestAction : public virtual Object {
 public:
  virtual bool Perform(const std::vector<std::string>& commandComponents) = 0;
  virtual std::string GetCommand() const = 0;
  virtual QuestActionPriority GetPriority() const = 0;
};

class QuestActionManager final : public Core::Singleton<QuestActionManager>,
                                 public Core::IInitializable {
 public:
  static constexpr char serializedQuestActionsFileName[] = "QuestActionManager";

  std::string InitializeErrorMessage() const override { return {}; }
  bool InitializedFailed() const override { return false; }
  bool IsInitialized() const override { return _initialized; }
  void Initialize() override;
  void InitializeBeforeLogin() override { Initialize(); }

  /// Split at every colon, empty parts kept.
  static std::vector<std::string> GetCommandComponents(std::string_view actionString);
  static std::string GetCommand(std::string_view actionString);
  bool IsValidAction(std::string_view actionString) const;
  /// Runs the command's actions in priority order until one succeeds. Unknown commands do nothing.
  void PerformAction(std::string_view actionString);

  /// A build step that the game never runs: makes one of every action and stores, as the resource
  /// "QuestActionManager" under the content sources, each command's classes by priority, keyed
  /// "<command>:<priority>".
  static void SerializeTypeMap(const std::filesystem::path& contentSources);

 private:
  bool _initialized = false;
  OrderedMap<std::string, std::vector<Ref<IQuestAction>>> _stringToTypeMap;
};

namespace Detail {
using ActionMaker = Ref<IQuestAction> (*)();
bool RegisterQuestAction(ActionMaker maker, const char* className);
template <class T>
Ref<IQuestAction> MakeQuestAction() {
  return New<T>();
}
}  // namespace Detail

}  // namespace Tarnix::QuestActions

#define REGISTER_QUEST_ACTION(Class)                                 \
  [[maybe_unused]] static const bool kRegisteredQuestAction##Class = \
      ::Tarnix::QuestActions::Detail::RegisterQuestAction(           \
          &::Tarnix::QuestActions::Detail::MakeQuestAction<Class>, #Class)
