// The criteria list of the article's SEO panel: one row per criterion with its status, score and
// bar; a tap opens a row to show how to fix it. At most one row is open; at first the unfinished
// criterion with the lowest share of its full score. A row that opens or closes runs its frame and
// its chevron's quarter turn over 160 ms (timers on qv::clock()).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::editor {

struct SeoCriterion {
  std::string key;
  std::string title;
  ui::SeoLevel status = ui::SeoLevel::bad;
  int score = 0;
  int max = 0;
  std::string detail;
  std::vector<std::string> tips;
};

// The key of the first criterion below its full score by lowest share, report order breaking ties.
std::optional<std::string> initialOpenCriterion(const std::vector<SeoCriterion>& criteria);
ui::AppColor seoStatusColour(ui::SeoLevel status);

inline constexpr std::int64_t kSeoRowEaseMs = 160;

// A row's frame: the theme's border, or the status colour at 45 % over the code background while
// open; rebuilt with the state it showed before, it runs from that look to its own.
class SeoCriterionBox : public Gtk::EventBox {
 public:
  SeoCriterionBox(ui::AppColor closedBorder, ui::AppColor openBorder, ui::AppColor openFill, bool open, bool wasOpen);
  // 0 closed, 1 open; also the chevron's share of its quarter turn.
  double openness() const { return ease_.value(); }
  bool running() const { return ease_.running(); }
  ui::AppColor shownBorder() const;
  ui::AppColor shownFill() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  ui::AppColor closedBorder_, openBorder_, openFill_;
  ui::Animation ease_;
};

class SeoCriteriaList : public Gtk::Box {
 public:
  // Extra content of an open row, or null.
  using ExtraBuilder = std::function<Gtk::Widget*(const SeoCriterion& criterion)>;

  SeoCriteriaList(std::vector<SeoCriterion> criteria, ui::RichEditorTheme theme, ExtraBuilder extra = {});
  // A new report keeps the open row.
  void setCriteria(std::vector<SeoCriterion> criteria);
  const std::optional<std::string>& openKey() const { return openKey_; }
  void toggle(const std::string& key);
  // The frame of the row of key, or null.
  SeoCriterionBox* rowFrame(const std::string& key);

 private:
  void rebuild();
  Gtk::Widget* buildRow(const SeoCriterion& criterion);

  std::vector<SeoCriterion> criteria_;
  ui::RichEditorTheme theme_;
  ExtraBuilder extra_;
  std::optional<std::string> openKey_;
  // The open row the rows showed before this rebuild, where they run from.
  std::optional<std::string> shownOpenKey_;
  std::vector<std::pair<std::string, SeoCriterionBox*>> frames_;
};

}  // namespace qv::editor
