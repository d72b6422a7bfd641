#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "protocol/messages/core/user/news.gen.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The puzzle game's inbox: the requests and gifts that friends have sent, newest first.
namespace Tarnix::Puzzle {

/// Whether a request asks for help with a gate.
using IsGateHelp = std::function<bool(const ReceivedRequestMessage&)>;

/// What may stop a gift from being taken. The time is in Unix seconds.
class IPuzzleSocialGiftManager : public virtual Object {
 public:
  virtual bool HandleGiftRedeemed(int64_t time) = 0;
};

class FriendsByProfile;

/// One row: a request that was received, or a gift.
class PuzzleInboxRowData final : public Object {
 public:
  /// The rows with a name, requests first; sorted, the latest received first.
  static std::vector<Ref<PuzzleInboxRowData>> ListFromRequestsAndGifts(
      const std::vector<Ref<ReceivedRequestMessage>>& requests,
      const std::vector<Ref<GiftMessage>>& gifts, bool sort, const IsGateHelp& isGateHelpRequest);

  /// The sender's name, from the record or else from the friends who play; empty when none knows.
  const std::string& Name();
  std::string Fbuid() const;
  int ReceivedTime() const;
  std::string ProfileId() const;
  /// -1 when this one came later, 1 when earlier.
  int CompareTo(const PuzzleInboxRowData& other) const;

  bool isRequest = false;
  bool isGateHelpRequest = false;
  Ref<ReceivedRequestMessage> requestMessage;
  Ref<GiftMessage> giftMessage;

 private:
  /// Looks the sender's profile up in `friends`, or in the friends who play when it is null.
  const std::string& Name(FriendsByProfile* friends);

  std::string _name;
};

/// Carries out one row's button.
class PuzzleInboxRowController final : public Object {
 public:
  /// Takes the gift and sends one back, unless the player's energy is full or the gift manager
  /// refuses.
  void AcceptAndSend();
  void AcceptRequest();

