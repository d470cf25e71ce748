#include "engine/toolkit/toolkit_scope.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

#include "engine/toolkit/toolkit_errors.h"
#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

using detail::StateBase;

// Notifications wait until the outermost operation ends, so listeners see settled values.
struct BatchQueue {
  int depth = 0;
  std::vector<std::weak_ptr<StateBase>> pending;
};

BatchQueue& batchQueue() {
  static BatchQueue queue;
  return queue;
}

// Holders being computed right now, innermost last: a holder met again depends on itself.
std::vector<const HolderBase*>& computingStack() {
  static std::vector<const HolderBase*> stack;
  return stack;
}

unsigned nextVisit() {
  static unsigned visit = 0;
  return ++visit;
}

void reportHolderError(const std::string& what) {
  reportToolkitError({what, "", "state holders", false});
}

void enqueue(StateBase& state) {
  if (state.listeners.empty() || state.queued) return;
  state.queued = true;
  batchQueue().pending.push_back(state.weak_from_this());
}

void notify(StateBase& state) {
  auto entries = state.listeners;
  if (state.error) {
    bool handled = std::any_of(entries.begin(), entries.end(),
                               [](const auto& entry) { return entry->wantsErrors; });
    if (!handled) {
      try {
        std::rethrow_exception(state.error);
      } catch (...) {
        reportHolderError(state.holder->name() + ": " + describeCurrentException());
      }
    }
  }
  for (const auto& entry : entries) {
    if (!entry->active || state.disposed) continue;
    if (state.error && !entry->wantsErrors) continue;
    try {
      entry->call(state);
    } catch (...) {
      reportHolderError(state.holder->name() + " listener: " + describeCurrentException());
    }
  }
}

void flush() {
  auto& queue = batchQueue();
  // Listeners may change holders again: those changes join this same flush.
  ++queue.depth;
  for (std::size_t i = 0; i < queue.pending.size(); ++i) {
    auto state = queue.pending[i].lock();
    if (!state) continue;
    state->queued = false;
    if (!state->disposed) notify(*state);
  }
  queue.pending.clear();
  --queue.depth;
}

void runDisposers(StateBase& state) {
  auto disposers = std::move(state.disposers);
  state.disposers.clear();
  for (auto& fn : disposers) runGuarded(fn);
}

// States of WhenUnheard::stop holders that lost their last listener or dependent, looked at
// again from a low-priority idle: by then a view that was rebuilt has listened again.
struct UnheardQueue {
  std::vector<std::weak_ptr<StateBase>> pending;
  bool scheduled = false;
};

UnheardQueue& unheardQueue() {
  static UnheardQueue queue;
  return queue;
}

bool heard(StateBase& state) {
  if (!state.listeners.empty()) return true;
  std::erase_if(state.dependents, [](const std::weak_ptr<StateBase>& weak) { return weak.expired(); });
  return std::any_of(state.dependents.begin(), state.dependents.end(), [](const std::weak_ptr<StateBase>& weak) {
    auto dependent = weak.lock();
    return dependent && !dependent->disposed;
  });
}

void unlinkFrom(StateBase& dependency, const StateBase& dependent) {
  std::erase_if(dependency.dependents, [&](const std::weak_ptr<StateBase>& weak) {
    auto locked = weak.lock();
    return !locked || locked.get() == &dependent;
  });
}

void stopUnheard();

