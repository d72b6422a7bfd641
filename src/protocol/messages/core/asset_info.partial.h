/*
 * Extends the asset record with a constructor that takes every value at once, where only the MD5
 * may be absent.
 */
namespace Tarnix {

class AssetMetaInfoMessage {
 public:
  AssetMetaInfoMessage(std::string assetName, std::string assetPath, std::string bundleName,
                       std::string bundleLocation, std::string contentVersion,
                       std::optional<Bytes> md5);

  /// Never on the wire.
  std::string contentVersion;
};

}  // namespace Tarnix
