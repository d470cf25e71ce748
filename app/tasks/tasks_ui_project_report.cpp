/*
 * Draws the parts of a project report from JSON maps: figure tiles in a grid, alert lines, and
 * sections whose rows may lead to a task or a project. Tone words become colours in
 * reportToneColor(), which tiles, alerts, badges and rows share. Layouts that depend on width are
 * built again when a limit is crossed, the grid through its WidthSwitch base and a row through its
 * own check on allocation. A section grows by emptying its card and filling it with a larger
 * number of rows.
 */
#include "app/tasks/tasks_ui_project_report.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <pangomm/attrlist.h>

#include <algorithm>
#include <cstdint>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_project_report.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

constexpr int kBarWidth = 90;

std::string reportTextAt(const Json& map, const char* key) { return jsonTextForm(memberOf(map, key)); }

// One of the tones with a colour of its own; every other word takes the theme's muted text.
bool isFixedTone(const std::string& tone) { return tone == "ok" || tone == "warn" || tone == "bad" || tone == "info"; }

// Adds to the list the label already has and sets it back, so attributes given to the label
// earlier are kept. Setting a list with the strike alone would replace them.
void strikeThrough(Gtk::Label& label) {
  Pango::AttrList attributes = label.get_attributes();
  auto strike = Pango::Attribute::create_attr_strikethrough(true);
  attributes.insert(strike);
  label.set_attributes(attributes);
}

// The badge after a row's title: its text in the tone's colour on the same at 13 %.
Gtk::Widget* badgePill(const std::string& text, const std::string& tone, const ui::AppPalette& palette) {
  const ui::AppColor colour = reportToneColor(tone, palette);
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.13), ui::status::clear, 0, 8}; },
      ui::Padding{7, 1, 7, 1});
  pill->content().pack_start(*ui::makeColouredText(text, 11, 600, colour, true), false, false);
  pill->set_valign(Gtk::ALIGN_START);
  return pill;
}

}  // namespace

// Packs the colour as alpha, red, green, blue from the highest byte down. Channels are clamped to
// 0..1 and rounded to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, so half-transparent pure
// red gives 0x80FF0000.
std::uint32_t argbOf(const ui::AppColor& colour) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return channel(colour.a) << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

// Only the fallback reads the palette; the four known words give the same colour with any palette.
// An empty or unknown word ends up muted, so callers that want another default have to test for it
// first.
ui::AppColor reportToneColor(const std::string& tone, const ui::AppPalette& palette) {
  if (tone == "ok") return reportTone::ok;
  if (tone == "warn") return reportTone::warn;
  if (tone == "bad") return reportTone::bad;
  if (tone == "info") return reportTone::info;
  return palette.muted;
}

// An empty or unknown key gets the documents icon, so a report kind not listed here still has a
// header icon.
char32_t reportKindIcon(const std::string& key) {
  if (key == "sub_projects") return ui::glyph::projectCategory;
  if (key == "site_overview") return ui::glyph::workInspect;
  if (key == "contract_finance") return ui::glyph::contractFinance;
  if (key == "statement") return ui::glyph::statementReport;
  if (key == "labor") return ui::glyph::peopleGroup;
  if (key == "excel") return ui::glyph::excelFile;
  return ui::glyph::documents;
}

ProjectKpiTile::ProjectKpiTile(const Json& kpi)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 4, ui::surfaceCardLook(10), ui::Padding{14, 12, 14, 12}) {
  const std::string tone = reportTextAt(kpi, "tone");
  const std::string label = reportTextAt(kpi, "label");
  setAccessibleName(*this, label);
  auto* caption = ui::makeText(label, 12, 500, "qv-fg-muted", true);
  caption->set_xalign(0);
  content().pack_start(*caption, false, false);
  auto* value = Gtk::make_managed<ui::ShrinkToFitText>(reportTextAt(kpi, "value"), 22, 700, 0);
  value->set_xalign(0);
  // For the figure itself "muted" counts as no tone, so it keeps the main text colour.
  if (tone.empty() || tone == "muted") {
    ui::setColourClass(*value, "qv-fg-text");
  } else if (isFixedTone(tone)) {
    // The tone is one of the four fixed ones here, so the palette passed has no effect on the
    // result.
    ui::setTextColour(*value, reportToneColor(tone, ui::AppPalette::light()));
  } else {
    // A word outside the table reads as muted, which follows the theme.
    ui::setColourClass(*value, "qv-fg-muted");
  }
  content().pack_start(*value, false, false);
  // A blank sub still takes its line, so tiles in a row keep one height.
  const std::string sub = reportTextAt(kpi, "sub");
  auto* subLine = ui::makeText(sub.empty() ? " " : sub, 11.5, 400, "qv-fg-muted", true);
  subLine->set_xalign(0);
  content().pack_start(*subLine, false, false);
}

