// The customer card of a customer conversation's info panel: contact rows, CRM chips and dates,
// notes and the latest contacts. Read-only: it shows what the conversation's detail carries.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::care {

// A glyph, the muted label above the value; a copyable value can be selected and copied.
class CrmInfoRow : public Gtk::Box {
 public:
  CrmInfoRow(char32_t glyph, const std::string& label, const std::string& value, bool copyable);
};

// A date's label and its local time; highlighted in the accent.
class CrmDateRow : public Gtk::Box {
 public:
  CrmDateRow(const std::string& label, const std::string& value, bool highlighted);
};

// The timeline of a customer's latest contacts.
class ContactHistoryList : public View {
 public:
  explicit ContactHistoryList(std::string userId);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string userId_;
};

// One step of the timeline: a dot on a rail (with a line down unless it is the last), the title,
// the meta line and the outcome.
class ContactTimelineEntry : public Gtk::Box {
 public:
  ContactTimelineEntry(const Json& record, bool last);
};

class CustomerCrmCard : public Gtk::Box {
 public:
  // detail: the conversation's detail, null while it loads.
  explicit CustomerCrmCard(const Json& detail);
};

}  // namespace qv::care
