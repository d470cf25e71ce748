// The call-centre section: a spinner until the bootstrap, the notices of a failed bootstrap or a
// missing permission, else the working screen: the side column (title with the agent's status,
// today's figures, the dial pad) beside the detail (a looked-up number's customer panel or the
// history panel, cross-faded), or below 820 px two tabs.
#pragma once

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

class CallCenterScreen : public View {
 public:
  static constexpr int kTwoColumnsFrom = 820;
  static constexpr int kWideSideFrom = 1100;
  CallCenterScreen();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget& detail(const std::optional<std::string>& phone);
};

// The narrow layout: "Bàn phím" and "Lịch sử & gọi lại" over the chosen page.
class CallCenterTabs : public View {
 protected:
  Gtk::Widget* build() override;
};

// The scrolling side column: "Tổng đài" with the status chip, today's figures, the dial pad.
class CallCenterSidePanel : public View {
 public:
  explicit CallCenterSidePanel(bool compact);

 protected:
  Gtk::Widget* build() override;

 private:
  bool compact_;
};

}  // namespace qv::calls
