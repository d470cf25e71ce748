// What the server knows of a looked-up number: the CRM record's summary and figures, the next
// appointment, open tickets, the calls with the number, the contact history and recent orders;
// "Lịch sử cuộc gọi" goes back to the history, "Tải lại" looks the number up again.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

class CustomerCallPanel : public View {
 public:
  explicit CustomerCallPanel(std::string phone);
  const std::string& phone() const { return phone_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildContent(const Json& answer, bool inCall, const Json& dispositions);
  std::string phone_;
};

}  // namespace qv::calls
