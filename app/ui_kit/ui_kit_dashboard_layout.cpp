#include "app/ui_kit/ui_kit_dashboard_layout.h"

#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <pango/pango.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_flex_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ui {

void addTabularFigures(Gtk::Label& label) {
  PangoAttrList* current = gtk_label_get_attributes(label.gobj());
  PangoAttrList* list = current ? pango_attr_list_copy(current) : pango_attr_list_new();
  pango_attr_list_change(list, pango_attr_font_features_new("tnum"));
  gtk_label_set_attributes(label.gobj(), list);
  pango_attr_list_unref(list);
}

namespace {

constexpr int kPaneGap = 12;
// The step of the running progress bar of a loading column.
constexpr std::int64_t kPulseMs = 100;

Glib::RefPtr<Gtk::CssProvider> cssOf(const char* css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  return provider;
}

Gtk::Label* tabularLabel(const std::string& text, bool bold, const char* family, std::optional<AppColor> colour) {
  auto* label = makeText(text, 12.5, bold ? 600 : 400, {}, true);
  if (family) setFont(*label, 12.5, bold ? 600 : 400, family);
  if (colour) setTextColour(*label, *colour);
  addTabularFigures(*label);
  return label;
}

// One table line: the cells on their flex shares, each 6 px in from its edges.
Gtk::Widget* tableLine(const std::vector<DashboardColumn>& columns, const std::vector<Gtk::Widget*>& cells, int padY) {
  auto* line = Gtk::make_managed<FlexRow>(0);
  line->set_margin_start(14);
  line->set_margin_end(14);
  line->set_margin_top(padY);
  line->set_margin_bottom(padY);
  for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) {
    auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    cell->set_margin_start(6);
    cell->set_margin_end(6);
    cell->set_valign(Gtk::ALIGN_CENTER);
    cells[i]->set_halign(columns[i].alignRight ? Gtk::ALIGN_END : Gtk::ALIGN_START);
    cells[i]->set_valign(Gtk::ALIGN_CENTER);
    cell->pack_start(*cells[i], true, true);
    line->append(*cell, columns[i].flex);
  }
  return line;
}

// The indeterminate progress bar of a loading column: an accent segment running across a soft
// track, stepped by a timer that belongs to the bar.
class LoadingStrip : public Gtk::DrawingArea {
 public:
  LoadingStrip() : timer_(*this) {
    set_size_request(-1, 2);
    setAccessible(*this, translateText("Đang tải"), AccessibleRole::progressBar);
    timer_.startPeriodic(kPulseMs, [this] {
      phase_ = (phase_ + 1) % kPulseSteps;
      queue_draw();
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const AppPalette& p = AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    setSource(cr, p.softFill);
    cr->rectangle(0, 0, w, h);
    cr->fill();
    const double segment = w * 0.3;
    const double x = (w + segment) * phase_ / kPulseSteps - segment;
    setSource(cr, p.accent);
    cr->rectangle(x, 0, segment, h);
    cr->fill();
    return true;
  }

 private:
  static constexpr int kPulseSteps = 20;
  Timer timer_;
  int phase_ = 0;
};

// A 6 px bar with round ends: the track in softFill, the filled share in colour at 80 %.
class ShareBar : public Gtk::DrawingArea {
 public:
  ShareBar(double share, AppColor colour) : share_(share), colour_(colour) { set_size_request(-1, 6); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    setSource(cr, AppPalette::of(*this).softFill);
    roundedRect(cr, 0, 0, w, 6, 3);
    cr->fill();
    if (share_ > 0) {
      setSource(cr, colour_.withOpacity(0.8));
      roundedRect(cr, 0, 0, w * std::min(1.0, share_), 6, 3);
      cr->fill();
    }
    return true;
  }

 private:
  double share_;
  AppColor colour_;
};

}  // namespace

Gtk::Widget* buildLoadingStrip(bool loading) {
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  strip->set_size_request(-1, 2);
  if (loading) strip->pack_start(*Gtk::make_managed<LoadingStrip>(), true, true);
  return strip;
}

Gtk::Widget* buildDashboardColumn(std::vector<Gtk::Widget*> children, bool loading) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*buildLoadingStrip(loading), false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_margin_top(6);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  list->set_margin_bottom(28);
  for (auto* child : children) list->pack_start(*child, false, false);
  scroller->add(*list);
  column->pack_start(*scroller, true, true);
  return column;
}

