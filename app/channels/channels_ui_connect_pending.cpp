/*
 * Lists the channels waiting for activation, lets the user filter and tick them, and activates the
 * ticked ones together. On each build the provider's list passes through refilter(), which derives
 * the visible rows that the list, the "select all" box and the empty state then read. Ticks are
 * stored in selection_ by channel id, apart from the row widgets, so they outlast filtering and
 * the recycling of rows. Search, ticks and activation change state through change(), which brings
 * on the next build.
 */
#include "app/channels/channels_ui_connect_pending.h"

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/channels/channels_list.h"
#include "app/channels/channels_ui_avatar.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// Handed to the list as an estimate; the rows are not forced to it. The avatar's 32 px and the two
// 10 px margins already make 52.
constexpr int kPendingRowHeight = 56;
constexpr int kPendingAvatarSize = 32;
constexpr double kPendingBadgeSize = 14;

// Trims the text and lowers its case by Unicode rules, so accented letters are covered too: "
// Kênh ĐỎ " becomes "kênh đỏ". GLib allocates the lowered text, hence the copy before it is freed.
std::string pendingQueryForm(const std::string& text) {
  gchar* lower = g_utf8_strdown(core::trimmedText(text).c_str(), -1);
  std::string shown = lower ? lower : "";
  g_free(lower);
  return shown;
}

// One pending channel: its tick, avatar with the platform's icon, name and subtitle line. The
// list recycles it for other items.
class PendingRow : public Gtk::CheckButton {
 public:
  explicit PendingRow(std::function<void(const std::string&, bool)> toggled) : toggled_(std::move(toggled)) {
    content_.set_margin_start(6);
    content_.set_margin_top(10);
    content_.set_margin_bottom(10);
    add(content_);
    signal_toggled().connect([this] {
      // GTK emits toggled for set_active() from code as well as for a click; binding_ tells the
      // two apart.
      if (!binding_) toggled_(id_, get_active());
    });
  }
  void bind(const Json& item, bool checked) {
    // Without this guard, a row going from a ticked channel to an unticked one would report the
    // new channel as unticked by the user and start a rebuild in the middle of binding.
    binding_ = true;
    id_ = pendingIdOf(item);
    set_name("connect-pending-row-" + id_);
    set_active(checked);
    binding_ = false;
    // The row may still carry the widgets of its former item. get_children() returns a list of its
    // own, so destroying them while walking it is sound.
    for (Gtk::Widget* child : content_.get_children()) gtk_widget_destroy(child->gobj());
    // The avatar is given a small object under the keys name, avatar and type, since the pending
    // item calls these avatar_url and channel_type.
    const Json shown{{"name", jsonText(item, "name")}, {"avatar", jsonText(item, "avatar_url")},
                     {"type", jsonText(item, "channel_type")}};
    auto* avatar = Gtk::make_managed<ChannelAvatar>(shown, kPendingAvatarSize, kPendingBadgeSize);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    content_.pack_start(*avatar, false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->set_margin_start(12);
    texts->set_valign(Gtk::ALIGN_CENTER);
    auto* name = ui::makeText(jsonText(item, "name"), 13.5, 500, "qv-fg-text", true);
    name->set_xalign(0);
    texts->pack_start(*name, false, false);
    auto* line = ui::makeText(pendingItemSubtitle(item), 11.5, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    texts->pack_start(*line, false, false);
    content_.pack_start(*texts, true, true);
    setAccessible(*this, jsonText(item, "name"), AccessibleRole::checkBox);
    // New GTK widgets start hidden, and a row can be bound again long after the list was first
    // shown.
    content_.show_all();
  }

 private:
  std::function<void(const std::string&, bool)> toggled_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 0};
  std::string id_;
  bool binding_ = false;
};

}  // namespace

PendingChannelsView::PendingChannelsView(NarrowWindow narrow) : ConnectPaneView(std::move(narrow)) {
  set_name("connect-pending-pane");
}

void PendingChannelsView::setQuery(const std::string& typed) {
  change([&] { query_ = pendingQueryForm(typed); });
}

// Filtering does not touch the selection: with three channels ticked and a search that shows one
// of them, the button still counts and activates three.
void PendingChannelsView::setSelected(const std::string& id, bool selected) {
  change([&] { selection_.set(id, selected); });
}

