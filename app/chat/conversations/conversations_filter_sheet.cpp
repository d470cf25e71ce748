/*
 * Builds the filter sheet, the button that opens it in a popover, and the one-line summary, all as
 * views that rebuild from the providers they watch. Chips and rows in the sheet write filter sets
 * into the scope, and sheet, badge and summary pick the change up from there without calling one
 * another. Typing in the search box changes only a string held by the sheet and marks the sheet
 * dirty. The button governs how long a sheet lives: it makes a new one for each opening, hands it
 * its own scope before the first build, and drops it on an idle turn after the popover hides.
 */
#include "app/chat/conversations/conversations_filter_sheet.h"

#include <glibmm/main.h>
#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <map>

#include "app/chat/conversations/conversations_channel_kind.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_header_row.h"
#include "app/core/core_desktop_words.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kSheetWidth = 360;
// Floor of the clamp in filterSheetWidth: a window under 268 px still gets a 220 px sheet, wider
// than what the inset leaves.
constexpr int kSheetNarrowest = 220;
// The popover's border and padding and a margin from the window edge, on both sides.
constexpr int kSheetWindowInset = 48;

// Text made only of blanks gives an empty string, which body treats as no search at all.
std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // The early return is needed, since substr from npos would throw. For "  ab " the first hit is 2
  // and the last is 3, so 2 characters are kept.
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// query must already be folded, as build does before it calls body; only text is folded here. An
// empty query matches everything.
bool matches(const std::string& query, const std::string& text) {
  return query.empty() || core::foldSearchText(text).find(query) != std::string::npos;
}

// A section title in small muted capitals.
Gtk::Widget* sectionTitle(const std::string& text) {
  // Glib::ustring uppercases whole Unicode characters, so accented Vietnamese letters change too;
  // a byte-wise toupper could not do that.
  auto* title = ui::makeText(Glib::ustring(text).uppercase(), 11, 600, "qv-fg-muted");
  title->set_xalign(0);
  title->set_margin_top(10);
  title->set_margin_bottom(6);
  setAccessibleRole(*title, AccessibleRole::heading);
  return title;
}

// Chips in rows that wrap, 6 px apart both ways, each line as full as its chips' own widths allow
// (a flow box puts as many on every line as the widest chip leaves room for).
ui::WrapRow* chipRows() { return Gtk::make_managed<ui::WrapRow>(6, 6); }

void addChip(ui::WrapRow& rows, Gtk::Widget* chip) { rows.add(*chip); }

// A borderless rounded box filled with the colour fill picks from the palette in force.
ui::PaintedBox* filledBox(std::function<ui::AppColor(const ui::AppPalette&)> fill, double radius, ui::Padding padding,
                          int spacing = 0) {
  return Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, spacing,
      [fill = std::move(fill), radius](const ui::AppPalette& palette) {
        ui::BoxDecoration look;
        look.fill = fill(palette);
        look.border = ui::status::clear;
        look.borderWidth = 0;
        look.radius = radius;
        return look;
      },
      padding);
}

// One section of the channel list. The style is that of the channel that opened the group, and a
// group is only made together with that channel, so channels is never empty.
struct ChannelGroup {
  ChannelKindStyle style;
  std::vector<CatalogChannel> channels;
};

// Matching channels grouped by their kind's label, catalogue order inside a group, groups by the
// sort order of their first channel.
std::vector<ChannelGroup> groupChannels(const std::vector<CatalogChannel>& catalogue, const std::string& query) {
  std::vector<ChannelGroup> groups;
  for (const CatalogChannel& channel : catalogue) {
    if (!matches(query, channel.name)) continue;
    ChannelKindStyle style = channelKindStyle(channel.type);
    // Groups are keyed by label, not by type: two types whose styles share a label end up in one
    // section.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const ChannelGroup& g) { return g.style.label == style.label; });
    if (group == groups.end()) {
      groups.push_back({std::move(style), {channel}});
    } else {
      group->channels.push_back(channel);
    }
  }
  // Stable, so kinds of equal order keep the order in which the catalogue first brought them up: A
  // (2), B (1), C (2) become B, A, C.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const ChannelGroup& a, const ChannelGroup& b) { return a.style.order < b.style.order; });
  return groups;
}

