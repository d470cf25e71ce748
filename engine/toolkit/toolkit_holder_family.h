// A family of derived holders keyed by text (an id): the holder of a key is made on its first
// use and computed by the family's factory with that key.
//
//   inline const qv::HolderFamily<Row> rowByIdProvider{"rowByIdProvider",
//       [](qv::Ref& ref, const std::string& id) { return ...; }};
//   scope.read(rowByIdProvider("c1"));
//
// Define a family once, at namespace scope: its holders live as long as it does, so they outlive
// every scope. Interface thread only, like the holders themselves.
//
// A family whose members follow something per key (a watched row per tile of a long list) is made
// with WhenUnheard::stop: a member nothing listens to any more stops following it, so keys shown
// once cost nothing later.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/toolkit/toolkit_holder.h"

namespace qv {

template <class T>
class HolderFamily {
 public:
  using Factory = std::function<T(Ref&, const std::string& key)>;

  HolderFamily(std::string name, Factory factory, WhenUnheard whenUnheard = WhenUnheard::keep)
      : name_(std::move(name)), factory_(std::move(factory)), whenUnheard_(whenUnheard) {}
  HolderFamily(const HolderFamily&) = delete;
  HolderFamily& operator=(const HolderFamily&) = delete;

  // The same holder for the same key, named "<family>(<key>)".
  const Holder<T>& operator()(const std::string& key) const {
    auto found = members_.find(key);
    if (found == members_.end()) {
      auto holder = std::make_unique<Holder<T>>(name_ + "(" + key + ")",
                                                [factory = factory_, key](Ref& ref) { return factory(ref, key); },
                                                whenUnheard_);
      found = members_.emplace(key, std::move(holder)).first;
    }
    return *found->second;
  }

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Factory factory_;
  WhenUnheard whenUnheard_;
  mutable std::map<std::string, std::unique_ptr<Holder<T>>> members_;
};

}  // namespace qv