void queueIfUnheard(StateBase& state) {
  if (!state.holder || state.holder->whenUnheard() != WhenUnheard::stop || !state.derived() || state.disposed ||
      heard(state)) {
    return;
  }
  auto& queue = unheardQueue();
  queue.pending.push_back(state.weak_from_this());
  if (queue.scheduled) return;
  queue.scheduled = true;
  // After rebuilds (G_PRIORITY_HIGH_IDLE + 10) and frames (+ 20).
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer) -> gboolean {
        stopUnheard();
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

// What the stopped states computed stops; their values stay, marked stale, so the next use
// computes them again. Their dependencies stay recorded (a state kept in a parent scope still
// knows which scopes it serves) but no longer count them as dependents, so those may stop too.
void stopUnheard() {
  auto& queue = unheardQueue();
  // Stopping may queue more (dependencies, listeners dropped by a disposer): they join this run.
  for (std::size_t i = 0; i < queue.pending.size(); ++i) {
    auto state = queue.pending[i].lock();
    if (!state || state->disposed || heard(*state) || (state->stale && state->disposers.empty())) continue;
    runDisposers(*state);
    state->stale = true;
    for (auto& dependency : state->dependencies) {
      unlinkFrom(*dependency, *state);
      queueIfUnheard(*dependency);
    }
  }
  queue.pending.clear();
  queue.scheduled = false;
}

void removeListener(const std::shared_ptr<detail::ListenerEntry>& entry) {
  entry->active = false;
  if (auto state = entry->state.lock()) {
    std::erase(state->listeners, entry);
    queueIfUnheard(*state);
  }
}

void detachDependencies(StateBase& state) {
  for (auto& dependency : state.dependencies) {
    unlinkFrom(*dependency, state);
    // A recomputation that watches it again links it again before the queue is looked at.
    queueIfUnheard(*dependency);
  }
  state.dependencies.clear();
}

void markStale(StateBase& state, unsigned visit, std::vector<std::shared_ptr<StateBase>>& affected) {
  std::erase_if(state.dependents, [](const std::weak_ptr<StateBase>& weak) { return weak.expired(); });
  auto dependents = state.dependents;
  for (auto& weak : dependents) {
    auto dependent = weak.lock();
    if (!dependent || dependent->disposed || dependent->visit == visit) continue;
    dependent->visit = visit;
    dependent->stale = true;
    affected.push_back(dependent);
    markStale(*dependent, visit, affected);
  }
}

}  // namespace

namespace detail {
Batch::Batch() { ++batchQueue().depth; }
Batch::~Batch() {
  if (--batchQueue().depth == 0 && !batchQueue().pending.empty()) flush();
}
}  // namespace detail

namespace {
NotOverriddenText& notOverriddenText() {
  static NotOverriddenText text;
  return text;
}
}  // namespace

void setNotOverriddenText(NotOverriddenText text) { notOverriddenText() = std::move(text); }

void HolderBase::throwNotOverridden() const {
  const NotOverriddenText& text = notOverriddenText();
  throw std::logic_error(text ? text(name_) : name_ + " phải được override");
}

HolderOverride keepLocal(const HolderBase& holder) {
  // An empty maker: the scope makes the state from the holder's own definition.
  return HolderOverride(holder, nullptr);
}

// --- Ref ---

void Ref::onDispose(std::function<void()> fn) { computing_->disposers.push_back(std::move(fn)); }

void Ref::emitLate(StateBase& state, const std::function<bool(StateBase&)>& assign) {
  detail::Batch batch;
  // A late value replaces an error the last computation left.
  bool hadError = static_cast<bool>(state.error);
  state.error = nullptr;
  if (assign(state) || hadError) Scope::propagate(state, true);
}

StateBase& Ref::resolve(const HolderBase& holder, bool watch) {
  auto& stack = computingStack();
  if (std::find(stack.begin(), stack.end(), &holder) != stack.end()) {
    throw std::logic_error(holder.name() + " depends on itself");
  }
  StateBase& state = context_->stateFor(holder);
  auto& dependencies = computing_->dependencies;
  // Recorded before the value is taken, so that a failing dependency's recovery recomputes us.
  if (watch && std::none_of(dependencies.begin(), dependencies.end(),
                            [&](const auto& known) { return known.get() == &state; })) {
    dependencies.push_back(state.shared_from_this());
    state.dependents.push_back(computing_->weak_from_this());
  }
  context_->ensureFresh(state);
  return state;
}

// --- Scope ---

Scope::Scope(std::vector<HolderOverride> overrides) : Scope(nullptr, std::move(overrides)) {}

Scope::Scope(Scope& parent, std::vector<HolderOverride> overrides) : Scope(&parent, std::move(overrides)) {}