// Two columns below 520 px, three from 520 and four from 820. The base is set up before kpis_ is
// filled, so the builders may run only after construction; they read kpis_ when called, not when
// registered.
ProjectKpiGrid::ProjectKpiGrid(std::vector<Json> kpis)
    : WidthSwitch([this](WidthSwitch&) { return buildGrid(2); }), kpis_(std::move(kpis)) {
  from(520, [this](WidthSwitch&) { return buildGrid(3); });
  from(820, [this](WidthSwitch&) { return buildGrid(4); });
}

// Each change of the column count makes a new grid with new tiles, and grid_ follows the latest
// one. Pointers to tiles or to the grid must not be kept across a change of width.
Gtk::Widget* ProjectKpiGrid::buildGrid(int columns) {
  grid_ = Gtk::make_managed<Gtk::Grid>();
  grid_->set_column_homogeneous(true);
  grid_->set_column_spacing(10);
  grid_->set_row_spacing(10);
  for (std::size_t i = 0; i < kpis_.size(); ++i) {
    auto* tile = Gtk::make_managed<ProjectKpiTile>(kpis_[i]);
    tile->set_hexpand(true);
    // The tile's own wish never widens its column past the grid's share.
    tile->set_size_request(1, -1);
    // Filled row by row: with four columns, the tile at index 5 goes to column 5 % 4 = 1 and row 5
    // / 4 = 1.
    grid_->attach(*tile, static_cast<int>(i) % columns, static_cast<int>(i) / columns);
  }
  // Columns stay equal even when the last row is short.
  for (int c = static_cast<int>(kpis_.size()); c < columns; ++c) {
    // GTK shares the width among the columns in use. Two tiles in a grid of four get empty boxes
    // at columns 2 and 3 and so keep a quarter each; with four tiles or more the first row is full
    // and no box is added.
    auto* gap = Gtk::make_managed<Gtk::Box>();
    gap->set_hexpand(true);
    grid_->attach(*gap, c, 0);
  }
  return grid_;
}

ProjectAlertRow::ProjectAlertRow(const Json& alert)
    : ui::PaintedBox(
          Gtk::ORIENTATION_HORIZONTAL, 10,
          [level = reportTextAt(alert, "level")](const ui::AppPalette& palette) {
            // The painter keeps its own copy of the level and works the colour out at each
            // painting, so a level outside the fixed tones follows the palette in use. A missing
            // level counts as "info", here and for the icon below.
            const ui::AppColor colour = reportToneColor(level.empty() ? "info" : level, palette);
            return ui::BoxDecoration{colour.withOpacity(0.09), colour.withOpacity(0.30), 1, 10};
          },
          ui::Padding{12, 10, 12, 10}) {
  std::string level = reportTextAt(alert, "level");
  if (level.empty()) level = "info";
  // A fixed tone can be given as a plain colour. Any other level goes through a style class, which
  // lets the icon follow the theme.
  auto* mark = isFixedTone(level) ? ui::makeColouredIcon(ui::glyph::warning, 16, reportToneColor(level, ui::AppPalette::light()))
                                  : ui::makeIcon(ui::glyph::warning, 16, "qv-fg-muted");
  mark->set_valign(Gtk::ALIGN_START);
  content().pack_start(*mark, false, false);
  auto* text = ui::makeWrappedText(reportTextAt(alert, "text"), 13, 400, "qv-fg-text", 6);
  content().pack_start(*text, true, true);
}

// The base reads the title before row is moved into row_, because bases are initialised before
// members. The click handler looks at tappable_ and row_ only when it runs, by which time the
// constructor's body has set them.
ProjectReportRow::ProjectReportRow(Json row, ReportRowOpen open)
    : ui::HoverRegion(jsonTextForm(memberOf(row, "title")), AccessibleRole::listItem,
                      [this, open] {
                        if (tappable_ && open) open(row_);
                      }),
      row_(std::move(row)) {
  // Decided once from the row's target, this governs the click, the hover fill and the arrow at
  // the end, so the three agree.
  tappable_ = reportRowTarget(row_).has_value();
  const bool group = flagOf(row_, "group");
  // Hovering a tappable row wins over the tint of a group. A group that leads nowhere keeps its
  // tint under the pointer.
  fill_ = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 0, 100, [this, group](const ui::AppPalette& p) {
    if (tappable_ && hovered()) return p.selectedFill;
    return group ? p.accent.withOpacity(0.08) : ui::status::clear;
  });
  add(*fill_);
  if (tappable_) setOnHoverChanged([this](bool) { fill_->refresh(); });
  rebuild();
}

