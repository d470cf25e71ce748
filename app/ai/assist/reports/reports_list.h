// The scheduled AI reports of the user: a header with "Thêm lịch", then one card per schedule,
// from which it is switched, run at once, edited, deleted or its latest report read.
#pragma once

#include <set>
#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class AiReportScheduleList : public View {
 public:
  AiReportScheduleList();
  // The schedules whose run is in flight, by id as text.
  bool running(const std::string& id) const { return running_.count(id) > 0; }
  void setRunning(const std::string& id, bool running);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* header();
  Gtk::Widget* body();

  std::set<std::string> running_;
};

}  // namespace qv::ai