Scope::Scope(Scope* parent, std::vector<HolderOverride> overrides) : parent_(parent) {
  for (auto& entry : overrides) {
    if (!overrides_.emplace(entry.holder_, std::move(entry.make_)).second) {
      throw std::logic_error(entry.holder_->name() + " overridden twice in one scope");
    }
  }
  if (parent_) parent_->children_.push_back(this);
}

Scope::~Scope() {
  dispose();
  for (Scope* child : children_) child->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
}

void Scope::dispose() {
  if (disposed_) return;
  disposed_ = true;
  auto children = children_;
  for (Scope* child : children) child->dispose();
  for (auto& weak : listeners_) {
    if (auto entry = weak.lock()) removeListener(entry);
  }
  listeners_.clear();
  auto states = std::move(states_);
  states_.clear();
  for (auto& [holder, state] : states) {
    state->disposed = true;
    for (auto& entry : state->listeners) entry->active = false;
    state->listeners.clear();
    runDisposers(*state);
    detachDependencies(*state);
    state->dependents.clear();
  }
}

Scope* Scope::top() {
  Scope* scope = this;
  while (scope->parent_) scope = scope->parent_;
  return scope;
}

int Scope::depth() const {
  int depth = 0;
  for (const Scope* scope = parent_; scope; scope = scope->parent_) ++depth;
  return depth;
}

void Scope::checkAlive() const {
  if (disposed_) throw std::logic_error("state scope used after dispose");
}

bool Scope::overriddenHere(const HolderBase& holder) const { return overrides_.count(&holder) != 0; }

StateBase& Scope::localState(const HolderBase& holder) {
  auto found = states_.find(&holder);
  if (found != states_.end()) return *found->second;
  auto overridden = overrides_.find(&holder);
  std::shared_ptr<StateBase> state = overridden != overrides_.end() && overridden->second
                                         ? overridden->second()
                                         : holder.makeState();
  state->holder = &holder;
  state->home = this;
  states_.emplace(&holder, state);
  return *state;
}

Scope* Scope::homeOf(const HolderBase& holder) {
  for (Scope* scope = this; scope; scope = scope->parent_) {
    if (scope->overriddenHere(holder)) return scope;
  }
  if (holder.kind() != HolderBase::Kind::derived) return top();
  StateBase* placed = placedDerived(holder);
  return placed ? placed->home : nullptr;
}

bool Scope::servesThisScope(const StateBase& state) {
  // A state kept higher up serves this scope only while every holder it watched resolves, from
  // here, to the same states it used (none of them is overridden on the way down).
  return std::all_of(state.dependencies.begin(), state.dependencies.end(), [&](const auto& dependency) {
    return homeOf(*dependency->holder) == dependency->home;
  });
}

StateBase* Scope::placedDerived(const HolderBase& holder) {
  for (Scope* scope = this; scope; scope = scope->parent_) {
    auto found = scope->states_.find(&holder);
    if (found == scope->states_.end()) continue;
    if (scope == this || servesThisScope(*found->second)) return found->second.get();
    return nullptr;
  }
  return nullptr;
}

StateBase& Scope::placeDerived(const HolderBase& holder) {
  std::shared_ptr<StateBase> state = holder.makeState();
  state->holder = &holder;
  state->home = this;
  recompute(*state, *this);
  // Kept beside the deepest holder it watched; a failed first computation is kept as well, so
  // that listeners can wait for its dependencies to change.
  Scope* home = top();
  for (auto& dependency : state->dependencies) {
    if (dependency->home && dependency->home->depth() > home->depth()) home = dependency->home;
  }
  if (home->states_.count(&holder)) home = this;
  state->home = home;
  home->states_.emplace(&holder, state);
  return *state;
}

StateBase& Scope::stateFor(const HolderBase& holder) {
  checkAlive();
  for (Scope* scope = this; scope; scope = scope->parent_) {
    if (scope->overriddenHere(holder)) return scope->localState(holder);
  }
  if (holder.kind() != HolderBase::Kind::derived) return top()->localState(holder);
  if (StateBase* placed = placedDerived(holder)) return *placed;
  return placeDerived(holder);
}

