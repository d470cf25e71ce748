// The bodies of the history panel's first two tabs: the calls grouped by day, and the customers
// to call back with their due times.
#pragma once

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

class CallHistoryList : public View {
 protected:
  Gtk::Widget* build() override;
};

class CallbacksList : public View {
 protected:
  Gtk::Widget* build() override;

 private:
  void markDone(const Json& callback);
};

}  // namespace qv::calls
