#include "platform/billing/stand_in_store.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "core/text/base64.h"
#include "core/time/time_utils.h"
#include "engine/content/baked_asset.h"
#include "engine/content/resources.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"

namespace Tarnix::Core {
namespace {

using Json = nlohmann::json;

constexpr char kPackageName[] = "com.tarnix.glimmerhall";
constexpr char kInventoryFile[] = "stand_in_store_purchases.json";
// The store's own response codes.
constexpr int kUserCanceled = 1;
constexpr int kItemUnavailable = 4;
constexpr int kItemAlreadyOwned = 7;
// The purchase-state value of a payment that hasn't arrived.
constexpr int kPendingState = 4;

struct Settings {
  StandInStoreAnswer answer = StandInStoreAnswer::Ask;
  int errorCode = 6;
  bool consumeFails = false;
  StandInStore::Confirmer confirmer;
};

Static<Settings> settings;

struct Catalogue {
  std::vector<StandInProduct> products;
  std::string signingKey;  // PEM
};

Catalogue LoadCatalogue() {
  Catalogue catalogue;
  const auto asset = Resources::Load<BytesAsset>("stand_in_store");
  if (!asset) return catalogue;
  const Json json = Json::parse(asset->Bytes(), nullptr, false);
  if (!json.is_object()) {
    Log::Error("The stand-in store's products can't be read");
    return catalogue;
  }
  catalogue.signingKey = json.value("signingKey", "");
  for (const Json& each : json.value("products", Json::array())) {
    catalogue.products.push_back(
        {.productId = each.value("productId", ""),
         .title = each.value("title", ""),
         .description = each.value("description", ""),
         .price = each.value("price", ""),
         .currencyCode = each.value("currencyCode", ""),
         .priceAmountMicros = each.value("priceAmountMicros", int64_t{0})});
  }
  return catalogue;
}

const StandInProduct* FindProduct(const Catalogue& catalogue, const std::string& productId) {
  for (const StandInProduct& product : catalogue.products) {
    if (product.productId == productId) return &product;
  }
  return nullptr;
}

std::filesystem::path InventoryPath() {
  return DataDirectory::Path() / kInventoryFile;
}

/// What the player owns: {"nextOrder": n, "purchases": [purchase document, ...]}.
Json ReadInventory() {
  Json inventory = Json::parse(Files::Read(InventoryPath()).value_or(""), nullptr, false);
  if (!inventory.is_object()) inventory = Json::object();
  if (!inventory.contains("purchases")) inventory["purchases"] = Json::array();
  return inventory;
}

void WriteInventory(const Json& inventory) {
  if (const std::error_code error = Files::WriteAtomically(InventoryPath(), inventory.dump())) {
    Log::Error("The stand-in store can't keep its purchases ({0})", error.message());
  }
}

std::string Sign(const std::string& signingKey, const std::string& record) {
  using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
  using Context = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;
  const std::unique_ptr<BIO, void (*)(BIO*)> pem(
      BIO_new_mem_buf(signingKey.data(), static_cast<int>(signingKey.size())), BIO_free_all);
  const Key key(PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  const Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return "";
  size_t length = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(record.data());
  if (EVP_DigestSign(context.get(), nullptr, &length, data, record.size()) != 1) return "";
  std::vector<uint8_t> signature(length);
  if (EVP_DigestSign(context.get(), signature.data(), &length, data, record.size()) != 1) return "";
  signature.resize(length);
  return Base64::Encode(signature);
}

Json ProductDocument(const StandInProduct& product) {
  return {{"productId", product.productId},
          {"type", "inapp"},
          {"title", product.title},
          {"description", product.description},
          {"price", product.price},
          {"price_currency_code", product.currencyCode},
          {"price_amount_micros", product.priceAmountMicros}};
}

const PlatformObjects::Registration kRegistration{
    StandInStore::kClassName,
    [](const std::string& listenerName) { return New<StandInStore>(listenerName); }};

}  // namespace

void StandInStore::SetAnswer(StandInStoreAnswer answer, int errorCode) {
  settings->answer = answer;
  settings->errorCode = errorCode;
}

void StandInStore::SetConsumeFails(bool fails) {
  settings->consumeFails = fails;
}

void StandInStore::SetConfirmer(Confirmer confirmer) {
  settings->confirmer = std::move(confirmer);
}

std::vector<std::string> StandInStore::OwnedProductIds() {
  std::vector<std::string> ids;
  const Json inventory = ReadInventory();
  for (const Json& purchase : inventory["purchases"]) {
    ids.push_back(purchase.value("productId", ""));
  }
  return ids;
}

StandInStore::StandInStore(std::string listenerName) : _listenerName(std::move(listenerName)) {}

void StandInStore::Call(std::string_view method, const std::vector<PlatformArgument>& args) {
  const auto text = [&](size_t i) -> std::string {
    const auto* value = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return value ? *value : std::string();
  };
  if (method == "init") {
    Init();
  } else if (method == "queryInventory") {
    const auto* skus = args.empty() ? nullptr : std::get_if<std::vector<std::string>>(&args[0]);
    QueryInventory(skus ? *skus : std::vector<std::string>());
  } else if (method == "purchaseProduct") {
    PurchaseProduct(text(0));
  } else if (method == "consumeProduct") {
    ConsumeProduct(text(0));
  } else if (method != "enableLogging") {
    Log::Warning("The stand-in store has no method {0}", method);
  }
}

void StandInStore::Answer(std::string method, std::string text) {
  PlatformObjects::SendToListener(_listenerName, std::move(method), std::move(text));
}

void StandInStore::Init() {
  if (LoadCatalogue().products.empty()) {
    Answer("OnBillingNotSupported", "The test store has no products.");
    return;
  }
  Answer("OnBillingSupported");
}

void StandInStore::QueryInventory(const std::vector<std::string>& skus) {
  const Catalogue catalogue = LoadCatalogue();
  Json document = {{"skus", Json::array()}, {"purchases", Json::array()}};
  for (const std::string& sku : skus) {
    if (const StandInProduct* product = FindProduct(catalogue, sku))
      document["skus"].push_back(ProductDocument(*product).dump());
  }
  const Json inventory = ReadInventory();
  for (const Json& purchase : inventory["purchases"]) {
    document["purchases"].push_back(purchase.dump());
  }
  Answer("OnQueryInventorySucceeded", document.dump());
}

void StandInStore::Fail(int code, const std::string& message) {
  Answer("OnPurchaseFailed",
         Json{{"message", message}, {"responseCode", std::to_string(code)}}.dump());
}

void StandInStore::PurchaseProduct(const std::string& productId) {
  const Catalogue catalogue = LoadCatalogue();
  const StandInProduct* product = FindProduct(catalogue, productId);
  if (!product) {
    Fail(kItemUnavailable, "The item you requested is not available for purchase.");
    return;
  }
  const Json inventory = ReadInventory();
  for (const Json& purchase : inventory["purchases"]) {
    if (purchase.value("productId", "") == productId) {
      Fail(kItemAlreadyOwned, "You already own this item.");
      return;
    }
  }

  switch (settings->answer) {
    case StandInStoreAnswer::Ask:
      if (settings->confirmer) {
        const StandInProduct chosen = *product;
        settings->confirmer(chosen, Bind(this, [this, chosen](bool bought) {
                              if (bought) {
                                Buy(chosen, false);
                              } else {
                                Fail(kUserCanceled, "User canceled.");
                              }
                            }));
        return;
      }
      Buy(*product, false);
      return;
    case StandInStoreAnswer::Purchased:
      Buy(*product, false);
      return;
    case StandInStoreAnswer::Pending:
      Buy(*product, true);
      return;
    case StandInStoreAnswer::Cancelled:
      Fail(kUserCanceled, "User canceled.");
      return;
    case StandInStoreAnswer::Error:
      Fail(settings->errorCode,
           Format("The test store failed with code {0}.", settings->errorCode));
      return;
    case StandInStoreAnswer::BadResponse:
      Buy(*product, false);
      return;
    case StandInStoreAnswer::NoAnswer:
      return;
  }
}

void StandInStore::Buy(const StandInProduct& product, bool pending) {
  Json inventory = ReadInventory();
  const int64_t order = inventory.value("nextOrder", int64_t{1});
  inventory["nextOrder"] = order + 1;

  const int64_t now = TimeUtils::UnixTimeInMS();
  const std::string orderId = Format("GPA.{0:0000}-{1}", order, now);
  const Json record = {{"orderId", orderId},
                       {"packageName", kPackageName},
                       {"productId", product.productId},
                       {"purchaseTime", now},
                       {"purchaseState", pending ? kPendingState : 0},
                       {"purchaseToken", Format("token.{0}.{1}", product.productId, orderId)}};
  const std::string originalJson = record.dump();
  const Json purchase = {{"productId", product.productId},
                         {"originalJson", originalJson},
                         {"signature", Sign(LoadCatalogue().signingKey, originalJson)}};
  // A pending payment is not the player's until it arrives, which here it never does.
  if (!pending) inventory["purchases"].push_back(purchase);
  WriteInventory(inventory);

  if (settings->answer == StandInStoreAnswer::BadResponse) {
    Answer("OnPurchaseFailedWithBadResponse", "The store's answer could not be read.");
    return;
  }
  Answer("OnPurchaseSucceeded", Json{{"purchases", Json::array({purchase.dump()})}}.dump());
}

void StandInStore::ConsumeProduct(const std::string& productId) {
  if (settings->consumeFails) {
    Answer("OnConsumePurchaseFailed", "The test store could not consume the purchase.");
    return;
  }
  Json inventory = ReadInventory();
  Json& purchases = inventory["purchases"];
  for (auto each = purchases.begin(); each != purchases.end(); ++each) {
    if (each->value("productId", "") != productId) continue;
    const Json consumed = *each;
    purchases.erase(each);
    WriteInventory(inventory);
    Answer("OnConsumePurchaseSucceeded", consumed.dump());
    return;
  }
  Answer("OnConsumePurchaseFailed", "Item not owned.");
}

}  // namespace Tarnix::Core