// Reaches the rows that pass the current search; ticks on channels hidden by it stay as they are.
void PendingChannelsView::setAllVisible(bool selected) {
  change([&] { selection_.setAll(visibleIds_, selected); });
}

// Compares the list by pointer, not by content, so a rebuild caused by a tick or by busy_ skips
// the filtering. items_ is replaced together with visible_, because the indices are positions in
// that very list.
void PendingChannelsView::refilter(const PendingChannelsLoad& load) {
  if (filteredQuery_ == query_ && load.value.get() == items_.get()) return;
  items_ = load.value;
  filteredQuery_ = query_;
  visible_ = items_ ? visiblePendingIndices(*items_, query_) : std::vector<std::size_t>{};
  // Runs parallel to visible_. If the second and fourth of four items match, visible_ is {1, 3}
  // and visibleIds_ holds the ids of those two, in that order.
  visibleIds_.clear();
  visibleIds_.reserve(visible_.size());
  for (std::size_t index : visible_) visibleIds_.push_back(pendingIdOf((*items_)[index]));
}

Gtk::Widget* PendingChannelsView::build() {
  const bool narrow = watchNarrow();
  const PendingChannelsLoad load = watch(pendingChannelsProvider);
  // Must come before the body and the footer, which both read visible_ and visibleIds_.
  refilter(load);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(narrow ? 14 : 24);
  column->set_margin_end(narrow ? 14 : 24);
  column->set_margin_top(narrow ? 14 : 20);
  column->set_margin_bottom(narrow ? 14 : 18);
  column->pack_start(*buildHeader(narrow), false, false);
  auto* hint = ui::makeText(
      translateText("Kênh vừa kết nối hoặc đang tắt — chọn rồi bấm Kích hoạt để bắt đầu nhận tin nhắn."), 12, 400,
      "qv-fg-muted");
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  hint->set_max_width_chars(1);
  hint->set_margin_top(4);
  column->pack_start(*hint, false, false);
  Gtk::Widget* body = buildBody(load);
  body->set_margin_top(12);
  // The body takes the spare height and the list scrolls inside it, so the footer stays in view.
  column->pack_start(*body, true, true);
  column->pack_start(*ui::buildDivider(), false, false);
  column->pack_start(*buildFooter(), false, false);
  return column;
}

Gtk::Widget* PendingChannelsView::buildHeader(bool narrow) {
  auto* header = Gtk::make_managed<Gtk::Box>(narrow ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* title = ui::makeText(translateText("Chọn kênh để kích hoạt"), 15, 500, "qv-fg-text");
  title->set_xalign(0);
  title->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*title, true, true);
  // A keyed box survives the rebuild that each change of the text causes, so typing is not
  // interrupted. Its width is fixed when it is made, so each layout has a key of its own, and a
  // new box starts from query_.
  auto& search = keyed<ui::SearchBox>(narrow ? "search-narrow" : "search-wide", [this, narrow] {
    return Gtk::make_managed<ui::SearchBox>(translateText("Tìm kênh…"), query_,
                                            [this](const std::string& text) { setQuery(text); }, narrow ? 0 : 220);
  });
  search.set_size_request(-1, 34);
  search.entry().set_name("connect-pending-search");
  header->pack_start(search, false, false);
  return header;
}

// Makes the scrolling list once and returns the kept one afterwards. The factory's lambdas read
// visible_, visibleIds_ and selection_ when called, so they serve later data without being
// replaced.
VirtualList& PendingChannelsView::rows() {
  auto& scroll = keyed<Gtk::ScrolledWindow>("rows", [this] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    VirtualListRows factory;
    factory.create = [this](int) -> Gtk::Widget* {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      box->pack_start(*Gtk::make_managed<PendingRow>(
                          [this](const std::string& id, bool selected) { setSelected(id, selected); }),
                      false, false);
      box->pack_start(*ui::buildDivider(), false, false);
      return box;
    };
    factory.bind = [this](Gtk::Widget& widget, std::size_t index) {
      if (index >= visible_.size()) return;
      auto* box = dynamic_cast<Gtk::Box*>(&widget);
      if (!box) return;
      // The row was packed before the divider, which makes it the first child.
      auto* row = dynamic_cast<PendingRow*>(box->get_children().front());
      if (row) row->bind(visibleItem(index), selection_.holds(visibleIds_[index]));
    };
    factory.estimateHeight = [](std::size_t) { return kPendingRowHeight; };
    factory.idOf = [this](std::size_t index) { return index < visibleIds_.size() ? visibleIds_[index] : ""; };
    made->add(*Gtk::make_managed<VirtualList>(visible_.size(), std::move(factory)));
    return made;
  });
  // GTK wraps a child that cannot scroll by itself in a viewport, so this cast needs VirtualList
  // to be the direct child.
  return *dynamic_cast<VirtualList*>(scroll.get_child());
}

