// Named state holders ("providers"): definitions only; their values live in a Scope.
//
//   inline const qv::StateHolder<int> counterProvider{"counterProvider", 0};
//   inline const qv::Holder<int> doubledProvider{"doubledProvider",
//       [](qv::Ref& ref) { return ref.watch(counterProvider) * 2; }};
//   inline const qv::Holder<Session> sessionProvider{"sessionProvider"};  // root-only
//
// Define holders once, at namespace scope; a holder must outlive every scope that used it.
// Values are compared with operator== and listeners hear only of real changes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder_state.h"

namespace qv {

template <class T>
class Holder;

// What becomes of a derived holder's computation once nothing listens to it any more: no
// listener, and no holder that watches it.
enum class WhenUnheard {
  keep,  // it goes on until its scope goes: for values with a life of their own (a notifier)
  // Once the main loop is idle (so a view built again that listens again keeps it), what the
  // computation started stops (a watched query, a subscription: its onDispose functions run).
  // The value stays; the next use computes it again, with the value kept as previous().
  stop,
};

// The message of the error for reading a root-only holder that no scope overrode, made from the
// holder's name. The application supplies its own (translated) text; until then it is
// "<name> phải được override".
using NotOverriddenText = std::function<std::string(const std::string& holderName)>;
void setNotOverriddenText(NotOverriddenText text);

class HolderBase {
 public:
  enum class Kind {
    rootOnly,  // no value of its own: some scope must override it
    derived,   // computed by a factory from the holders it watches
    settable,  // a plain value with an initial value, changed with Scope::set
  };

  virtual ~HolderBase() = default;
  HolderBase(const HolderBase&) = delete;
  HolderBase& operator=(const HolderBase&) = delete;

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  WhenUnheard whenUnheard() const { return whenUnheard_; }

 protected:
  HolderBase(std::string name, Kind kind, WhenUnheard whenUnheard = WhenUnheard::keep)
      : name_(std::move(name)), kind_(kind), whenUnheard_(whenUnheard) {}
  // The error of reading a root-only holder that no scope overrode.
  [[noreturn]] void throwNotOverridden() const;

 private:
  friend class Scope;
  // The state this holder starts with in a scope that does not override it.
  virtual std::shared_ptr<detail::StateBase> makeState() const = 0;

  std::string name_;
  Kind kind_;
  WhenUnheard whenUnheard_;
};

// What a factory reads other holders through. watch() makes the derived holder recompute when
// the watched one changes; read() takes the current value without depending on it.
class Ref {
 public:
  template <class T>
  T watch(const Holder<T>& holder);
  template <class T>
  T read(const Holder<T>& holder);
  // The scope the value is computed for.
  Scope& scope() const { return *context_; }
  // Runs fn before the holder computes again and when its scope is disposed (to stop what the
  // computed value started: a timer, a request whose answer must then be dropped).
  void onDispose(std::function<void()> fn);

  // The value this holder had before the computation now running (none the first time), so a
  // reloading holder can keep showing it.
  template <class T>
  std::optional<T> previous() const {
    return static_cast<detail::State<T>&>(*computing_).value;
  }

  // A function that replaces the computing holder's value later (the answer of a request, a row
  // of a watched query); listeners hear of it as of any change. It does nothing once the holder
  // has computed again or its scope is disposed. T must be the holder's type. Interface thread.
  template <class T>
  std::function<void(T)> emitter() {
    auto current = std::make_shared<bool>(true);
    onDispose([current] { *current = false; });
    std::weak_ptr<detail::StateBase> weak = computing_->weak_from_this();
    return [current, weak](T value) {
      if (!*current) return;
      auto state = weak.lock();
      if (!state || state->disposed) return;
      emitLate(*state, [&](detail::StateBase& base) {
        return static_cast<detail::State<T>&>(base).assign(std::move(value));
      });
    };
  }

 private:
  friend class Scope;
  Ref(Scope& context, detail::StateBase& computing) : context_(&context), computing_(&computing) {}
  // The fresh state of holder; with watch, the computing holder depends on it from now on.
  detail::StateBase& resolve(const HolderBase& holder, bool watch);
  // Stores a late value with assign and tells listeners and dependents when it changed.
  static void emitLate(detail::StateBase& state, const std::function<bool(detail::StateBase&)>& assign);

  Scope* context_;
  detail::StateBase* computing_;
};

template <class T>
class Holder : public HolderBase {
 public:
  using Factory = std::function<T(Ref&)>;

  // Root-only: reading it where no scope overrode it throws std::logic_error.
  explicit Holder(std::string name) : HolderBase(std::move(name), Kind::rootOnly) {}
  // Derived: computed by factory, again whenever a holder it watched changed.
  Holder(std::string name, Factory factory, WhenUnheard whenUnheard = WhenUnheard::keep)
      : HolderBase(std::move(name), Kind::derived, whenUnheard), factory_(std::move(factory)) {}

 protected:
  Holder(std::string name, Kind kind) : HolderBase(std::move(name), kind) {}

 private:
  std::shared_ptr<detail::StateBase> makeState() const override {
    if (kind() == Kind::rootOnly) throwNotOverridden();
    auto state = std::make_shared<detail::State<T>>();
    state->factory = factory_;
    fillState(*state);
    return state;
  }
  virtual void fillState(detail::State<T>&) const {}

  Factory factory_;
};

// A plain settable holder with an initial value.
template <class T>
class StateHolder final : public Holder<T> {
 public:
  StateHolder(std::string name, T initial)
      : Holder<T>(std::move(name), HolderBase::Kind::settable), initial_(std::move(initial)) {}
  const T& initial() const { return initial_; }

 private:
  void fillState(detail::State<T>& state) const override {
    state.initial = initial_;
    state.value = initial_;
  }

  T initial_;
};

template <class T>
T Ref::watch(const Holder<T>& holder) {
  return *static_cast<detail::State<T>&>(resolve(holder, true)).value;
}

template <class T>
T Ref::read(const Holder<T>& holder) {
  return *static_cast<detail::State<T>&>(resolve(holder, false)).value;
}

}  // namespace qv
