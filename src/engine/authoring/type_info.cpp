/*
 * Keeps the registry of described classes and uses it to read, copy and call their members without
 * knowing their C++ types. Registering stores just a type and a function; the first request for a
 * class has that function build its `TypeInfo` through `BuildType`, `AddBase`, `AddField` and
 * `AddMethod`. Reading, copying and calling then start from the most derived object, walk the
 * member's upcasts to the part that declares it, and hand over to a function made for the member's
 * type. The name index is made at the first lookup by name, so all registrations must be in place
 * by then.
 */
#include "engine/authoring/type_info.h"

#include <algorithm>
#include <deque>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/strings.h"
#include "base/type_name.h"
#include "engine/authoring/asset.h"
#include "engine/authoring/fields.h"
#include "engine/authoring/read_context.h"

namespace Tarnix {
namespace {

using Describer = const TypeInfo& (*)();

struct Registration {
  const std::type_info* type;
  Describer describe;
};

/// Filled before `main`. A class is described only when it is first asked for.
std::unordered_map<std::type_index, Registration>& RegisteredByType() {
  // Static inside a function, so that it exists for whichever .cpp registers first; the order in
  // which files set up their globals isn't defined.
  static std::unordered_map<std::type_index, Registration> registrations;
  return registrations;
}

/// Every registered class by its full name and by its short one, sorted by name. The first lookup
/// by name builds it, in the start's first frame: a sorted list, not a tree of nodes, each name
/// made once.
class NameIndex {
 public:
  NameIndex() {
    struct Named {
      std::string name;
      Describer describe;
      bool isShort;
    };
    std::vector<Named> named;
    named.reserve(RegisteredByType().size() * 2);
    for (const auto& [index, registration] : RegisteredByType()) {
      const auto [type, describe] = registration;
      std::string name = TypeName(*type);
      std::string shortName = name.substr(name.rfind('.') + 1);
      named.push_back({std::move(name), describe, false});
      named.push_back({std::move(shortName), describe, true});
    }
    std::ranges::stable_sort(named, {}, &Named::name);
    _entries.reserve(named.size());
    for (Named& entry : named) {
      // A class's full name finds it; a short name that two classes share finds neither.
      if (_entries.empty() || _entries.back().first != entry.name) {
        _entries.emplace_back(std::move(entry.name), entry.describe);
      } else if (entry.isShort) {
        _entries.back().second = nullptr;
      } else {
        _entries.back().second = entry.describe;
      }
    }
  }

  Describer Find(std::string_view name) const {
    const auto found = std::ranges::lower_bound(_entries, name, {}, &Entry::first);
    // A short name that classes share has a null describer, so the caller can't tell it from an
    // unknown name.
    return found == _entries.end() || found->first != name ? nullptr : found->second;
  }

  template <class Visit>
  void ForEach(Visit visit) const {
    for (const auto& [name, describe] : _entries) visit(name, describe);
  }

