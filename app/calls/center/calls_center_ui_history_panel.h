// The panel beside the dial pad: the tabs "Lịch sử cuộc gọi", "Cần gọi lại" and, with the
// "schedule" permission, "Lịch hẹn tư vấn", with their red badges; "Tải lại" and the auto-call
// settings; on the history tab the direction chips and, with "history_all", the scope toggle.
#pragma once

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

class CallHistoryPanel : public View {
 public:
  explicit CallHistoryPanel(bool compact);

 protected:
  Gtk::Widget* build() override;

 private:
  // The appointments' part: the list, its "stats" (watched), its reload and the settings dialog.
  Gtk::Widget* buildAppointments();
  Json appointmentStats();
  void reloadAppointments();
  void openSettings();

  bool compact_;
};

// The tab shown for the stored one: the history instead of the appointments without "schedule".
int effectiveHistoryTab(int stored, bool schedule);

}  // namespace qv::calls
