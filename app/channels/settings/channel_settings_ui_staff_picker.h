// Choosing the channel's manager (one) or the staff in charge (several) among the channel's staff:
// the search as the user types, the rows on a virtual list, and for several "Đã chọn {length}"
// with "Huỷ" and "Xong". The answer is the chosen ids in the order they were chosen.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_desktop_words.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class PersonPickRows;
}

namespace qv::channels {

using ChosenStaff = std::optional<std::vector<std::string>>;

class ChannelStaffPicker : public ui::AnswerDialog<ChosenStaff> {
 public:
  ChannelStaffPicker(Gtk::Window* parent, std::vector<Json> staff, bool single, std::vector<std::string> selected,
                     Done done);
  ~ChannelStaffPicker() override;
  const std::vector<std::string>& chosen() const { return chosen_; }
  Gtk::Entry& searchField() { return search_; }
  Gtk::Button* doneButton() const { return done_; }
  ui::PersonPickRows* list() const { return list_; }
  // The staff that match the query, as places in the staff list, in its order.
  const std::vector<std::size_t>& shown() const { return shown_; }

 private:
  void filter();
  void tapped(std::size_t person);
  void updateFooter();
  bool isChosen(const std::string& id) const;

  std::vector<Json> staff_;
  bool single_;
  std::vector<std::string> chosen_;
  std::vector<std::string> ids_;
  core::FoldedTexts texts_;
  std::string query_;
  std::vector<std::size_t> shown_;
  Gtk::Box root_;
  Gtk::Entry search_;
  ui::PersonPickRows* list_ = nullptr;
  Gtk::Label* count_ = nullptr;
  Gtk::Button* done_ = nullptr;
};

// Opens the picker over context's window; done gets the chosen ids, or none when dismissed.
ChannelStaffPicker* pickChannelStaff(Gtk::Widget& context, std::vector<Json> staff, std::vector<std::string> chosen,
                                     bool single, std::function<void(ChosenStaff)> done);

// The text the picker searches for a staff map: name, email and username with a blank between.
std::string staffSearchText(const Json& person);

}  // namespace qv::channels