// The 26 px square of a channel's kind: the chats glyph for the internal channel, else the first
// letter of the kind's label, in the kind's colour on its 12 % tint.
Gtk::Widget* kindSquare(const CatalogChannel& channel, const ChannelKindStyle& style) {
  auto* square = filledBox([colour = style.colour](const ui::AppPalette&) { return colour.withOpacity(0.12); }, 7, {});
  square->set_size_request(26, 26);
  square->set_valign(Gtk::ALIGN_CENTER);
  // substr on a Glib::ustring counts characters, so an accented first letter comes out whole; on a
  // std::string it would be cut to its first byte.
  Gtk::Label* mark = channel.id == store::kInternalChannel
                         ? ui::makeColouredIcon(ui::glyph::chats, 14, style.colour)
                         : ui::makeColouredText(Glib::ustring(style.label).substr(0, 1), 12, 500, style.colour);
  mark->set_halign(Gtk::ALIGN_CENTER);
  square->content().pack_start(*mark, true, true);
  return square;
}

}  // namespace

// ---- The sheet

int filterSheetWidth(int windowWidth) {
  // A 1000 px window leaves 952, cut to 360; a 350 px one gives 302; a 240 px one leaves 192,
  // raised to 220.
  return std::clamp(windowWidth - kSheetWindowInset, kSheetNarrowest, kSheetWidth);
}

// close is run by the close button and by "Xong", and both test it first, so an empty function is
// allowed. The height request of -1 leaves the height to the content.
ConversationFilterMenu::ConversationFilterMenu(std::function<void()> close, int width)
    : close_(std::move(close)), width_(width) {
  set_size_request(width_, -1);
  setAccessible(*this, translateText("Lọc hội thoại"), AccessibleRole::panel);
}

// Answers without asking the children, so a long name or a wide chip has no say in the sheet's
// width.
void ConversationFilterMenu::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = width_;
}

// Makes the column anew on each rebuild, except for the search box and the scroller, which are
// fetched by key and packed into the new column.
Gtk::Widget* ConversationFilterMenu::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_size_request(width_, -1);
  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  titleRow->set_margin_start(16);
  titleRow->set_margin_end(8);
  titleRow->set_margin_top(10);
  auto* title = ui::makeText(translateText("Lọc hội thoại"), 15, 600, "qv-fg-text");
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  titleRow->pack_start(*title, true, true);
  auto* closeButton = ui::makeIconButton(ui::glyph::close, 16, translateText("Đóng"));
  closeButton->set_relief(Gtk::RELIEF_NONE);
  closeButton->signal_clicked().connect([this] {
    if (close_) close_();
  });
  titleRow->pack_end(*closeButton, false, false);
  column->pack_start(*titleRow, false, false);
  auto* hint = ui::makeText(
      translateText("Chọn nhiều điều kiện: hội thoại phải khớp mọi nhóm đã chọn, trong mỗi nhóm khớp một là đủ."), 12,
      400, "qv-fg-muted");
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  hint->set_max_width_chars(44);
  hint->set_margin_start(16);
  hint->set_margin_end(16);
  hint->set_margin_bottom(8);
  column->pack_start(*hint, false, false);
  // A box made anew at each keystroke would lose its focus and cursor while the user types, hence
  // the key.
  auto& search = keyed<ui::SearchBox>("search", [this] {
    return Gtk::make_managed<ui::SearchBox>(translateText("Tìm kênh, nhãn…"), "",
                                            [this](const std::string& text) {
                                              // Kept as typed; trimming and folding are left to
                                              // build, so the text in the box is never altered
                                              // under the user.
                                              query_ = text;
                                              markDirty();
                                            },
                                            width_ - 32);
  });
  // With the box's width of width_ - 32, this start margin leaves the same 16 px at the end: 328
  // px of 360.
  search.set_margin_start(16);
  search.set_margin_bottom(6);
  column->pack_start(search, false, false);

  auto& scroller = keyed<Gtk::ScrolledWindow>("body");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // A toplevel that is not realized has no useful allocation yet, so 720 stands in for its height.
  const int windowHeight = get_toplevel() && get_toplevel()->get_realized() ? get_toplevel()->get_allocated_height() : 720;
  // Three quarters of the window height, held between 360 and 620, less 190. At 720 that is 540 -
  // 190 = 350; at 400 the 300 is raised to 360, giving 170; from 827 up it stays at 430.
  scroller.set_size_request(-1, std::clamp(windowHeight * 3 / 4, 360, 620) - 190);
  // A scrolled window holds one child, here the viewport GTK wraps round the box, so the old body
  // must go before the new one is added.
  destroyChildren(scroller);
  scroller.add(*body(core::foldSearchText(trimmedText(query_))));
  column->pack_start(scroller, true, true);
  column->pack_start(*ui::buildDivider(), false, false);
  column->pack_start(*footer(), false, false);
  return column;
}

