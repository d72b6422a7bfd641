#include "client/change_events/change_event_accounts.h"

#include <charconv>
#include <filesystem>
#include <map>

#include "base/lists.h"
#include "base/log.h"
#include "client/api/request_builder.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_device_copy.h"
#include "client/change_events/change_event_sender.h"
#include "client/change_events/set_aside_change_events.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "engine/storage/files.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

using Aside = SetAsideChangeEvents;
using TwiceKeptChangeEvents::Exists;
using TwiceKeptChangeEvents::ReadOne;

/// An account's id as the file holds it, or 0 when the text is none.
int32_t AccountIn(std::string_view text) {
  int32_t account = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, account);
  return error == std::errc() && stop == end && account > 0 ? account : 0;
}

/// The account that the file names, or 0 when there is none or it can't be read: the kept events
/// then go as they always did. The id is written twice, a line each, so that a file cut short,
/// written twice over or spoiled in a byte names no account rather than another; a file of one id
/// alone, as the first builds to keep it wrote, is read as it stands.
int32_t TheirAccount(const std::string& path) {
  const std::optional<std::string> text = Files::Read(path);
  if (!text) return 0;
  const std::string_view whole = *text;
  int32_t account = 0;
  if (const size_t line = whole.find('\n'); line == std::string_view::npos) {
    account = AccountIn(whole);
  } else if (const std::string_view first = whole.substr(0, line + 1);
             whole.size() == 2 * first.size() && whole.substr(first.size()) == first) {
    account = AccountIn(first.substr(0, line));
  }
  if (account < 1)
    Log::Warning("{0} names no account; the kept change events go as they are", path);
  return account;
}

/// The account of the models that the game plays on, or 0 before it is known.
int32_t PlayersAccount() {
  return UserInfo::IsAvailable() ? std::max(UserInfo::Instance()->Id(), 0) : 0;
}

/// Whether a login was heard whose answer the game context dropped: it names no account.
bool LoginNamedNone() {
  return LoginController::IsInstantiated() && LoginController::Instance()->forceTimedOutLogin;
}

}  // namespace

bool ChangeEventAccounts::MovesTheDevice(const IAPIRequest& request) {
  const Ref<RequestMessage> envelope = request.GetRequestMessage();
  if (!envelope) return false;
  return envelope->method == SocialSignInMessage::kMethod ||
         envelope->method == SocialSignOutMessage::kMethod;
}

bool ChangeEventAccounts::IsLogin(const IAPIRequest& request) {
  const Ref<RequestMessage> envelope = request.GetRequestMessage();
  return envelope && envelope->method == LoginMessage::kMethod;
}

void ChangeEventAccounts::Start() {
  _held.clear();
  _heldFor = 0;
  _holdingInThisRun = false;
  _heldForAnother = false;
  _holdingAside = 0;
  _besideOf = 0;
  _movingUnnamed = false;
  _waitsForItsAccount = false;
  _queueAccount = 0;
  _accountPath = DeviceUtils::Instance()->PersistentDataPath() + "/changeEvents.account";
}

bool ChangeEventAccounts::HoldWhatAStartFinds(std::vector<Ref<IChangeEvent>>& events) {
  if (const int32_t account = TheirAccount(_accountPath);
      account > 0 && !_controller._settings->disableCECache) {
    if (!events.empty()) {
      // A call that moves the device to another account may have been applied, and the game
      // ended before it heard: the login that follows may name another account, which must not
      // take these. They wait, untouched and kept, until it names one.
      _held = std::move(events);
      _heldFor = account;
      Log::Info(
          "{0} kept change events, {1}, are account {2}'s, which the device may have left; they "
          "wait for the login to name its account",
          Count(_held), ChangeEventQueue::VersionsOf(_held), account);
      return true;
    }
    // Nothing was unsent, but the models kept are still that account's: a start that showed
    // them would number what the player does there on from its version, for whichever account
    // the login names. The file goes once the login has named one.
    _waitsForItsAccount = true;
    Log::Info(
        "The kept models are account {0}'s, which the device may have left; the start waits for "
        "the login to name its account",
        account);
    _deviceCopy.RemoveKeptQueue();
    return true;
  }
  ForgetTheirAccount();  // none left to hold, or it named no account
  return false;
}

// The file that names their account

