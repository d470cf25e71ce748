// The sales section's list of warehouse export slips: one state at a time, a search by slip or
// order code, and the slip dialog of a row.
#pragma once

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

class ExportSlipList : public View {
 public:
  ExportSlipList();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildFilters();
  Gtk::Widget* buildContent();
  Gtk::Widget* buildRow(const Json& row);
};

}  // namespace qv::sales
