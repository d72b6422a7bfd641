#include "platform/billing/stand_in_store.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "base/format.h"
#include "base/json_numbers.h"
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
constexpr char kInventoryCopyFile[] = "stand_in_store_purchases.copy.json";
// The store's own response codes.
constexpr int kUserCanceled = 1;
constexpr int kItemUnavailable = 4;
constexpr int kError = 6;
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

/// A price written past what the store's count of millionths holds stays at the end of its range.
int64_t PriceAmountMicrosOf(const Json& product) {
  const auto micros = product.find("priceAmountMicros");
  return micros != product.end() && micros->is_number() ? JsonNumbers::IntegerOf<int64_t>(*micros)
                                                        : 0;
}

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
    catalogue.products.push_back({.productId = each.value("productId", ""),
                                  .title = each.value("title", ""),
                                  .description = each.value("description", ""),
                                  .price = each.value("price", ""),
                                  .currencyCode = each.value("currencyCode", ""),
                                  .priceAmountMicros = PriceAmountMicrosOf(each)});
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

std::filesystem::path InventoryCopyPath() {
  return DataDirectory::Path() / kInventoryCopyFile;
}

using SigningKey = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

/// The store's key, read from its PEM text; empty when the text holds none.
SigningKey ReadSigningKey(const std::string& signingKey) {
  const std::unique_ptr<BIO, void (*)(BIO*)> pem(
      BIO_new_mem_buf(signingKey.data(), static_cast<int>(signingKey.size())), BIO_free_all);
  return {PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, nullptr), EVP_PKEY_free};
}

bool Verifies(const std::string& signingKey, const std::string& record,
              const std::string& signature) {
  const SigningKey key = ReadSigningKey(signingKey);
  const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  const std::optional<std::vector<uint8_t>> bytes = Base64::Decode(signature);
  if (!key || !bytes ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  return EVP_DigestVerify(context.get(), bytes->data(), bytes->size(),
                          reinterpret_cast<const unsigned char*>(record.data()),
                          record.size()) == 1;
}

struct KeptInventory {
  enum class State { Missing, Damaged, Sound } state = State::Missing;
  std::string bytes;
  /// {"nextOrder": n, "purchases": [purchase document, ...]}, when sound.
  Json inventory;
};

/// A file is sound when each purchase in it is whole and signed by the store. One that a file
/// repeats is one purchase: consuming it once must leave none behind.
KeptInventory ReadKept(const std::filesystem::path& path, const std::string& signingKey) {
  KeptInventory kept;
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return kept;
  kept.state = KeptInventory::State::Damaged;
  kept.bytes = Files::Read(path).value_or("");
  Json inventory = Json::parse(kept.bytes, nullptr, false);
  if (!inventory.is_object()) return kept;
  const Json purchases = inventory.value("purchases", Json::array());
  if (!purchases.is_array() || !inventory.value("nextOrder", Json(1)).is_number_integer())
    return kept;

  Json sound = Json::array();
  std::set<std::string> orders;
  for (const Json& purchase : purchases) {
    if (!purchase.is_object()) return kept;
    const Json productId = purchase.value("productId", Json());
    const Json originalJson = purchase.value("originalJson", Json());
    const Json signature = purchase.value("signature", Json());
    if (!productId.is_string() || !originalJson.is_string() || !signature.is_string()) return kept;
    const Json record = Json::parse(originalJson.get<std::string>(), nullptr, false);
    if (!record.is_object() || record.value("productId", Json()) != productId ||
        !record.value("orderId", Json()).is_string())
      return kept;
    if (!signingKey.empty() && !Verifies(signingKey, originalJson, signature)) return kept;
    if (orders.insert(record["orderId"].get<std::string>()).second) sound.push_back(purchase);
  }
  inventory["purchases"] = std::move(sound);
  kept.inventory = std::move(inventory);
  kept.state = KeptInventory::State::Sound;
  return kept;
}

void SetAside(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::rename(path, path.string() + ".damaged", ignored);
}

/// What the player owns. The store's file is where a paid purchase waits until the game has it
/// from the server, so it is kept twice, and a damaged copy is restored from the sound one and
/// never written over it.
Json ReadInventory() {
  const std::string signingKey = LoadCatalogue().signingKey;
  const KeptInventory file = ReadKept(InventoryPath(), signingKey);
  const KeptInventory copy = ReadKept(InventoryCopyPath(), signingKey);
  using State = KeptInventory::State;
  const KeptInventory* sound = file.state == State::Sound   ? &file
                               : copy.state == State::Sound ? &copy
                                                            : nullptr;
  if (sound == &copy) {
    if (file.state == State::Damaged) {
      SetAside(InventoryPath());
      Log::Warning("The stand-in store's purchases in {0} are damaged; its copy restores them",
                   InventoryPath().string());
    }
    std::ignore = Files::WriteAtomically(InventoryPath(), copy.bytes);
  } else if (sound && copy.bytes != file.bytes) {
    // The copy is written second, so a kill between the two leaves it behind.
    std::ignore = Files::WriteAtomically(InventoryCopyPath(), file.bytes);
  }
  if (sound) return sound->inventory;

  if (file.state == State::Damaged || copy.state == State::Damaged) {
    // Kept as they were, so that what they held can be recovered by hand.
    if (file.state == State::Damaged) SetAside(InventoryPath());
    if (copy.state == State::Damaged) SetAside(InventoryCopyPath());
    Log::Warning(
        "The stand-in store's purchases are damaged in {0} and in its copy; they are kept "
        "beside it as .damaged",
        InventoryPath().string());
  }
  return Json{{"purchases", Json::array()}};
}

/// Whether the file holds it now. The copy, written second, is brought up to the file at the next
/// read if it can't be written now. A file that is replaced but whose folder couldn't be flushed
/// holds it all the same: the next start reads it, so it is no failure to report.
bool WriteInventory(const Json& inventory) {
  const std::string bytes = inventory.dump();
  for (const std::filesystem::path& path : {InventoryPath(), InventoryCopyPath()}) {
    if (const std::error_code error = Files::WriteAtomically(path, bytes)) {
      Log::Warning("The stand-in store can't keep its purchases in {0} ({1})", path.string(),
                   error.message());
      if (!Files::IsInPlace(error)) return path != InventoryPath();
    }
  }
  return true;
}

std::string Sign(const std::string& signingKey, const std::string& record) {
  const SigningKey key = ReadSigningKey(signingKey);
  const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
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
    PurchaseProduct(text(0), text(1));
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

void StandInStore::PurchaseProduct(const std::string& productId, const std::string& accountId) {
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
        settings->confirmer(chosen, Bind(this, [this, chosen, accountId](bool bought) {
                              if (bought) {
                                Buy(chosen, false, accountId);
                              } else {
                                Fail(kUserCanceled, "User canceled.");
                              }
                            }));
        return;
      }
      Buy(*product, false, accountId);
      return;
    case StandInStoreAnswer::Purchased:
      Buy(*product, false, accountId);
      return;
    case StandInStoreAnswer::Pending:
      Buy(*product, true, accountId);
      return;
    case StandInStoreAnswer::Cancelled:
      Fail(kUserCanceled, "User canceled.");
      return;
    case StandInStoreAnswer::Error:
      Fail(settings->errorCode,
           Format("The test store failed with code {0}.", settings->errorCode));
      return;
    case StandInStoreAnswer::BadResponse:
      Buy(*product, false, accountId);
      return;
    case StandInStoreAnswer::NoAnswer:
      return;
  }
}

