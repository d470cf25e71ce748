/*
 * Arranges the notification list and the detail of the selected item according to the panel's
 * width. build() picks the layout, looks the selected id up in the current list and places the
 * kept list pane, the detail, or both in the message bar host. Selecting or clearing changes the
 * id and marks the panel and the list pane dirty, so that both redraw. Size allocation only
 * records the width and schedules a rebuild when the layout case changes.
 */
#include "app/settings/settings_ui_notification_panel.h"

#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "app/settings/settings_notification_list.h"
#include "app/settings/settings_ui_notification_detail.h"
#include "app/settings/settings_ui_notification_list_pane.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_page_fill.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::settings {

namespace {

// The list pane's header has 16 px on the left and 10 px on the right inside the pane.
constexpr int kHeaderInset = 26;

// The wider limit has to be tested first, since a width that passes it passes the other as well.
// So 899 gives 0, 900 and 1199 give 1, and 1200 gives 2.
int caseForWidth(int width) {
  if (width >= kNotificationWideListFrom) return 2;
  if (width >= kNotificationSideBySideFrom) return 1;
  return 0;
}

}  // namespace

NotificationCentrePanel::NotificationCentrePanel() {
  set_hexpand(true);
  set_vexpand(true);
  // The shell's section host paints nothing behind its screens.
  ui::fillOwnBox(*this, &ui::AppPalette::page);
}

void NotificationCentrePanel::select(const NotificationItem& item) {
  selectedId_ = item.id();
  markDirty();
  // The pane is kept across the panel's builds and asks for the selected id through a hook, so it
  // is marked itself to redraw its highlight.
  if (listPane_) listPane_->markDirty();
  // With no scope to be found, the selection still holds, but the item is not marked as read.
  if (Scope* scope = findScope()) {
    if (auto notifier = scope->read(notificationListNotifierProvider)) notifier->markRead(item);
  }
}

void NotificationCentrePanel::clearSelection() {
  selectedId_.reset();
  markDirty();
  if (listPane_) listPane_->markDirty();
}

void NotificationCentrePanel::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  width_ = allocation.get_width();
  // build() sets layoutCase_ from the same width_, so after the rebuild the two agree and no
  // further one is scheduled until a limit is crossed.
  if (caseForWidth(width_) != layoutCase_) {
    // Never rebuilt inside size-allocate: on the next main-loop turn.
    relayout_.schedule([this] { markDirty(); });
  } else if (layoutCase_ == 0 && listPane_) {
    // Only the narrow list follows the window's width; beside a detail it has a fixed width that
    // build() sets. At a panel width of 426 the header gets 400, the first width at which "Đọc tất
    // cả" is a text button.
    listPane_->setHeaderWidth(width_ - kHeaderInset);
  }
}

Gtk::Widget* NotificationCentrePanel::build() {
  // build() runs many times, so the subscription is made only once; otherwise one failure could
  // show several bars.
  if (!failures_.active()) {
    failures_ = scope().listen(notificationActionFailureProvider, [this](const NotificationActionFailure& failure) {
      if (!failure.text.empty() && listPane_) ui::showSnack(*listPane_, failure.text);
    });
  }
  const NotificationList list = watch(notificationListProvider);
  layoutCase_ = std::max(0, caseForWidth(width_));
  std::optional<NotificationItem> selected;
  for (const NotificationItem& item : list.items) {
    // An id that is no longer in the list leaves selected empty, and the panel falls back to the
    // list or the empty detail. selectedId_ itself is kept, so the detail returns if the item
    // does.
    if (selectedId_ && item.id() == *selectedId_) {
      selected = item;
      break;
    }
  }

  auto& host = keyed<ui::MessageBarHost>("bars");
  listPane_ = &keyed<NotificationListPane>("list", [this] {
    return Gtk::make_managed<NotificationListPane>(NotificationListPane::Hooks{
        [this] { return selectedId_; }, [this](const NotificationItem& item) { select(item); }});
  });

  if (layoutCase_ == 0) {
    listPane_->setHeaderWidth(width_ - kHeaderInset);
    // The kept list was taken out above; the rest of the old content is destroyed (the host's
    // message bars stay).
    replaceBuiltChild(host, selected ? buildDetail(*selected, true) : listPane_);
    return &host;
  }
  const int listWidth = layoutCase_ == 2 ? kNotificationWideListWidth : kNotificationListWidth;
  // The 380 px list gives its header 354 and therefore the icon button; the 460 px list gives 434
  // and the text button.
  listPane_->setHeaderWidth(listWidth - kHeaderInset);
  listPane_->set_size_request(listWidth, -1);
  listPane_->set_hexpand(false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*listPane_, false, false);
  row->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
  row->pack_start(selected ? *buildDetail(*selected, false) : *buildEmptyDetail(), true, true);
  replaceBuiltChild(host, row);
  return &host;
}

Gtk::Widget* NotificationCentrePanel::buildEmptyDetail() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_hexpand(true);
  box->pack_start(*ui::makeIcon(ui::glyph::notifications, 44, "qv-fg-muted"), false, false);
  box->pack_start(*ui::makeText(ui::translateText("Chọn một thông báo để xem chi tiết"), 13.5, 500, "qv-fg-muted"), false,
                  false);
  return box;
}

// Both ways out of the detail, the view's own callback and the back row, go through
// clearSelection(). The back row is added only in the narrow layout, where the list is not on
// screen.
Gtk::Widget* NotificationCentrePanel::buildDetail(const NotificationItem& item, bool withBackRow) {
  auto* detail = Gtk::make_managed<NotificationDetailView>(item, [this] { clearSelection(); });
  if (!withBackRow) return detail;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const std::string label = ui::translateText("Thông báo");
  auto* back = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [this] { clearSelection(); });
  auto* backRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  backRow->set_margin_start(14);
  backRow->set_margin_top(10);
  backRow->set_margin_bottom(6);
  backRow->pack_start(*ui::makeIcon(ui::glyph::back, 18, "qv-fg-text"), false, false);
  backRow->pack_start(*ui::makeText(label, 14, 600, "qv-fg-text"), false, false);
  back->add(*backRow);
  column->pack_start(*back, false, false);
  column->pack_start(*detail, true, true);
  return column;
}

}  // namespace qv::settings
