// One ticket of the care list: a rounded card with the title and time, the excerpt, the badges
// and the customer with the assignee. Filled again for whichever ticket the list binds it to: the
// card is made once and only its texts and badges change.
#pragma once

#include <functional>

#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Box;
class Label;
}

namespace qv::care {

class TicketBadgeRow;

class CareTicketRow : public ui::HoverRegion {
 public:
  explicit CareTicketRow(std::function<void(const Json& ticket)> onOpen);
  void bind(const Json& ticket, bool selected);
  // The height a row of ticket is expected to take before it is measured, its gap below
  // included: a card without an excerpt, or with one line of it.
  static int estimatedHeight(const Json& ticket);
  const Json& ticket() const { return ticket_; }
  bool selected() const { return selected_; }

 private:
  std::function<void(const Json&)> onOpen_;
  Json ticket_;
  bool selected_ = false;
  Gtk::Widget* card_ = nullptr;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* time_ = nullptr;
  Gtk::Label* excerpt_ = nullptr;
  TicketBadgeRow* badges_ = nullptr;
  Gtk::Label* customer_ = nullptr;
  Gtk::Label* assignee_ = nullptr;
  Gtk::Label* unassigned_ = nullptr;
};

}  // namespace qv::care