// The wide or narrow layout goes by the width of the whole window, not of the row, so the rows of
// a report change over at the same limit.
void ProjectReportRow::on_size_allocate(Gtk::Allocation& allocation) {
  ui::HoverRegion::on_size_allocate(allocation);
  auto windowWide = [this] {
    const Gtk::Widget* top = get_toplevel();
    return !top || top->get_allocated_width() >= kReportWideWindow;
  };
  // One pending change is enough: the idle callback measures the window again, so allocations that
  // arrive in between need no callback of their own.
  if (windowWide() == wide_ || relayout_.connected()) return;
  // Laid out again on idle: never while this row is being allocated.
  relayout_ = Glib::signal_idle().connect([this, windowWide] {
    // The window may have crossed the limit and come back since the callback was queued; then the
    // row is left as it is.
    if (windowWide() != wide_) {
      wide_ = !wide_;
      rebuild();
    }
    // False removes the idle source, after which relayout_ is no longer connected and the next
    // crossing can queue a new one.
    return false;
  });
}

// Used by the constructor and after a change between wide and narrow. It replaces what is inside
// fill_ and leaves the region and fill_ alone, so the click and hover handlers stay connected.
void ProjectReportRow::rebuild() {
  destroyChildren(*fill_);
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const bool group = flagOf(row_, "group");
  const std::string tone = reportTextAt(row_, "tone");
  const std::string sub = reportTextAt(row_, "sub");
  line_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  line_->set_margin_start(reportRowIndent(row_));
  line_->set_margin_end(8);
  line_->set_margin_top(9);
  line_->set_margin_bottom(9);
  // A title without a sub sits on the line of its bar and figures.
  if (group) {
    auto* mark = ui::makeColouredIcon(ui::glyph::projectCategory, 15, reportTone::info);
    mark->set_valign(sub.empty() ? Gtk::ALIGN_CENTER : Gtk::ALIGN_START);
    line_->pack_start(*mark, false, false);
  }

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const bool muted = tone == "muted";
  auto* title = ui::makeWrappedText(reportTextAt(row_, "title"), 13, group ? 700 : 500, muted ? "qv-fg-muted" : "qv-fg-text", 2);
  // A muted ordinary row is greyed and struck through; a muted group heading is only greyed.
  if (muted && !group) strikeThrough(*title);
  first->pack_start(*title, false, true);
  if (const std::string badge = reportTextAt(row_, "badge"); !badge.empty()) {
    first->pack_start(*badgePill(badge, reportTextAt(row_, "badge_tone"), palette), false, false);
  }
  column->pack_start(*first, false, false);
  if (!sub.empty()) column->pack_start(*ui::makeWrappedText(sub, 11.5, 400, "qv-fg-muted", 2), false, false);
  column->set_valign(sub.empty() ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL);
  line_->pack_start(*column, true, true);

  const ui::AppColor toneColour = reportToneColor(tone, palette);
  // The bar needs both a progress value and a wide window. In a narrow one it is left out and its
  // width goes to the title.
  if (const auto progress = reportRowProgress(row_); progress && wide_) {
    // The bar gets a colour of its own where the tone has none: no tone, "muted" and unknown
    // words, whose colour equals the palette's muted one, all take the info colour.
    const ui::AppColor accent = tone.empty() || muted || toneColour == palette.muted ? reportTone::info : toneColour;
    auto* bar = buildDetailProgressBar(*progress, argbOf(accent), 6);
    bar->set_size_request(kBarWidth, 6);
    line_->pack_start(*bar, false, false);
  }

  const std::string value = reportTextAt(row_, "value");
  const std::string valueSub = reportTextAt(row_, "value_sub");
  if (!value.empty() || !valueSub.empty()) {
    auto* figures = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    figures->set_size_request(70, -1);
    // A width in pixels, turned below into a limit in characters at about 8 px each for the value
    // and 7 for the smaller line. Wide gives 200 / 8 = 25 and 200 / 7 = 28 characters, narrow
    // gives 16 and 18.
    const int widest = wide_ ? 200 : 130;
    if (!value.empty()) {
      auto* label = (tone == "bad" || tone == "ok") ? ui::makeColouredText(value, 13, 700, toneColour, true)
                                                    : ui::makeText(value, 13, 700, "qv-fg-text", true);
      label->set_xalign(1);
      label->set_max_width_chars(widest / 8);
      figures->pack_start(*label, false, false);
    }
    if (!valueSub.empty()) {
      auto* label = ui::makeWrappedText(valueSub, 11, 400, "qv-fg-muted", 2);
      // "warn" colours this small line and leaves the value above plain, "ok" does the reverse,
      // and "bad" colours both.
      if (tone == "bad" || tone == "warn") ui::setTextColour(*label, toneColour);
      label->set_xalign(1);
      label->set_justify(Gtk::JUSTIFY_RIGHT);
      label->set_max_width_chars(widest / 7);
      figures->pack_start(*label, false, false);
    }
    figures->set_valign(Gtk::ALIGN_CENTER);
    line_->pack_start(*figures, false, false);
  }

  // The space for the arrow is kept in rows without one too, so the figures of all rows end on the
  // same line.
  auto* slot = Gtk::make_managed<Gtk::Box>();
  slot->set_size_request(20, -1);
  if (tappable_) {
    auto* chevron = ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted");
    chevron->set_valign(Gtk::ALIGN_CENTER);
    slot->pack_start(*chevron, true, true);
  }
  line_->pack_start(*slot, false, false);
  fill_->pack_start(*line_, true, true);
  // GTK creates widgets hidden, and after a later relayout nobody else shows the new children, so
  // each rebuild has to do it.
  fill_->show_all();
}