// query comes in trimmed and folded. The providers are all watched up front, whatever the query,
// so a change to any of them rebuilds the sheet even while a search hides the section it feeds.
Gtk::Widget* ConversationFilterMenu::body(const std::string& query) {
  const std::vector<CatalogChannel> channels = watch(channelCatalogProvider);
  const store::ChannelCounts counts = watch(channelCountsProvider);
  const FilterSet kinds = watch(kindFilterProvider);
  const FilterSet threadTypes = watch(threadTypeFilterProvider);
  const FilterSet chosenChannels = watch(channelFilterProvider);
  const FilterSet labels = watch(labelFilterProvider);
  const std::vector<FilterOption> kindCatalogue = watch(inboxKindCatalogProvider);
  const std::vector<FilterOption> typeCatalogue = watch(threadTypeCatalogProvider);
  const std::vector<std::string> labelNames = watch(filterLabelsProvider);
  const LabelColors colours = watch(labelColorsProvider);
  // The tap handlers capture this scope instead of the view, and go back to it for the current
  // sets when they run.
  Scope* scope = &this->scope();

  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->set_margin_start(16);
  box->set_margin_end(16);
  box->set_margin_bottom(10);
  // Turns true as soon as one section is added; decides at the end whether the "nothing found"
  // line is needed.
  bool any = false;
  // Makes the tap handler for one value of one filter set. The set is read at the tap, not taken
  // from the copies watched above, so a change made since this build is not overwritten. The
  // holder is captured by reference and must outlive the handler: pass a lasting provider, never a
  // local.
  const auto toggle = [scope](const StateHolder<FilterSet>& holder, const std::string& value) {
    return [scope, &holder, value] { scope->set(holder, toggleInSet(scope->read(holder), value)); };
  };
  // A search covers channel names and labels only, so these two sections of chips step aside while
  // there is a query.
  if (query.empty()) {
    any = true;
    box->pack_start(*sectionTitle(translateText("Loại hội thoại")), false, false);
    ui::WrapRow* kindRows = chipRows();
    for (const FilterOption& kind : kindCatalogue) {
      addChip(*kindRows, Gtk::make_managed<ui::FilterToggleChip>(kind.label, kinds.count(kind.id) > 0,
                                                                 toggle(kindFilterProvider, kind.id),
                                                                 filterKindGlyph(kind.id)));
    }
    box->pack_start(*kindRows, false, false);
    box->pack_start(*sectionTitle(translateText("Loại (Zalo cá nhân)")), false, false);
    ui::WrapRow* typeRows = chipRows();
    for (const FilterOption& type : typeCatalogue) {
      addChip(*typeRows, Gtk::make_managed<ui::FilterToggleChip>(type.label, threadTypes.count(type.id) > 0,
                                                                 toggle(threadTypeFilterProvider, type.id)));
    }
    box->pack_start(*typeRows, false, false);
  }
  for (const ChannelGroup& group : groupChannels(channels, query)) {
    any = true;
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    header->set_margin_top(10);
    header->set_margin_bottom(4);
    auto* name = ui::makeText(
        translateText("KÊNH · {toUpperCase}  ", {{"toUpperCase", Glib::ustring(group.style.label).uppercase()}}), 11,
        600, "qv-fg-muted");
    setAccessibleRole(*name, AccessibleRole::heading);
    header->pack_start(*name, false, false);
    // Counts the channels that match, so the number shrinks during a search.
    header->pack_start(*ui::makeText(std::to_string(group.channels.size()), 11, 400, "qv-fg-muted"), false, false);
    // Copied out for the button's handler, which runs long after the temporary groups of this loop
    // are gone. Only matching channels are in it: during a search the button acts on the rows
    // shown, not on the whole kind.
    std::vector<std::string> ids;
    for (const CatalogChannel& channel : group.channels) ids.push_back(channel.id);
    // With a single channel, its own row already does what a group button would.
    if (ids.size() > 1) {
      // Fixed at build and used for both the caption and the action, so the click does what the
      // caption says. With 2 of 3 chosen it is false and the click adds the third; with 3 of 3 it
      // is true and the click takes all three out.
      const bool all = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return chosenChannels.count(id) > 0; });
      auto* groupButton = ui::buildCompactActionButton(
          all ? translateText("Bỏ nhóm") : translateText("Chọn cả nhóm"),
          [scope, ids, all] {
            // One read and one write for the whole group, so the scope gets a single change
            // instead of one per channel. Ids of other groups stay in the set.
            FilterSet changed = scope->read(channelFilterProvider);
            for (const std::string& id : ids) {
              // Inserting an id already present changes nothing, so a partly chosen group needs no
              // case of its own.
              if (all) changed.erase(id);
              else changed.insert(id);
            }
            scope->set(channelFilterProvider, changed);
          },
          false);
      groupButton->set_relief(Gtk::RELIEF_NONE);
      header->pack_end(*groupButton, false, false);
    }
    box->pack_start(*header, false, false);
    for (const CatalogChannel& channel : group.channels) {
      // The whole row is the control and carries the name, the check box role and the handler; the
      // square inside is only given the state to draw.
      auto* row = Gtk::make_managed<ui::HoverRegion>(channel.name, AccessibleRole::checkBox,
                                                     toggle(channelFilterProvider, channel.id));
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      line->set_margin_top(5);
      line->set_margin_bottom(5);
      line->pack_start(*Gtk::make_managed<ui::CheckSquare>(chosenChannels.count(channel.id) > 0), false, false);
      line->pack_start(*kindSquare(channel, group.style), false, false);
      auto* channelName = ui::makeText(channel.name, 13, 400, "qv-fg-text", true);
      channelName->set_xalign(0);
      line->pack_start(*channelName, true, true);
      // A channel without an entry in the counts is shown with 0.
      const auto count = counts.find(channel.id);
      line->pack_end(*ui::makeText(std::to_string(count == counts.end() ? 0 : count->second), 12, 400, "qv-fg-muted"),
                     false, false);
      row->add(*line);
      box->pack_start(*row, false, false);
    }
  }
  // Filtered before the title is made, so that no title is left standing over an empty section.
  std::vector<std::string> shownLabels;
  std::copy_if(labelNames.begin(), labelNames.end(), std::back_inserter(shownLabels),
               [&](const std::string& label) { return matches(query, label); });
  if (!shownLabels.empty()) {
    any = true;
    box->pack_start(*sectionTitle(translateText("Nhãn")), false, false);
    ui::WrapRow* labelRows = chipRows();
    for (const std::string& label : shownLabels) {
      // std::nullopt fills the place where the kind chips pass a glyph; a label gets a coloured
      // dot instead.
      addChip(*labelRows, Gtk::make_managed<ui::FilterToggleChip>(label, labels.count(label) > 0,
                                                                  toggle(labelFilterProvider, label), std::nullopt,
                                                                  labelDotColor(colours, label)));
    }
    box->pack_start(*labelRows, false, false);
  }
  // Can only happen during a search, as an empty query has set any above.
  if (!any) {
    auto* none = ui::makeText(translateText("Không tìm thấy kênh / nhãn"), 13, 400, "qv-fg-muted");
    none->set_margin_top(24);
    box->pack_start(*none, false, false);
  }
  return box;
}

