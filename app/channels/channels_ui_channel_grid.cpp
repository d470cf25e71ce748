/*
 * Chooses and builds the body of the channel list: a spinner, a panel with a message, or a virtual
 * list of cards or rows. build watches the loaded answer, the filters and the grid mode, and
 * collects pointers to the matching channels in shown_. The virtual list asks back through its
 * callbacks, which turn a line index into positions in shown_ and refill recycled widgets. In grid
 * mode the width decides the number of columns, and a change of it resets the list on a later turn
 * of the main loop.
 */
#include "app/channels/channels_ui_channel_grid.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <string>

#include "app/channels/channels_filters.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_channel_card.h"
#include "app/channels/channels_ui_channel_row.h"
#include "app/channels/channels_ui_connect_dialog.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_column_row.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::channels {

using ui::translateText;

namespace {

// A string id is used as it is, and another value by its JSON text, so the number 42 gives "42". A
// missing id gives "".
std::string idText(const Json& channel) {
  const auto found = channel.find("id");
  if (found == channel.end()) return "";
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// Scrolls only vertically; the content always takes the width of the window, which is the width
// the columns are worked out from.
Gtk::ScrolledWindow* scrollerAround(VirtualList& list) {
  auto* window = Gtk::make_managed<Gtk::ScrolledWindow>();
  window->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  window->set_hexpand(true);
  window->set_vexpand(true);
  window->add(list);
  return window;
}

}  // namespace

ChannelGrid::ChannelGrid() {
  set_name("channel-grid");
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* ChannelGrid::build() {
  const ChannelListLoad load = watch(channelListProvider);
  const ChannelFilters filters = watch(channelFiltersProvider);
  grid_ = watch(channelGridModeProvider);
  const ChannelListBody body = channelListBody(load, filters);
  if (body != ChannelListBody::channels) {
    // With list_ cleared, the next build that shows channels takes its list as new and does not
    // reset it.
    list_ = nullptr;
    // The pointers are dropped before the answer they point into is released.
    shown_.clear();
    answer_ = {};
    if (body == ChannelListBody::loading) return ui::buildCentredSpinner();
    return buildPanel(static_cast<int>(body), load.error.value_or(""));
  }
  // The rows point into the answer the grid holds; nothing of it is copied.
  answer_ = load.value;
  shown_.clear();
  forEachMapIn(*answer_, "channels", [&](const Json& channel) {
    if (channelMatchesFilters(channel, filters)) shown_.push_back(&channel);
    return true;
  });
  // grid_ and shown_ must be up to date by now, since a list made here takes its number of lines
  // from lineCount.
  VirtualList& list = grid_ ? gridList() : rowList();
  // A list made in this build already counts the rows it was made for.
  if (list_ == &list) list.reset(lineCount());
  list_ = &list;
  return list.get_parent();
}

// Returns nullptr for a state that has no panel. The load is read without watching it, since build
// already watches the same holder.
Gtk::Widget* ChannelGrid::buildPanel(int bodyState, const std::string&) {
  const auto body = static_cast<ChannelListBody>(bodyState);
  const std::optional<ChannelListPanel> panel = channelListPanel(body, scope().read(channelListProvider));
  if (!panel) return nullptr;
  Gtk::Widget* action = nullptr;
  // The search glyph and no button remain for the state in which no channel passes the filters.
  char32_t glyph = ui::glyph::search;
  if (body == ChannelListBody::failed) {
    glyph = ui::glyph::warning;
    action = ui::buildCompactActionButton(panel->button, [this] { reloadChannelList(scope()); }, true);
  } else if (body == ChannelListBody::noChannels) {
    glyph = ui::glyph::channels;
    action = ui::buildCompactActionButton(panel->button, [this] { showChannelConnectDialog(*this, "pending"); }, true,
                                          std::nullopt);
  }
  if (action) action->set_halign(Gtk::ALIGN_CENTER);
  auto* view = Gtk::make_managed<ui::EmptyStateView>(glyph, panel->title, panel->text, action);
  view->set_name("channel-list-panel");
  return view;
}

std::size_t ChannelGrid::lineCount() const {
  if (!grid_) return shown_.size();
  const auto columns = static_cast<std::size_t>(std::max(1, columns_));
  // Rounds up so that a partly filled line counts: 7 channels in 3 columns give (7 + 2) / 3 = 3
  // lines, and none give 0.
  return (shown_.size() + columns - 1) / columns;
}

VirtualList& ChannelGrid::gridList() {
  auto& window = keyedRoot<Gtk::ScrolledWindow>("grid", [this] {
    VirtualListRows rows;
    rows.create = [this](int) -> Gtk::Widget* {
      // The line asks for columns_ at each layout, so lines already made follow a change in the
      // number of columns.
      auto* line = Gtk::make_managed<ui::ColumnRow>([this](int) { return columns_; }, kChannelCardGap, 0);
      line->setLineHeight(kChannelCardHeight);
      line->set_margin_bottom(kChannelCardGap);
      return line;
    };
    rows.bind = [this](Gtk::Widget& line, std::size_t index) { bindGridLine(line, index); };
    // Card height plus bottom margin, 250 + 14 = 264, which is the same for every line.
    rows.estimateHeight = [](std::size_t) { return kChannelCardHeight + kChannelCardGap; };
    rows.idOf = [this](std::size_t index) {
      const std::size_t first = index * static_cast<std::size_t>(columns_);
      return first < shown_.size() ? idText(*shown_[first]) : std::string();
    };
    auto* list = Gtk::make_managed<VirtualList>(lineCount(), rows);
    list->setAccessibleName(translateText("Danh sách kênh"));
    list->set_margin_top(4);
    list->signal_size_allocate().connect([this](Gtk::Allocation& at) { followWidth(at.get_width()); });
    return scrollerAround(*list);
  });
  // Relies on the list being the window's direct child, as scrollerAround adds it; a container put
  // between them would make the cast give null.
  return *dynamic_cast<VirtualList*>(window.get_child());
}

VirtualList& ChannelGrid::rowList() {
  auto& window = keyedRoot<Gtk::ScrolledWindow>("rows", [this] {
    VirtualListRows rows;
    rows.create = [](int) -> Gtk::Widget* {
      // The row starts with an empty channel and gets its real one from bindRow.
      auto* row = Gtk::make_managed<ChannelRow>(Json::object());
      row->set_margin_bottom(kChannelRowGap);
      return row;
    };
    rows.bind = [this](Gtk::Widget& row, std::size_t index) { bindRow(row, index); };
    // Only an estimate, 72 + 8 = 80; unlike the grid lines, the rows are given no fixed height
    // here.
    rows.estimateHeight = [](std::size_t) { return 72 + kChannelRowGap; };
    rows.idOf = [this](std::size_t index) { return index < shown_.size() ? idText(*shown_[index]) : std::string(); };
    auto* list = Gtk::make_managed<VirtualList>(lineCount(), rows);
    list->setAccessibleName(translateText("Danh sách kênh"));
    list->set_margin_top(4);
    return scrollerAround(*list);
  });
  return *dynamic_cast<VirtualList*>(window.get_child());
}

void ChannelGrid::bindGridLine(Gtk::Widget& widget, std::size_t index) {
  auto& line = static_cast<ui::ColumnRow&>(widget);
  // The children are taken to be ChannelCards in slot order, so nothing else may be added to a
  // line.
  std::vector<Gtk::Widget*> cards = line.get_children();
  const std::size_t first = index * static_cast<std::size_t>(columns_);
  // A line made when there were more columns keeps its extra cards hidden.
  const std::size_t slots = std::max(cards.size(), static_cast<std::size_t>(columns_));
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const std::size_t at = first + slot;
    auto* card = slot < cards.size() ? static_cast<ChannelCard*>(cards[slot]) : nullptr;
    if (slot >= static_cast<std::size_t>(columns_) || at >= shown_.size()) {
      if (card) card->hide();
      continue;
    }
    if (card) {
      card->showChannel(*shown_[at]);
      card->show();
      continue;
    }
    card = Gtk::make_managed<ChannelCard>(*shown_[at]);
    line.add(*card);
    card->show_all();
    // Builds the card's content at once, so that the line is complete when the bind returns.
    card->rebuildNow();
  }
}

void ChannelGrid::bindRow(Gtk::Widget& widget, std::size_t index) {
  // An index past the end leaves the row as it was.
  if (index < shown_.size()) static_cast<ChannelRow&>(widget).showChannel(*shown_[index]);
}

void ChannelGrid::followWidth(int width) {
  const int columns = ui::columnsOfAtMost(width, kChannelCardMaxWidth, kChannelCardGap);
  // Each allocation calls this, including those the relayout causes, so stopping at an unchanged
  // count keeps it from going round in circles.
  if (columns == columns_) return;
  columns_ = columns;
  // The lines change their number; laid out again on the next turn, not inside this allocation.
  relayout_.schedule([this] {
    // Checked when the call runs, because by then the body may show a panel or the rows instead of
    // the grid.
    if (list_ && grid_) list_->reset(lineCount());
  });
}

}  // namespace qv::channels
