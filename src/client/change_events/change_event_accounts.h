#pragma once

#include <string>
#include <vector>

#include "client/api/request_observer.h"
#include "protocol/change_event.h"

namespace Tarnix::Core {

class ChangeEventDeviceCopy;
class ChangeEventSender;
class ChangeEventController;

/// Whose the change events are. A call that can move the device to another account (a sign-in, a
/// sign-out) names, in a file beside the queue, the account that the kept events belong to, until
/// its answer is heard; without that file they are the account's that the device signs in as, as
/// they always were. Events of an account that the device has left wait aside for it, in a file
/// of their own, until it signs in on the device again.
class ChangeEventAccounts {
 public:
  ChangeEventAccounts(ChangeEventController& controller, ChangeEventDeviceCopy& deviceCopy,
                      ChangeEventSender& sender)
      : _controller(controller), _deviceCopy(deviceCopy), _sender(sender) {}

  static bool MovesTheDevice(const IAPIRequest& request);
  static bool IsLogin(const IAPIRequest& request);

  void Start();
  bool WaitsToKnowItsAccount() const { return !_held.empty() || _waitsForItsAccount; }
  /// Since a move's answer was lost, in this run: the events queued go on being held.
  bool HoldsInThisRun() const { return _holdingInThisRun; }
  /// Whether events are held for a login to name their account, or kept beside another's.
  bool HoldsAny() const { return !_held.empty() || KeepsBesideTheirs(); }
  const std::vector<Ref<IChangeEvent>>& Held() const { return _held; }

  /// What a start found kept: false when the queue takes it, as it always did.
  bool HoldWhatAStartFinds(std::vector<Ref<IChangeEvent>>& events);
  /// Before the call leaves, so that a kill before its answer finds it.
  void KeepTheirAccount();
  /// Takes what is queued into the held events; for a login, numbering waits for its answer.
  void HoldWhatIsQueued(bool forTheLogin);
  void HearLogin();
  /// Returns whether the answer moved the device to another account.
  bool HearAnswerToAMove(const IAPIRequest& request, const ResponseMessage& response);
  /// After the answer that moved the device, once the batch it carried is settled.
  void HearMovedAway();
  /// Returns whether the call may have moved the device all the same.
  bool HearFailureOfAMove(const IAPIRequest& request, const ResponseMessage& response);
  /// After a move whose answer was lost: what is queued, and what is queued from now on, waits
  /// for a login to name the account.
  void HoldUntilALoginNamesTheAccount();
  /// For a switch of account: what was queued or held waits aside for its account, and the queue's
  /// file goes, or holds what couldn't.
  void LetGoForASwitch();

  // The parts of keeping the queue that are about whose it is.
  /// Sets aside what is held for an account that the device left, and gives up the queue's file
  /// that held it alone; returns whether it did.
  bool LeaveTheirsBeforeKeeping();
  /// While the queue's file holds another account's events, which could be set aside for it
  /// neither at the login nor since: the events of the account that the device plays on are kept
  /// in that account's own set-aside file, where a start finds them when it signs in, so that no
  /// file ever holds two accounts' events under one name.
  bool KeepsBesideTheirs() const { return _heldForAnother || _holdingAside != 0 || _movingUnnamed; }
  bool KeepBesideTheirs();
  /// What was kept beside theirs is in the queue's file now.
  void ForgetWhatWasKeptBesideTheirs();

 private:
  /// False when the file couldn't be written.
  bool KeepAccountFile(int32_t account);
  /// Renames the queue's file and its copy to the account's set-aside files; false when they are
  /// still where they were.
  bool MoveTheKeptQueueAside(int32_t account);
  /// The answer or refusal of a move: it no longer needs the queue kept aside.
  void HeardTheMove();
  /// False when the file is still there.
  bool ForgetTheirAccount();
  /// Once the login names the account: the events held for it go, those held for another wait
  /// aside for that one, and those set aside for this one come back.
  void SettleTheEventsOfEachAccount();
  /// What the account that the device leaves queued or sent unconfirmed waits aside for it.
  void SetAsideWhatWasQueued();
  /// Puts events kept for this account, with their versions, ahead of what was queued since;
  /// those that the server has are passed over.
  void TakeBack(const std::vector<Ref<IChangeEvent>>& events);
  /// Keeps the held events again, alone in the queue's file.
  void KeepTheHeldAgain() const;

  ChangeEventController& _controller;
  ChangeEventDeviceCopy& _deviceCopy;
  ChangeEventSender& _sender;
  std::string _accountPath;
  /// Kept events that wait for the login to name the account, and the account they were kept for.
  std::vector<Ref<IChangeEvent>> _held;
  int32_t _heldFor = 0;
  bool _holdingInThisRun = false;
  /// A login named another account than the held events', and they couldn't be set aside then:
  /// the queue's file holds theirs alone, and the file beside it names their account.
  bool _heldForAnother = false;
  /// Since a move's answer was lost while the queue's file was another account's: this account's
  /// events, which wait for a login to name the device's account, go to its own set-aside file.
  int32_t _holdingAside = 0;
  /// Otherwise the account whose events are kept beside theirs: the one that the last login
  /// named, once it has taken back what waited for it.
  int32_t _besideOf = 0;
  /// A move is on its way, and nothing on the device could say whose the kept events are: they
  /// were moved to their account's own file, and what is queued is kept there too.
  bool _movingUnnamed = false;
  /// A start found the file that names an account, and nothing unsent: the models kept may be
  /// that account's, which the device may have left, until the login names its account.
  bool _waitsForItsAccount = false;
  /// The account that the last login named, whose events the queue numbers; 0 before it.
  int32_t _queueAccount = 0;
};

}  // namespace Tarnix::Core
