/*
 * Presents a protocol message as a payout and supplies the shared null payout. The reward group is
 * built once, in the constructor, while the other values are read from the message at each call.
 */
#include "features/economy/payouts/payout.h"

#include "base/static.h"
#include "client/models/app_strings.h"
#include "protocol/messages/core/payout.gen.h"

namespace Tarnix::Payouts {

// The group is read through the member because the parameter has been moved from by then. This
// relies on _message being declared before _rewardGroup, as members are initialized in declaration
// order.
Payout::Payout(Ref<PayoutMessage> message)
    : _message(std::move(message)), _rewardGroup(_message->rewardGroupMessage) {}

int Payout::Weight() const {
  return _message->weight;
}

int Payout::PayoutId() const {
  return _message->payoutId;
}

std::string Payout::RewardDisplayImage() const {
  if (!_message->displayImage.empty()) return _message->displayImage;
  return PayoutMediaHelper::GetRewardDisplayImage(_rewardGroup);
}

std::string Payout::RewardDisplayText() const {
  if (_message->displayTextStringKey.empty()) return {};
  return Core::AppStrings::Instance()->StringForKey(_message->displayTextStringKey);
}

Ref<IPayout> NullPayout::Instance() {
  Core::QzDebug::LogMethod();
  static Static<Ref<IPayout>> instance;
  if (!*instance) *instance = New<NullPayout>();
  return *instance;
}

std::string PayoutMediaHelper::GetRewardDisplayImage(const Rewards::RewardGroup&) {
  throw NotImplementedError("No picture is mapped to this reward group.");
}

int PayoutMediaHelper::GetRewardDisplayAmount(const Rewards::RewardGroup&) {
  throw NotImplementedError("No amount is mapped to this reward group.");
}

}  // namespace Tarnix::Payouts