void ChangeEventAccounts::KeepTheirAccount() {
  if (_controller._settings->disableCECache || PlayersAccount() < 1) return;
  // The queue's file holds another account's events, which the file names already; this
  // account's are in a file of its own, whichever account the call takes the device to.
  if (KeepsBesideTheirs()) return;
  const int32_t account = PlayersAccount();
  if (KeepAccountFile(account)) return;
  // A full disk refuses even that small file. Without it a kill before the answer would hand the
  // kept events to whichever account the device is on next: they move to their account's own
  // file instead, a rename that takes no room, and until the answer is heard what is queued is
  // kept there too.
  if (!MoveTheKeptQueueAside(account)) {
    Log::Warning(
        "Could not keep which account the unsent change events in {0} are, nor move them "
        "to {1}",
        _deviceCopy.CachePath(), Aside::PathOf(account));
    return;
  }
  _besideOf = account;
  _movingUnnamed = true;
}

bool ChangeEventAccounts::MoveTheKeptQueueAside(int32_t account) {
  const std::string& file = _deviceCopy.CachePath();
  const std::string& copy = _deviceCopy.CopyPath();
  if (!Exists(file) && !Exists(copy)) return true;
  const std::string aside = Aside::PathOf(account);
  const std::string asideCopy = Aside::CopyPathOf(account);
  if (Aside::AnyFor(account)) {
    // Others wait there already: added to them, if the disk has room for it.
    const std::vector<Ref<IChangeEvent>> kept = ReadOne(file);
    return Aside::Add(account, kept.empty() ? ReadOne(copy) : kept) &&
           _deviceCopy.RemoveKeptQueue();
  }
  // The copy first: a queue's file without its copy is read as it stands, and one set aside too.
  std::error_code error;
  if (Exists(copy)) std::filesystem::rename(copy, asideCopy, error);
  if (!error && Exists(file)) std::filesystem::rename(file, aside, error);
  if (error) return false;
  Log::Warning(
      "Moved the unsent change events of account {0} from {1} to {2}, since the file that "
      "names their account can't be kept",
      account, file, aside);
  return true;
}

bool ChangeEventAccounts::KeepAccountFile(int32_t account) {
  const std::string id = std::to_string(account);
  if (!Files::WriteAtomically(_accountPath, id + "\n" + id + "\n")) return true;
  Log::Warning("Could not keep in {0} which account the unsent change events are", _accountPath);
  return false;
}

void ChangeEventAccounts::HeardTheMove() {
  if (!std::exchange(_movingUnnamed, false) || _heldForAnother) return;
  // The device is where the answer says; what was kept aside meanwhile the server passes over, or
  // the account's next login takes back, once.
  _besideOf = 0;
}

bool ChangeEventAccounts::ForgetTheirAccount() {
  if (!Files::Read(_accountPath)) return true;
  std::error_code error;
  if (std::filesystem::remove(_accountPath, error) || !error) return true;
  Log::Warning("Could not remove {0}: {1}", _accountPath, error.message());
  return false;
}

// The login, and the answers to a move

void ChangeEventAccounts::HearLogin() {
  // The account whose models the game plays on from now on, and whose events it numbers.
  if (PlayersAccount() > 0 && !LoginNamedNone()) _queueAccount = PlayersAccount();
  SettleTheEventsOfEachAccount();
}

bool ChangeEventAccounts::HearAnswerToAMove(const IAPIRequest& request,
                                            const ResponseMessage& response) {
  if (!MovesTheDevice(request)) return false;
  // Its answer is heard: the device is where the answer says, and whoever handles a move resets
  // the queue for the next account before the next frame. One that opens another session is
  // another account's: until the reset has followed, the models kept are still the account's that
  // the device left, and the file that names it stays, so that a start after a kill waits for its
  // login rather than show them. While the queue's file is another account's, the file names
  // them, whatever this call did.
  const bool movedAway = response.callResult->clearLocalData && response.callResult->session &&
                         response.callResult->session->token != request.GetRequestMessage()->st;
  if (!movedAway && !KeepsBesideTheirs()) ForgetTheirAccount();
  HeardTheMove();
  return movedAway;
}

void ChangeEventAccounts::HearMovedAway() {
  SetAsideWhatWasQueued();
  _queueAccount = 0;  // until a login names the account that the device is on now
}