// Packed below the scroller and not into it, so the count and the buttons stay in view however
// long the list is.
Gtk::Widget* ConversationFilterMenu::footer() {
  const int count = watch(activeFilterCountProvider);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_start(16);
  row->set_margin_end(12);
  row->set_margin_top(8);
  row->set_margin_bottom(10);
  // The count text and "Xong" read the same in every language.
  auto* status = ui::makeText(count == 0 ? translateText("Đang xem tất cả") : "Đã chọn " + std::to_string(count) + " điều kiện",
                              12.5, 400, "qv-fg-muted");
  status->set_xalign(0);
  row->pack_start(*status, true, true);
  if (count > 0) {
    // Leaves the sheet open. Once the watched count is back at 0, the footer is rebuilt without
    // this button.
    auto* clear = ui::buildCompactActionButton(translateText("Xoá lọc"), [this] { resetConversationFilters(scope()); }, false);
    clear->set_relief(Gtk::RELIEF_NONE);
    row->pack_start(*clear, false, false);
  }
  // Only closes: the taps have written their sets already, so nothing is waiting to be applied.
  row->pack_start(*ui::buildCompactActionButton("Xong",
                                                [this] {
                                                  if (close_) close_();
                                                },
                                                true),
                  false, false);
  return row;
}

// ---- The button

