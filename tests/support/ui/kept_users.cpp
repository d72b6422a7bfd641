#include "tests/support/ui/kept_users.h"

#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/delegate.h"
#include "base/type_name.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

/// Copies `size` bytes from `address` if the process can read them, without touching them itself.
bool ReadSafely(uintptr_t address, void* into, size_t size) {
  iovec local{into, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

bool Plausible(uintptr_t word) {
  return word >= 0x10000 && word < (uintptr_t{1} << 47);
}

/// The spans of the program and its libraries as loaded, where the tables of every class lie.
const std::vector<std::pair<uintptr_t, uintptr_t>>& LoadedImages() {
  static const auto images = [] {
    std::vector<std::pair<uintptr_t, uintptr_t>> found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          auto& spans = *static_cast<std::vector<std::pair<uintptr_t, uintptr_t>>*>(data);
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD) continue;
            const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            spans.emplace_back(begin, begin + header.p_memsz);
          }
          return 0;
        },
        &found);
    return found;
  }();
  return images;
}

bool InImage(uintptr_t address) {
  return std::ranges::any_of(LoadedImages(), [&](const auto& span) {
    return address >= span.first && address < span.second;
  });
}

/// Whether `table` looks like a class's table of virtual functions: its type's record, and that
/// record's own table and name, lie in what is loaded.
bool LooksLikeTable(uintptr_t table) {
  if (!InImage(table) || table % alignof(void*) != 0) return false;
  uintptr_t type = 0;
  if (!ReadSafely(table - sizeof(void*), &type, sizeof(type)) || !InImage(type)) return false;
  uintptr_t record[2];
  return ReadSafely(type, record, sizeof(record)) && InImage(record[0]) && InImage(record[1]);
}

/// The object whose counts `word` points at, if it points at the counts of a live object: the
/// object's own identity must lead back to them.
Object* ObjectOfCell(uintptr_t word) {
  if (!Plausible(word) || word % alignof(Detail::Cell) != 0) return nullptr;
  Detail::Cell cell;
  if (!ReadSafely(word, &cell, sizeof(cell))) return nullptr;
  const auto object = reinterpret_cast<uintptr_t>(cell.object);
  if (!Plausible(object) || object % alignof(void*) != 0) return nullptr;
  if (cell.strong.load() <= 0 || cell.strong.load() > (1 << 24)) return nullptr;
  // An `Object` is its table pointer and then its identity.
  uintptr_t layout[2];
  if (!ReadSafely(object, layout, sizeof(layout))) return nullptr;
  if (layout[1] != word || !LooksLikeTable(layout[0])) return nullptr;
  return cell.object;
}

/// Whether the word `back` bytes before the counts at `at` points into their object: a `Ref` or a
/// `Weak` keeps the object and then its counts, and a `Delegate` its target as the method's class
/// and, further on, the target's counts (`ReferenceLayouts` measures how far). A stray word that
/// only happens to equal some object's counts (a pointer left dangling, whose memory went to
/// another) has no such partner.
bool PartnerPointsInto(const unsigned char* bytes, size_t at, size_t back, uintptr_t cellWord) {
  if (at < back) return false;
  uintptr_t partner;
  std::memcpy(&partner, bytes + at - back, sizeof(partner));
  Detail::Cell cell;
  if (!ReadSafely(cellWord, &cell, sizeof(cell))) return false;
  const uintptr_t begin = cellWord + sizeof(Detail::Cell);
  return partner >= begin && partner < begin + cell.size;
}

class LayoutProbe final : public Object {
 public:
  void Heard() {}
};

