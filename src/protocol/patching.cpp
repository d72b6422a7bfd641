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

/// Walks the merged list once. Gives nothing when the descriptor doesn't fit the two lists.
template <typename T>
std::optional<std::vector<T>> PatchListWithIndices(const std::vector<T>& local,
                                                   const std::vector<T>& patch,
                                                   const PatchDescriptor& descriptor) {
  const std::vector<int32_t>& patched = descriptor.PatchedIndices();
  auto nextPatched = patched.begin();
  auto nextLocal = local.begin();
  auto nextValue = patch.begin();
  int removals = 0;
  std::vector<T> result;

  const int mergedSize = static_cast<int>(local.size()) + descriptor.NumInsertions();
  for (int position = 0; position < mergedSize; ++position) {
    const bool inserted = descriptor.ShouldInsertAt(position);
    const bool removed = descriptor.ShouldDeleteAt(position);
    const bool touched = nextPatched != patched.end() && *nextPatched == position;
    const bool takesValue = touched && !removed;
    if ((inserted && !takesValue) || (removed && !touched) ||
        (takesValue && nextValue == patch.end()) || (!inserted && nextLocal == local.end())) {
      return std::nullopt;
    }

    if (takesValue) {
      result.push_back(*nextValue++);
    } else if (removed) {
      ++removals;
    } else {
      result.push_back(*nextLocal);
    }
    nextPatched += touched;
    nextLocal += !inserted;
  }
  if (nextPatched != patched.end() || removals != descriptor.NumDeletions()) {
    return std::nullopt;
  }
  return result;
}

bool IsMissing(const FieldValue& element) {
  return element.IsMissingRecord();
}

bool IsMissing(uint8_t) {
  return false;
}

/// The list to store in `field`. `patch` is null when there are only removals to apply.
template <typename T>
std::vector<T> PatchList(std::vector<T> local, const std::vector<T>* patch,
                         const MetaFieldInfo& field, const PatchDescriptor& descriptor) {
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
  if (descriptor.HasChanges()) {
    if (auto patched = PatchListWithIndices(local, patch ? *patch : std::vector<T>(), descriptor)) {
      return std::move(*patched);
    }
  }
  Log::Warning("Invalid patched collection for field {0}", field.GetFieldName());
  return local;
}

/// Bytes are patched as a list of bytes.
bool CountsAsList(const MetaFieldInfo& field) {
  return field.shape == FieldShape::List ||
         (field.shape == FieldShape::Single && field.kind == ValueKind::Bytes);
}

/// What to store in a field that has a value. `patch` is null only for a list.
FieldValues GetPatchValueForField(FieldValues local, const FieldValues* patch,
                                  const MetaFieldInfo& field, const PatchDescriptor& descriptor) {
  if (!CountsAsList(field)) {
    return *patch;
  }
  if (field.shape == FieldShape::List) {
    return PatchList(std::move(local), patch, field, descriptor);
  }
  const Bytes* patchBytes = patch ? &patch->front().Get<Bytes>() : nullptr;
  return {FieldValue(PatchList(local.front().Get<Bytes>(), patchBytes, field, descriptor))};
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
