#pragma once

// The core's classes, declared for the headers that name them only by reference.

namespace Tarnix::Core {
class BaseCurve;
class BezierCurve;
class CoroutineHelper;
class ICoroutineHelper;
class IDisposable;
class IHashProvider;
class IUserInfoDataSource;
}  // namespace Tarnix::Core
