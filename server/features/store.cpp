#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {
namespace {

// TODO(shop): products, once they can be bought.
const GameModel<StoreProductListMessage> kStoreProducts{"StoreProductList"};

}  // namespace
}  // namespace Tarnix::Server