Gtk::Widget* PendingChannelsView::buildBody(const PendingChannelsLoad& load) {
  if (load.loading()) return ui::buildCentredSpinner();
  // An error takes the body's place when there is no list to show; a load that has both keeps its
  // rows.
  if (!load.value && load.error) {
    auto* failed = ui::makeText(*load.error, 13, 400, "qv-fg-muted");
    failed->set_name("connect-pending-error");
    failed->set_line_wrap(true);
    failed->set_max_width_chars(1);
    failed->set_justify(Gtk::JUSTIFY_CENTER);
    failed->set_valign(Gtk::ALIGN_CENTER);
    return failed;
  }
  if (!visible_.empty()) {
    VirtualList& list = rows();
    // The kept list knows the count from its last build, so it is told the current one. Its
    // parent, the scrolled window, is what gets packed.
    list.reset(visible_.size());
    return list.get_parent();
  }
  // Also reached when channels are pending but none matches the search.
  auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  empty->set_valign(Gtk::ALIGN_CENTER);
  auto* glyph = ui::makeIcon(ui::glyph::channels, 48, "qv-fg-muted");
  glyph->set_opacity(0.4);
  empty->pack_start(*glyph, false, false);
  auto* title = ui::makeText(translateText("Không có kênh chờ kích hoạt"), 14, 500, "qv-fg-text");
  title->set_margin_top(8);
  empty->pack_start(*title, false, false);
  auto* more = ui::makeText(translateText("Chọn một nền tảng để thêm kết nối mới"), 12, 400, "qv-fg-muted");
  more->set_margin_top(2);
  empty->pack_start(*more, false, false);
  return empty;
}

Gtk::Widget* PendingChannelsView::buildFooter() {
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->set_margin_top(12);
  auto* all = Gtk::make_managed<Gtk::CheckButton>();
  all->set_name("connect-pending-all");
  // Set before the handler is connected; otherwise restoring the tick would call setAllVisible()
  // from within a build.
  all->set_active(selection_.allOf(visibleIds_));
  all->set_sensitive(!visible_.empty());
  auto* allLabel = ui::makeText(translateText("Chọn tất cả"), 12.5, 400, "qv-fg-muted");
  all->add(*allLabel);
  setAccessible(*all, translateText("Chọn tất cả"), AccessibleRole::checkBox);
  all->signal_toggled().connect([this, all] { setAllVisible(all->get_active()); });
  all->set_valign(Gtk::ALIGN_CENTER);
  footer->pack_start(*all, false, false);
  const std::string label = activateButtonLabel(selection_.ids().size());
  Gtk::Button* activate =
      buildBusyActionButton(label, [this] { activatePendingChannels(); }, true, ui::glyph::check, busy_);
  activate->set_name("connect-pending-activate");
  activate->set_sensitive(!selection_.ids().empty() && !busy_);
  footer->pack_end(*activate, false, false);
  return footer;
}

void PendingChannelsView::activatePendingChannels() {
  Scope* scope = findScope();
  if (!scope || busy_ || selection_.ids().empty() || !shown()) return;
  // Shows the ring and disables the button until the answer, and the busy_ check above refuses a
  // second call in the meantime.
  change([&] { busy_ = true; });
  channels::activatePendingChannels(*scope, selection_.ids(), whileAlive(*this, [this](bool ok, std::string text) {
                                      // change() checks this for itself, but the snack does not go
                                      // through it and would otherwise appear for a pane already
                                      // left.
                                      if (!shown()) return;
                                      ui::showSnack(*this, text);
                                      change([&] {
                                        busy_ = false;
                                        // After a failure the ticks stay, so the user can try
                                        // again without choosing anew.
                                        if (ok) selection_.clear();
                                      });
                                    }));
}

}  // namespace qv::channels
