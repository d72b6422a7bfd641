#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Core {

/// The phone's game service: its signed-in player, leaderboards and achievements. Answers come
/// on the main thread, never inside the call that asked.
class IGameServices : public virtual Object {
 public:
  /// Once, before anything else.
  virtual void Initialise() = 0;
  /// Silently, or with the service's own dialog; calls back with whether the player is in.
  virtual void Authenticate(bool silently, std::function<void(bool)> completion) = 0;
  virtual void SignOut() = 0;

  virtual bool IsAuthenticated() = 0;
  /// The signed-in player's id on the service; empty while none is.
  virtual std::string LocalUserId() = 0;
  virtual std::string LocalUserName() = 0;

  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           std::function<void(bool)> completion) = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool)> completion) = 0;
  virtual void ShowAchievements() = 0;
};

/// The service of a device without one: nobody ever signs in, and an attempt fails on the next
/// frame. Scores and progress are refused the same way.
class StandInGameServices final : public IGameServices {
 public:
  /// The one in the locator, if it is this kind.
  static Ref<StandInGameServices> Current();
  /// Runs the answers that are due; the engine calls it every frame.
  void Poll();
  int AuthenticateCount() const { return _authenticateCount; }

  void Initialise() override {}
  void Authenticate(bool silently, std::function<void(bool)> completion) override;
  void SignOut() override {}
  bool IsAuthenticated() override { return false; }
  std::string LocalUserId() override { return {}; }
  std::string LocalUserName() override { return {}; }
  void ShowLeaderboard(const std::string&) override {}
  void ReportScore(int64_t, const std::string&, std::function<void(bool)> completion) override;
  void ReportProgress(const std::string&, double, std::function<void(bool)> completion) override;
  void ShowAchievements() override {}

 private:
  void Later(std::function<void()> run) { _answers.push_back(std::move(run)); }
  std::vector<std::function<void()>> _answers;
  int _authenticateCount = 0;
};

class GameServicesLocator final {
 public:
  GameServicesLocator() = delete;
  /// The stand-in unless another was set.
  static IGameServices& Get();
  static void Set(Ref<IGameServices> services);

 private:
  friend class StandInGameServices;
  static inline Static<Ref<IGameServices>> _services;
};
}  // namespace Tarnix::Core
