/*
 * Builds the pieces the dashboard is put together from: KPI tiles, share bars, ranked lists, the
 * collection summary, hints and the day switcher. The build functions keep no state; each reads
 * its part of the report and returns a new managed widget, which the caller has to pack into a
 * container that then owns it. Figures are read as numbers for comparing and drawing, and
 * formatted separately for display. DaySwitcher does not change its own day: it passes the wanted
 * day to its callback and expects to be made again with it.
 */
#include "app/sales/views/sales_views_dashboard_cards.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using core::translateText;

namespace {

Gtk::Label* mutedLine(const std::string& text, double size = 12) {
  auto* label = ui::makeText(text, size, 400, "qv-fg-muted", true);
  label->set_xalign(0);
  return label;
}

// A thin bar filled to share in colour on the accent tint.
Gtk::Widget* shareBar(double share, ui::AppColor colour) {
  auto* track = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.accent.withOpacity(0.12), ui::status::clear, 0, 3};
  });
  track->set_size_request(-1, 6);
  // The final true connects this handler after the default one, so the fill is drawn over the
  // track and not under it.
  track->signal_draw().connect(
      [track, share, colour](const Cairo::RefPtr<Cairo::Context>& cr) {
        // The clamp keeps the fill inside the track when more was paid than sold: on a track 200
        // wide, 0.25 fills 50 and 1.3 fills 200.
        const double w = track->get_allocated_width() * std::clamp(share, 0.0, 1.0);
        // Without this return a share of 0 would still leave a round dot, since the two arcs below
        // draw a full disc at the least.
        if (w <= 0) return false;
        cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
        const double h = track->get_allocated_height(), r = std::min(3.0, h / 2);
        // In Cairo angles grow clockwise on screen, so this arc runs from the bottom over the left
        // side to the top, and the next one closes the shape over the right side.
        cr->arc(r, r, r, M_PI / 2, 1.5 * M_PI);
        // For a fill narrower than two radii, w - r would fall left of the first centre and turn
        // the shape inside out. With r = 3 and w = 2 the centre stays at 3, and the result is a
        // disc 6 wide.
        cr->arc(std::max(r, w - r), r, r, 1.5 * M_PI, M_PI / 2);
        cr->close_path();
        cr->fill();
        return false;
      },
      true);
  return track;
}

// How a hint is drawn. The colour always tints the square; cssClass decides whether the icon
// follows the theme or takes that colour directly. Its first character is read without a null
// check, so it must point to a string, even an empty one.
struct HintLook {
  char32_t glyph;
  std::function<ui::AppColor(const ui::AppPalette&)> colour;
  const char* cssClass;  // for the colours that follow the theme; empty for fixed ones
};

HintLook hintLook(HintKind kind) {
  // Wraps a constant colour in the same function form as the theme colours, so callers need not
  // tell them apart; the palette is ignored.
  const auto fixed = [](ui::AppColor c) { return [c](const ui::AppPalette&) { return c; }; };
  const auto accent = [](const ui::AppPalette& p) { return p.accent; };
  switch (kind) {
    case HintKind::revenueDown: return {ui::glyph::arrowDown, fixed(ui::status::loss), ""};
    case HintKind::revenueUp: return {ui::glyph::arrowUp, fixed(ui::status::success), ""};
    case HintKind::lowOrderValue: return {ui::glyph::sales, fixed(ui::status::warning), ""};
    case HintKind::unpaid: return {ui::glyph::cardMoney, fixed(ui::status::warning), ""};
    case HintKind::pendingOrders: return {ui::glyph::cardOrder, fixed(ui::status::warning), ""};
    case HintKind::leadingChannel: return {ui::glyph::cardStore, accent, "qv-fg-accent"};
    case HintKind::bestHour: return {ui::glyph::clock, accent, "qv-fg-accent"};
    case HintKind::noOrders:
      return {ui::glyph::info, [](const ui::AppPalette& p) { return p.muted; }, "qv-fg-muted"};
    case HintKind::commission: return {ui::glyph::salesCommission, fixed(ui::status::success), ""};
  }
  // Reached by a kind that has no case above, which is then drawn as a plain information hint.
  return {ui::glyph::info, accent, "qv-fg-accent"};
}

}  // namespace

