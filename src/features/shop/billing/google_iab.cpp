/*
 * Carries billing calls to the platform's billing object and turns its text answers into typed
 * events. Calls go out through one bridge, made on first use and tied by name to a listener
 * component; the answers arrive at that listener, which reads the JSON and raises a success or a
 * failure event. An answer that is empty or unreadable as a whole is raised as a failure, so a
 * caller that waits still hears of it, while single entries that do not read are left out. On a
 * platform without billing, Init raises the not-supported event and the other calls reach nothing.
 */
#include "features/shop/billing/google_iab.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "base/format.h"
#include "base/json_numbers.h"
#include "base/static.h"
#include "base/strings.h"
#include "core/scene/game_object_extensions.h"
#include "platform/device/platform_object.h"

namespace Tarnix::Android {
namespace {

using ResponseCode = GoogleIAB::ResponseCode;
using GoogleIABListener = GoogleIAB::GoogleIABListener;

using Json = nlohmann::json;

/// The platforms that have a billing object register it; this is what the others are called.
constexpr char kPlatformName[] = "LinuxPlayer";

// The false argument turns exceptions off, so bad text comes back as a discarded value. Valid JSON
// that is not an object, such as an array, counts as unreadable too, because the readers look up
// keys.
std::optional<Json> ReadDocument(const std::string& text) {
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// A missing key and a value of another type both give an empty text, so callers cannot tell them
// from a text that is really empty.
std::string TextOf(const Json& json, const char* key) {
  const auto found = json.find(key);
  return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

/// An integer of the document, held to the range of `T`: one beyond it stays at its end, where a
/// cut would wrap it round into another value.
template <class T>
std::optional<T> IntegerOf(const Json& json, const char* key) {
  const auto found = json.find(key);
  // A fraction such as 2.5, or a number written as text, gives none, and the callers then keep the
  // default of their field. Read as int32_t, 3000000000 comes back as 2147483647.
  if (found == json.end() || !found->is_number_integer()) return std::nullopt;
  return JsonNumbers::IntegerOf<T>(*found);
}

/// None for an empty or unreadable document.
std::optional<GoogleIABPurchase> ReadPurchase(const std::string& text) {
  std::optional<Json> document = ReadDocument(text);
  if (!document || document->empty()) return std::nullopt;
  GoogleIABPurchase purchase;
  // Taken from the outer document, before the wrapped record replaces it below.
  purchase.Signature = TextOf(*document, "signature");
  // The store's own record, when it is wrapped, is the one to read.
  if (const std::string original = TextOf(*document, "originalJson"); !original.empty()) {
    // The wrapped text is kept as it came and not written out again from its parsed form, because
    // the signature belongs to that exact text.
    purchase.OriginalJson = original;
    // From here on the fields come from the inner record alone. If it does not read, the purchase
    // is dropped; the outer fields are not used in its place.
    document = ReadDocument(original);
    if (!document) return std::nullopt;
  }
  purchase.ProductId = TextOf(*document, "productId");
  purchase.OrderId = TextOf(*document, "orderId");
  purchase.ObfuscatedAccountId = TextOf(*document, "obfuscatedAccountId");
  if (const auto state = IntegerOf<int32_t>(*document, "purchaseState"))
    purchase.OriginalPurchaseState = *state;
  return purchase;
}

// Unlike a purchase, an empty object still reads here and gives an entry with empty texts.
std::optional<GoogleIABSkuInfo> ReadSku(const std::string& text) {
  const std::optional<Json> document = ReadDocument(text);
  if (!document) return std::nullopt;
  GoogleIABSkuInfo sku{.Title = TextOf(*document, "title"),
                       .Price = TextOf(*document, "price"),
                       .Type = TextOf(*document, "type"),
                       .Description = TextOf(*document, "description"),
                       .ProductId = TextOf(*document, "productId"),
                       .PriceCurrencyCode = TextOf(*document, "price_currency_code")};
  // A price of 1.99 is 1990000 micros. In 32 bits the amount would run out a little above 2147
  // units of the currency, hence the 64-bit read.
  if (const auto micros = IntegerOf<int64_t>(*document, "price_amount_micros"))
    sku.PriceAmountMicros = *micros;
  return sku;
}

/// Each text of the list that reads; none when the list is missing.
template <class T>
std::vector<T> ReadList(const Json& document, const char* key,
                        std::optional<T> (*read)(const std::string&)) {
  // The entries are JSON texts within the JSON, so each one is parsed on its own. One that is not
  // a text or does not read is skipped and the rest keep their order: three entries with a bad
  // second one give two.
  std::vector<T> list;
  const auto found = document.find(key);
  if (found == document.end() || !found->is_array()) return list;
  for (const Json& each : *found) {
    if (!each.is_string()) continue;
    if (auto value = read(each.get<std::string>())) list.push_back(std::move(*value));
  }
  return list;
}

ResponseCode ToResponseCode(const std::string& text) {
  const std::optional<int> code = ParseInt(text);
  if (!code) return ResponseCode::Error;
  // The number is accepted only when it matches a listed code. Any other number leaves the switch
  // and becomes Error, as does text that is no number.
  switch (static_cast<ResponseCode>(*code)) {
    case ResponseCode::BadResponse:
    case ResponseCode::ServiceTimeout:
    case ResponseCode::FeatureNotSupported:
    case ResponseCode::ServiceDisconnected:
    case ResponseCode::Ok:
    case ResponseCode::UserCanceled:
    case ResponseCode::ServiceUnavailable:
    case ResponseCode::BillingUnavailable:
    case ResponseCode::ItemUnavailable:
    case ResponseCode::DeveloperError:
    case ResponseCode::Error:
    case ResponseCode::ItemAlreadyOwned:
    case ResponseCode::ItemNotOwned:
      return static_cast<ResponseCode>(*code);
  }
  return ResponseCode::Error;
}

}  // namespace

struct GoogleIAB::Bridge {
  Bridge() {
    // Asking for the name creates the listener if need be, so it exists before the platform object
    // that is to answer it.
    platformObject = Core::PlatformObjects::Create(kAndroidClassName,
                                                   GoogleIABListener::Instance()->ListenerName());
  }
  Ref<Core::IPlatformObject> platformObject;  // empty on a platform without billing
};

// Made once and then kept, even when its platform object is empty, so a platform without billing
// is not asked again on each call.
GoogleIAB::Bridge& GoogleIAB::TheBridge() {
  if (!*_bridge) _bridge->emplace();
  return **_bridge;
}

void GoogleIAB::CallPlatform(std::string_view method, std::vector<Core::PlatformArgument> args) {
  // The listener may have gone with the scene that held it, and the answer to this call must find
  // one.
  GoogleIABListener::Instance();
  // Without a platform object the call is dropped without an event; only Init reports that billing
  // is missing.
  if (const auto& object = TheBridge().platformObject) object->Call(method, args);
}

void GoogleIAB::Init() {
  if (!TheBridge().platformObject) {
    (*_billingNotSupportedEvent)(
        Format("GoogleIAB not supported on this platform: {0}", kPlatformName));
    return;
  }
  CallPlatform("init");
}

void GoogleIAB::QueryInventory(const std::vector<std::string>& skus) {
  CallPlatform("queryInventory", {skus});
}

void GoogleIAB::PurchaseProduct(const std::string& productId,
                                const std::string& obfuscatedAccountId) {
  CallPlatform("purchaseProduct", {productId, obfuscatedAccountId});
}

void GoogleIAB::ConsumeProduct(const std::string& productId) {
  CallPlatform("consumeProduct", {productId});
}

void GoogleIAB::EnableLogging(bool loggingEnabled) {
  CallPlatform("enableLogging", {loggingEnabled});
}

REGISTER_TYPE(GoogleIABListener);

// Keeps the owning object through a restart, by its name, so that an answer still under way can
// find its listener.
void GoogleIABListener::OnWake() {
  Core::GameObjectExtensions::KeepThroughRestart(Owner().Name());
}

// The handlers are reached by these names and are not called directly here, so a name has to
// change together with the side that calls it.
void GoogleIABListener::Describe(Fields<GoogleIABListener>& fields) {
  fields.Method("OnBillingSupported", &GoogleIABListener::OnBillingSupported);
  fields.Method("OnBillingNotSupported", &GoogleIABListener::OnBillingNotSupported);
  fields.Method("OnQueryInventorySucceeded", &GoogleIABListener::OnQueryInventorySucceeded);
  fields.Method("OnQueryInventoryFailed", &GoogleIABListener::OnQueryInventoryFailed);
  fields.Method("OnPurchaseSucceeded", &GoogleIABListener::OnPurchaseSucceeded);
  fields.Method("OnPurchaseFailed", &GoogleIABListener::OnPurchaseFailed);
  fields.Method("OnPurchaseFailedWithBadResponse",
                &GoogleIABListener::OnPurchaseFailedWithBadResponse);
  fields.Method("OnConsumePurchaseSucceeded", &GoogleIABListener::OnConsumePurchaseSucceeded);
  fields.Method("OnConsumePurchaseFailed", &GoogleIABListener::OnConsumePurchaseFailed);
}

void GoogleIABListener::OnBillingSupported() {
  (*_billingSupportedEvent)();
}

void GoogleIABListener::OnBillingNotSupported(const std::string& error) {
  (*_billingNotSupportedEvent)(error);
}

// A readable document that lacks both lists still counts as a success, with two empty lists.
void GoogleIABListener::OnQueryInventorySucceeded(const std::string& json) {
  if (json.empty()) {
    (*_queryInventoryFailedEvent)("Null or empty callback json.");
    return;
  }
  const std::optional<Json> document = ReadDocument(json);
  if (!document) {
    (*_queryInventoryFailedEvent)("Unable to parse callback json.");
    return;
  }
  (*_queryInventorySucceededEvent)(ReadList(*document, "purchases", &ReadPurchase),
                                   ReadList(*document, "skus", &ReadSku));
}

void GoogleIABListener::OnQueryInventoryFailed(const std::string& error) {
  (*_queryInventoryFailedEvent)(error);
}

// An answer that cannot be read is raised as a failed purchase with BadResponse. Entries that do
// not read are left out, so receivers of the success event must be ready for an empty list.
void GoogleIABListener::OnPurchaseSucceeded(const std::string& json) {
  if (json.empty()) {
    (*_purchaseFailedEvent)("Null or empty purchase succeeded json.", ResponseCode::BadResponse);
    return;
  }
  const std::optional<Json> document = ReadDocument(json);
  if (!document) {
    (*_purchaseFailedEvent)("Unable to parse purchase succeeded json.", ResponseCode::BadResponse);
    return;
  }
  (*_purchaseSucceededEvent)(ReadList(*document, "purchases", &ReadPurchase));
}

// The document may lack its message, and the event then carries an empty text. The code is read as
// text and converted, and one that is not known becomes Error.
void GoogleIABListener::OnPurchaseFailed(const std::string& json) {
  if (json.empty()) {
    (*_purchaseFailedEvent)("Null or empty purchase failed json.", ResponseCode::BadResponse);
    return;
  }
  const std::optional<Json> document = ReadDocument(json);
  if (!document) {
    (*_purchaseFailedEvent)("Failed to parse purchase failed json.", ResponseCode::BadResponse);
    return;
  }
  (*_purchaseFailedEvent)(TextOf(*document, "message"),
                          ToResponseCode(TextOf(*document, "responseCode")));
}

void GoogleIABListener::OnPurchaseFailedWithBadResponse(const std::string& error) {
  (*_purchaseFailedEvent)(error, ResponseCode::BadResponse);
}

// The answer is a single purchase and not a list, so the whole text goes to ReadPurchase, which
// also turns down an empty object.
void GoogleIABListener::OnConsumePurchaseSucceeded(const std::string& json) {
  if (json.empty()) {
    (*_consumePurchaseFailedEvent)("Null or empty callback json.");
    return;
  }
  const std::optional<GoogleIABPurchase> purchase = ReadPurchase(json);
  if (!purchase) {
    (*_consumePurchaseFailedEvent)("Failed to parse callback json.");
    return;
  }
  (*_consumePurchaseSucceededEvent)(*purchase);
}

void GoogleIABListener::OnConsumePurchaseFailed(const std::string& error) {
  (*_consumePurchaseFailedEvent)(error);
}

// The amount in micros is not part of this text.
std::string GoogleIABSkuInfo::ToString() const {
  return Format(
      "<GoogleSkuInfo> title: {0}, price: {1}, type: {2}, description: {3}, productId: {4}, "
      "priceCurrencyCode: {5}",
      Title, Price, Type, Description, ProductId, PriceCurrencyCode);
}

}  // namespace Tarnix::Android
