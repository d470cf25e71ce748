/*
 * Maps a navigation section to its title and to a newly built screen. The titles are Vietnamese
 * source texts that also serve as translation keys, so they are translated only when shown. A
 * section without a screen of its own here gets a placeholder page with its translated title and a
 * short note. The widgets are managed: the container they are added to takes over their lifetime.
 */
#include "app/shell/shell_sections.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/approvals/approvals_ui_inbox.h"
#include "app/calls/center/calls_center_ui_screen.h"
#include "app/channels/care/care_ui_screen.h"
#include "app/channels/channels_ui_page.h"
#include "app/chat/conversations/conversations_offline_banner.h"
#include "app/documents/documents_ui_module_page.h"
#include "app/planning/planning_ui_workspace.h"
#include "app/sales/views/sales_views_section.h"
#include "app/settings/settings_ui_notification_panel.h"
#include "app/settings/settings_ui_notification_page.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_support.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::shell {

using core::NavSection;
using ui::translateText;

// Returns the untranslated text, so a caller that shows it must translate it first. The switch has
// no default, which lets a compiler with switch warnings report a newly added section; a value
// outside the enumeration gives an empty string.
std::string sectionTitle(NavSection section) {
  switch (section) {
    case NavSection::chats: return "Tin nhắn";
    case NavSection::storage: return "Dữ liệu trên máy";
    case NavSection::tasks: return "Công việc";
    case NavSection::notifications: return "Thông báo";
    case NavSection::notificationSettings: return "Cài đặt thông báo";
    case NavSection::documents: return "Tài liệu";
    case NavSection::callcenter: return "Tổng đài";
    case NavSection::sales: return "Bán hàng";
    case NavSection::marketing: return "Marketing";
    case NavSection::channels: return "Kênh";
    case NavSection::care: return "Chăm sóc KH";
    case NavSection::approvals: return "Phê duyệt";
  }
  return {};
}

namespace {
// The shown title: translated, except "Marketing", which reads the same in every language.
std::string shownSectionTitle(NavSection section) {
  if (section == NavSection::marketing) return sectionTitle(section);
  return translateText(sectionTitle(section));
}
}  // namespace

// Each call makes a new widget and nothing is cached, so state held only in a screen's widgets
// does not carry over to the next call.
Gtk::Widget* buildSectionScreen(NavSection section) {
  if (section == NavSection::storage) return Gtk::make_managed<LocalDataPage>(false);
  if (section == NavSection::notifications) return Gtk::make_managed<settings::NotificationCentrePanel>();
  if (section == NavSection::notificationSettings) return Gtk::make_managed<settings::NotificationSettingsPage>(false);
  if (section == NavSection::tasks) return Gtk::make_managed<planning::TasksWorkspace>();
  if (section == NavSection::channels) return Gtk::make_managed<channels::ChannelsPage>();
  if (section == NavSection::care) return Gtk::make_managed<care::CareTicketsScreen>();
  if (section == NavSection::sales) return Gtk::make_managed<sales::SalesSection>();
  if (section == NavSection::approvals) return Gtk::make_managed<approvals::ApprovalsInboxScreen>();
  if (section == NavSection::documents) return Gtk::make_managed<documents::DocumentsModulePage>();
  if (section == NavSection::callcenter) return Gtk::make_managed<calls::CallCenterScreen>();
  // Chats and marketing match none of the tests above and end here, as would a new section until
  // it gets a line of its own.
  return Gtk::make_managed<SectionPlaceholder>(shownSectionTitle(section));
}

// Expects a title that is already translated: it is shown, stored and used as the accessible name
// unchanged, while the note below is translated here.
SectionPlaceholder::SectionPlaceholder(const std::string& title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), title_(title) {
  get_style_context()->add_class("qv-bg-page");
  // Expanding both ways lets the page background cover the whole section area, not just the two
  // labels.
  set_hexpand(true);
  set_vexpand(true);
  auto* heading = ui::makeText(title, 22, 700, "qv-fg-text");
  heading->set_xalign(0);
  setAccessibleRole(*heading, AccessibleRole::heading);
  heading->set_margin_start(28);
  heading->set_margin_top(24);
  pack_start(*heading, false, false);
  auto* note = ui::makeText(translateText("Sắp ra mắt"), 13, 400, "qv-fg-muted");
  note->set_xalign(0);
  note->set_margin_start(28);
  pack_start(*note, false, false);
  setAccessible(*this, title, AccessibleRole::panel);
}

}  // namespace qv::shell