// The chip works out the change from the two figures, and the accessible name reuses the chip's
// text, so what is spoken matches what is shown. An empty previous is passed on as it is, not
// turned into 0.
PeriodDeltaRow::PeriodDeltaRow(const std::string& label, std::optional<double> previous, double current)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6),
      chip_(Gtk::make_managed<ui::PeriodDeltaChip>(ui::periodDeltaBetween(previous, current), std::string())) {
  pack_start(*mutedLine(label, 11.5), true, true);
  pack_start(*chip_, false, false);
  setAccessible(*this, label + " " + chip_->delta().text, AccessibleRole::label);
}

// value is the finished text and current the number behind it, used just for the comparisons. Both
// must come from the same figure, or the changes will not fit the amount shown above them.
SalesKpiTile::SalesKpiTile(char32_t glyph, const std::string& label, const std::string& value, double current,
                           const std::vector<KpiComparison>& comparisons)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(12), ui::Padding{14, 12, 14, 12}) {
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  head->pack_start(*ui::makeIcon(glyph, 15, "qv-fg-muted"), false, false);
  head->pack_start(*mutedLine(label, 12), true, true);
  content().pack_start(*head, false, false);
  content().pack_start(*Gtk::make_managed<ui::ShrinkToFitText>(value, 22, 700, -0.3), false, false);
  content().pack_start(*ui::buildIndentedDivider(0), false, false);
  for (const KpiComparison& c : comparisons) {
    auto* row = Gtk::make_managed<PeriodDeltaRow>(c.label, c.previous, current);
    // Plain pointers: the rows are managed children of this tile and live as long as it keeps
    // them.
    rows_.push_back(row);
    content().pack_start(*row, false, false);
  }
  setAccessible(*this, label + ": " + value, AccessibleRole::panel);
}

// The flag picks both the field that sets the bar length and the format of its text, so the two
// have to change together.
Gtk::Widget* buildShareBreakdown(const Json& items, bool byRevenue, const ui::AppColor& accent) {
  std::vector<ui::BreakdownItem> bars;
  for (const Json& item : core::jsonMapList(items)) {
    bars.push_back({jsonTextForm(member(item, "label")), figureOf(item, byRevenue ? "revenue" : "orders"), accent, {}});
  }
  // Captures the flag by value, so the formatter stays valid if the bars keep it after this
  // function has returned.
  const auto format = [byRevenue](double v) {
    return byRevenue ? formatVnd(Json(v))
                     : translateText("{p} đơn", {{"p", formatSalesQuantity(Decimal::fromDouble(v))}});
  };
  return ui::buildBreakdownBars(bars, format, translateText("Chưa có đơn"));
}

