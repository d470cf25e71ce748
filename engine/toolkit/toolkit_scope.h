// A container of holder states: one for the root and one per open account (a child of the root).
//
// Where a holder's state lives, seen from the scope that reads it:
//  - a holder overridden (or kept local) in a scope lives in the nearest such scope on the way up;
//  - otherwise a settable or root-only holder lives in the top scope (a root-only one that nobody
//    overrode cannot be read: the error of setNotOverriddenText, "<name> phải được override" by default);
//  - otherwise a derived holder lives in the deepest scope that any holder it watches lives in, so
//    one computed from an account's override is kept per account, and one computed from root holders
//    only is shared by every scope.
// So an account scope overrides what the root supplies, also for what is derived from it.
//
// Scopes and holders live on the interface thread only. A parent must outlive its children;
// disposing a scope disposes its children first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv {

// One entry of a scope's override list; made by override(), overrideWith() and keepLocal().
class HolderOverride {
 public:
  using Make = std::function<std::shared_ptr<detail::StateBase>()>;
  HolderOverride(const HolderBase& holder, Make make) : holder_(&holder), make_(std::move(make)) {}
  const HolderBase& holder() const { return *holder_; }

 private:
  friend class Scope;
  const HolderBase* holder_;
  Make make_;
};

// The holder's value in the overriding scope. A settable holder starts from it there.
template <class T>
HolderOverride override(const Holder<T>& holder, std::type_identity_t<T> value) {
  return HolderOverride(holder, [value = std::move(value)] {
    auto state = std::make_shared<detail::State<T>>();
    state->initial = value;
    state->value = value;
    return state;
  });
}

// Computes the holder with another factory in the overriding scope.
template <class T>
HolderOverride overrideWith(const Holder<T>& holder, typename Holder<T>::Factory factory) {
  return HolderOverride(holder, [factory = std::move(factory)] {
    auto state = std::make_shared<detail::State<T>>();
    state->factory = factory;
    return state;
  });
}

// The scope keeps its own state of the holder, made from the holder's definition (for example a
// settable holder that each account has separately).
HolderOverride keepLocal(const HolderBase& holder);

class Scope {
 public:
  explicit Scope(std::vector<HolderOverride> overrides = {});
  Scope(Scope& parent, std::vector<HolderOverride> overrides = {});
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  Scope* parent() const { return parent_; }
  bool disposed() const { return disposed_; }

  // The current value; computes a derived holder when needed. Throws std::logic_error for a
  // root-only holder that nobody overrode, and rethrows what a failed factory threw.
  template <class T>
  T read(const Holder<T>& holder) {
    detail::Batch batch;
    return *static_cast<detail::State<T>&>(freshState(holder)).value;
  }

  // Stores value; when it differs from the current one, listeners and dependents are told
  // before set returns.
  template <class T>
  void set(const StateHolder<T>& holder, std::type_identity_t<T> value) {
    detail::Batch batch;
    auto& state = static_cast<detail::State<T>&>(writableState(holder));
    if (state.assign(std::move(value))) changed(state);
  }

  // set(holder, fn(current value)).
  template <class T, class Fn>
  void update(const StateHolder<T>& holder, Fn&& fn) {
    set(holder, fn(read(holder)));
  }

  // Calls listener with the new value after each change, until the subscription is dropped.
  template <class T>
  Subscription listen(const Holder<T>& holder, std::type_identity_t<std::function<void(const T&)>> listener) {
    return listenState(
        holder,
        [listener = std::move(listener)](detail::StateBase& state) {
          auto& typed = static_cast<detail::State<T>&>(state);
          if (typed.value) listener(*typed.value);
        },
        false);
  }

  // Calls listener after each change, also when a recomputation failed (reading then throws).
  Subscription listenAny(const HolderBase& holder, std::function<void()> listener);

  // A derived holder computes again (now when somebody listens, else at its next read); a
  // settable or overridden value goes back to its initial value. Listeners hear only of changes.
  void invalidate(const HolderBase& holder);

  // invalidate, then read.
  template <class T>
  T refresh(const Holder<T>& holder) {
    invalidate(holder);
    return read(holder);
  }

  // Releases every state (child scopes first); listeners are never called again and reads throw.
  void dispose();

 private:
  friend class Ref;

  Scope(Scope* parent, std::vector<HolderOverride> overrides);
  Scope* top();
  int depth() const;
  void checkAlive() const;
  // The state that serves this scope, made (and for a derived holder computed) when missing.
  detail::StateBase& stateFor(const HolderBase& holder);
  detail::StateBase& freshState(const HolderBase& holder);
  detail::StateBase& writableState(const HolderBase& holder);
  // The state that serves this scope if it exists already.
  detail::StateBase* existingState(const HolderBase& holder);
  detail::StateBase& localState(const HolderBase& holder);
  detail::StateBase* placedDerived(const HolderBase& holder);
  detail::StateBase& placeDerived(const HolderBase& holder);
  Scope* homeOf(const HolderBase& holder);
  bool overriddenHere(const HolderBase& holder) const;
  bool servesThisScope(const detail::StateBase& state);
  void ensureFresh(detail::StateBase& state);
  Subscription listenState(const HolderBase& holder, std::function<void(detail::StateBase&)> call,
                           bool wantsErrors);
  void changed(detail::StateBase& state);
  static void recompute(detail::StateBase& state, Scope& context);
  static void propagate(detail::StateBase& root, bool rootChanged);

  Scope* parent_ = nullptr;
  std::vector<Scope*> children_;
  bool disposed_ = false;
  std::unordered_map<const HolderBase*, HolderOverride::Make> overrides_;
  std::unordered_map<const HolderBase*, std::shared_ptr<detail::StateBase>> states_;
  // Listeners registered through this scope, also on states kept by an ancestor.
  std::vector<std::weak_ptr<detail::ListenerEntry>> listeners_;
  std::size_t pruneListenersAt_ = 64;
};

}  // namespace qv
