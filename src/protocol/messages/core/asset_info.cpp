#include "protocol/messages/core/asset_info.gen.h"

namespace Tarnix {

AssetMetaInfoMessage::AssetMetaInfoMessage(std::string assetName, std::string assetPath,
                                           std::string bundleName, std::string bundleLocation,
                                           std::string contentVersion, std::optional<Bytes> md5)
    : AssetMetaInfoMessage() {
  this->assetName = std::move(assetName);
  this->assetPath = std::move(assetPath);
  this->bundleName = std::move(bundleName);
  this->bundleLocation = std::move(bundleLocation);
  this->contentVersion = std::move(contentVersion);
  this->md5 = std::move(md5);
}

}  // namespace Tarnix
