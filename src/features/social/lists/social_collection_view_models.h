#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "core/events/qz_event.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix {
class GiftMessage;
class IFBUserProfile;
class ReceivedRequestMessage;
}  // namespace Tarnix

namespace Tarnix::Social {

class IAppFriendProfileDataProvider;
struct SocialRowViewFriendConfig;
class SocialRowFriendGiftViewConfig;
class SocialRowFriendRequestViewConfig;
class TestSocialRowViewConfig;

/// One row of a social list: the record that configures its view, and the view's template.
template <class TConfig>
class ISocialRowViewController : public virtual Object {
 public:
  virtual TConfig GetConfiguration() = 0;
  virtual std::string GetElementName() const = 0;
};

enum class SocialCollectionViewModelErrorCode {
  Success = 0,
  PermissionFailure = 1,
  LoadFailure = 2,
  ConnectionFailure = 3,
};

/// Whether the player is connected to Facebook. This game never is, so a list's other paths are
/// walked only where a test says otherwise.
using FacebookConnectionQuery = std::function<bool()>;

/// What one tab of the friends dialog lists. A load ends in `DataFinishedLoading`, whether it
/// worked or not; after `Dispose` late answers change nothing.
template <class TConfig>
class ISocialCollectionViewModel : public Core::IDisposable {
 public:
  using Rows = std::vector<Ref<ISocialRowViewController<TConfig>>>;

  /// Each model's own event. An event with no handler raises to nobody, so none starts with a
  /// handler that does nothing.
  virtual Core::QzEvent<>& DataFinishedLoading() = 0;
  virtual const Rows& ElementViewControllers() = 0;
  virtual bool IsLoading() const = 0;
  virtual SocialCollectionViewModelErrorCode LoadingDataErrorCode() const = 0;
  virtual void LoadData() = 0;
  void Dispose() override = 0;
};

/// The form encoding of a text: its reserved characters and every byte outside 33 to 126 as a
/// per cent sign and two lower-case hex digits, and a space as a plus sign.
std::string FormEncode(const std::string& text);

/// The friends who play, as the server's upload wants them: one JSON object keyed by id, each
/// with its "displayName".
std::string FriendsUploadJson(const std::vector<Ref<::Tarnix::IFBUserProfile>>& friends);

/// The player's Facebook friends who play, in culture order of their names. The friends come from
/// the friends' model when it has some, else from Facebook, whose list is then sent to the server
/// to learn who of them plays. A fetch is made at most once per the server's interval, or sooner
/// once the friends permission is newly granted.
class SocialCollectionViewModelFriends final
    : public ISocialCollectionViewModel<SocialRowViewFriendConfig> {
 public:
  static constexpr int kCallsToProcessInLoadData = 1;

  /// One fetch of the friends; its callbacks can be cut off so that its late answers vanish.
  class FriendsPlayingGameRequest final : public Core::IAPIRequestObserver,
                                          public Core::IDisposable {
   public:
    /// The friends' model's own list, which the model sorts where it lies.
    using Succeeded = std::function<void(std::vector<Ref<::Tarnix::IFBUserProfile>>&)>;
    using Failed = std::function<void(const std::string& message)>;
    using PermissionFailed =
        std::function<void(const std::string& permission, const std::string& message)>;

    void Request(Succeeded succeeded, Failed failed, PermissionFailed permissionFailed);
    void Reset();
    /// Cuts the callbacks off, as a reset does.
    void Dispose() override;

    void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                             const Ref<ResponseMessage>& response) override;
    void OnAPIRequestError(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;

   private:
    // Empty until a request sets them and again after a reset: an empty one is not called (each
    // answer is passed on through `CallCopy`), so none needs a handler that does nothing.
    Succeeded _requestSucceeded;
    Failed _requestFailed;
    PermissionFailed _permissionFailed;
  };

  /// Without a query, asks the Facebook manager.
  explicit SocialCollectionViewModelFriends(Ref<IAppFriendProfileDataProvider> provider,
                                            FacebookConnectionQuery isConnected = nullptr);

  static bool OrderByName(const Ref<::Tarnix::IFBUserProfile>& a,
                          const Ref<::Tarnix::IFBUserProfile>& b);
  /// The upload of the friends Facebook named, with an observer to hear the server.
  static void SendFriendsUpload(const std::vector<Ref<::Tarnix::IFBUserProfile>>& friends,
                                Ref<Core::IAPIRequestObserver> observer);

  Core::QzEvent<>& DataFinishedLoading() override { return _dataFinishedLoading; }
  const Rows& ElementViewControllers() override { return _elements; }
  bool IsLoading() const override { return _processedLoadCalls < kCallsToProcessInLoadData; }
  SocialCollectionViewModelErrorCode LoadingDataErrorCode() const override {
    return _loadingDataErrorCode;
  }
  void LoadData() override;
  void Dispose() override;

 private:
  bool IsNewDataDue() const;
  bool IsConnected() const;
  void FetchFriendsPlayingGame();
  void HandleSucceeded(std::vector<Ref<::Tarnix::IFBUserProfile>>& profiles);
  void HandleFailed(SocialCollectionViewModelErrorCode code);
  void FinishCall();

  Core::QzEvent<> _dataFinishedLoading;
  SocialCollectionViewModelErrorCode _loadingDataErrorCode =
      SocialCollectionViewModelErrorCode::Success;
  Rows _elements;
  Ref<IAppFriendProfileDataProvider> _appUserProfileProvider;
  FacebookConnectionQuery _isConnected;
  int64_t _lastLoadCallTime = 0;
  int _processedLoadCalls = kCallsToProcessInLoadData;
  Ref<FriendsPlayingGameRequest> _friendsPlayingGameRequest;
  bool _hadFriendPermission = false;
};

/// The gifts or item requests that friends sent, from the news. One poll of the news rebuilds
/// both lists; a failed poll still lists what the news holds.
template <class TConfig>
class SocialCollectionViewModelNews : public ISocialCollectionViewModel<TConfig> {
 public:
  using Rows = typename ISocialCollectionViewModel<TConfig>::Rows;

