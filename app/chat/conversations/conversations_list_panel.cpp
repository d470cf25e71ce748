/*
 * Lays out the conversation list column and the pane shown while no conversation is open. The
 * panel itself is a fixed column; its header and body each watch the holders they need and build
 * their content from them. Choosing a filter or a label therefore only writes to the scope, and
 * the title, rows and empty text follow. The body keeps its scroller and row list between builds
 * and passes row changes to that list, so the order of steps in its build matters.
 */
#include "app/chat/conversations/conversations_list_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_filter_sheet.h"
#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_mark_all_read.h"
#include "app/chat/conversations/conversations_new_conversation.h"
#include "app/chat/conversations/conversations_offline_banner.h"
#include "app/chat/conversations/conversations_row_updates.h"
#include "app/chat/conversations/conversations_sync_controls.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/chat/conversations/conversations_wallpaper_background.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/chat/sync/chat_state_list_failure.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_brand_logo.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::chat {

using core::ConversationFilter;
using ui::translateText;

namespace {
// Every row has this height in pixels; it is handed to the list when the list is made.
constexpr int kListRowHeight = 64;
// The logo above the empty pane's title.
constexpr int kEmptyPaneLogoSide = 64;

}  // namespace

std::string conversationFilterTitle(ConversationFilter tab) {
  switch (tab) {
    case ConversationFilter::all: return translateText("Tin nhắn");
    case ConversationFilter::unread: return translateText("Chưa đọc");
    case ConversationFilter::groups: return translateText("Nhóm");
    case ConversationFilter::customers: return translateText("Khách hàng");
    case ConversationFilter::pinned: return translateText("Đã ghim");
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new filter is not handled here.
  return {};
}

std::string emptyListText(ConversationFilter tab) {
  switch (tab) {
    case ConversationFilter::all: return translateText("Chưa có hội thoại");
    case ConversationFilter::unread: return translateText("Đã đọc hết tin nhắn");
    case ConversationFilter::groups: return translateText("Chưa có nhóm");
    case ConversationFilter::customers: return translateText("Chưa có hội thoại khách hàng");
    // The same Vietnamese hint in every language.
    case ConversationFilter::pinned: return "Chưa ghim hội thoại nào\nChuột phải vào hội thoại → Ghim";
  }
  return {};
}

// An empty function is allowed and means that the header has no collapse button.
ConversationListHeader::ConversationListHeader(std::function<void()> collapse) : collapse_(std::move(collapse)) {}

Gtk::Widget* ConversationListHeader::build() {
  // Watching ties the header to the filter and the label, so a change of either builds it anew.
  const ConversationFilter tab = watch(conversationFilterProvider);
  const std::optional<std::string> label = watch(selectedLabelProvider);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  header->set_margin_start(14);
  header->set_margin_end(8);

  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (label) {
    // The same coloured dot that marks the label in the inbox column.
    auto* glyph = ui::makeColouredText("●", 13, 400, labelDotColor(watch(labelColorsProvider), *label), false);
    title->pack_start(*glyph, false, false);
  }
  // A selected label takes the place of the filter's name, whichever filter is set.
  auto* text = ui::makeText(label ? *label : conversationFilterTitle(tab), 16, 600, "qv-fg-text", true);
  text->set_xalign(0);
  setAccessibleRole(*text, AccessibleRole::heading);
  title->pack_start(*text, true, true);
  auto* line = Gtk::make_managed<OverflowLine>(*title);
  line->set_size_request(-1, 52);
  // The title stays whole: where the line runs short, the actions the menu can hold leave it,
  // the new conversation ones first.
  if (tab != ConversationFilter::all || label) {
    // The scope is looked up at the click and not captured, because it may be disposed by then.
    // Both holders are reset, since either one alone is enough to narrow the list and bring this
    // button up.
    const auto showAllConversations = [this] {
      Scope* scope = findScope();
      if (!scope || scope->disposed()) return;
      scope->set(conversationFilterProvider, ConversationFilter::all);
      scope->set(selectedLabelProvider, std::optional<std::string>());
    };
    auto* showAll = ui::buildCompactActionButton(translateText("Xem tất cả"), showAllConversations, false);
    showAll->set_valign(Gtk::ALIGN_CENTER);
    // The number ranks how long an action stays on the line: the new conversation actions have 0
    // and leave first, while this one has 2. The last argument is what runs when the action is
    // chosen from the menu, so it does the same as the button.
    line->addMovableAction(*showAll, 2, ui::glyph::chats, translateText("Xem tất cả"),
                           [showAllConversations](Gtk::Widget&) { showAllConversations(); });
  }
  line->addAction(keyed<ConversationFilterButton>("filter"));
  for (const NewConversationAction& action : newConversationActions()) {
    // The button and its menu entry come from the same action record, so glyph, name and mode
    // cannot drift apart. The mode is captured by value because the loop variable is gone when the
    // entry is chosen.
    line->addMovableAction(*buildNewConversationButton(action), 0, action.glyph, action.name,
                           [mode = action.mode](Gtk::Widget& context) { startNewConversation(context, mode); });
  }
  line->addAction(keyed<MarkAllReadButton>("mark-all-read"));
  line->addAction(keyed<MessageSyncButton>("sync"));
  header->pack_start(*line, false, false);

  auto* searchLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  searchLine->set_margin_bottom(8);
  searchLine->pack_start(*buildListSearchBox(), true, true);
  if (collapse_) {
    auto* collapse = ui::makeIconButton(ui::glyph::chevronLeft, 18, translateText("Thu gọn danh sách hội thoại"));
    collapse->set_relief(Gtk::RELIEF_NONE);
    collapse->set_valign(Gtk::ALIGN_CENTER);
    fitHeaderButton(*collapse);
    collapse->signal_clicked().connect(collapse_);
    searchLine->pack_end(*collapse, false, false);
  }
  header->pack_start(*searchLine, false, false);
  return header;
}

ConversationListBody::ConversationListBody() { set_vexpand(true); }

Gtk::Widget* ConversationListBody::build() {
  const std::optional<std::vector<store::ConversationRow>> rows = watch(conversationListProvider);
  const ConversationFilter tab = watch(conversationFilterProvider);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->get_style_context()->add_class("qv-bg-panel");
  // The scroller is keyed so that each build gets the same one back. The list is added to it only
  // once, so a fresh scroller would stay empty.
  auto& scroller = keyed<Gtk::ScrolledWindow>("rows");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Keeps a show_all on the surrounding tree from revealing the scroller; only the hide and show
  // calls in this method decide whether it is seen.
  scroller.set_no_show_all(true);
  box->pack_start(scroller, true, true);
  // Failure is checked before the missing rows, so an error on the very first read shows its text
  // and not the blank loading state.
  if (const std::optional<std::string> failure = watch(conversationListFailureProvider)) {
    // The rows read before stay kept; the list comes back with the next good read.
    scroller.hide();
    auto* text = ui::makeText(translateText("Lỗi đọc dữ liệu: {e}", {{"e", *failure}}), 13, 400, "qv-fg-muted", false);
    text->set_line_wrap(true);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_xalign(0.5);
    text->set_valign(Gtk::ALIGN_CENTER);
    text->set_margin_start(16);
    text->set_margin_end(16);
    box->pack_start(*text, true, true);
    return box;
  }
  // No value means that nothing has been read yet. An empty vector is a finished read without rows
  // and gets the empty text further down.
  if (!rows) {
    scroller.hide();
    return box;  // loading
  }
  // The old rows are set aside before the new ones replace them, as the update below needs both to
  // work out what changed. The failure and loading returns come earlier and leave rows_ alone, so
  // it still matches what the list last received.
  std::vector<store::ConversationRow> previous = std::move(rows_);
  rows_ = *rows;
  // The list is made on the first good read. Tiles start with a blank row and get their content
  // from the second function, which is why the cast there relies on the first one making nothing
  // but ConversationTile widgets.
  if (!list_) {
    list_ = makeConversationRowList(
        rows_, kListRowHeight, [] { return Gtk::make_managed<ConversationTile>(store::ConversationRow{}); },
        [](Gtk::Widget& widget, const store::ConversationRow& row) { static_cast<ConversationTile&>(widget).setRow(row); });
    scroller.add(*list_);
    // The scroller is left out of show_all together with its children, so the list has to be shown
    // by itself.
    list_->show();
  } else {
    updateConversationRows(*list_, previous, rows_);
  }
  // The list has already been brought up to date at this point, even when it is empty. It is only
  // hidden, so the next rows are compared with the empty state.
  if (rows_.empty()) {
    scroller.hide();
    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    empty->set_valign(Gtk::ALIGN_CENTER);
    empty->set_vexpand(true);
    // An empty unread list means that everything has been read, so it gets a tick where the other
    // filters get the chat glyph.
    empty->pack_start(*ui::makeIcon(tab == ConversationFilter::unread ? ui::glyph::check : ui::glyph::chats, 40,
                                    "qv-fg-muted"),
                      false, false);
    auto* text = ui::makeText(emptyListText(tab), 13, 400, "qv-fg-muted", false);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_xalign(0.5);
    text->set_line_wrap(true);
    text->set_margin_start(16);
    text->set_margin_end(16);
    empty->pack_start(*text, false, false);
    box->pack_start(*empty, true, true);
  } else {
    // Undoes the hide of an earlier build that was loading, failed or empty.
    scroller.show();
  }
  return box;
}

ConversationListPanel::ConversationListPanel(std::function<void()> collapse) : collapse_(std::move(collapse)) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-panel");
  column->pack_start(*Gtk::make_managed<ConversationListHeader>(collapse_), false, false);
  column->pack_start(*Gtk::make_managed<ActiveFilterSummary>(), false, false);
  column->pack_start(*Gtk::make_managed<MessageSyncProgressStrip>(), false, false);
  column->pack_start(*Gtk::make_managed<OfflineBanner>(), false, false);
  body_ = Gtk::make_managed<ConversationListBody>();
  // Only the body expands; the header and the strips above it keep their own height, and the rows
  // take the rest.
  column->pack_start(*body_, true, true);
  add(*column);
  setAccessible(*this, translateText("Danh sách hội thoại"), AccessibleRole::panel);
}

