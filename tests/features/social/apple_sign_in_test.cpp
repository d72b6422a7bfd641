// Signing in with Apple, which this platform lacks: every sign-in fails at once, and the manager
// leaves with the other managed singletons instead of staying held by the pause notices.

#include <gtest/gtest.h>

#include "core/lifecycle/managed_singleton.h"
#include "features/social/apple_sign_in_manager.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Social {
namespace {

using AppleSignInTest = Testing::EngineTest;

TEST_F(AppleSignInTest, EverySignInFailsOnceAsNotEnabledAndNothingElseIsHeard) {
  const auto manager = AppleSignInManager::Instance();
  manager->Initialize();
  int successes = 0;
  int signOuts = 0;
  std::vector<std::pair<std::string, bool>> failures;
  Subscriptions heard;
  heard += AppleSignInManager::OnSignInSuccess().Subscribe(Closure([&] { ++successes; }));
  heard += AppleSignInManager::OnSignOutSuccess().Subscribe(Closure([&] { ++signOuts; }));
  heard += AppleSignInManager::OnSignInFailure().Subscribe(Closure(
      [&](std::string reason, bool cancelled) { failures.emplace_back(reason, cancelled); }));

  manager->SignIn();
  manager->SignIn();

  EXPECT_EQ(failures,
            (std::vector<std::pair<std::string, bool>>{{"Apple sign in not enabled", false},
                                                       {"Apple sign in not enabled", false}}));
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(signOuts, 0);
  EXPECT_FALSE(manager->AppleSignInEnabled());
  EXPECT_FALSE(manager->IsSignedIn());
}

// The pause notices hold what they call: a manager that didn't leave them when the game tears its
// singletons down would live on beside the new one that its next use makes.
TEST_F(AppleSignInTest, ATornDownManagerIsNotKeptByThePauseNotices) {
  Weak<AppleSignInManager> first;
  {
    const auto manager = AppleSignInManager::Instance();
    manager->Initialize();
    first = manager;
  }
  Core::ManagedSingletonDictionary::DestroyAllManagedSingletons();
  CollectReleasedObjects();

  EXPECT_FALSE(first);
  const auto next = AppleSignInManager::Instance();
  EXPECT_FALSE(next->IsInitialized());
  next->Initialize();
  EXPECT_TRUE(next->IsInitialized());
  Core::ManagedSingletonDictionary::DestroyAllManagedSingletons();
}

// And one let go without its disposal (forgotten by the singletons, or after a throw before it)
// goes with its last holder all the same, where the pause notices kept it and it went on hearing.
TEST_F(AppleSignInTest, AManagerLetGoWithoutItsDisposalGoes) {
  Weak<AppleSignInManager> first;
  {
    const auto manager = AppleSignInManager::Instance();
    manager->Initialize();
    first = manager;
    Core::ManagedSingletonDictionary::Instances().Remove(typeid(AppleSignInManager));
  }
  CollectReleasedObjects();
  EXPECT_FALSE(first);
}

}  // namespace
}  // namespace Tarnix::Social
