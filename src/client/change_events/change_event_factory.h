#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "protocol/change_event.h"

namespace Tarnix::Core {

/// Gives an event more behaviour on the client. On the wire it is the event that it wraps.
template <class T>
class IChangeEventWrapper : public virtual IChangeEvent {
 public:
  using Wrapped = T;

  virtual void SetChangeEvent(Ref<T> changeEvent) = 0;
};

/// Names on a record's class the wrapper that wraps it:
///
///     using ChangeEventWrapper = ChangeEventWrapperAttribute<CellChangeEvent>;
///
/// No record carries one today, and the registry reads none: the features fill it themselves.
template <class Wrapper>
struct ChangeEventWrapperAttribute {
  using WrapperType = Wrapper;
};

/// Which events are queued inside a wrapper. The feature that owns a wrapper registers it:
///
///     const bool kWrapped = ChangeEventFactory::RegisterChangeEventWrapper<
///         TapOnCellChangeEventMessage, CellChangeEvent>();
class ChangeEventFactory {
 public:
  using Wrap = Ref<IChangeEvent> (*)(const Ref<IChangeEvent>& changeEvent);

  /// Only that exact class matches. The first registration wins; returns whether this was it.
  static bool RegisterChangeEventWrapper(const std::type_info& recordType, Wrap wrap);

  /// A new `Wrapper` around the event; an event that the wrapper cannot take is queued as it is.
  template <class Wrapper>
  static Ref<IChangeEvent> WrapIn(const Ref<IChangeEvent>& changeEvent) {
    const auto wrapped = As<typename Wrapper::Wrapped>(changeEvent);
    if (!wrapped) return changeEvent;
    const Ref<Wrapper> wrapper = New<Wrapper>();
    wrapper->SetChangeEvent(wrapped);
    return wrapper;
  }

  template <class Record, class Wrapper>
  static bool RegisterChangeEventWrapper() {
    return RegisterChangeEventWrapper(typeid(Record), &WrapIn<Wrapper>);
  }

  /// The same for the classes of two events: the record's own class, whatever it is held as, and
  /// the wrapper's, which must be `Wrapper` itself, as wrappers are made of the class named here.
  template <class Wrapper>
  static bool RegisterChangeEventWrapper(const Ref<IChangeEvent>& changeEvent,
                                         const Ref<Wrapper>& wrapper) {
    if (!changeEvent || !wrapper || typeid(*wrapper) != typeid(Wrapper)) return false;
    const IChangeEvent& record = *changeEvent;
    return RegisterChangeEventWrapper(typeid(record), &WrapIn<Wrapper>);
  }

  /// A new wrapper around the event, or else the event itself.
  static Ref<IChangeEvent> MakeChangeEventWrapper(const Ref<IChangeEvent>& changeEvent);

 private:
  static std::map<std::type_index, Wrap>& ChangeEventWrapperMap();

  /// Made empty by the first registration or look-up, which can come while the program's statics
  /// are being made: a registration may be one of them.
  static inline std::unique_ptr<std::map<std::type_index, Wrap>> _changeEventWrapperMap;
};

}  // namespace Tarnix::Core
