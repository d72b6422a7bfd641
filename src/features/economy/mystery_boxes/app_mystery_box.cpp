#include "features/economy/mystery_boxes/app_mystery_box.h"

#include "base/format.h"
#include "base/listeners.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/random/power_up_draws.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/power_up_quantity.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/change_events/mystery_box_events.gen.h"
#include "protocol/messages/features/mystery_box_events.gen.h"

namespace Tarnix::Game::MysteryBox {

void AppMysteryBoxDataModel::HandleDataUpdated(const Ref<MysteryBoxDataMessage>& message) {
  ReadRules(message.Get(), [this](const auto& record) {
    return New<AppMysteryBoxPayout>(record, _mysteryBoxType);
  });
  ReadPlays(message.Get());
  _mysteryBoxDataUpdated(*this);
  _mysteryBoxUserDataUpdated(*this);
}

Ref<Currency::ICurrencyReward> AppMysteryBoxPayout::GetCurrencyReward() const {
  if (!_currencyReward) {
    _currencyReward = Currency::GameCurrencyReward::CreateGameCurrencyReward(
        _message->rewardedCurrencyAmountGroupMessage);
  }
  return _currencyReward;
}

Rewards::RewardGroup AppMysteryBoxPayout::GetRewardGroup() const {
  if (!_rewardGroup) {
    _rewardGroup.emplace(_message->rewardedCurrencyAmountGroupMessage);
    if (_message->powerupRewardQuantity > 0) {
      _rewardGroup =
          _rewardGroup->CombineRewardQuantity(Rewards::AppRewardType::RandomMysteryBoxPowerUp,
                                              _boxType, _message->powerupRewardQuantity);
    }
  }
  return *_rewardGroup;
}

std::string AppMysteryBoxPayout::RewardDisplayImage() const {
  if (_message->powerupRewardQuantity > 0) return kPowerUpRewardImage;
  const auto amount = Currency::GetSingularCurrencyAmount(*GetCurrencyReward());
  return Format(kCurrencyRewardImage, ToLower(Currency::GetCurrencyName(*amount)));
}

int AppMysteryBoxPayout::RewardDisplayAmount() const {
  // The power-ups are drawn when the play is granted, on both sides no more than the draws' most.
  if (_message->powerupRewardQuantity > 0)
    return Core::PowerUpDraws::DrawCount(_message->powerupRewardQuantity);
  // An amount past an int's reach shows as the most an int holds: cut to its low 32 bits, a large
  // prize would show as some other amount, or as a negative one.
  return SaturateToInt(Currency::GetSingularCurrencyAmount(*GetCurrencyReward())->Amount());
}

std::string AppMysteryBoxPayout::RewardDisplayText() const {
  return ToText(RewardDisplayAmount(), "n0");
}

Ref<IChangeEvent> AppMysteryBoxChangeEventModifier::HandleChangeEventWillBeSent(
    const Rewards::DescriptorList& grantedRewards,
    const Tarnix::MysteryBox::ChangeEvents::PlayMysteryBoxChangeEventMessage&
        playChangeEventMessage,
    std::vector<Ref<IChangeEvent>>& changeEventsSent) {
  const auto& play = playChangeEventMessage;
  const auto event = New<ChangeEvents::PlayMysteryBoxChangeEventMessage>(
      play.mysteryBoxId, play.selectedPayoutId, play.isFree);
  event->currencyCostGroupMessage = play.currencyCostGroupMessage;
  if (play.rewardGroupMessage) {
    event->currencyRewardGroupMessage = play.rewardGroupMessage->rewardedCurrency;
    event->rewardedPowerUps = PowerUps::PowerUpQuantity::GetRewardedPowerUpMessages(grantedRewards);
  }

  // The service's own play goes, whatever else an earlier modifier put in the list before it.
  std::erase_if(changeEventsSent,
                [&](const Ref<IChangeEvent>& sent) { return sent.Identity() == play.Identity(); });
  changeEventsSent.push_back(event);
  return event;
}

Ref<Currency::ICurrencyCost> ScratcherMysteryBoxManager::PlayCost() const {
  if (IsFreePlayAvailable()) return FreeCost();
  const auto ticket =
      New<Currency::GameCurrencyCost>(AppConstants::Instance()->ScratcherCurrencyId(), 1, true);
  if (CanAfford(*ticket)) return ticket;
  return MysteryBoxManager::PlayCost();
}

void AppMysteryBoxes::InitGameContextModel(Core::IGameContextController& gcController) {
  AddBox<ScratcherMysteryBoxManager>(gcController, AppMysteryBoxType::Scratcher, "ScratcherData");
  AddBox<MysteryBoxManager>(gcController, AppMysteryBoxType::Slots, "SlotsData");
}

template <class Manager>
void AppMysteryBoxes::AddBox(Core::IGameContextController& gcController, MysteryBoxType type,
                             std::string key) {
  const auto model = New<AppMysteryBoxDataModel>(type);
  model->InitGameContextModel(gcController, std::move(key), Core::CacheDataType::User, false);

  const auto manager = New<Manager>(type, model, model, Core::UserInfo::Instance(),
                                    Core::SharedConstants::Instance(),
                                    Currency::CurrencyManagerFactory::GetCurrencyManager(),
                                    Core::ChangeEventControllerLocator::Get());
  manager->AddChangeEventModifier(_changeEventModifier);
  MysteryBoxManagerFactory::RegisterManager(manager);

  // Each box's manager goes before its model, as the boxes were bound.
  _modelsAndManagers.push_back(manager);
  _modelsAndManagers.push_back(model);
}

// The factory is emptied with the boxes, its only managers, rather than after the loader's whole
// list: nothing disposed after them holds or asks for a box.
void AppMysteryBoxes::Dispose() {
  TellEach(std::exchange(_modelsAndManagers, {}), [](const auto& part) { part->Dispose(); });
  MysteryBoxManagerFactory::Dispose();
}

}  // namespace Tarnix::Game::MysteryBox
