/*
 * Shows a channel's message figures for a chosen period: four tiles, a daily bar chart and a list
 * of staff. ChannelStatsTab::build watches the load for the current channel and period, and draws
 * the period chips first, so that they are there while the load is running or has failed. Once a
 * value arrives, it is read into a ChannelStatsView that feeds the tiles, the chart and the staff
 * rows. Choosing another chip changes period_ and asks for a redraw, which then watches another
 * load.
 */
#include <gtkmm/drawingarea.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/tooltip.h>

#include <algorithm>
#include <cmath>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_loads.h"
#include "app/channels/settings/channel_settings_stats.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kChartHeight = 140;

// The daily bars: per day the "in" bar in the accent and the "out" bar in green, side by side.
class DailyBars : public Gtk::DrawingArea {
 public:
  // Keeps its own copy of the days, since drawing and tooltips happen long after the caller is
  // done. GTK asks for a tooltip only once has-tooltip is set; returning false shows none.
  explicit DailyBars(std::vector<StatsDay> days) : days_(std::move(days)) {
    set_name("channel-stats-chart");
    set_size_request(-1, kChartHeight);
    set_has_tooltip(true);
    signal_query_tooltip().connect([this](int x, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
      const int at = columnAt(x);
      if (at < 0) return false;
      tooltip->set_text(statsDayTooltip(days_[static_cast<std::size_t>(at)]));
      return true;
    });
  }
  const std::vector<StatsDay>& days() const { return days_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // Also keeps the column width below from being divided by zero days.
    if (days_.empty()) return true;
    const double width = get_allocated_width();
    const double column = width / static_cast<double>(days_.size());
    const double peak = statsPeak(days_);
    // A column holds two bars with a 1 pixel gap between them and 2 pixels less per bar as air. At
    // 300 pixels for 30 days a column is 10 wide and a bar (10 - 1) / 2 - 2 = 2.5, so the first
    // day's bars span 2 to 4.5 and 5.5 to 8. At 4 pixels a column the formula gives -0.5, and the
    // floor of 1 keeps the bar visible.
    const double barWidth = std::max(1.0, (column - 1) / 2 - 2);
    const ui::AppColor in = ui::AppPalette::of(*this).accent.withOpacity(0.75);
    const ui::AppColor out = ui::channelSettings::answered.withOpacity(0.75);
    for (std::size_t i = 0; i < days_.size(); ++i) {
      const double centre = column * static_cast<double>(i) + column / 2;
      // Both bars of a day are measured against the same peak, so their heights can be compared
      // with each other and across days.
      const double inHeight = statsBarHeight(days_[i].in, peak);
      const double outHeight = statsBarHeight(days_[i].out, peak);
      ui::setSource(cr, in);
      // Cairo's y axis points down, so a bar starts at the chart height less its own height and
      // ends on the bottom edge.
      ui::roundedRect(cr, centre - 0.5 - barWidth, kChartHeight - inHeight, barWidth, inHeight, 2);
      cr->fill();
      ui::setSource(cr, out);
      ui::roundedRect(cr, centre + 0.5, kChartHeight - outHeight, barWidth, outHeight, 2);
      cr->fill();
    }
    return true;
  }

 private:
  // Finds the day under a pointer position, or -1 for none. With 30 days on 300 pixels, x = 95
  // gives 9.5 and so day 9, while x = 300 gives 30, one past the last day, and is turned into -1.
  // The first test avoids dividing by a width of zero before the widget has been laid out.
  int columnAt(int x) const {
    if (days_.empty() || get_allocated_width() <= 0) return -1;
    const int at = static_cast<int>(x * static_cast<double>(days_.size()) / get_allocated_width());
    return at >= 0 && at < static_cast<int>(days_.size()) ? at : -1;
  }

  std::vector<StatsDay> days_;
};

Gtk::Widget* tile(const std::string& value, const std::string& label, const ui::AppColor& colour) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 2, ui::surfaceCardLook(12),
                                                ui::Padding{14, 14, 14, 14});
  auto* number = ui::makeColouredText(value, 19, 500, colour);
  number->set_xalign(0);
  box->content().pack_start(*number, false, false);
  auto* caption = ui::makeText(label, 12, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  box->content().pack_start(*caption, false, false);
  box->set_hexpand(true);
  return box;
}

Gtk::Widget* legendSquare(const ui::AppColor& colour) {
  auto* square = Gtk::make_managed<Gtk::DrawingArea>();
  square->set_size_request(8, 8);
  square->set_valign(Gtk::ALIGN_CENTER);
  // The colour is captured by value because drawing happens after this function has returned.
  square->signal_draw().connect([colour](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, colour);
    cr->rectangle(0, 0, 8, 8);
    cr->fill();
    return true;
  });
  return square;
}

// Below this width the tiles stand two by two and the staff figures take narrower columns, so the
// tab keeps within a narrow window.
constexpr int kStatsWideFrom = 440;

// The rows are separate boxes, not a table, so the two figures get fixed minimum widths to line up
// from row to row, and the name takes the space left over. The second line is left out when it is
// empty.
Gtk::Widget* staffRow(const StatsStaff& person, bool wide) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_name("channel-stats-staff");
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(person.name, std::nullopt, person.avatarUrl, 30);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*avatar, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(person.name, 13, 400, "qv-fg-text", true);
  name->set_xalign(0);
  texts->pack_start(*name, false, false);
  if (!person.second.empty()) {
    auto* second = ui::makeText(person.second, 11.5, 400, "qv-fg-muted", true);
    second->set_xalign(0);
    texts->pack_start(*second, false, false);
  }
  row->pack_start(*texts, true, true);
  auto* sent = ui::makeText(person.sent, 13, 400, "qv-fg-text", true);
  sent->set_xalign(1);
  sent->set_size_request(wide ? 90 : 56, -1);
  row->pack_start(*sent, false, false);
  auto* served = ui::makeText(person.served, 12.5, 400, "qv-fg-muted", true);
  served->set_xalign(1);
  served->set_size_request(wide ? 100 : 64, -1);
  row->pack_start(*served, false, false);
  return row;
}

}  // namespace

