/*
 * Turns the inbox state held in the scope into one column of clickable entries, in a wide form
 * with text rows or a narrow form with buttons. A build first watches what it shows (section,
 * filter, chosen label, counts, colours, storage use), then works out the single highlighted
 * entry, fills plain folder records, and finally moves those records into widgets of the form in
 * use. Clicks never touch the widgets directly: they write the section, filter and label holders,
 * and the highlight follows when the column is built from the new values. The scroller is kept
 * under a key between builds, while the list inside it is made anew each time.
 */
#include "app/shell/shell_inbox_column.h"

#include "app/core/core_desktop_numbers.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <utility>
#include <vector>

#include "app/core/core_translate.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_inbox_labels.h"
#include "app/shell/shell_media_usage.h"
#include "app/shell/shell_pane_layout.h"
#include "app/shell/shell_support.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::shell {

using core::ConversationFilter;
using core::NavSection;
using core::TextValues;
using core::translateText;

// Gives at most one highlight, and a label wins over the filter. In chats with filter all and
// label "VIP", only label is set and view stays empty, so the entry for all is not lit as well. In
// the storage section both filter and label are ignored, and a section other than these two
// highlights nothing.
InboxSelection inboxSelection(NavSection section, ConversationFilter filter, const std::optional<std::string>& label) {
  InboxSelection selection;
  if (section == NavSection::storage) {
    selection.storage = true;
  } else if (section == NavSection::chats) {
    if (label) {
      selection.label = label;
    } else {
      selection.view = filter;
    }
  }
  return selection;
}

StorageGauge::StorageGauge(double fraction) : fraction_(fraction) {
  // A width of -1 sets no minimum, so the bar takes whatever width its container gives; only the
  // height is asked for.
  set_size_request(-1, 4);
  setAccessible(*this, {}, AccessibleRole::progressBar);
}

bool StorageGauge::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto& palette = ui::AppPalette::of(*this);
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // Half the height bounds the radius: at 4 px high it is 2, not 3, so the corner arcs of one end
  // do not overlap.
  const double radius = std::min(3.0, h / 2);
  ui::setSource(cr, palette.border);
  ui::roundedRect(cr, 0, 0, w, h, radius);
  cr->fill();
  // The track is already painted at full width, so a fraction of 0 simply leaves it bare.
  if (fraction_ > 0) {
    ui::setSource(cr, palette.accent);
    // A short fill needs a smaller radius than the track. With w = 200 and a fraction of 0.01 the
    // fill is 2 px wide, so its radius drops from 2 to 1.
    ui::roundedRect(cr, 0, 0, w * fraction_, h, std::min(radius, w * fraction_ / 2));
    cr->fill();
  }
  return true;
}

namespace {

struct ViewEntry {
  ConversationFilter view;
  char32_t glyph;
  const char* label;
};

// The order here is the order on screen. The texts are kept untranslated because the list is built
// once per process, while build() translates them on every pass.
const std::vector<ViewEntry>& viewEntries() {
  static const std::vector<ViewEntry> entries{
      {ConversationFilter::all, ui::glyph::chats, "Tin nhắn"},
      {ConversationFilter::unread, ui::glyph::unread, "Chưa đọc"},
      {ConversationFilter::groups, ui::glyph::groups, "Nhóm"},
      {ConversationFilter::customers, ui::glyph::care, "Khách hàng"},
      {ConversationFilter::pinned, ui::glyph::toolkitPinOutlined, "Đã ghim"},
  };
  return entries;
}

Gtk::Widget* gap(int height) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_size_request(-1, height);
  return box;
}

// The same text with its spaces made non-breaking, for a figure and its unit.
std::string nonBreaking(const std::string& text) {
  // Copying byte by byte keeps UTF-8 text intact, since the byte of a space does not occur inside
  // a multi-byte character. "1.5 GB" becomes one piece that line wrapping leaves whole.
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("\u00A0") : std::string(1, c);
  return out;
}

// The narrow form's divider: 17 px high, a 1 px line indented 8 px at both ends.
Gtk::Widget* narrowDivider() { return insetDivider(17, 8); }

// Dots and count badges draw in windows of their own, which would keep a click on them from the
// entry: the entry takes every click over its area.
template <class Entry>
Entry* entry(ui::InboxFolder folder) {
  auto* made = Gtk::make_managed<Entry>(std::move(folder));
  made->set_above_child(true);
  return made;
}

}  // namespace

