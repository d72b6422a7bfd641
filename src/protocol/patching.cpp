#include <algorithm>

#include "base/log.h"
#include "protocol/field_value.h"
#include "protocol/message_type.h"
#include "protocol/patch_descriptor.h"

namespace Tarnix {
namespace {

std::vector<int32_t> SortedSet(std::vector<int32_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

/// Whether the descriptor fits a local list of `localCount` elements and a patch list of
/// `patchCount`: every removed and inserted position is patched, and each patched position that
/// isn't removed has its value. The resize below relies on both, so a descriptor that breaks either
/// is refused whole.
bool DescriptorFits(size_t localCount, size_t patchCount, const PatchDescriptor& descriptor) {
  const std::vector<int32_t>& patched = descriptor.PatchedIndices();
  auto nextPatched = patched.begin();
  size_t localsLeft = localCount;
  size_t valuesLeft = patchCount;
  int removals = 0;

  const int mergedSize = static_cast<int>(localCount) + descriptor.NumInsertions();
  for (int position = 0; position < mergedSize; ++position) {
    const bool inserted = descriptor.ShouldInsertAt(position);
    const bool removed = descriptor.ShouldDeleteAt(position);
    const bool touched = nextPatched != patched.end() && *nextPatched == position;
    const bool takesValue = touched && !removed;
    if ((inserted && !takesValue) || (removed && !touched) || (takesValue && valuesLeft == 0) ||
        (!inserted && localsLeft == 0)) {
      return false;
    }
    valuesLeft -= takesValue;
    removals += removed;
    nextPatched += touched;
    localsLeft -= !inserted;
  }
  return nextPatched == patched.end() && removals == descriptor.NumDeletions();
}

/// A new list of `size` default elements of the kind of `original`.
FieldValues NewListLike(const ProtobufMessage& record, int size, const FieldValues& original) {
  return record.CreateNewListWithSize(size, original);
}

Bytes NewListLike(const ProtobufMessage&, int size, const Bytes&) {
  return Bytes(static_cast<size_t>(size));
}

bool IsMissing(const FieldValue& element) {
  return element.IsMissingRecord();
}

bool IsMissing(uint8_t) {
  return false;
}

/// Bytes are patched as a list of bytes.
bool CountsAsList(const MetaFieldInfo& field) {
  return field.shape == FieldShape::List ||
         (field.shape == FieldShape::Single && field.kind == ValueKind::Bytes);
}

/// False when the two aren't records of one type, which a field of open type allows.
bool PatchSubRecord(const FieldValue& local, const FieldValue& patch,
                    const PatchDescriptor& descriptor) {
  const auto& localRecord = local.Get<Ref<ProtobufMessage>>();
  const auto& patchRecord = patch.Get<Ref<ProtobufMessage>>();
  if (&localRecord->MetaType() != &patchRecord->MetaType()) {
    return false;
  }
  localRecord->Patch(patchRecord.Get(), descriptor);
  return true;
}

}  // namespace

// The descriptor fits the list.
template <typename T>
std::vector<T> ProtobufMessage::ResizeLocalListIfNeeded(std::vector<T> local,
                                                        const PatchDescriptor& descriptor) const {
  const int n = static_cast<int>(local.size());
  const int m = n + descriptor.NumInsertions() - descriptor.NumDeletions();
  if (m == n && !descriptor.HasInsertions()) {
    return local;
  }
  std::vector<T> resized = NewListLike(*this, m, local);
  // The old index, the new one, and the removals and insertions passed.
  int s = 0;
  int d = 0;
  int r = 0;
  int q = 0;
  // s + q and d + r are both the position in the merged list.
  while (d < m) {
    // Removals and insertions come in either order between two kept elements: an insertion that
    // precedes a removal, passed only in that order, would keep the removed element and drop the
    // next one. So both are passed until the position holds a kept element.
    for (bool passed = true; passed;) {
      passed = false;
      for (; descriptor.ShouldDeleteAt(s + q); passed = true) {
        ++r;
        ++s;
      }
      for (; descriptor.ShouldInsertAt(d + r); passed = true) {
        ++q;
        ++d;
      }
    }
    if (s >= n || d >= m) {
      break;
    }
    resized[d++] = std::move(local[s++]);
  }
  return resized;
}

// The descriptor fits the two lists.
template <typename T>
std::vector<T> ProtobufMessage::PatchListWithIndices(std::vector<T> local,
                                                     const std::vector<T>& patch,
                                                     const PatchDescriptor& descriptor) const {
  std::vector<T> list = ResizeLocalListIfNeeded(std::move(local), descriptor);
  const std::vector<int32_t>& patched = descriptor.PatchedIndices();
  int c = 0;
  for (size_t i = 0; i < patched.size(); ++i) {
    const int p = patched[i];
    if (descriptor.ShouldDeleteAt(p)) {
      ++c;
    } else {
      list[static_cast<size_t>(p - c)] = patch[i - static_cast<size_t>(c)];
    }
  }
  return list;
}

template <typename T>
std::vector<T> ProtobufMessage::PatchList(std::vector<T> local, const std::vector<T>* patch,
                                          const MetaFieldInfo& field,
                                          const PatchDescriptor& descriptor) const {
  if (patch == nullptr && !descriptor.HasDeletions()) {
    return local;
  }
  const bool resizes = descriptor.HasInsertions() || descriptor.HasDeletions();
  if (!resizes && patch->size() == local.size()) {
    for (size_t i = 0; i < local.size(); ++i) {
      if (!IsMissing((*patch)[i])) {
        local[i] = (*patch)[i];
      }
    }
    return local;
  }
  const std::vector<T> noValues;
  const std::vector<T>& values = patch ? *patch : noValues;
  if (descriptor.HasChanges() && DescriptorFits(local.size(), values.size(), descriptor)) {
    return PatchListWithIndices(std::move(local), values, descriptor);
  }
  Log::Warning("Invalid patched collection for field {0}", field.GetFieldName());
  return local;
}

FieldValues ProtobufMessage::GetPatchValueForField(FieldValues local, const FieldValues* patch,
                                                   const MetaFieldInfo& field,
                                                   const PatchDescriptor& descriptor) const {
  if (!CountsAsList(field)) {
    return *patch;
  }
  if (field.shape == FieldShape::List) {
    return PatchList(std::move(local), patch, field, descriptor);
  }
  const Bytes* patchBytes = patch ? &patch->front().Get<Bytes>() : nullptr;
  return {FieldValue(PatchList(local.front().Get<Bytes>(), patchBytes, field, descriptor))};
}

PatchDescriptor::PatchDescriptor(std::vector<int32_t> patchedIndices,
                                 std::vector<int32_t> insertedIndices,
                                 std::vector<int32_t> removedIndices)
    : _patchedIndices(std::move(patchedIndices)),
      _insertedIndices(SortedSet(std::move(insertedIndices))),
      _removedIndices(SortedSet(std::move(removedIndices))) {}

bool PatchDescriptor::ShouldInsertAt(int index) const {
  return std::binary_search(_insertedIndices.begin(), _insertedIndices.end(), index);
}

bool PatchDescriptor::ShouldDeleteAt(int index) const {
  return std::binary_search(_removedIndices.begin(), _removedIndices.end(), index);
}

FieldValues ProtobufMessage::CreateNewListWithSize(int size,
                                                   const FieldValues& originalList) const {
  if (originalList.empty()) {
    throw ArgumentError("A new list needs an element to take its kind from");
  }
  return FieldValues(static_cast<size_t>(size), originalList.front().DefaultOfItsKind());
}

void ProtobufMessage::TryPatch(const Ref<ProtobufMessage>& patchMessage) {
  TryPatch(patchMessage, PatchDescriptor());
}

void ProtobufMessage::TryPatch(const Ref<ProtobufMessage>& patchMessage,
                               const PatchDescriptor& patchDescriptor) {
  if (patchMessage && patchMessage->_metaType != _metaType) {
    Log::Warning("Invalid Patch Type: {0}.", patchMessage->_metaType->fullName);
    return;
  }
  Patch(patchMessage.Get(), patchDescriptor);
}

void ProtobufMessage::Patch(const ProtobufMessage* patchMessage,
                            const PatchDescriptor& patchDescriptor) {
  for (size_t i = 0; i < _metaType->fields.size(); ++i) {
    const MetaFieldInfo& field = _metaType->fields[i];
    FieldValues local = GetValueForField(i);
    if (patchMessage == nullptr) {
      if (CountsAsList(field) && !local.empty()) {
        SetValueForField(i,
                         GetPatchValueForField(std::move(local), nullptr, field, patchDescriptor));
      }
      continue;
    }

    const FieldValues patch = patchMessage->GetValueForField(i);
    const bool single = field.shape == FieldShape::Single;
    if (patch.empty() || (single && patch.front().IsZero())) {
      continue;
    }
    if (local.empty()) {
      SetValueForField(i, patch);
      continue;
    }
    if (single && field.HoldsRecords() &&
        PatchSubRecord(local.front(), patch.front(), patchDescriptor)) {
      continue;
    }
    SetValueForField(i, GetPatchValueForField(std::move(local), &patch, field, patchDescriptor));
  }
}

}  // namespace Tarnix
