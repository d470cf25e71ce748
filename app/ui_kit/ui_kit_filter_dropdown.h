// The compact drop-down of list toolbars: the glyph and the label of the current option, drawn
// highlighted while the value is set and is not the first option's. A press opens the options
// with a check at the current one; choosing one reports its value.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/menu.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::ui {

using DropdownOption = std::pair<std::string, std::string>;  // value, label (translated)

class FilterDropdown : public Gtk::Button {
 public:
  FilterDropdown(std::string value, std::vector<DropdownOption> options, std::function<void(const std::string&)> onChanged,
                 std::optional<char32_t> glyph = std::nullopt, int maxWidth = 0);
  ~FilterDropdown() override;
  // The open menu, or none.
  Gtk::Menu* menu() const { return menu_.get(); }

 protected:
  void on_clicked() override;

 private:
  std::string value_;
  std::vector<DropdownOption> options_;
  std::function<void(const std::string&)> onChanged_;
  std::unique_ptr<Gtk::Menu> menu_;
};

}  // namespace qv::ui
