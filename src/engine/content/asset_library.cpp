#include "engine/content/asset_library.h"

#include "base/log.h"
#include "base/static.h"
#include "engine/content/asset_reader.h"
#include "engine/content/baked_asset.h"
#include "engine/content/content_layout.h"
#include "engine/content/data_format.h"
#include "engine/graphics/sprite.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"

namespace Tarnix {
namespace {

Static<Ref<AssetLibrary>> builtIn;
Static<std::vector<Ref<AssetLibrary>>> bundles;

std::string_view ExtensionOf(std::string_view key) {
  return key.substr(key.rfind('.') + 1);
}
std::string NameOf(std::string_view key) {
  return std::string(key.substr(0, key.rfind('.')));
}

/// Spares reading a whole tree only to find that a sprite of the same name was meant.
bool CouldBe(std::string_view key, const WantedType& wanted) {
  const std::string_view extension = ExtensionOf(key);
  if (wanted.type == typeid(Object)) return extension != "page";
  if (wanted.type == typeid(SceneObject)) return extension == "prefab";
  if (wanted.type == typeid(SceneAsset)) return extension == "scene";
  return extension != "prefab" && extension != "scene" && extension != "page";
}

bool IsKnownKind(std::string_view kind) {
  return kind == "asset" || BakedKinds::Find(kind) || AssetKinds::Find(kind);
}

Ref<Asset> ReadOfKind(std::string_view kind, Data& data, const Payload& payload,
                      ReadContext& context) {
  if (const BakedKind* baked = BakedKinds::Find(kind)) return baked->read(data, payload, context);
  if (const AssetKind* plain = AssetKinds::Find(kind)) return plain->read(data, context);
  if (kind != "asset") {
    context.Error(data, Format("unknown kind of asset '{0}'", kind));
    return nullptr;
  }

  if (const Data* type = data.Find("type"); type && BakedKinds::Find(type->text)) {
    const std::string bakedKind = type->text;
    data.Remove("type");
    return ReadOfKind(bakedKind, data, payload, context);
  }
  const Ref<Object> object = ReadInlineObject(data, context);
  if (object && !Is<Asset>(object)) context.Error(data, "'type' must name a kind of Asset");
  return As<Asset>(object);
}

}  // namespace

AssetLibrary& AssetLibrary::BuiltIn() {
  if (!*builtIn) {
    auto pack = Pack::Map(Engine::Current().Options().contentDirectory / ContentLayout::kResources);
    *builtIn = New<AssetLibrary>(pack ? pack : std::make_shared<Pack>());
  }
  return **builtIn;
}

std::vector<Ref<AssetLibrary>>& AssetLibrary::OfBundles() {
  return *bundles;
}

Ref<Object> AssetLibrary::Load(std::string_view name, const WantedType& wanted) {
  name = name.substr(name.rfind('/') + 1);
  Ref<Object> found;
  Log::Guard(name, [&] {
    for (const PackEntry& entry : _pack->FindNamed(name)) {
      if (entry.key != name && !CouldBe(entry.key, wanted)) continue;
      const bool asTexture = wanted.type == typeid(Texture) && ExtensionOf(entry.key) == "png";
      const Ref<Object> object = asTexture ? TextureOf(entry) : LoadEntry(entry);
      if (!object || !wanted.accepts(*object)) continue;
      found = object;
      return;
    }
  });
  // What was read is in memory now, in its own form.
  _pack->ReleaseResident();
  return found;
}

Ref<Object> AssetLibrary::LoadReferenced(std::string_view name, const WantedType& wanted) {
  if (Ref<Object> own = Load(name, wanted)) return own;
  if (this == &BuiltIn()) return nullptr;
  if (Ref<Object> shipped = BuiltIn().Load(name, wanted)) return shipped;
  for (const Ref<AssetLibrary>& other : *bundles) {
    if (other == this) continue;
    if (Ref<Object> bundled = other->Load(name, wanted)) return bundled;
  }
  return nullptr;
}

std::vector<std::string> AssetLibrary::Keys() const {
  std::vector<std::string> keys;
  // The keys lie each before its payload, all through the file: reading them there would bring
  // the whole of a mapped pack into memory for a moment.
  for (size_t i = 0; i < _pack->Size(); ++i) {
    const std::string_view key = _pack->KeyAt(i);
    if (ExtensionOf(key) != "page") keys.emplace_back(key);
  }
  return keys;
}

std::vector<Ref<SceneObject>> AssetLibrary::LoadedTemplates() const {
  std::vector<Ref<SceneObject>> templates;
  for (const auto& [key, object] : _loaded) {
    if (const auto root = As<SceneObject>(object)) templates.push_back(root);
  }
  return templates;
}

bool AssetLibrary::ReleaseUnused() {
  return std::erase_if(_loaded, [](const auto& loaded) {
           const Ref<Object>& object = loaded.second;
           return !object || (!Is<SceneObject>(object) && !Is<SceneAsset>(object) &&
                              object.Identity()->strong == 1);
         }) > 0;
}

void AssetLibrary::DestroyLoaded() {
  for (const auto& [key, object] : std::exchange(_loaded, {})) {
    Destroy(As<SceneObject>(object));
    if (const Ref<SceneAsset> scene = As<SceneAsset>(object)) {
      for (const Ref<SceneObject>& root : scene->roots) Destroy(root);
    }
  }
}

Ref<Object> AssetLibrary::LoadEntry(const PackEntry& entry) {
  const auto known = _loaded.find(entry.key);
  if (known != _loaded.end() && known->second) return known->second;
  // Only templates can point at each other in a ring.
  if (!_beingRead.insert(entry.key).second) return nullptr;

  Ref<Object> object;
  if (this == &BuiltIn()) {
    Log::Guard(entry.key, [&] { object = Read(entry); });
  } else {
    // A bundle's file can be spoiled where nothing checks it, as a cached manifest can: that is
    // the file's fault, not ours, and whoever asked for the entry hears that it has none.
    try {
      object = Read(entry);
    } catch (const std::exception& error) {
      Log::Warning("A bundle's entry {0} cannot be read: {1}", entry.key, error.what());
    }
  }
  _beingRead.erase(entry.key);
  return _loaded[std::string(entry.key)] = object;
}

Ref<Object> AssetLibrary::Read(const PackEntry& entry) {
  Data data = DataFormat::Decode(entry.description);
  const std::string_view kind = ExtensionOf(entry.key);
  AssetReader reader(*this);
  if (kind == "prefab") {
    // It is known before its fields are read, so that they may lead back to it.
    const Ref<SceneObject> root = reader.CreateObjects(data);
    _loaded[std::string(entry.key)] = root;
    reader.ReadFields();
    return root;
  }

  Ref<Asset> asset;
  if (kind == "scene") {
    const auto scene = New<SceneAsset>();
    if (const Data* roots = data.Find("children")) {
      for (const Data& root : roots->items) scene->roots.push_back(reader.CreateObjects(root));
    }
    reader.ReadFields();
    asset = scene;
  } else if (this != &BuiltIn() && !IsKnownKind(kind)) {
    // Only a damaged download names a kind that no build makes: say so once, and read the rest.
    if (!std::exchange(_hasSaidItIsDamaged, true))
      Log::Warning("A bundle holds '{0}', of no kind that the game knows; it may be damaged",
                   entry.key);
    return nullptr;
  } else if (this == &BuiltIn()) {
    reader.Attempt(data, [&] { asset = ReadOfKind(kind, data, {_pack, entry.payload}, reader); });
  } else {
    // A downloaded payload that can't be read is the file's fault: what it throws goes to the
    // caller, which warns and reads the entry as none.
    asset = ReadOfKind(kind, data, {_pack, entry.payload}, reader);
  }
  if (asset) asset->SetName(NameOf(entry.key));
  return asset;
}

Ref<Object> AssetLibrary::TextureOf(const PackEntry& entry) {
  const Ref<Sprite> sprite = As<Sprite>(LoadEntry(entry));
  if (!sprite) return nullptr;
  const Ref<Texture>& page = sprite->GetTexture();
  if (sprite->Area().width == page->Width()) return page;

  Ref<Object>& known = _loaded[std::string(entry.key) + "/texture"];
  if (!known) {
    const Ref<Texture> region = Texture::Region(page, sprite->Area());
    region->SetName(sprite->Name());
    known = region;
  }
  return known;
}

}  // namespace Tarnix
