#pragma once

#include "base/numbers.h"
#include "base/subscription.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/core/user/user_stats.gen.h"

namespace Tarnix::UserStat {

inline constexpr char kuserStatsGameContextKey[] = "UserStats";
inline constexpr char kDefaultSubkey[] = "";

/// Base of the game's model of named counters and flags that the server keeps for the player.
/// Writes change only the client's copy, and are dropped while there is no data; the caller
/// reports a stat that the server must keep.
template <class T>
class UserStats : public Core::GameContextModel<SharedUserStatDictionaryMessage, T> {
 public:
  bool ContainsKey(const std::string& key) const {
    return ContainsKeyAndSubkey(key, kDefaultSubkey);
  }
  bool ContainsKeyAndSubkey(const std::string& key, const std::string& subkey) const {
    const auto stat = SubdictionaryForKey(key);
    return stat && stat->data.Contains(subkey);
  }

  Ref<UserStatSubkeyDictionaryMessage> SubdictionaryForKey(const std::string& key) const {
    return this->Data() ? this->Data()->data.GetOr(key) : nullptr;
  }

  int64_t ValueForKey(const std::string& key) const {
    return ValueForKeyAndSubkey(key, kDefaultSubkey);
  }
  int64_t ValueForKeyAndSubkey(const std::string& key, const std::string& subkey) const {
    const auto stat = SubdictionaryForKey(key);
    return stat ? stat->data.GetOr(subkey) : 0;
  }

  void SetValueForKey(int64_t value, const std::string& key) {
    SetValueForKeyAndSubkey(value, key, kDefaultSubkey);
  }
  void SetValueForKeyAndSubkey(int64_t value, const std::string& key, const std::string& subkey) {
    if (!this->Data()) return;
    auto& stat = this->Data()->data[key];
    if (!stat) stat = New<UserStatSubkeyDictionaryMessage>();
    stat->data[subkey] = value;
  }

  void AdjustValueForKey(int64_t delta, const std::string& key) {
    AdjustValueForKeyAndSubkey(delta, key, kDefaultSubkey);
  }
  void AdjustValueForKeyAndSubkey(int64_t delta, const std::string& key,
                                  const std::string& subkey) {
    // A counter at the edge of its range stays there, as the server's own counts do.
    SetValueForKeyAndSubkey(SaturatingAdd(ValueForKeyAndSubkey(key, subkey), delta), key, subkey);
  }

  void OnWake() final { HandleAwake(); }
  void OnDestroy() final {
    HandleOnDestroy();
    Core::GameContextModel<SharedUserStatDictionaryMessage, T>::OnDestroy();
  }

 protected:
  virtual void HandleAwake() {
    _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
        Bind(this, &UserStats::HandleGameContextUpdated));
  }
  virtual void HandleOnDestroy() { _gameContextUpdated.Reset(); }
  /// The server has sent new stats.
  virtual void RefreshUserStats() {}

 private:
  void HandleGameContextUpdated(const Core::GameContextData& gameContextData) {
    if (gameContextData.Contains(kuserStatsGameContextKey)) RefreshUserStats();
  }

  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::UserStat