InboxColumn::InboxColumn(bool collapsed, bool canExpand) : collapsed_(collapsed), canExpand_(canExpand) {}

// Every value is read with watch() before any widget is made, so both forms depend on the same
// holders. The folder records are moved from when packed, so each can be used by one branch only,
// and only once.
Gtk::Widget* InboxColumn::build() {
  const NavSection section = watch(currentSectionProvider);
  const ConversationFilter filter = watch(conversationFilterProvider);
  const std::optional<std::string> chosenLabel = watch(selectedLabelProvider);
  const int unread = watch(unreadTotalProvider);
  const auto labels = watch(labelCountsProvider);
  const auto colors = watch(labelColorsProvider);
  // Until the first results arrive the gauge reads as 0 bytes used of the default cap.
  const std::int64_t used = watch(localMediaUsageProvider).value_or(0);
  const std::int64_t cap = watch(mediaCapBytesProvider).value_or(kDefaultMediaCapBytes);
  const InboxSelection selection = inboxSelection(section, filter, chosenLabel);
  const TextValues usage{{"p", core::formatByteSize(used)}, {"p2", core::formatByteSize(cap)}};

  // The label has to be cleared along with setting the filter: inboxSelection() prefers a label,
  // so one left over would keep the highlight away from the view just chosen.
  auto chooseView = [this](ConversationFilter view) {
    Scope& s = scope();
    s.set(conversationFilterProvider, view);
    s.set(selectedLabelProvider, std::nullopt);
    s.set(currentSectionProvider, NavSection::chats);
  };
  // The filter goes back to all, so that one chosen earlier, such as unread, does not stay set
  // behind the label.
  auto chooseLabel = [this](const std::string& label) {
    Scope& s = scope();
    s.set(conversationFilterProvider, ConversationFilter::all);
    s.set(selectedLabelProvider, label);
    s.set(currentSectionProvider, NavSection::chats);
  };
  // Filter and label are left as they are, so a later return to chats highlights the same entry as
  // before.
  auto chooseStorage = [this] { scope().set(currentSectionProvider, NavSection::storage); };

  std::vector<ui::InboxFolder> views;
  for (const ViewEntry& entry : viewEntries()) {
    ui::InboxFolder folder;
    folder.icon = entry.glyph;
    folder.label = translateText(entry.label);
    // An empty optional equals no view, so no view lights up while a label or the storage entry is
    // selected.
    folder.selected = selection.view == entry.view;
    // Only the unread view carries a number; the others pass 0.
    folder.count = entry.view == ConversationFilter::unread ? unread : 0;
    folder.onTap = [chooseView, view = entry.view] { chooseView(view); };
    views.push_back(std::move(folder));
  }
  std::vector<ui::InboxFolder> labelEntries;
  for (const auto& [label, count] : labels) {
    ui::InboxFolder folder;
    folder.dotColor = labelDotColor(colors, label);
    folder.label = label;
    folder.selected = selection.label == label;
    // The closure holds its own copy of the label, because the list it comes from is local to this
    // build and a click comes later.
    folder.onTap = [chooseLabel, label = label] { chooseLabel(label); };
    // Label entries carry no badge: the wide row shows the count as trailing text.
    if (!collapsed_) folder.trailing = std::to_string(count);
    labelEntries.push_back(std::move(folder));
  }
  ui::InboxFolder storage;
  storage.icon = ui::glyph::storage;
  storage.label = translateText("Dữ liệu trên máy");
  storage.selected = selection.storage;
  storage.onTap = chooseStorage;

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column->get_style_context()->add_class("qv-bg-sidebar");

  // Stays null when the column cannot be expanded, so both forms test it before placing it.
  Gtk::Button* toggle = nullptr;
  if (canExpand_) {
    const std::string hint = translateText(collapsed_ ? "Mở rộng cột Hộp thư" : "Thu gọn cột Hộp thư");
    toggle = ui::makeIconButton(collapsed_ ? ui::glyph::chevronRight : ui::glyph::chevronLeft, 18, hint);
    toggle->set_relief(Gtk::RELIEF_NONE);
    toggle->signal_clicked().connect([this] { toggleInboxSidebar(scope()); });
  }

  auto& scroller = keyed<Gtk::ScrolledWindow>("list", [] {
    auto* s = Gtk::make_managed<Gtk::ScrolledWindow>();
    // No horizontal scrolling: the list's width counts towards the column's, and only the height
    // may overflow.
    s->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return s;
  });
  // The kept scroller still holds the list of the previous build, and it can take only one child,
  // so the old content must go before the new list is added below.
  destroyChildren(scroller);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);

  if (!collapsed_) {
    auto* top = Gtk::make_managed<Gtk::Box>();
    // The strip keeps its minimum height even without a toggle, so the entries do not move up to
    // the column's edge.
    top->set_size_request(-1, 18);
    if (toggle) {
      toggle->set_margin_end(6);
      top->pack_end(*toggle, false, false);
    }
    column->pack_start(*top, false, false);

    list->set_margin_start(10);
    list->set_margin_end(10);
    list->pack_start(*ui::buildSectionLabel("Hộp thư"), false, false);
    for (auto& folder : views) list->pack_start(*entry<ui::InboxFolderRow>(std::move(folder)), false, false);
    // Without labels both the gap and the heading are dropped, leaving no empty section.
    if (!labelEntries.empty()) {
      list->pack_start(*gap(14), false, false);
      list->pack_start(*ui::buildSectionLabel("Nhãn"), false, false);
      for (auto& folder : labelEntries) {
        list->pack_start(*entry<ui::InboxFolderRow>(std::move(folder)), false, false);
      }
    }
    list->pack_start(*gap(14), false, false);
    list->pack_start(*ui::buildSectionLabel("Lưu trữ"), false, false);
    list->pack_start(*entry<ui::InboxFolderRow>(std::move(storage)), false, false);

    auto* gauge = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
    gauge->set_margin_start(40);
    gauge->set_margin_top(2);
    gauge->set_margin_end(12);
    const std::string usedText = translateText("Đã dùng {p} trên {p2}", usage);
    auto* bar = Gtk::make_managed<StorageGauge>(mediaUsageFraction(used, cap));
    // The bar is drawn without text, so assistive tools get the figures from its name, here with
    // ordinary spaces.
    setAccessibleName(*bar, usedText);
    gauge->pack_start(*bar, false, false);
    // Two lines in a narrow column rather than a cut figure; a size never parts from its unit.
    const TextValues unbroken{{"p", nonBreaking(core::formatByteSize(used))},
                              {"p2", nonBreaking(core::formatByteSize(cap))}};
    auto* usedLine = ui::makeText(translateText("Đã dùng {p} trên {p2}", unbroken), 11.5, 400, "qv-fg-muted", false);
    usedLine->set_line_wrap(true);
    // Breaks fall between words first, and inside a word only when it is too wide for a line on
    // its own.
    usedLine->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    usedLine->set_xalign(0);
    gauge->pack_start(*usedLine, false, false);
    list->pack_start(*gauge, false, false);
  } else {
    column->pack_start(*gap(8), false, false);
    if (toggle) {
      toggle->set_halign(Gtk::ALIGN_CENTER);
      column->pack_start(*toggle, false, false);
    }
    list->set_margin_start(8);
    list->set_margin_end(8);
    list->set_margin_top(4);
    list->set_margin_bottom(4);
    for (auto& folder : views) {
      list->pack_start(*entry<ui::InboxFolderButton>(std::move(folder)), false, false);
    }
    if (!labelEntries.empty()) {
      list->pack_start(*narrowDivider(), false, false);
      // labelEntries was filled from labels in order, one for one, so index i names the same label
      // in both. The tooltip reads from labels because the entry's own record has just been moved
      // away.
      for (std::size_t i = 0; i < labelEntries.size(); ++i) {
        auto* button = entry<ui::InboxFolderButton>(std::move(labelEntries[i]));
        button->set_tooltip_text(ui::InboxFolderButton::hintFor(labels[i].first, labels[i].second));
        list->pack_start(*button, false, false);
      }
    }
    list->pack_start(*narrowDivider(), false, false);
    auto* storageButton = entry<ui::InboxFolderButton>(std::move(storage));
    // The narrow form has no gauge, so the tooltip carries the usage figures.
    storageButton->set_tooltip_text(translateText("Dữ liệu trên máy · đã dùng {p} trên {p2}", usage));
    list->pack_start(*storageButton, false, false);
  }
  scroller.add(*list);
  // The scroller takes all the remaining height; the toggle, packed before it, stays in place
  // while the list scrolls.
  column->pack_start(scroller, true, true);
  return column;
}

}  // namespace qv::shell