 private:
  using Entry = std::pair<std::string, Describer>;
  std::vector<Entry> _entries;
};

const NameIndex& RegisteredByName() {
  static const NameIndex byName;
  return byName;
}

template <class List>
auto* FindMember(List& members, std::string_view name) {
  const auto found = std::ranges::find(members, name, &Member::name);
  return found == members.end() ? nullptr : &*found;
}

/// A later declaration replaces an inherited one of the same name.
template <class T>
void PutMember(std::vector<T>& members, T member) {
  if (T* existing = FindMember(members, member.name)) {
    *existing = std::move(member);
  } else {
    members.push_back(std::move(member));
  }
}

template <class T>
void InheritMembers(std::vector<T>& members, const std::vector<T>& inherited,
                    void* (*upcast)(void*)) {
  for (T member : inherited) {
    // Goes in front, because the path now starts at the inheriting class: a member that a middle
    // class reaches by [middle to base] becomes [derived to middle, middle to base].
    member.upcasts.insert(member.upcasts.begin(), upcast);
    PutMember(members, std::move(member));
  }
}

SceneReferences& ServedReferences() {
  static SceneReferences references;
  return references;
}

bool IsComponent(const Object& object) {
  const SceneReferences& served = ServedReferences();
  return served.isComponent && served.isComponent(object);
}

}  // namespace

SceneReferences::Served::Served(SceneReferences references) {
  ServedReferences() = references;
}

Ref<Object> CloneMap::Map(Object* original) const {
  if (!original) return nullptr;
  if (const auto found = _copies.find(original); found != _copies.end()) return found->second;

  const TypeInfo* type = TypeInfo::Find(typeid(*original));
  if (!type || !type->create || IsComponent(*original) || Is<Asset>(original)) return original;
  Ref<Object> copy = type->create();
  // Passing this map on makes references inside the inline object lead to the copies too.
  type->Copy(dynamic_cast<void*>(copy.Get()), dynamic_cast<void*>(original), *this);
  return copy;
}

void* Member::DeclaringPart(void* whole) const {
  // Runs front to back, from the whole object inwards. Each step casts from void*, so the address
  // has to be exactly that of the class the step expects.
  for (const auto upcast : upcasts) whole = upcast(whole);
  return whole;
}

void Method::Call(Object& object, const MethodArgument& argument) const {
  // `dynamic_cast` to void* gives the start of the most derived object, where the upcasts begin;
  // `Object` can be a virtual base, so its own address may differ.
  invoke(DeclaringPart(dynamic_cast<void*>(&object)), pointer, argument);
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
  const Describer describe = RegisteredByName().Find(name);
  return describe ? &describe() : nullptr;
}

const TypeInfo* TypeInfo::Find(const std::type_info& type) {
  const auto found = RegisteredByType().find(type);
  return found == RegisteredByType().end() ? nullptr : &found->second.describe();
}

std::vector<const TypeInfo*> TypeInfo::Registered() {
  std::vector<const TypeInfo*> types;
  RegisteredByName().ForEach([&](const std::string& name, Describer describe) {
    // The index has both names of a class; only a full one can have a dot, so a class is listed
    // once.
    if (name.find('.') != name.npos) types.push_back(&describe());
  });
  return types;
}

const Field* TypeInfo::FindField(std::string_view fieldName) const {
  return FindMember(fields, fieldName);
}

bool TypeInfo::HasAttribute(std::string_view attribute) const {
  return std::ranges::find(attributes, attribute) != attributes.end();
}

const Method* TypeInfo::FindMethod(std::string_view methodName) const {
  return FindMember(methods, methodName);
}

void TypeInfo::Read(void* whole, const Data& data, ReadContext& context,
                    std::string_view ignoredKey) const {
  // Null reads as a map without entries, so it still gets the reports of missing fields below.
  if (!data.IsNull() && !Detail::ExpectMap(data, context)) return;
  for (const auto& [key, value] : data.entries) {
    if (key == ignoredKey) continue;
    const Field* field = FindField(key);
    if (!field) {
      std::vector<std::string> known;
      for (const Field& each : fields) known.emplace_back(each.name);
      context.Error(value,
                    Format("{0} has no field '{1}' (it has: {2})", name, key, Join(known, ", ")));
    } else if (!value.IsNull()) {
      field->type->read(field->Address(whole), value, context);
    }
  }
  for (const Field& field : fields) {
    const Data* value = data.Find(field.name);
    // A required field given as null was skipped above and kept its default, so it counts as
    // missing.
    if (field.required && (!value || value->IsNull())) {
      context.Error(data, Format("{0} needs the field '{1}'", name, field.name));
    }
  }
}

void TypeInfo::Copy(void* to, const void* from, const CloneMap& clones) const {
  for (const Field& field : fields) {
    field.type->copy(field.Address(to), field.Address(const_cast<void*>(from)), clones);
  }
}

Ref<Object> ReadInlineObject(const Data& data, ReadContext& context) {
  // `Badge` alone and `{type: Badge}` name the same class; a list has no entries, so for it the
  // type is missing.
  const Data* name = data.IsScalar() ? &data : data.Find("type");
  const TypeInfo* type = name ? TypeInfo::Find(name->text) : nullptr;
  if (!type || !type->create) {
    context.Error(data, name ? Format("unknown class '{0}'", name->text) : "'type' is missing");
    return nullptr;
  }
  Ref<Object> object = type->create();
  // A bare name has no fields, so a null node with the same file and line stands in for the map;
  // missing required fields are then reported where the name was written.
  type->Read(*object, data.IsMap() ? data : Data{.file = data.file, .line = data.line}, context,
             "type");
  return object;
}

namespace Detail {

void AddField(TypeInfo& info, std::string_view name, const Member::Pointer& pointer, bool required,
              const ValueType& type, void* (*locate)(void*, const Member::Pointer&)) {
  PutMember(info.fields, {{name, pointer}, required, &type, locate});
}

void AddMethod(TypeInfo& info, std::string_view name, const Member::Pointer& pointer,
               void (*invoke)(void*, const Member::Pointer&, const MethodArgument&)) {
  PutMember(info.methods, {{name, pointer}, invoke});
}

void AddBase(TypeInfo& info, const TypeInfo& base, void* (*upcast)(void*)) {
  // These go through `PutMember`, so a base inherited after a class's own field replaces that
  // field if the names match. Inherit first, then declare.
  InheritMembers(info.fields, base.fields, upcast);
  InheritMembers(info.methods, base.methods, upcast);
  for (const std::string& attribute : base.attributes) {
    if (std::ranges::find(info.attributes, attribute) == info.attributes.end()) {
      info.attributes.push_back(attribute);
    }
  }
}

const TypeInfo& BuildType(const std::type_info& type, void (*build)(TypeInfo&)) {
  // A deque, because describing a class may build its base in the middle of `build`, and appending
  // must not move the `info` being filled. It is never deleted, so the references that `TypeOf`
  // keeps stay valid while other statics are destroyed.
  static auto& types = *new std::deque<TypeInfo>;
  TypeInfo& info = types.emplace_back();
  info.name = ShortTypeName(type);
  info.type = &type;
  build(info);
  return info;
}

bool RegisterType(const std::type_info& type, const TypeInfo& (*describe)()) {
  return RegisteredByType().emplace(type, Registration{&type, describe}).second;
}

double NumberOf(const MethodArgument& argument) {
  if (const auto* value = std::get_if<bool>(&argument)) return *value;
  if (const auto* value = std::get_if<int>(&argument)) return *value;
  if (const auto* value = std::get_if<float>(&argument)) return *value;
  const std::string text = TextOf(argument);
  // Text is accepted for a number: "2.5" gives 2.5, "true" gives 1, and what can't be parsed gives
  // 0.
  return text == "true" ? 1 : ParseDouble(text).value_or(0);
}

std::string TextOf(const MethodArgument& argument) {
  return std::visit(
      []<class T>(const T& value) {
        if constexpr (std::is_same_v<T, std::monostate>) {
          return std::string();
        } else {
          return ToText(value);
        }
      },
      argument);
}

Object* ObjectOf(const MethodArgument& argument, const WantedType& wanted) {
  const auto* ref = std::get_if<Ref<Object>>(&argument);
  if (!ref || !*ref) return nullptr;
  // The object itself is preferred; its components are tried only when it isn't of the wanted
  // class.
  if (wanted.accepts(**ref)) return ref->Get();
  const SceneReferences& served = ServedReferences();
  return served.componentOf ? served.componentOf(**ref, wanted) : nullptr;
}

}  // namespace Detail
}  // namespace Tarnix