// The heading and the note below the card are built once here; later changes touch the card alone.
// The number beside the title counts all rows of the section, not just those on show.
ProjectReportSection::ProjectReportSection(const Json& section, ReportRowOpen open)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      rows_(mapListAt(section, "rows")),
      empty_(reportTextAt(section, "empty")),
      open_(std::move(open)),
      shown_(kReportFirstRows) {
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* title = ui::makeText(reportTextAt(section, "title"), 14, 700, "qv-fg-text", true);
  title->set_xalign(0);
  heading->pack_start(*title, false, true);
  if (!rows_.empty()) heading->pack_start(*ui::makeText(std::to_string(rows_.size()), 12.5, 500, "qv-fg-muted"), false, false);
  pack_start(*heading, false, false);

  card_ = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(12), ui::Padding{1, 1, 1, 1});
  pack_start(*card_, false, false);
  fillCard();
  if (const std::string note = reportTextAt(section, "note"); !note.empty()) {
    pack_start(*ui::makeWrappedText(note, 11.5, 400, "qv-fg-muted", 4), false, false);
  }
}

void ProjectReportSection::showMore() {
  // This may go past the number of rows; fillCard() takes the smaller of the two.
  shown_ += kReportMoreRows;
  fillCard();
}

// Builds the card from the start at each call, so the rows already on show are made again along
// with the added ones.
void ProjectReportSection::fillCard() {
  destroyChildren(card_->content());
  // The old button was destroyed with the other children. more_ stays null when the section has no
  // rows or all of them are on show.
  more_ = nullptr;
  Gtk::Box& content = card_->content();
  if (rows_.empty()) {
    auto* note = ui::makeWrappedText(empty_.empty() ? translateText("Chưa có dữ liệu.") : empty_, 12.5, 400, "qv-fg-muted", 4);
    note->set_margin_start(14);
    note->set_margin_end(14);
    note->set_margin_top(14);
    note->set_margin_bottom(14);
    content.pack_start(*note, false, false);
    content.show_all();
    return;
  }
  const std::size_t count = std::min(rows_.size(), static_cast<std::size_t>(shown_));
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) content.pack_start(*ui::buildDivider(), false, false);
    // The row takes its map and the callback by value, so it does not point into rows_.
    content.pack_start(*Gtk::make_managed<ProjectReportRow>(rows_[i], open_), false, false);
  }
  // The divider and button are added only while rows remain, so the last step leaves the card
  // ending on a row. The label gives the rows on show and the total.
  if (count < rows_.size()) {
    content.pack_start(*ui::buildDivider(), false, false);
    const std::string label = translateText(
        "Xem thêm ({n} / {total})", {{"n", std::to_string(count)}, {"total", std::to_string(rows_.size())}});
    more_ = Gtk::make_managed<Gtk::Button>();
    more_->set_relief(Gtk::RELIEF_NONE);
    more_->add(*ui::makeText(label, 12.5, 600, "qv-fg-accent"));
    setAccessible(*more_, label, AccessibleRole::pushButton);
    more_->set_margin_top(4);
    more_->set_margin_bottom(4);
    // Run on a later turn: the press removes the button it came from.
    more_->signal_clicked().connect(
        [this] { Glib::signal_idle().connect_once(whileAlive(*this, [this] { showMore(); })); });
    content.pack_start(*more_, false, false);
  }
  content.show_all();
}

}  // namespace qv::tasks
