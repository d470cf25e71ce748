/*
 * Stacks the parts of the channel list in one vertical column and fits its side margins to the
 * window. The column and its five children come from the maker given to keyedRoot, while the
 * margin is worked out and applied outside it on each build. The build watches the phone-width
 * test, so crossing that width leads back here.
 */
#include "app/channels/channels_ui_list_view.h"

#include <gtkmm/box.h>

#include "app/channels/channels_ui_channel_grid.h"
#include "app/channels/channels_ui_filter_bar.h"
#include "app/channels/channels_ui_list_header.h"
#include "app/channels/channels_ui_summary_tiles.h"
#include "app/channels/channels_ui_zns_wallet.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_width.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

namespace {

void setSideMargins(Gtk::Widget& widget, int margin) {
  widget.set_margin_start(margin);
  widget.set_margin_end(margin);
}

}  // namespace

ChannelListView::ChannelListView()
    : notPhone_(std::make_unique<ui::WindowWidthWatch>(*this, ui::kPhoneLayoutBelowWidth)) {
  set_name("channel-list-view");
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Kênh kết nối"), AccessibleRole::panel);
}

ChannelListView::~ChannelListView() = default;

Gtk::Widget* ChannelListView::build() {
  // Made on the first build, not in the constructor; the test keeps later builds from replacing
  // the watch and the filters with it.
  if (!filters_) filters_.emplace(scope());
  const int margin = watch(notPhone_->atLeast()) ? kChannelListMargin : kChannelListPhoneMargin;
  auto& column = keyedRoot<Gtk::Box>("column", [] {
    auto* made = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    made->set_margin_top(20);
    auto* header = Gtk::make_managed<ChannelListHeader>();
    made->pack_start(*header, false, false);
    made->pack_start(*Gtk::make_managed<ZnsWalletSection>(), false, false);
    made->pack_start(*Gtk::make_managed<ChannelSummaryTiles>(), false, false);
    made->pack_start(*Gtk::make_managed<ChannelFilterBar>(), false, false);
    made->pack_start(*Gtk::make_managed<ChannelGrid>(), true, true);
    return made;
  });
  // Set on the parts and outside the maker, so that a new margin also reaches parts that already
  // exist.
  for (Gtk::Widget* part : column.get_children()) setSideMargins(*part, margin);
  return &column;
}

}  // namespace qv::channels
