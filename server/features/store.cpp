#include "server/features/store.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>
#include <memory>

#include "core/text/obfuscated_account_id.h"
#include "protocol/messages/live_ops/shop/purchase.gen.h"
#include "server/core.h"
#include "server/features/wallet.h"
#include "server/game_data.h"

namespace Tarnix::Server {

const GameModel<StoreProductListMessage> kStoreProducts{"StoreProductList", "store_products.yaml"};

namespace {

using Json = nlohmann::json;
using GrantFunction = std::function<void(Call&, const StoreProductMessage&)>;

// Product types, as the catalogue gives them.
constexpr int kFavorV1 = 1;
constexpr int kFavor = 10;
// The store's purchase-state value of a purchase that is paid for.
constexpr int kPurchasedState = 0;

std::map<int, GrantFunction>& ProductGrants() {
  static std::map<int, GrantFunction> grants;
  return grants;
}

std::vector<uint8_t> DecodeBase64(const std::string& text) {
  std::vector<uint8_t> bytes(text.size() / 4 * 3 + 3);
  const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0 || text.size() % 4 != 0) return {};
  // The block decoder counts the padding as bytes.
  size_t padding = 0;
  while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == '=') ++padding;
  bytes.resize(length - padding);
  return bytes;
}

/// Whether the store's key signed exactly these bytes.
bool IsSignedByStore(const std::string& publicKey, const std::string& data,
                     const std::string& signature) {
  const std::unique_ptr<BIO, void (*)(BIO*)> pem(
      BIO_new_mem_buf(publicKey.data(), static_cast<int>(publicKey.size())), BIO_free_all);
  const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
      PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                   EVP_MD_CTX_free);
  const std::vector<uint8_t> bytes = DecodeBase64(signature);
  if (!key || bytes.empty()) return false;
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(context.get(), bytes.data(), bytes.size(),
                          reinterpret_cast<const uint8_t*>(data.data()), data.size()) == 1;
}

const StoreProductMessage* FindProduct(Call& call, const std::string& productId) {
  for (const auto& product : call.Get(kStoreProducts).products) {
    if (product->productId == productId) return product.Get();
  }
  return nullptr;
}

/// Gems: the sale's amounts while one is on.
void GrantCurrencies(Call& call, const StoreProductMessage& product) {
  Wallet::Grant(call, product.saleCurrencyRewardGroupMessage
                          ? product.saleCurrencyRewardGroupMessage
                          : product.currencyRewardGroupMessage);
}
const ProductGrant kFavorGrant{kFavor, GrantCurrencies};
const ProductGrant kFavorV1Grant{kFavorV1, GrantCurrencies};

void CompletePurchase(Call& call, const CompletePurchaseMessage& request) {
  const YAML::Node& settings = call.Data().Yaml("store.yaml");
  const std::string publicKey = settings["purchasePublicKey"].as<std::string>("");
  if (!IsSignedByStore(publicKey, request.purchaseData, request.signature))
    throw Refusal("The store's signature doesn't match the purchase.", 403);

  const Json record = Json::parse(request.purchaseData, nullptr, false);
  if (!record.is_object()) throw Refusal("The purchase can't be read.");
  const std::string orderId = record.value("orderId", "");
  const std::string productId = record.value("productId", "");
  if (orderId.empty() || orderId != request.orderId || productId != request.productId)
    throw Refusal("The purchase is not the one signed.");
  // The store writes the state as a whole number; any other form, however far past an int, is no
  // purchase paid for.
  const auto state = record.find("purchaseState");
  if (state == record.end() || !state->is_number_integer() || *state != kPurchasedState)
    throw Refusal("The purchase is not paid for.");
  // The store keeps the account that the game named as it paid; a device that has moved since
  // must not hand it to the account it plays on now. A record without one (the store's before it
  // kept them) is granted as it was.
  if (const auto paidBy = record.find("obfuscatedAccountId"); paidBy != record.end()) {
    if (!paidBy->is_string() || *paidBy != Core::ObfuscatedAccountId(call.PlayerId()))
      throw Refusal("That purchase was paid on another account.", 403);
  }

  const StoreProductMessage* product = FindProduct(call, productId);
  if (!product) throw Refusal("There is no such product.");
  const auto grant = ProductGrants().find(product->productType);
  if (grant == ProductGrants().end()) throw Refusal("That product can't be bought here.");

  // An order is granted once, to the player who sent it first; sent again by them, it is answered
  // as it was, with their models. A signed record is no voucher for another account.
  int64_t& buyer = call.SharedCounter("purchaseOrder:" + orderId);
  if (buyer && buyer != call.PlayerId())
    throw Refusal("That purchase was completed by another player.", 403);
  if (!buyer) {
    buyer = call.PlayerId();
    grant->second(call, *product);
    UserInfoMessage& user = call.User();
    user.isPayer = true;
    // The purchase is dated as the store dated it, never ahead of us: one completed late, at a
    // start after a kill, doesn't move the wait for the next bundle pack on. An older order
    // completed late leaves a later purchase's time as it is.
    const auto dated = record.find("purchaseTime");
    const int64_t madeMs = dated != record.end() && dated->is_number_integer()
                               ? dated->get<int64_t>()
                               : call.Now() * 1000;
    const int64_t made = std::clamp<int64_t>(madeMs / 1000, 0, call.Now());
    if (made > user.lastPurchaseTime) {
      call.Counter(kPurchaseBeforeLast) = user.lastPurchaseTime;
      user.lastPurchaseTime = static_cast<int32_t>(made);
    }
  }
  call.SendAllUserModels();
  // The client consumes the purchase only on an answer that names its order.
  CompletePurchaseResponseMessage answer;
  answer.orderId = orderId;
  call.Return(answer);
}
const Method<CompletePurchaseMessage> kCompletePurchase{CompletePurchase};

}  // namespace

ProductGrant::ProductGrant(int productType, GrantFunction grant) {
  ProductGrants()[productType] = std::move(grant);
}

}  // namespace Tarnix::Server