bool ChangeEventAccounts::HearFailureOfAMove(const IAPIRequest& request,
                                             const ResponseMessage& response) {
  if (!MovesTheDevice(request)) return false;
  // Refused, the call moved nothing; lost on the way, it may have.
  if (response.IsConnectionError()) return true;
  if (!KeepsBesideTheirs()) ForgetTheirAccount();
  HeardTheMove();
  return false;
}

void ChangeEventAccounts::SettleTheEventsOfEachAccount() {
  // A login whose answer the game context dropped names no account; nor does the built-in record.
  // With a batch on its way, what comes back could not go ahead of it: the next login settles.
  if (LoginNamedNone() || PlayersAccount() < 1) return;
  if (!_controller._pendingChangeEvents.IsEmpty()) return;
  const int32_t account = PlayersAccount();
  _waitsForItsAccount = false;

  bool changed = false;
  std::vector<Ref<IChangeEvent>> back;
  if (!_held.empty()) {
    if (_heldFor == account) {
      back = std::exchange(_held, {});
      // The queue's file, and the file that names their account, are this account's again.
      _heldForAnother = false;
    } else if (Aside::SetAside(_heldFor, _held)) {
      Log::Warning(
          "Set aside {0} change events, {1}, kept for account {2}: the device signs in as account "
          "{3} now; they go when account {2} signs in on this device again",
          Count(_held), ChangeEventQueue::VersionsOf(_held), _heldFor, account);
      _held.clear();
      // The queue's file still holds them until this account's events are kept.
      _heldForAnother = true;
    } else {
      // Still held, and still kept in the queue's file alone; set aside at the next write of it.
      _heldForAnother = true;
      Log::Info(
          "Account {0}'s change events are kept in {1} until those of account {2} can be "
          "set aside",
          account, Aside::PathOf(account), _heldFor);
    }
    changed = true;
  }
  if (KeepsBesideTheirs()) _besideOf = account;
  const std::vector<Ref<IChangeEvent>> aside = Aside::Read(account);
  if (!aside.empty()) {
    Log::Info("{0} change events, {1}, set aside for account {2} go now", Count(aside),
              ChangeEventQueue::VersionsOf(aside), account);
    // One event a version: those held since are the later state.
    back = MergedByVersion(aside, back);
    changed = true;
  }
  TakeBack(back);
  if (changed) _controller.CacheChangeEvents();
  // What was held or set aside is in the queue's file now; until it is, the files that say whose
  // it is stay. While the queue's file is still another account's, this account's file is where
  // they are kept.
  if (_deviceCopy.CouldNotKeep() || KeepsBesideTheirs()) return;
  if (!aside.empty() && !Aside::Remove(account))
    Log::Warning("Could not remove {0}; the server passes over its events at a later login",
                 Aside::PathOf(account));
  ForgetTheirAccount();
  if (changed && _sender.ShouldFlushChangeEvents() && !_controller._cantSendOnTimer)
    _sender.FlushChangeEvents(false, false);
}

void ChangeEventAccounts::HoldUntilALoginNamesTheAccount() {
  // The game plays on the account it had, whose events go on being numbered from its version, but
  // the device may be on another by now: from here on nothing is sent until a login says which.
  if (_controller._settings->disableCECache || !UserInfo::IsAvailable()) return;
  const int32_t account = UserInfo::Instance()->Id();
  if (account < 1) return;
  if (KeepsBesideTheirs() || (!_held.empty() && _heldFor != account)) {
    // The queue's file holds another account's events, or did until now: this account's wait for
    // the login in its own file, and the others' are set aside when they can be.
    if (!_held.empty() && _heldFor != account && Aside::SetAside(_heldFor, _held)) _held.clear();
    _heldForAnother = _heldForAnother || !_held.empty();
    _movingUnnamed = false;
    _holdingAside = account;
    _holdingInThisRun = true;
    HoldWhatIsQueued(false);
    Log::Info(
        "The answer to a call that may have moved the device to another account was lost: the "
        "change events of account {0} wait in {1} for the next login to name its account",
        account, Aside::PathOf(account));
    return;
  }
  _heldFor = account;
  _holdingInThisRun = true;
  _heldForAnother = false;
  HoldWhatIsQueued(false);
  Log::Info(
      "The answer to a call that may have moved the device to another account was lost: {0} "
      "change events of account {1}, {2}, wait for the next login to name its account",
      Count(_held), account, ChangeEventQueue::VersionsOf(_held));
}

