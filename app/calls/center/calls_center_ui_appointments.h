// The appointments to call: the due-filter chips with their counts, the search, the automatic
// dialer's start button and strip, and the rows grouped into overdue, today and upcoming.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_auto_dial.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}

namespace qv::calls {

class AppointmentCallList : public View {
 public:
  // compact: 14 px side margins instead of 24 px (the list beside other panels).
  explicit AppointmentCallList(bool compact);
  // The rows the search leaves, in the order shown (what a run of scope "view" takes).
  Json shownItems() const;
  std::size_t shownCount() const { return shown_.size(); }
  VirtualList* list() const { return list_; }

 protected:
  Gtk::Widget* build() override;

 private:
  struct Row {
    std::string group;
    int item = -1;  // into items_; -1: the group's header
    std::int64_t count = 0;
  };
  Gtk::Widget* buildBody(const AppointmentsLoad& load, const std::string& filter, const AutoDialState& dialer);
  // rows_ from items_ and the search text.
  void filterRows();
  // A key in the search: the shown list takes the new rows in place; a change to or from no row
  // builds the body again.
  void onSearch(const std::string& text);
  void bindRow(Gtk::Box& holder, std::size_t index);

  bool compact_;
  std::string query_;
  std::vector<Json> items_;            // the answer's items
  std::vector<std::string> haystacks_;  // each item's lower-cased search text
  std::vector<Row> rows_;
  std::vector<int> shown_;  // the items rows_ lists, in order
  std::string callingId_;
  bool calling_ = false;
  std::int64_t now_ = 0;
  int margin_ = 0;
  bool narrow_ = false;
  bool listShown_ = false;
  VirtualList* list_ = nullptr;
};

}  // namespace qv::calls