ChannelStatsTab::ChannelStatsTab(std::string channelId) : ChannelTab({}), channelId_(std::move(channelId)) {}

// Pressing the chip that is already active does nothing. Otherwise period_ must change before the
// redraw, since build derives both the load's key and the active chip from it.
void ChannelStatsTab::choosePeriod(const std::string& period) {
  if (period == period_) return;
  period_ = period;
  markDirty();
}

Gtk::Widget* ChannelStatsTab::build() {
  const ChannelDetailLoad load = watch(channelStatsProvider(channelStatsKey(channelId_, period_)));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("channel-stats-tab");
  column->set_margin_top(14);
  const bool wide = widthAtLeast(kStatsWideFrom);
  // Narrow, the chips wrap rather than widen the window.
  Gtk::Container* chips = nullptr;
  if (wide) {
    chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  } else {
    auto* flow = Gtk::make_managed<Gtk::FlowBox>();
    flow->set_selection_mode(Gtk::SELECTION_NONE);
    flow->set_column_spacing(8);
    flow->set_row_spacing(8);
    flow->set_max_children_per_line(8);
    chips = flow;
  }
  for (const auto& [key, label] : statsPeriods()) {
    // The init capture key = key is needed because a structured binding cannot be captured plainly
    // by a lambda in C++17.
    auto* chip = Gtk::make_managed<ui::FilterToggleChip>(label, key == period_, [this, key = key] { choosePeriod(key); });
    chip->set_name("channel-stats-period-" + key);
    if (auto* row = dynamic_cast<Gtk::Box*>(chips)) row->pack_start(*chip, false, false);
    else chips->add(*chip);
  }
  column->pack_start(*chips, false, false);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->set_margin_top(14);
  column->pack_start(*body, false, false);
  // A value is drawn even if an error stands beside it. With neither value nor error the load is
  // still under way, which is what the spinner stands for.
  if (!load.value) {
    if (load.error) {
      auto* failure = ui::makeText(*load.error, 13, 400, "qv-fg-muted");
      failure->set_name("channel-stats-error");
      failure->set_xalign(0);
      failure->set_line_wrap(true);
      body->pack_start(*failure, false, false);
    } else {
      Gtk::Widget* ring = ui::buildCentredSpinner(24);
      ring->set_margin_top(40);
      ring->set_margin_bottom(40);
      body->pack_start(*ring, false, false);
    }
    return column;
  }
  const ChannelStatsView stats = readChannelStats(*load.value);
  auto* tiles = Gtk::make_managed<Gtk::Grid>();
  tiles->set_column_spacing(10);
  tiles->set_column_homogeneous(true);
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  tiles->set_row_spacing(10);
  auto* rate = tile(stats.replyRate, translateText("Tỉ lệ phản hồi"), ui::channelSettings::replyRate);
  rate->set_name("channel-stats-reply-rate");
  Gtk::Widget* shown[] = {tile(stats.totalIn, translateText("Tin khách gửi"), accent),
                          tile(stats.totalOut, translateText("Tin đã trả lời"), ui::channelSettings::answered),
                          tile(stats.customers, translateText("Khách hàng"), ui::channelSettings::customers), rate};
  const int perRow = wide ? 4 : 2;
  // Fills the grid row by row. With four per row all tiles share row 0; with two, tile 2 goes to
  // column 0 and tile 3 to column 1 of row 1.
  for (int i = 0; i < 4; ++i) tiles->attach(*shown[i], i % perRow, i / perRow);
  body->pack_start(*tiles, false, false);
  if (!stats.days.empty()) {
    auto* chart = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    chart->pack_start(*Gtk::make_managed<DailyBars>(stats.days), false, false);
    auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    legend->pack_start(*legendSquare(accent), false, false);
    legend->pack_start(*ui::makeText(translateText("  Tin đến    "), 11.5, 400, "qv-fg-muted"), false, false);
    legend->pack_start(*legendSquare(ui::channelSettings::answered), false, false);
    legend->pack_start(*ui::makeText(translateText("  Tin trả lời"), 11.5, 400, "qv-fg-muted"), false, false);
    chart->pack_start(*legend, false, false);
    body->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Tin nhắn theo ngày"), std::nullopt,
                                                               std::nullopt, std::vector<Gtk::Widget*>{chart}),
                     false, false);
  }
  std::vector<Gtk::Widget*> rows;
  // The card is kept without staff and carries this line instead, whereas the chart's card is left
  // out when there are no days.
  if (stats.staff.empty()) {
    auto* none = ui::makeText(translateText("Chưa có dữ liệu"), 13, 400, "qv-fg-muted");
    none->set_xalign(0);
    rows.push_back(none);
  }
  for (const StatsStaff& person : stats.staff) rows.push_back(staffRow(person, wide));
  body->pack_start(*Gtk::make_managed<ai::SettingsSectionCard>(translateText("Theo nhân viên"), std::nullopt,
                                                             std::nullopt, rows),
                   false, false);
  return column;
}

}  // namespace qv::channels
