#include "protocol/messages/core/asset_info.gen.h"

namespace Tarnix {

// `contentVersion` is a version number such as "2.0", kept as the text it is given: it is never on
// the wire, and nothing compares or orders it, so a parsed version would only be turned back.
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
