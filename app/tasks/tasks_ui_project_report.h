// The fixed views of the server-built project reports: tone colours, KPI tiles and their grid,
// alert lines, and the section cards with their rows. They show what the server sent and change
// nothing; a row only tells its section's owner that it was tapped.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// The fixed colours of the report tones, the same in both themes.
namespace reportTone {
inline constexpr ui::AppColor ok = ui::status::success;
inline constexpr ui::AppColor warn = ui::status::warning;
inline constexpr ui::AppColor bad = ui::status::alert;
inline constexpr ui::AppColor info = ui::status::info;
}  // namespace reportTone
// A colour as 0xAARRGGBB, for the progress bars that take one.
std::uint32_t argbOf(const ui::AppColor& colour);

// "ok" green, "warn" amber, "bad" red, "info" indigo; any other word the palette's muted text.
ui::AppColor reportToneColor(const std::string& tone, const ui::AppPalette& palette);
// The glyph of a report kind ("sub_projects", "site_overview", "contract_finance", "statement",
// "labor", "excel"; a document for any other key).
char32_t reportKindIcon(const std::string& key);

using ReportRowOpen = std::function<void(const Json& row)>;

// A bordered card: the label, the value large and bold in its tone, the sub line.
class ProjectKpiTile : public ui::PaintedBox {
 public:
  explicit ProjectKpiTile(const Json& kpi);
};

// The KPI tiles in 4 columns from 820 px of width, 3 from 520 px, else 2, 10 px apart.
class ProjectKpiGrid : public WidthSwitch {
 public:
  explicit ProjectKpiGrid(std::vector<Json> kpis);
  // The grid on screen, or none before the first allocation.
  Gtk::Grid* grid() const { return grid_; }

 private:
  Gtk::Widget* buildGrid(int columns);
  std::vector<Json> kpis_;
  Gtk::Grid* grid_ = nullptr;
};

// One alert line: the warning glyph and the text on the level's colour.
class ProjectAlertRow : public ui::PaintedBox {
 public:
  explicit ProjectAlertRow(const Json& alert);
};

// One line of a section: indented by its depth, a group mark, the title with its badge and sub,
// the bar (from 640 px of window width), the figures and a chevron when it opens something.
class ProjectReportRow : public ui::HoverRegion {
 public:
  ProjectReportRow(Json row, ReportRowOpen open);
  bool tappable() const { return tappable_; }
  // The box whose left margin is the row's indent.
  Gtk::Box& line() { return *line_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void rebuild();
  Json row_;
  bool tappable_ = false;
  bool wide_ = true;
  ui::FillBox* fill_ = nullptr;
  Gtk::Box* line_ = nullptr;
  sigc::connection relayout_;
};

// A section's heading and card: the first 50 rows, then "Xem thêm ({n} / {total})" adding 100.
class ProjectReportSection : public Gtk::Box {
 public:
  ProjectReportSection(const Json& section, ReportRowOpen open);
  int shownRows() const { return shown_; }
  // The button under the rows while some stay hidden, else none.
  Gtk::Button* moreButton() const { return more_; }
  void showMore();

 private:
  void fillCard();
  std::vector<Json> rows_;
  std::string empty_;
  ReportRowOpen open_;
  int shown_;
  ui::PaintedBox* card_ = nullptr;
  Gtk::Button* more_ = nullptr;
};

}  // namespace qv::tasks