  std::string fbuid;
  bool isRequest = false;
  bool isGateHelpRequest = false;
  std::string senderName;
  std::string giftId;
  std::string requestId;
  std::function<void(int, int)> receivedGiftAction;
  std::string acceptAndResendGiftText;
  std::string acceptAndResendGiftDialogTitle;
  std::string acceptRequestText;
  std::string acceptRequestDialogTitle;
  Ref<IPuzzleSocialGiftManager> giftManager;
};

class PuzzleInboxView;

/// Opens the inbox through the presentation queue, as every dialog is presented, and feeds its
/// list; a turn of the device reopens it in the other layout.
/// Its `_dialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class PuzzleInboxController final
    : public UI::DialogController,
      public UI::IViewShowEndSubscriber,
      public UI::IViewHideBeginSubscriber,
      public UI::ICollectionViewDataProvider,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<Ref<PuzzleInboxRowData>> {
 public:
  PuzzleInboxController() : DialogController("") {}

  /// Polls the news and the friends when they are stale, then queues the dialog.
  static void Present(const Ref<PuzzleInboxController>& controller,
                      UI::ViewPresentation presentationType);
  /// The engine's times of the last polls made here, for every inbox.
  static inline float lastPollNewsTime = 0;
  static inline float lastPollGroupDataTime = 0;

  void OnViewShowEnd(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override;

  /// Built from the gifting model's open requests and gifts on first use.
  const std::vector<Ref<PuzzleInboxRowData>>& Data();
  void SetData(std::vector<Ref<PuzzleInboxRowData>> data) { _data = std::move(data); }
  void Clear() { _data.reset(); }
  bool HasData() { return !Data().empty(); }

  int GetElementsCount() override;
  std::string GetElementName(int index) override;
  std::string GetStandinName(int) override { return "----------"; }
  UI::Size GetElementSize(int index) override;
  UI::Size GetElementMinSize(int index) override { return GetElementSize(index); }
  int GetElementFlexibleWidth(int) override { return 0; }
  int GetElementFlexibleHeight(int) override { return 0; }
  /// None past the last row.
  Ref<PuzzleInboxRowData> GetElementData(int index) override;
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement&) override {}

  void ShowSendLives();
  void ShowAskForLives();
  void ShowInviteFriends();
  void ConnectToFacebook();

  /// Empty except while the dialog exists.
  Ref<UI::Dialog> Dialog() const { return GetDialog(); }

 private:
  bool _isRotating = false;
  Ref<PuzzleInboxView> _inboxView;
  std::optional<std::vector<Ref<PuzzleInboxRowData>>> _data;

 public:
  int maxRowsToDisplay = 0;
  /// Seconds; 0 turns the poll off.
  int newsRefreshInterval = 0;
  int groupDataRefreshInterval = 0;
  std::function<void()> connectToFacebookAction;
  std::function<void()> showSendLivesAction;
  std::function<void()> showAskForLivesAction;
  std::function<void()> showInviteFriendAction;
  std::function<void(int, int)> receivedGiftAction;
  IsGateHelp isGateHelpDelegate;
  bool shouldShowInviteButton = false;
  std::string prefabName;
  std::string landscapePrefabName;
  std::string rowPrefabName;
  std::string landscapeRowPrefabName;
  bool shouldRotate = false;
  Ref<IPuzzleSocialGiftManager> giftManager;
  bool shouldShowFBLoginIncentive = false;
  std::string facebookInitialLoginBonusFavorText;

 private:
  void OnWillShow() override;
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  bool UsesLandscape() const;
  void HandleDeviceOrientationChanged();

  Subscription _orientation;
};

/// One row of the inbox: the sender's picture, what they sent or asked, and its button. Kept for
/// the next row, it forgets the one it showed, and its picture still on the way.
class PuzzleInboxRowView final : public Behaviour,
                                 public UI::IConfigurable<Ref<PuzzleInboxRowController>>,
                                 public UI::ICollectionViewElement,
                                 public Core::IPooledPart {
 public:
  static void Describe(Fields<PuzzleInboxRowView>& fields);

  void Configure(const Ref<PuzzleInboxRowController>& controller) override;
  void Forget() override;
  void OnAcceptAndSendButtonTapped();
  void OnAcceptRequestButtonTapped();

 private:
  Ref<Image> _image;
  /// What the picture shows when the sender's can't be had; none unless the template names one,
  /// and then the download is given no default. A download that finds no picture empties the
  /// image, which then draws as a plain square of its colour: in a client whose Facebook reports no
  /// connection, that is every row. So a template may name the picture to fall back on, as the
  /// puzzle scene's row names the blank avatar.
  std::string _defaultImage;
  Ref<UI::FontController> _text;
  Ref<Selectable> _acceptAndSendButton;
  Ref<Selectable> _acceptRequestButton;
  Ref<PuzzleInboxRowController> _controller;
  /// Each button's presses (accept and send, accept): two fingers in one frame hand one gift, or
  /// answer one request, once.
  Time::OncePerFrame _presses[2];
};

/// The inbox dialog: the list, or word that it is empty, or an invitation to connect.
class PuzzleInboxView final : public Behaviour,
                              public UI::IConfigurable<Ref<PuzzleInboxController>> {
 public:
  static void Describe(Fields<PuzzleInboxView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  void Configure(const Ref<PuzzleInboxController>& controller) override;
  const Ref<GridLayout>& Layout() const { return _layout; }

  void OnAskForLivesButtonTapped();
  void OnSendLivesButtonTapped();
  void OnInviteFriendButtonTapped();
  void OnConnectToFacebookButtonTapped();

 private:
  void Refresh();
  void UpdateDataViews();

  Ref<SceneObject> _dataView;
  Ref<SceneObject> _noDataView;
  Ref<SceneObject> _noFacebookView;
  Ref<Selectable> _inviteButton;
  Ref<UI::CollectionView> _collectionView;
  Ref<GridLayout> _layout;
  Ref<SceneObject> _fbConnectRewardView;
  Ref<UI::FontController> _fbConnectRewardText;
  Ref<PuzzleInboxController> _controller;
  Subscriptions _subscriptions;
  /// Each button's presses (ask, send, invite, connect): two fingers in one frame press each once.
  Time::OncePerFrame _presses[4];
};

}  // namespace Tarnix::Puzzle
