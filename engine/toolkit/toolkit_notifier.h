// An observable value owned by one object (the root's theme mode, the chat wallpaper): screens read
// it, set it, and hear of its changes. Views watch it with View::watch like a holder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "engine/toolkit/toolkit_subscription.h"

namespace qv {

template <class T>
class ValueNotifier {
 public:
  explicit ValueNotifier(T initial) : value_(std::move(initial)) {}
  ValueNotifier(const ValueNotifier&) = delete;
  ValueNotifier& operator=(const ValueNotifier&) = delete;

  const T& value() const { return value_; }

  // Listeners are told only of real changes, in the order they subscribed.
  void set(T next) {
    if (next == value_) return;
    value_ = std::move(next);
    auto listeners = listeners_;  // a listener may subscribe or unsubscribe while it runs
    for (auto& [id, listener] : listeners) {
      if (listeners_.count(id)) (*listener)(value_);
    }
  }

  Subscription listen(std::function<void(const T&)> listener) {
    int id = nextId_++;
    listeners_.emplace(id, std::make_shared<std::function<void(const T&)>>(std::move(listener)));
    return Subscription([weak = std::weak_ptr<Alive>(alive_), this, id] {
      if (weak.lock()) listeners_.erase(id);
    });
  }

 private:
  struct Alive {};
  T value_;
  std::map<int, std::shared_ptr<std::function<void(const T&)>>> listeners_;
  int nextId_ = 0;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace qv