ConversationFilterButton::ConversationFilterButton() { set_valign(Gtk::ALIGN_CENTER); }

ConversationFilterButton::~ConversationFilterButton() = default;

// False before the first opening, when there is no popover yet, and once it is hidden. menu_ is no
// substitute for this test, since it stays set until the idle turn after the hide.
bool ConversationFilterButton::open() const { return popover_.get() && popover_.get()->get_visible(); }

Gtk::Widget* ConversationFilterButton::build() {
  const int count = watch(activeFilterCountProvider);
  // open() is not something watch can follow, so toggle and the hide handler call markDirty to
  // bring the colour up to date.
  const bool highlighted = count > 0 || open();
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  auto* button = ui::makeIconButton(ui::glyph::filter, 18, translateText("Lọc hội thoại"));
  button->set_relief(Gtk::RELIEF_NONE);
  fitHeaderButton(*button);
  // The colour class goes on the glyph's label; should the button hold some other child, its
  // colour is left as it is.
  if (auto* glyph = dynamic_cast<Gtk::Label*>(button->get_child())) {
    ui::setColourClass(*glyph, highlighted ? "qv-fg-accent" : "qv-fg-muted");
  }
  button->signal_clicked().connect([this] { toggle(); });
  layers->add(*button);
  if (count > 0) {
    auto* badge = filledBox([](const ui::AppPalette& palette) { return palette.accent; }, 7, ui::Padding{4, 0, 4, 0});
    badge->content().pack_start(*ui::makeColouredText(std::to_string(count), 10, 600, ui::status::white), false, false);
    badge->set_halign(Gtk::ALIGN_END);
    badge->set_valign(Gtk::ALIGN_START);
    // 14 px with a radius of 7 makes a circle for one narrow digit; a longer number plus 4 px of
    // padding on each side can stretch it into a pill.
    badge->set_size_request(14, 14);
    layers->add_overlay(*badge);
    // Without this the badge would swallow clicks on the corner of the button it covers.
    layers->set_overlay_pass_through(*badge, true);
  }
  return layers;
}

