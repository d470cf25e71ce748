// One call of the call-centre history: who, direction and talk time, the AI summary of its
// recording, the SIM pill, the wrap-up result, its recording, the time and "Gọi lại". In the
// section's history (singleCustomer false) it names the customer, highlights under the pointer
// and a tap puts its number into the dial pad; in one customer's history it names the direction
// and the agent.
#pragma once

#include <gtkmm/box.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

class CallLogRow : public ui::HoverRegion {
 public:
  // dispositions: the bootstrap's list of {"id", "name"} that names the wrap-up result.
  CallLogRow(Json call, bool singleCustomer, const Json& dispositions);
  bool summaryExpanded() const { return summaryExpanded_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void onTap();
  void onHover(bool hovered);

  Json call_;
  bool singleCustomer_;
  bool summaryExpanded_ = false;
  Gtk::Widget* callBack_ = nullptr;
};

}  // namespace qv::calls