void StandInStore::Buy(const StandInProduct& product, bool pending, const std::string& accountId) {
  Json inventory = ReadInventory();
  const int64_t order = inventory.value("nextOrder", int64_t{1});
  inventory["nextOrder"] = order + 1;

  const int64_t now = TimeUtils::UnixTimeInMS();
  const std::string orderId = Format("GPA.{0:0000}-{1}", order, now);
  Json record = {{"orderId", orderId},
                 {"packageName", kPackageName},
                 {"productId", product.productId},
                 {"purchaseTime", now},
                 {"purchaseState", pending ? kPendingState : 0},
                 {"purchaseToken", Format("token.{0}.{1}", product.productId, orderId)}};
  // The account that pays, as the game named it; a record without one is read as before.
  if (!accountId.empty()) record["obfuscatedAccountId"] = accountId;
  const std::string originalJson = record.dump();
  const Json purchase = {{"productId", product.productId},
                         {"originalJson", originalJson},
                         {"signature", Sign(LoadCatalogue().signingKey, originalJson)}};
  // A pending payment is not the player's until it arrives, which here it never does.
  if (!pending) inventory["purchases"].push_back(purchase);
  // The file is the store's own record of what the player paid for, which a real store keeps on
  // its side. One it can't keep is no purchase: nothing is charged.
  if (!WriteInventory(inventory)) {
    Fail(kError, "The store could not keep the purchase.");
    return;
  }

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
    // Still in the file, it is still owned, and is listed again at the next start.
    if (!WriteInventory(inventory)) {
      Answer("OnConsumePurchaseFailed", "The test store could not keep the consumption.");
      return;
    }
    Answer("OnConsumePurchaseSucceeded", consumed.dump());
    return;
  }
  Answer("OnConsumePurchaseFailed", "Item not owned.");
}

}  // namespace Tarnix::Core