void ConversationFilterButton::toggle() {
  if (open()) {
    close();
    return;
  }
  // The sheet reads everything from a scope, so without one the click does nothing.
  Scope* own = findScope();
  if (!own) return;
  // Asked before ensure, which makes the popover if there is none. The popover is kept between
  // openings, and its hide handler must be connected only once.
  const bool fresh = popover_.get() == nullptr;
  Gtk::Popover& popover = popover_.ensure(*this);
  if (fresh) {
    popover.set_position(Gtk::POS_BOTTOM);
    // Hiding is the common end of every way to close, a click outside included, so the cleaning up
    // is done here and not in close().
    popover.signal_hide().connect([this] {
      markDirty();
      // Dropped on a later turn: the hide may come from inside one of the sheet's handlers.
      Glib::signal_idle().connect_once([guard = WidgetGuard(*this), this] {
        // The guard comes first because the other tests read members of the button. If the sheet
        // was opened again before this turn, open() is true and the popover holds a new menu,
        // which must not be destroyed.
        if (!guard.alive() || open() || !menu_ || !popover_.get()) return;
        destroyChildren(*popover_.get());
        menu_ = nullptr;
      });
    });
  }
  // Reopened before the idle turn ran: the old menu is still inside, and a popover takes only one
  // child.
  if (menu_) {
    destroyChildren(popover);
    menu_ = nullptr;
  }
  const Gtk::Widget* window = get_toplevel();
  // Without a toplevel window to measure, 65536 stands for unlimited room, and filterSheetWidth
  // answers 360.
  const int windowWidth = window && window->get_is_toplevel() ? window->get_allocated_width() : 1 << 16;
  // The width is settled here for this opening; resizing the window while the sheet is open does
  // not change it.
  menu_ = Gtk::make_managed<ConversationFilterMenu>([this] { close(); }, filterSheetWidth(windowWidth));
  // Has to come before the rebuild below, since build watches providers through this scope.
  menu_->setScope(own);
  popover.add(*menu_);
  // Builds the sheet now instead of on a later turn, so show_all finds its content and the popover
  // can be sized to it.
  View::rebuildDirtyViews();
  menu_->show_all();
  // Below the button, its arrow on the button: a point 300 px to the left would put the arrow
  // under nothing, while the popover already keeps its body inside the window over the list.
  popover.set_pointing_to(Gdk::Rectangle(0, 0, get_allocated_width(), get_allocated_height() + 6));
  popover.popup();
  // GTK hands the first focus to the close button; a sheet opened by a click shows no ring on it
  // until a key is pressed.
  if (auto* top = dynamic_cast<Gtk::Window*>(popover.get_toplevel())) top->set_focus_visible(false);
  // Comes after popup, because only then does open() answer true and the glyph take the accent
  // colour.
  markDirty();
}

// Leaves menu_ alone: this is called from buttons inside the sheet, which must live until their
// handlers return. The hide handler does the rest.
void ConversationFilterButton::close() {
  if (Gtk::Popover* popover = popover_.get()) popover->popdown();
}

// ---- The summary

ActiveFilterSummary::ActiveFilterSummary() { set_no_show_all(false); }

Gtk::Widget* ActiveFilterSummary::build() {
  const int count = watch(activeFilterCountProvider);
  // Watching the count alone is enough here: the first condition chosen raises it, and that
  // rebuild goes on to watch the rest.
  if (count == 0) return nullptr;
  const std::vector<FilterOption> kinds = watch(inboxKindCatalogProvider);
  const std::vector<FilterOption> types = watch(threadTypeCatalogProvider);
  const std::vector<CatalogChannel> channels = watch(channelCatalogProvider);
  const std::string text = activeFilterSummaryText(kinds, types, channels, watch(kindFilterProvider),
                                                   watch(threadTypeFilterProvider), watch(channelFilterProvider),
                                                   watch(labelFilterProvider));
  auto* box = filledBox([](const ui::AppPalette& palette) { return palette.selectedFill; }, 8, ui::Padding{10, 2, 2, 2}, 6);
  box->set_margin_start(12);
  box->set_margin_end(12);
  box->set_margin_bottom(6);
  box->content().pack_start(*ui::makeIcon(ui::glyph::filter, 14, "qv-fg-accent"), false, false);
  auto* line = ui::makeText(text, 12.5, 500, "qv-fg-accent", true);
  line->set_xalign(0);
  setAccessible(*line, text, AccessibleRole::label);
  box->content().pack_start(*line, true, true);
  auto* clear = ui::makeIconButton(ui::glyph::close, 14, translateText("Xoá lọc"));
  clear->set_relief(Gtk::RELIEF_NONE);
  // Goes through the same call as the sheet's footer, so both ways of clearing leave the same
  // state.
  clear->signal_clicked().connect([this] { resetConversationFilters(scope()); });
  box->content().pack_end(*clear, false, false);
  return box;
}

}  // namespace qv::chat
