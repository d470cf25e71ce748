// Internal: the per-scope state of one holder. Included by toolkit_holder.h; not for direct use.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {
class HolderBase;
class Ref;
class Scope;
}  // namespace qv

namespace qv::detail {

class StateBase;

struct ListenerEntry {
  std::function<void(StateBase&)> call;
  bool active = true;
  // Views want to hear of a failed recomputation too (they rebuild and show it); typed listeners
  // are only called with values.
  bool wantsErrors = false;
  std::weak_ptr<StateBase> state;
};

class StateBase : public std::enable_shared_from_this<StateBase> {
 public:
  virtual ~StateBase() = default;
  virtual bool derived() const = 0;
  virtual bool hasValue() const = 0;
  // Runs the factory and stores its result; answers whether the value changed. Derived only.
  virtual bool compute(Ref& ref) = 0;
  // Goes back to the initial value of a settable or overridden value; answers whether it changed.
  virtual bool reset() = 0;

  const HolderBase* holder = nullptr;
  Scope* home = nullptr;  // the scope that keeps this state
  bool stale = false;     // a dependency changed: recompute before the next use
  bool queued = false;    // listeners are due to be told at the end of the current batch
  bool disposed = false;
  unsigned visit = 0;  // marks states already reached by one propagation
  int height = 0;      // 0 for plain values, 1 + the highest dependency for derived ones
  std::exception_ptr error;  // the last computation failed; reads rethrow it
  std::vector<std::shared_ptr<StateBase>> dependencies;
  std::vector<std::weak_ptr<StateBase>> dependents;
  std::vector<std::shared_ptr<ListenerEntry>> listeners;
  std::vector<std::function<void()>> disposers;  // registered by the last computation
};

template <class T>
class State final : public StateBase {
 public:
  using Factory = std::function<T(Ref&)>;

  bool derived() const override { return static_cast<bool>(factory); }
  bool hasValue() const override { return value.has_value(); }
  bool compute(Ref& ref) override { return assign(factory(ref)); }
  bool reset() override { return initial ? assign(*initial) : false; }

  // Stores next unless it equals the current value; answers whether it changed.
  bool assign(T next) {
    if (value && *value == next) return false;
    value = std::move(next);
    return true;
  }

  std::optional<T> value;
  std::optional<T> initial;
  Factory factory;
};

// Groups the notifications of one operation: listeners are told once, after the values settled.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

}  // namespace qv::detail