// Ranks are the positions in the report's list; nothing is sorted here, so the report must arrive
// in ranking order.
Gtk::Widget* buildRankedList(const Json& items, bool sellers) {
  const std::vector<Json> list = core::jsonMapList(items);
  if (list.empty()) return mutedLine(translateText("Chưa có dữ liệu"), 12.5);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  int position = 0;
  for (const Json& item : list) {
    ++position;
    // Places 1 to 3 get the stronger tint and an accent number; from the fourth on both are muted.
    const bool leading = position <= 3;
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* disc = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [leading](const ui::AppPalette& p) {
          return ui::BoxDecoration{p.accent.withOpacity(leading ? 0.16 : 0.08), ui::status::clear, 0, 12};
        });
    // A side of 24 with the corner radius of 12 set above makes the square a circle.
    disc->set_size_request(24, 24);
    disc->set_valign(Gtk::ALIGN_CENTER);
    auto* number = ui::makeText(std::to_string(position), 11.5, 700, leading ? "qv-fg-accent" : "qv-fg-muted");
    number->set_xalign(0.5);
    disc->content().pack_start(*number, true, true);
    row->pack_start(*disc, false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    const std::string name = rankedItemName(jsonTextForm(member(item, "name")));
    auto* title = ui::makeText(name, 12.5, 500, {}, true);
    title->set_xalign(0);
    texts->pack_start(*title, false, false);
    // Sellers are described by their number of orders, products by the quantity sold, so the two
    // lists need different fields in their items.
    const std::string second =
        sellers ? jsonTextForm(member(item, "orders")) + translateText(" đơn")
                : translateText("SL ") + formatSalesQuantity(Decimal::fromDouble(figureOf(item, "qty")));
    texts->pack_start(*mutedLine(second, 11.5), false, false);
    row->pack_start(*texts, true, true);
    auto* revenue = ui::makeText(formatVnd(member(item, "revenue")), 12.5, 600);
    revenue->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*revenue, false, false);
    setAccessible(*row, name, AccessibleRole::listItem);
    column->pack_start(*row, false, false);
  }
  return column;
}

// Takes the figures of the day shown. The numbers read here drive the bar, the percentage and the
// warning colour, while the amounts are formatted from the JSON values themselves.
Gtk::Widget* buildCollectionSummary(const Json& today) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  const double revenue = figureOf(today, "revenue"), paid = figureOf(today, "paid"), unpaid = figureOf(today, "unpaid");
  const auto line = [column](const std::string& label, Gtk::Label* value) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*mutedLine(label, 12.5), true, true);
    row->pack_start(*value, false, false);
    column->pack_start(*row, false, false);
  };
  line(translateText("Doanh thu"), ui::makeText(formatVnd(member(today, "revenue")), 12.5, 600));
  line(translateText("Đã thu"), ui::makeColouredText(formatVnd(member(today, "paid")), 12.5, 600, ui::status::success));
  const std::string unpaidText = formatVnd(member(today, "unpaid"));
  // An open amount is coloured as a warning; at 0 it keeps the normal text colour, so a fully paid
  // day raises no alarm.
  line(translateText("Chưa thu (COD / chuyển khoản chờ / công nợ)"),
       unpaid > 0 ? ui::makeColouredText(unpaidText, 12.5, 600, ui::status::warning)
                  : ui::makeText(unpaidText, 12.5, 600));
  // A day without revenue would divide by zero, so its bar is simply empty. With 750000 paid of
  // 1000000 the share is 0.75.
  column->pack_start(*shareBar(revenue == 0 ? 0 : paid / revenue, ui::status::success), false, false);
  // Guarded against the same division. The caption follows the unclamped ratio, so 1300000 paid of
  // 1000000 reads 130 while the bar stops at full.
  const std::string caption =
      revenue == 0 ? std::string()
                   : translateText("Đã thu ") + std::to_string(roundHalfAwayFromZero(paid / revenue * 100)) +
                         translateText("% doanh thu");
  column->pack_start(*mutedLine(caption, 11.5), false, false);
  return column;
}

Gtk::Widget* buildDashboardHints(const std::vector<DashboardHint>& hints) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  // Hints beyond kShownHints are dropped from the end, so the order in which they arrive decides
  // which ones are seen.
  for (std::size_t i = 0; i < hints.size() && i < kShownHints; ++i) {
    const HintLook look = hintLook(hints[i].kind);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // The painter takes its own copy of the colour function, because look is gone after this pass
    // of the loop while the square goes on being drawn.
    auto* square = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [colour = look.colour](const ui::AppPalette& p) {
          return ui::BoxDecoration{colour(p).withOpacity(0.12), ui::status::clear, 0, 7};
        });
    square->set_size_request(26, 26);
    square->set_valign(Gtk::ALIGN_START);
    // The second branch serves the kinds with a fixed colour, which ignore the palette, so passing
    // the light one makes no difference to them. A kind that follows the theme must have a class,
    // or its icon would keep the light colour.
    Gtk::Label* icon = *look.cssClass ? ui::makeIcon(look.glyph, 14, look.cssClass)
                                      : ui::makeColouredIcon(look.glyph, 14, look.colour(ui::AppPalette::light()));
    icon->set_xalign(0.5);
    square->content().pack_start(*icon, true, true);
    row->pack_start(*square, false, false);
    auto* text = ui::makeText(hints[i].text, 12.5, 400);
    // Hints are whole sentences, so they wrap onto more lines instead of forcing the card wider.
    text->set_line_wrap(true);
    text->set_xalign(0);
    text->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*text, true, true);
    setAccessible(*row, hints[i].text, AccessibleRole::listItem);
    column->pack_start(*row, false, false);
  }
  return column;
}

