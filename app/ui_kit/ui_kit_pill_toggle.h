// A row of pills in a rounded box, one per (key, label) in order; the pill of the current key is
// filled with a light shadow, and a tap on a pill hands its key on.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qv::ui {

class PillToggle : public Gtk::Box {
 public:
  PillToggle(std::string value, const std::vector<std::pair<std::string, std::string>>& options,
             std::function<void(const std::string& key)> onChanged);
  const std::string& value() const { return value_; }

 private:
  std::string value_;
};

}  // namespace qv::ui