Gtk::Widget* buildTwoPane(Gtk::Widget* left, Gtk::Widget* right, int leftFlex, int rightFlex, bool stretch) {
  auto keepLeft = [left](WidthSwitch& s) -> Gtk::Widget& { return s.keep<Gtk::Widget>("left", [left] { return left; }); };
  auto keepRight = [right](WidthSwitch& s) -> Gtk::Widget& {
    return s.keep<Gtk::Widget>("right", [right] { return right; });
  };
  auto* panes = Gtk::make_managed<WidthSwitch>([keepLeft, keepRight](WidthSwitch& s) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kPaneGap);
    column->pack_start(keepLeft(s), false, false);
    column->pack_start(keepRight(s), false, false);
    return column;
  });
  panes->from(kTwoPaneMinWidth, [keepLeft, keepRight, leftFlex, rightFlex, stretch](WidthSwitch& s) -> Gtk::Widget* {
    auto* row = Gtk::make_managed<FlexRow>(kPaneGap);
    Gtk::Widget& l = keepLeft(s);
    Gtk::Widget& r = keepRight(s);
    l.set_valign(stretch ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
    r.set_valign(stretch ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
    row->append(l, leftFlex);
    row->append(r, rightFlex);
    return row;
  });
  return panes;
}

Gtk::Label* buildTabularText(const std::string& text, std::optional<AppColor> colour, bool bold) {
  return tabularLabel(text, bold, nullptr, colour);
}

Gtk::Widget* buildCellText(const std::string& text, const std::string& sub, bool bold, std::optional<AppColor> colour,
                           bool mono) {
  auto* main = tabularLabel(text, bold, mono ? "monospace" : nullptr, colour);
  if (sub.empty()) return main;
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->pack_start(*main, false, false);
  box->pack_start(*makeText(sub, 11, 400, "qv-fg-muted", true), false, false);
  return box;
}

DashboardTable::DashboardTable(std::vector<DashboardColumn> columns, std::vector<std::vector<Gtk::Widget*>> rows,
                               int minWidth, std::function<void(int)> onRowTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->set_propagate_natural_height(true);
  auto* table = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  table->set_size_request(minWidth, -1);
  std::vector<Gtk::Widget*> headerCells;
  for (const auto& column : columns) {
    auto* label = makeText(Glib::ustring(column.label).uppercase(), 10.5, 700, "qv-fg-muted", true);
    // Spaced through the style, which the label's width accounts for (a Pango spacing attribute
    // is drawn but not measured, so the text would be cut).
    static const auto spacing = cssOf("label { letter-spacing: 0.4px; }");
    label->get_style_context()->add_provider(spacing, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    headerCells.push_back(label);
  }
  auto* header = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const AppPalette& p) {
    return BoxDecoration{p.softFill, status::clear, 0, 0};
  });
  header->content().pack_start(*tableLine(columns, headerCells, 9), false, false);
  table->pack_start(*header, false, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) table->pack_start(*buildIndentedDivider(0, 0.6), false, false);
    Gtk::Widget* line = tableLine(columns, rows[i], 10);
    if (onRowTap) {
      auto* tap = Gtk::make_managed<Gtk::EventBox>();
      tap->add(*line);
      tap->signal_button_release_event().connect([onRowTap, index = static_cast<int>(i)](GdkEventButton* event) {
        if (event->button != 1) return false;
        onRowTap(index);
        return true;
      });
      line = tap;
    }
    rowWidgets_.push_back(line);
    table->pack_start(*line, false, false);
  }
  scroller->add(*table);
  pack_start(*scroller, true, true);
  setAccessible(*this, {}, AccessibleRole::table);
}

Gtk::Widget* buildBreakdownBars(const std::vector<BreakdownItem>& items,
                                const std::function<std::string(double)>& formatValue, const std::string& emptyText) {
  if (items.empty()) return makeText(emptyText, 12.5, 400, "qv-fg-muted");
  double total = 0;
  for (const auto& item : items) total += item.value;
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  for (const auto& item : items) {
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* swatch = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [c = item.colour](const AppPalette&) {
      return BoxDecoration{c, status::clear, 0, 2};
    });
    swatch->set_size_request(8, 8);
    swatch->set_valign(Gtk::ALIGN_CENTER);
    swatch->set_margin_end(6);
    row->pack_start(*swatch, false, false);
    row->pack_start(*makeText(item.label, 12.5, 400, {}, true), true, true);
    if (!item.note.empty()) row->pack_start(*makeText(item.note + "  ", 11.5, 400, "qv-fg-muted", true), false, false);
    row->pack_start(*makeText(formatValue ? formatValue(item.value) : std::string(), 12.5, 600, {}, true), false, false);
    auto* share = makeText(shareText(item.value, total), 11.5, 400, "qv-fg-muted", true);
    share->set_size_request(42, -1);
    share->set_xalign(1);
    row->pack_start(*share, false, false);
    block->pack_start(*row, false, false);
    block->pack_start(*Gtk::make_managed<ShareBar>(total == 0 ? 0 : item.value / total, item.colour), false, false);
    list->pack_start(*block, false, false);
  }
  return list;
}

PagerFooter::PagerFooter(int page, int total, int pageSize, std::function<void(int)> onPage)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  const int size = std::max(1, pageSize);
  if (size >= total) {
    auto* count = makeText(translateText("{total} mục", {{"total", std::to_string(total)}}), 12, 400, "qv-fg-muted", true);
    count->set_margin_start(16);
    count->set_margin_top(10);
    count->set_margin_end(16);
    count->set_margin_bottom(12);
    pack_start(*count, true, true);
    return;
  }
  const int pages = pagerPages(total, size);
  set_margin_start(16);
  set_margin_top(6);
  set_margin_end(8);
  set_margin_bottom(8);
  auto* range = makeText(pagerRangeText(page, total, size), 12, 400, "qv-fg-muted", true);
  range->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*range, true, true);
  previous_ = makeIconButton(glyph::chevronLeft, 16, translateText("Trang trước"));
  previous_->set_sensitive(page >= 2);
  previous_->signal_clicked().connect([onPage, page] {
    if (onPage) onPage(page - 1);
  });
  next_ = makeIconButton(glyph::chevronRight, 16, translateText("Trang sau"));
  next_->set_sensitive(page < pages);
  next_->signal_clicked().connect([onPage, page] {
    if (onPage) onPage(page + 1);
  });
  auto* position = makeText(std::to_string(page) + " / " + std::to_string(std::max(pages, 1)), 12.5, 400, {}, true);
  position->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*previous_, false, false);
  pack_start(*position, false, false);
  pack_start(*next_, false, false);
}

}  // namespace qv::ui