/// How many bytes past its pointer into the object a reference keeps the object's counts.
size_t CountsPastPointer(const void* reference, size_t size, const Object& object) {
  const auto cell = reinterpret_cast<uintptr_t>(object.Identity());
  const uintptr_t begin = cell + sizeof(Detail::Cell);
  std::vector<uintptr_t> words(size / sizeof(uintptr_t));
  std::memcpy(words.data(), reference, words.size() * sizeof(uintptr_t));
  const auto counts = std::ranges::find(words, cell);
  const auto pointer = std::find_if(words.begin(), counts, [&](uintptr_t word) {
    return word >= begin && word < begin + object.Identity()->size;
  });
  if (counts == words.end() || pointer == counts)
    throw std::logic_error("the kept users' probe no longer knows how a reference is laid out");
  return static_cast<size_t>(counts - pointer) * sizeof(uintptr_t);
}

struct Layouts {
  size_t ref;
  size_t delegate;
};

/// The layouts of a `Ref` and of a `Delegate`, measured once on two made for the purpose, so that
/// the probe follows them wherever they change.
const Layouts& ReferenceLayouts() {
  static const Layouts layouts = [] {
    const Ref<LayoutProbe> target = New<LayoutProbe>();
    const Ref<Object> ref = target;
    const Delegate<void()> handler = Bind(target.Get(), &LayoutProbe::Heard);
    return Layouts{CountsPastPointer(&ref, sizeof(ref), *target),
                   CountsPastPointer(&handler, sizeof(handler), *target)};
  }();
  return layouts;
}

void ScanWords(const unsigned char* bytes, size_t size, std::vector<uintptr_t>& cells,
               std::vector<uintptr_t>* pointers) {
  for (size_t at = 0; at + sizeof(uintptr_t) <= size; at += sizeof(uintptr_t)) {
    uintptr_t word;
    std::memcpy(&word, bytes + at, sizeof(word));
    if (!Plausible(word)) continue;
    if (ObjectOfCell(word) && (PartnerPointsInto(bytes, at, ReferenceLayouts().ref, word) ||
                               PartnerPointsInto(bytes, at, ReferenceLayouts().delegate, word))) {
      cells.push_back(word);
    } else if (pointers && word % alignof(void*) == 0) {
      pointers->push_back(word);
    }
  }
}

/// The counts of every object that the part's memory, or a block it points at, refers to.
std::vector<uintptr_t> CellsReferredToBy(const Component& part, bool throughBlocks) {
  std::vector<uintptr_t> cells;
  const Detail::Cell* own = part.Identity();
  if (!own || own->size == 0) return cells;
  std::vector<uintptr_t> pointers;
  ScanWords(reinterpret_cast<const unsigned char*>(own + 1), own->size, cells, &pointers);
  if (!throughBlocks) return cells;
  constexpr size_t kStepOn = 256;  // a vector's first references, a callback's captures
  for (const uintptr_t pointer : pointers) {
    unsigned char block[kStepOn];
    size_t size = kStepOn;
    while (size >= 16 && !ReadSafely(pointer, block, size)) size /= 2;
    if (size >= 16) ScanWords(block, size, cells, nullptr);
  }
  return cells;
}

/// What waits in the pools, and in the containers of the views and cells kept for reuse.
std::vector<Ref<SceneObject>> StoredObjects() {
  std::vector<Ref<SceneObject>> stored;
  std::unordered_set<const Detail::Cell*> seen;
  const auto takeChildren = [&](const SceneObject& holder) {
    for (const Ref<SceneObject>& object : holder.CopyOfChildren()) {
      if (object && seen.insert(object->Identity()).second) stored.push_back(object);
    }
  };
  for (const auto& [key, pool] : Core::ObjectPoolFactory::GetEnumerator()) {
    if (const Ref<Core::ObjectPool> objectPool = As<Core::ObjectPool>(pool)) {
      for (const Ref<SceneObject>& object : objectPool->Owner().CopyOfChildren()) {
        if (object && !object->IsActiveSelf() && seen.insert(object->Identity()).second)
          stored.push_back(object);
      }
    }
  }
  for (const Ref<SceneObject>& object : Scenes::AllObjects(Inactive::Include)) {
    if (object->IsActiveSelf()) continue;
    if (object->Name() == "ReusableElements" || object->Name() == "ReusableCells")
      takeChildren(*object);
  }
  return stored;
}

