#pragma once

// The client's classes, declared for the headers that name them only by reference.

namespace Tarnix::Core {
class GameContextController;
class IChangeEventController;
class IChangeEventControllerInternal;
class ISharedConstantsDataSource;
class UserInfo;
}  // namespace Tarnix::Core
