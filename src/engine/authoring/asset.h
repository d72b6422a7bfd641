#pragma once

#include <string>

#include "base/name_table.h"
#include "base/object.h"

namespace Tarnix {

struct Data;
class ReadContext;

/// Something loaded from content and shared by all who use it: a sprite, a sound, a graph. Cloning
/// a scene object never copies one.
class Asset : public virtual Object {
 public:
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  std::string ToString() const override { return _name; }

 private:
  std::string _name;
};

/// How to read one kind of YAML asset, registered under its extension: "graph" reads
/// `name.graph.yaml`. Plain `name.asset.yaml` files need none; they name a registered `type`.
///
///     const AssetKinds::Entry kKind{"graph", {.read = &ReadGraph}};
struct AssetKind {
  Ref<Asset> (*read)(const Data& data, ReadContext& context);
};
using AssetKinds = NameTable<AssetKind>;

}  // namespace Tarnix
