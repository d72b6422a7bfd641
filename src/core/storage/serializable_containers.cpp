/*
 * Registers each concrete list asset, so that authored data can name its type.
 */
#include "core/storage/serializable_containers.h"

namespace Tarnix::Core {

REGISTER_TYPE(ScriptableBoolArray);
REGISTER_TYPE(ScriptableFloatArray);
REGISTER_TYPE(ScriptableIntArray);
REGISTER_TYPE(ScriptableStringArray);

}  // namespace Tarnix::Core