  /// Without a query, asks the Facebook manager.
  explicit SocialCollectionViewModelNews(Ref<IAppFriendProfileDataProvider> provider,
                                         FacebookConnectionQuery isConnected = nullptr);

  Core::QzEvent<>& DataFinishedLoading() override { return _dataFinishedLoading; }
  const Rows& ElementViewControllers() override { return _elements; }
  bool IsLoading() const override { return _isLoading; }
  SocialCollectionViewModelErrorCode LoadingDataErrorCode() const override {
    return _loadingDataErrorCode;
  }
  void LoadData() override;
  void Dispose() override;

 protected:
  /// Rebuilds the rows from the news on hand.
  virtual void LoadNewsData() = 0;

 private:
  void HandlePollFinished(SocialCollectionViewModelErrorCode code);

  Core::QzEvent<> _dataFinishedLoading;
  bool _isLoading = false;
  SocialCollectionViewModelErrorCode _loadingDataErrorCode =
      SocialCollectionViewModelErrorCode::Success;

 protected:
  // The two that each list's own rebuild reads and fills.
  Rows _elements;
  Ref<IAppFriendProfileDataProvider> _appUserProfileProvider;

 private:
  FacebookConnectionQuery _isConnected;
  Subscriptions _pollListeners;
};

/// Gifts not yet accepted, by sender name in ordinal order.
class SocialCollectionViewModelGifts final
    : public SocialCollectionViewModelNews<SocialRowFriendGiftViewConfig> {
 public:
  using SocialCollectionViewModelNews::SocialCollectionViewModelNews;
  static bool OrderByName(const Ref<GiftMessage>& a, const Ref<GiftMessage>& b);

 protected:
  void LoadNewsData() override;
};

/// Item requests not yet answered, by sender name in ordinal order.
class SocialCollectionViewModelRequests final
    : public SocialCollectionViewModelNews<SocialRowFriendRequestViewConfig> {
 public:
  using SocialCollectionViewModelNews::SocialCollectionViewModelNews;
  static bool OrderByName(const Ref<ReceivedRequestMessage>& a,
                          const Ref<ReceivedRequestMessage>& b);

 protected:
  void LoadNewsData() override;
};

/// Empty rows after a pretended wait, for a list view beyond the dialog's three.
class TestSocialCollectionViewModel final
    : public ISocialCollectionViewModel<TestSocialRowViewConfig> {
 public:
  /// (delay in seconds, called with whether the wait was stopped by hand) → the wait.
  using DelayFunction = std::function<Ref<Core::ICoroutineHelper>(
      float delay, std::function<void(bool stoppedManually)> finished)>;

  TestSocialCollectionViewModel(int testRows, float simulatedLoadTime,
                                DelayFunction doAfterDelay = nullptr);

  Core::QzEvent<>& DataFinishedLoading() override { return _dataFinishedLoading; }
  const Rows& ElementViewControllers() override;
  bool IsLoading() const override { return _isLoading; }
  SocialCollectionViewModelErrorCode LoadingDataErrorCode() const override {
    return SocialCollectionViewModelErrorCode::Success;
  }
  void LoadData() override;
  void Dispose() override;

 private:
  Core::QzEvent<> _dataFinishedLoading;
  bool _isLoading = false;
  DelayFunction _doAfterDelayFunction;
  Rows _data;
  bool _dataMade = false;
  int _testRows;
  float _testSimulatedLoadTime;
  Ref<Core::ICoroutineHelper> _delay;
};

}  // namespace Tarnix::Social