void ChangeEventAccounts::HoldWhatIsQueued(bool forTheLogin) {
  ChangeEventQueue& queued = _controller._changeEvents;
  const uint32_t next = queued.NextChangeEventVersion();
  if (_holdingAside == 0) {
    _held.insert(_held.end(), queued.begin(), queued.end());
    queued = ChangeEventQueue(next);
  } else if (!queued.IsEmpty()) {
    const std::vector<Ref<IChangeEvent>> own(queued.begin(), queued.end());
    if (Aside::Add(_holdingAside, own)) {
      queued = ChangeEventQueue(next);
    } else if (forTheLogin) {
      Log::Warning("Could not keep {0} change events of account {1} in {2}; they are lost",
                   Count(own), _holdingAside, Aside::PathOf(_holdingAside));
    }
  }
  if (!forTheLogin) return;
  _holdingAside = _besideOf = 0;
  // From here on as at a start that found them: the login's answer numbers what follows, and its
  // account takes the held events or sets them aside.
  _holdingInThisRun = false;
  _controller.Empty();
}

void ChangeEventAccounts::TakeBack(const std::vector<Ref<IChangeEvent>>& events) {
  const uint32_t next = _controller._changeEvents.BaseChangeEventVersion();
  // What the queue holds already, as after a kill that left them in both files, it keeps once.
  std::map<uint32_t, Bytes> queued;
  for (const Ref<IChangeEvent>& event : _controller._changeEvents)
    queued[ChangeEventQueue::KeptVersionOf(event)] = event->Serialize();
  std::vector<Ref<IChangeEvent>> ahead;
  for (const Ref<IChangeEvent>& event : events) {
    const auto same = queued.find(ChangeEventQueue::KeptVersionOf(event));
    if (same != queued.end() && same->second == event->Serialize()) continue;
    if (ChangeEventQueue::KeptVersionOf(event) >= next) ahead.push_back(event);
  }
  if (const auto had = std::ranges::count_if(events, [&](const Ref<IChangeEvent>& event) {
        return ChangeEventQueue::KeptVersionOf(event) < next;
      })) {
    Log::Info("The server has {0} of them, up to v{1}, already", had, next - 1);
  }
  for (size_t i = 0; i < ahead.size(); ++i) {
    if (ChangeEventQueue::KeptVersionOf(ahead[i]) == next + i) continue;
    Log::Warning("The change events {0} don't run on from the server's v{1}: dropped",
                 ChangeEventQueue::VersionsOf(ahead), next - 1);
    return;
  }
  if (ahead.empty()) return;
  ChangeEventQueue queue(next);
  for (const Ref<IChangeEvent>& event : ahead) queue.AddChangeEventWithoutVersionChange(event);
  // What the player did since the login follows them, numbered on.
  queue.AddEventsFromQueue(_controller._changeEvents);
  _controller._changeEvents = std::move(queue);
}

// A switch of account

void ChangeEventAccounts::SetAsideWhatWasQueued() {
  // What the account that the device leaves queued since the call that moved it, or sent in a
  // batch whose answer will be taken by nobody now, waits aside for it as held events do: it goes
  // when that account signs in on this device again, and the server passes over what it has.
  if (_queueAccount < 1 || _controller._settings->disableCECache) return;
  if (_controller._hasBeenInitialized) _sender.QueueConsequences();
  std::vector<Ref<IChangeEvent>> unsent = _controller.Unconfirmed();
  if (unsent.empty()) return;
  if (!Aside::Add(_queueAccount, unsent)) {
    // The disk refused their file. Where nothing else is held they are held as a kill's are, alone
    // in the queue's file that the switch keeps, and set aside once the disk takes them; the
    // queue's file can't hold two accounts' events, so beside another account's they are lost.
    if (!_held.empty()) {
      Log::Error("Could not set aside {0} change events of account {1} in {2}; they are lost",
                 Count(unsent), _queueAccount, Aside::PathOf(_queueAccount));
      return;
    }
    Log::Warning(
        "Could not set aside {0} change events of account {1} in {2}; they stay held in the "
        "queue's file",
        Count(unsent), _queueAccount, Aside::PathOf(_queueAccount));
    _held = std::move(unsent);
    _heldFor = _queueAccount;
    return;
  }
  Log::Warning("Set aside {0} change events, {1}, of account {2}, which the device leaves",
               Count(unsent), ChangeEventQueue::VersionsOf(unsent), _queueAccount);
  _controller._changeEvents = ChangeEventQueue(_controller.NextChangeEventVersion());
}