std::string daySwitcherText(const core::CalendarDateTime& day, const core::CalendarDateTime& now) {
  return isDashboardToday(day, now) ? translateText("Hôm nay") : core::dateText(day.date);
}

// onChange is called without a test for an empty function, so callers must supply one. The day
// stays as given for the life of the switcher.
DaySwitcher::DaySwitcher(core::CalendarDateTime day, std::function<void(core::CalendarDateTime)> onChange)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), value_(day), onChange_(std::move(onChange)) {
  // Read once, so the label and the state of the next button agree on what today is.
  const core::CalendarDateTime now = dashboardNow();
  auto* frame = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 2, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.surface, p.border, 1, 10};
  }, ui::Padding{2, 2, 2, 2});
  previous_ = ui::makeIconButton(ui::glyph::chevronLeft, 16, translateText("Ngày trước"));
  next_ = ui::makeIconButton(ui::glyph::chevronRight, 16, translateText("Ngày sau"));
  // Stepping stops at today, since there are no sales to report for later days; the picker sets
  // the same limit with lastDate.
  next_->set_sensitive(!isDashboardToday(day, now));
  // Named for what it does: its text ("Hôm nay") is also the chart legend's.
  auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Xem báo cáo ngày"), AccessibleRole::pushButton,
                                                    [this] { openPicker(); });
  auto* dayText = ui::makeText(daySwitcherText(day, now), 12.5, 600);
  dayText->set_margin_start(8);
  dayText->set_margin_end(8);
  region->add(*dayText);
  day_ = region;
  day_->set_tooltip_text(translateText("Xem báo cáo ngày"));
  // Steps from the day the switcher was made with and leaves value_ unchanged; a further step
  // therefore needs the rebuilt switcher that carries the new day.
  previous_->signal_clicked().connect([this] { onChange_(dashboardDayStep(value_, -1)); });
  next_->signal_clicked().connect([this] { onChange_(dashboardDayStep(value_, 1)); });
  frame->content().pack_start(*previous_, false, false);
  frame->content().pack_start(*day_, false, false);
  frame->content().pack_start(*next_, false, false);
  frame->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*frame, false, false);
  set_valign(Gtk::ALIGN_CENTER);
}

// Opens the picker on the current day with its time part left empty, since a report covers a whole
// day.
void DaySwitcher::openPicker() {
  ui::DatePickOptions options;
  options.title = translateText("Xem báo cáo ngày");
  options.pastChoices = true;
  options.firstDate = core::CalendarDateTime{{2020, 1, 1}, {}};
  // The clock is read again here, so a switcher made before midnight still offers the new day once
  // the picker is opened.
  options.lastDate = core::CalendarDateTime{dashboardNow().date, {}};
  // The switcher may be rebuilt while the picker is open: the change goes through the callback
  // it was made with, which the dashboard keeps valid for as long as its scope lives.
  ui::pickDate(*this, core::CalendarDateTime{value_.date, {}}, options,
               [change = onChange_](std::optional<core::CalendarDateTime> picked) {
                 // Closing the picker without a choice gives no value, and the day then stays as
                 // it was. A picked day is passed on without its time.
                 if (picked) change(core::CalendarDateTime{picked->date, {}});
               });
}

}  // namespace qv::sales