EmptyConversationPane::EmptyConversationPane() {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Chưa mở hội thoại"), AccessibleRole::panel);
}

Gtk::Widget* EmptyConversationPane::build() {
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  // The wallpaper is the overlay's main child, so the card added with add_overlay is drawn on top
  // of it.
  layers->add(keyed<ChatWallpaperBackground>("wallpaper"));
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(24),
                                                 ui::Padding{36, 32, 36, 28});
  card->set_halign(Gtk::ALIGN_CENTER);
  card->set_valign(Gtk::ALIGN_CENTER);
  // Never edge to edge: the wallpaper shows around the card however narrow the pane.
  card->set_margin_start(24);
  card->set_margin_end(24);
  card->set_margin_top(24);
  card->set_margin_bottom(24);
  Gtk::Box& inner = card->content();
  // The logo is keyed like the wallpaper, but its constructor needs a side length, so a function
  // that makes it is passed along.
  auto& logo = keyed<ui::BrandLogo>("logo", [] { return Gtk::make_managed<ui::BrandLogo>(kEmptyPaneLogoSide); });
  logo.set_margin_bottom(16);
  inner.pack_start(logo, false, false);
  auto* title = ui::makeText(translateText("Chưa chọn hội thoại"), 18, 500, "qv-fg-text");
  title->set_xalign(0.5);
  setAccessibleRole(*title, AccessibleRole::heading);
  inner.pack_start(*title, false, false);
  auto* hint = ui::makeText(translateText("Chọn một hội thoại bên trái để bắt đầu nhắn tin."), 13, 400, "qv-fg-muted",
                            false);
  hint->set_margin_top(6);
  hint->set_line_wrap(true);
  hint->set_max_width_chars(36);
  hint->set_justify(Gtk::JUSTIFY_CENTER);
  hint->set_xalign(0.5);
  inner.pack_start(*hint, false, false);
  // The hints wrap onto more lines rather than being cut.
  auto* keys = Gtk::make_managed<Gtk::FlowBox>();
  keys->set_selection_mode(Gtk::SELECTION_NONE);
  keys->set_homogeneous(false);
  keys->set_column_spacing(8);
  keys->set_row_spacing(8);
  // Three is also the number of hints, so they share one line when the width allows it.
  keys->set_max_children_per_line(3);
  keys->set_halign(Gtk::ALIGN_CENTER);
  keys->set_margin_top(16);
  keys->set_can_focus(false);
  for (const auto& [cap, what] : {std::pair{"Ctrl K", "Tìm kiếm"}, std::pair{"Alt ↑↓", "Chuyển hội thoại"},
                                  std::pair{"Ctrl 1–9", "Hội thoại đã ghim"}}) {
    Gtk::Widget* hint = ui::buildShortcutHint(cap, what);
    // A hint asks for its whole width, so the flow wraps it instead of cutting it.
    if (auto* parts = dynamic_cast<Gtk::Container*>(hint)) {
      for (Gtk::Widget* part : parts->get_children()) {
        if (auto* text = dynamic_cast<Gtk::Label*>(part)) text->set_ellipsize(Pango::ELLIPSIZE_NONE);
      }
    }
    keys->add(*hint);
  }
  // The flow box wraps each hint in a child widget of its own that can take focus. Turning focus
  // off on the box does not reach these, and they exist only after the adds, so this loop comes
  // last. Keyboard focus then skips the hints, which do nothing when activated.
  for (Gtk::Widget* child : keys->get_children()) child->set_can_focus(false);
  inner.pack_start(*keys, false, false);
  // A filling box lays the card out, so a wrapped card gets the height its width needs.
  auto* centre = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  centre->pack_start(*card, true, true);
  layers->add_overlay(*centre);
  return layers;
}

}  // namespace qv::chat
