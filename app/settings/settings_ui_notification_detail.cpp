/*
 * Shows one notification in one of two layouts, chosen from the state of its detail load. build
 * watches the load for the item's id; when it names an open task with an id, the task's panel
 * becomes the whole pane and gets the same close callback. Otherwise buildFull lays out the header
 * and text, which do not wait for the load, and ends with at most one of a failure notice, a
 * spinner or the related record's card. Retrying invalidates the provider that build watches.
 */
#include "app/settings/settings_ui_notification_detail.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "app/settings/settings_notification_dates.h"
#include "app/settings/settings_notification_detail.h"
#include "app/settings/settings_ui_group_tile.h"
#include "app/settings/settings_ui_related_record.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::settings {

namespace {

constexpr int kDetailMaxWidth = 680;

// The type name, else the group name.
std::string labelOf(const NotificationItem& item) {
  return item.typeName().empty() ? item.groupName() : item.typeName();
}

// Empty parts are skipped and a separator is added just between texts, so a missing part leaves no
// stray dot: {"a", "", "b"} gives "a · b".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += " · ";
    text += part;
  }
  return text;
}

// Keeps the column at most kDetailMaxWidth wide, at the top left.
class WidthCappedColumn : public Gtk::Box {
 public:
  // Filling accepts the full width on offer; the limit is applied in the two overrides below.
  WidthCappedColumn() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 14) { set_halign(Gtk::ALIGN_FILL); }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    // Limits the width asked for: a minimum of 200 and a natural width of 900 ask for 680.
    natural = std::min(std::max(natural, minimum), kDetailMaxWidth);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    // The width asked for is no limit on what a filling box is given, so the allocation is cut as
    // well: 1000 becomes 680. The x position is left alone, which keeps the column at the left.
    if (allocation.get_width() > kDetailMaxWidth) allocation.set_width(kDetailMaxWidth);
    Gtk::Box::on_size_allocate(allocation);
  }
};

}  // namespace

NotificationDetailView::NotificationDetailView(NotificationItem item, std::function<void()> onClose)
    : item_(std::move(item)), onClose_(std::move(onClose)) {
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* NotificationDetailView::build() {
  const NotificationDetailLoad load = watch(notificationDetailProvider(item_.id()));
  const NotificationItem shown = shownNotification(item_, load);
  // A task is shown as the task detail itself, closed as this detail is.
  if (const auto related = relatedRecord(load); related && relatedIsOpenTask(*related) && !relatedId(*related).empty()) {
    const std::string id = relatedId(*related);
    // The id is part of the key, so a different task gets a panel of its own.
    return &keyedRoot<tasks::TaskDetailPanel>("task|" + id,
                                              [this, id] { return Gtk::make_managed<tasks::TaskDetailPanel>(id, onClose_); });
  }
  return buildFull(shown, load);
}

Gtk::Widget* NotificationDetailView::buildFull(const NotificationItem& shown, const NotificationDetailLoad& load) {
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Without sideways scrolling the column has to fit the pane's width, so long text wraps instead.
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<WidthCappedColumn>();
  column->set_margin_start(28);
  column->set_margin_end(28);
  column->set_margin_top(24);
  column->set_margin_bottom(24);
  column->set_valign(Gtk::ALIGN_START);
  scroll->add(*column);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<GroupGlyphTile>(40, 19, 0.12);
  // Has to come before the style() calls below: until then the tile carries the neutral style, and
  // the label and card would take its colour.
  tile->setGroup(shown.groupName());
  header->pack_start(*tile, false, false);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  lines->set_valign(Gtk::ALIGN_CENTER);
  auto* label = ui::makeColouredText(labelOf(shown), 13, 600, tile->style().colour);
  label->set_xalign(0);
  lines->pack_start(*label, false, false);
  const std::optional<std::int64_t> at = shown.createdAt();
  const std::optional<std::string> sender = notificationSenderName(shown);
  // "từ " is a fixed piece shown as written in every language.
  const std::string meta = joined({at ? formatNotificationTime(*at, "HH:mm · EEEE, dd/MM/yyyy") : "",
                                   sender ? "từ " + *sender : ""});
  // With neither a time nor a sender the text is empty, and no blank line is added under the
  // label.
  if (!meta.empty()) {
    auto* metaLabel = ui::makeText(meta, 12, 400, "qv-fg-muted");
    metaLabel->set_xalign(0);
    lines->pack_start(*metaLabel, false, false);
  }
  header->pack_start(*lines, true, true);
  column->pack_start(*header, false, false);

  auto* title = wrappedText(shown.title(), 18, 500, "qv-fg-text", true);
  setAccessibleRole(*title, AccessibleRole::heading);
  column->pack_start(*title, false, false);
  if (!shown.content().empty()) {
    auto* content = wrappedText(shown.content(), 14, 400, "qv-fg-text", true);
    ui::setLineHeight(*content, 1.5);
    column->pack_start(*content, false, false);
  }

  // An error left from an earlier attempt is held back while a load is running, so the spinner
  // shows instead.
  if (load.error && !load.loading) {
    auto* notice = ui::buildErrorNotice(ui::translateText("Không tải được chi tiết: {error}", {{"error", *load.error}}));
    column->pack_start(*notice, false, false);
    auto* retry = ui::buildCompactActionButton(ui::translateText("Thử lại"), [this] {
      // The scope is looked up at the click and may be missing by then, in which case nothing
      // happens. The id comes from item_, so this is the same provider that build watches.
      if (Scope* s = findScope()) s->invalidate(notificationDetailProvider(item_.id()));
    }, false);
    retry->set_halign(Gtk::ALIGN_START);
    column->pack_start(*retry, false, false);
  } else if (load.loading) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(18, 18);
    spinner->set_halign(Gtk::ALIGN_START);
    column->pack_start(*spinner, false, false);
  } else if (auto related = relatedRecord(load)) {
    // Reached for a related record that is not an open task, or that has no id to open it by.
    column->pack_start(*Gtk::make_managed<RelatedRecordCard>(*related, tile->style().colour), false, false);
  }
  setAccessible(*scroll, shown.title(), AccessibleRole::panel);
  return scroll;
}

}  // namespace qv::settings