void ChangeEventAccounts::LetGoForASwitch() {
  if (_holdingInThisRun) HoldWhatIsQueued(false);
  SetAsideWhatWasQueued();
  _queueAccount = 0;
  // Those held for an account that the device leaves now wait aside for it, as at a login that
  // names another.
  if (!_held.empty() && Aside::SetAside(_heldFor, _held)) {
    Log::Warning("Set aside {0} change events, {1}, kept for account {2}, which the device leaves",
                 Count(_held), ChangeEventQueue::VersionsOf(_held), _heldFor);
    _held.clear();
  }
  _holdingInThisRun = false;
  _holdingAside = 0;
  _besideOf = 0;
  _movingUnnamed = false;
  _waitsForItsAccount = false;
  if (_held.empty()) {
    _heldForAnother = false;
    ForgetTheirAccount();
    _deviceCopy.RemoveKeptQueue();
    return;
  }
  // They couldn't be: they stay held, alone in the queue's file, which the file beside it names
  // them for, and the next account's events are kept in that account's own file.
  _heldForAnother = true;
  KeepAccountFile(_heldFor);
  KeepTheHeldAgain();
}

// Keeping the queue while it is another account's

bool ChangeEventAccounts::LeaveTheirsBeforeKeeping() {
  // Held for an account that a login said the device has left, since they couldn't be set aside
  // then: tried again before this account's events are kept.
  if (_heldForAnother && !_held.empty() && Aside::SetAside(_heldFor, _held)) {
    Log::Warning("Set aside {0} change events, {1}, kept for account {2}, which the device left",
                 Count(_held), ChangeEventQueue::VersionsOf(_held), _heldFor);
    _held.clear();
  }
  // Theirs are in their own file now. The queue's file, which holds theirs alone, and the file
  // beside it that names their account go before this account's events take the queue's file, so
  // that a kill in between hands this account's events to nobody else.
  if (!_heldForAnother || !_held.empty() || _holdingAside != 0 || !_deviceCopy.RemoveKeptQueue() ||
      !ForgetTheirAccount())
    return false;
  _heldForAnother = false;
  return true;
}

bool ChangeEventAccounts::KeepBesideTheirs() {
  const int32_t account = _holdingAside != 0 ? _holdingAside : _besideOf;
  // Numbered by a login whose account hasn't taken back what waits for it yet: kept once it has,
  // in the same frame, so that none takes the version of one that waits.
  if (account == 0) return true;
  const std::vector<Ref<IChangeEvent>> own = _controller.Unconfirmed();
  // Added to what waits there: some of them may have left the memory for that file already, or
  // wait there for a login to take them back. The server passes over those that it has.
  const bool kept = own.empty() || Aside::Add(account, own);
  // Theirs stay alone in the queue's file, which the file beside it names them for.
  if (!_held.empty()) KeepTheHeldAgain();
  if (!kept) {
    Log::Warning(
        "Could not keep {0} unsent change events of account {1} in {2}; the models are "
        "kept as they were",
        Count(own), account, Aside::PathOf(account));
  }
  _deviceCopy.NoteWhetherKept(kept);
  return kept;
}

void ChangeEventAccounts::ForgetWhatWasKeptBesideTheirs() {
  if (PlayersAccount() < 1 || Aside::Remove(PlayersAccount())) return;
  Log::Warning("Could not remove {0}; the server passes over its events at a later login",
               Aside::PathOf(PlayersAccount()));
}

void ChangeEventAccounts::KeepTheHeldAgain() const {
  if (_deviceCopy.WriteQueue(_held)) return;
  Log::Warning("Could not keep again the {0} change events of account {1} in {2}", Count(_held),
               _heldFor, _deviceCopy.CachePath());
}

}  // namespace Tarnix::Core
