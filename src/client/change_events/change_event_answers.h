#pragma once

#include "client/api/request_observer.h"
#include "client/context/game_context_data.h"

namespace Tarnix::Core {

class ChangeEventAccounts;
class ChangeEventSender;
class ChangeEventController;

/// What the server's answers do to the change events: the answer to a batch confirms it or puts
/// it back, the version that an answer names numbers the queue and drops what the server has, and
/// a refusal is a sync error, after which numbering starts again at the server's.
class ChangeEventAnswers {
 public:
  /// Above it, a server's version is refused: it leaves fewer than 2^24 numbers for the queue.
  static constexpr uint32_t kLargestServerChangeEventVersion = UINT32_MAX - (1u << 24);
  /// Answers to one batch in a row that name no version at all, after which their success is
  /// taken as the server's word: a reply cut short names none once, but a server whose answers
  /// never name it would get the batch, and every event queued behind it, for ever.
  static constexpr int kAnswersThatNameNoVersion = 3;

  ChangeEventAnswers(ChangeEventController& controller, ChangeEventSender& sender,
                     ChangeEventAccounts& accounts)
      : _controller(controller), _sender(sender), _accounts(accounts) {}

  /// The game context's version, from its kept models or an answer: the first one numbers the
  /// queue.
  void HearStartingVersion(const GameContextValue& value);
  void HearGameContextFromServer(const GameContextData& gameContextData);
  void HearLogin();
  void HearSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HearError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  /// A version past the largest that a queue can number on from, logged.
  static bool RefusesServerVersion(uint32_t serverChangeEventVersion);

 private:
  /// Whether the success of the call that carried the batch leaves it unconfirmed.
  bool LeavesTheBatchUnconfirmed(const ResponseMessage& response);

  ChangeEventController& _controller;
  ChangeEventSender& _sender;
  ChangeEventAccounts& _accounts;
  /// Answers to the batch on its way that named no version, in a row.
  int _answersThatNamedNone = 0;
};

}  // namespace Tarnix::Core