/// What a part makes for itself and keeps, which goes with it: the record of a swipe, the wrapper
/// of the back key's handler (whose handlers are weak), a label's model of its currency, the
/// promotion that a button loads for itself, an offer's own count, the meter's own arrow, the wait
/// with which a view ends its hide.
bool ThePartsOwn(const std::string& part, const std::string& kept) {
  // A view put away while it hid ends its hide a frame later by a wait of its own.
  if (part == "Tarnix.UI.ViewShowHideHelper" && kept == "Tarnix.Core.CoroutineHelper") return true;
  static const std::unordered_set<std::string> own = {
      "Tarnix.Core.SwipeData",
      "Tarnix.UI.AndroidBackButtonCallback",
      "Tarnix.UI.AndroidBackButtonCallbackNoOp",
      "Tarnix.Currency.CurrencyManagerCurrencyInventoryLabelModel",
      "Tarnix.Currency.DisplayValueCurrencyInventoryLabelModel",
      "Tarnix.Ads.UI.PromotionAdDialogPresenter",
      "Tarnix.Ads.PromotionAdMenu",
      "Tarnix.Game.Bingo.OfferTimeout",
      "Tarnix.Actions.GameActionHighlightTransform",
  };
  return own.contains(kept) || std::ranges::count(kept, '.') < 2;  // the engine's own: a clip's run
}

}  // namespace

std::vector<KeptUser> DestroyStoredObjectsFindingKeptUsers(bool throughBlocks) {
  struct Suspect {
    Weak<Object> watched;
    KeptUser found;
  };
  std::vector<Suspect> suspects;
  const std::vector<Ref<SceneObject>> stored = StoredObjects();
  for (const Ref<SceneObject>& object : stored) {
    std::unordered_set<const Detail::Cell*> tree;
    const auto parts = object->GetComponentsInChildren<Component>(Inactive::Include);
    for (const auto& part : parts) {
      tree.insert(part->Identity());
      tree.insert(part->Owner().Identity());
    }
    for (const auto& part : parts) {
      const Component& holder = *part;
      for (const uintptr_t word : CellsReferredToBy(holder, throughBlocks)) {
        if (tree.contains(reinterpret_cast<const Detail::Cell*>(word))) continue;
        Object* kept = ObjectOfCell(word);
        // The scene's objects go by their own destruction; a state's behaviour, with its graph.
        if (!kept || Is<Component>(kept) || Is<SceneObject>(kept) || Is<StateBehaviour>(kept))
          continue;
        // A load that has ended is only its handle.
        if (const auto* load = dynamic_cast<Core::ICoroutineHelper*>(kept);
            load && !load->IsRunning())
          continue;
        std::string keptName = TypeName(typeid(*kept));
        std::string partName = TypeName(typeid(holder));
        if (ThePartsOwn(partName, keptName)) continue;
        suspects.push_back(
            {Weak<Object>(kept), {std::move(partName), std::move(keptName), object->Name()}});
      }
    }
  }
  for (const auto& object : stored) Destroy(object);
  RunFrames(2);
  std::vector<KeptUser> found;
  std::unordered_set<std::string> named;
  for (Suspect& suspect : suspects) {
    if (suspect.watched) continue;  // something else holds it
    if (!named.insert(suspect.found.part + "|" + suspect.found.kept).second) continue;
    found.push_back(std::move(suspect.found));
  }
  return found;
}

void ExpectNoKeptUsers() {
  for (const KeptUser& kept : DestroyStoredObjectsFindingKeptUsers()) {
    ADD_FAILURE() << kept.part << " in the kept " << kept.object << " still holds a " << kept.kept
                  << " that nothing else does";
  }
}

}  // namespace Tarnix::Testing
