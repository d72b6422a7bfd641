#pragma once

#include <string>
#include <vector>

namespace Tarnix::Testing {

/// What a part of an object kept for reuse still holds of a user: the part's class, the class of
/// what it alone keeps alive, and the object that waits.
struct KeptUser {
  std::string part;
  std::string kept;
  std::string object;
};

/// Destroys every object that waits for its next user (in the pools, and in the containers of the
/// views and cells kept for reuse) and returns what went only because one of them held it: a user
/// that a part still keeps, or a load of its still running. It reads each part's own memory for
/// references, so that it needs no list of the parts or of their members; the few objects that a
/// part makes for itself are left out by class. `throughBlocks` reads on into the blocks that the
/// part points at (a vector's first references, a callback's captures, a list of subscribers): it
/// finds more, but also, now and then, what a neighbouring block holds, so it is for a search by
/// hand. It runs frames, so it belongs at the end of a test.
std::vector<KeptUser> DestroyStoredObjectsFindingKeptUsers(bool throughBlocks = false);

/// The same search at a test's end, with each user still kept reported as a failure of the test.
void ExpectNoKeptUsers();

}  // namespace Tarnix::Testing
