#pragma once

#include <cstdint>
#include <vector>

// In `Tarnix` itself, with the messages that it patches, as the whole of the wire layer is.
namespace Tarnix {

/// The list edits of one patch. Every list that the patch reaches gets the same ones.
///
/// Positions count in the old and the new list merged. If A B C becomes Y A2 C X, that is
/// Y A B C X: positions 0 and 4 are inserted, 2 is removed, and 0, 1, 2 and 4 are patched. The
/// patch's own list holds a value for each patched position that isn't removed: Y A2 X.
class PatchDescriptor {
 public:
  PatchDescriptor() = default;
  PatchDescriptor(std::vector<int32_t> patchedIndices, std::vector<int32_t> insertedIndices,
                  std::vector<int32_t> removedIndices);

  /// Every position that is removed, inserted or changed, ascending.
  const std::vector<int32_t>& PatchedIndices() const { return _patchedIndices; }

  int NumInsertions() const { return static_cast<int>(_insertedIndices.size()); }
  int NumDeletions() const { return static_cast<int>(_removedIndices.size()); }
  bool HasInsertions() const { return NumInsertions() > 0; }
  bool HasDeletions() const { return NumDeletions() > 0; }
  bool HasChanges() const { return !_patchedIndices.empty(); }
  bool ShouldInsertAt(int index) const;
  bool ShouldDeleteAt(int index) const;

 private:
  std::vector<int32_t> _patchedIndices;
  std::vector<int32_t> _insertedIndices;  // sorted, distinct
  std::vector<int32_t> _removedIndices;   // sorted, distinct
};

}  // namespace Tarnix