StateBase* Scope::existingState(const HolderBase& holder) {
  checkAlive();
  Scope* home = nullptr;
  for (Scope* scope = this; scope && !home; scope = scope->parent_) {
    if (scope->overriddenHere(holder)) home = scope;
  }
  if (!home && holder.kind() == HolderBase::Kind::derived) return placedDerived(holder);
  if (!home) home = top();
  auto found = home->states_.find(&holder);
  return found == home->states_.end() ? nullptr : found->second.get();
}

StateBase& Scope::freshState(const HolderBase& holder) {
  StateBase& state = stateFor(holder);
  ensureFresh(state);
  return state;
}

StateBase& Scope::writableState(const HolderBase& holder) {
  StateBase& state = stateFor(holder);
  if (state.derived()) throw std::logic_error(holder.name() + " is computed here and cannot be set");
  return state;
}

void Scope::ensureFresh(StateBase& state) {
  if (state.derived() && (state.stale || (!state.hasValue() && !state.error))) {
    recompute(state, *state.home);
  }
  if (state.error) std::rethrow_exception(state.error);
}

void Scope::recompute(StateBase& state, Scope& context) {
  runDisposers(state);
  detachDependencies(state);
  auto& stack = computingStack();
  stack.push_back(state.holder);
  bool hadError = static_cast<bool>(state.error);
  bool changed = false;
  Ref ref(context, state);
  try {
    changed = state.compute(ref);
    state.error = nullptr;
    changed = changed || hadError;
  } catch (...) {
    state.error = std::current_exception();
    changed = true;
  }
  stack.pop_back();
  state.stale = false;
  int height = 0;
  for (auto& dependency : state.dependencies) height = std::max(height, dependency->height);
  state.height = height + 1;
  if (changed) enqueue(state);
}

void Scope::propagate(StateBase& root, bool rootChanged) {
  if (rootChanged) enqueue(root);
  std::vector<std::shared_ptr<StateBase>> affected;
  unsigned visit = nextVisit();
  root.visit = visit;
  if (root.derived() && root.stale) affected.push_back(root.shared_from_this());
  markStale(root, visit, affected);
  // Dependencies before dependents; states nobody listens to wait for their next read.
  std::stable_sort(affected.begin(), affected.end(),
                   [](const auto& a, const auto& b) { return a->height < b->height; });
  for (auto& state : affected) {
    if (!state->disposed && state->stale && !state->listeners.empty() && state->home) {
      recompute(*state, *state->home);
    }
  }
}

void Scope::changed(StateBase& state) { propagate(state, true); }

void Scope::invalidate(const HolderBase& holder) {
  detail::Batch batch;
  StateBase* state = existingState(holder);
  if (!state) return;
  if (state->derived()) {
    state->stale = true;
    propagate(*state, false);
  } else if (state->reset()) {
    propagate(*state, true);
  }
}

Subscription Scope::listenAny(const HolderBase& holder, std::function<void()> listener) {
  return listenState(
      holder, [listener = std::move(listener)](StateBase&) { listener(); }, true);
}

Subscription Scope::listenState(const HolderBase& holder, std::function<void(StateBase&)> call,
                                bool wantsErrors) {
  detail::Batch batch;
  StateBase& state = stateFor(holder);
  // Computed now so that its dependencies are known and their changes reach it.
  try {
    ensureFresh(state);
  } catch (...) {
    // Listening needs no value; the reader meets the error.
  }
  auto entry = std::make_shared<detail::ListenerEntry>();
  entry->call = std::move(call);
  entry->wantsErrors = wantsErrors;
  entry->state = state.weak_from_this();
  state.listeners.push_back(entry);
  if (listeners_.size() >= pruneListenersAt_) {
    std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
    pruneListenersAt_ = std::max<std::size_t>(64, listeners_.size() * 2);
  }
  listeners_.push_back(entry);
  return Subscription([weakEntry = std::weak_ptr(entry)] {
    if (auto entry = weakEntry.lock()) removeListener(entry);
  });
}

}  // namespace qv
