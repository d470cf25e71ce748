// The criteria list of the article's SEO panel: one row per criterion with its status, score and
// bar; a tap opens a row to show how to fix it. At most one row is open; at first the unfinished
// criterion with the lowest share of its full score.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

class SeoCriteriaList : public Gtk::Box {
 public:
  // Extra content of an open row, or null.
  using ExtraBuilder = std::function<Gtk::Widget*(const SeoCriterion& criterion)>;

  SeoCriteriaList(std::vector<SeoCriterion> criteria, ui::RichEditorTheme theme, ExtraBuilder extra = {});
  // A new report keeps the open row.
  void setCriteria(std::vector<SeoCriterion> criteria);
  const std::optional<std::string>& openKey() const { return openKey_; }
  void toggle(const std::string& key);

 private:
  void rebuild();
  Gtk::Widget* buildRow(const SeoCriterion& criterion);

  std::vector<SeoCriterion> criteria_;
  ui::RichEditorTheme theme_;
  ExtraBuilder extra_;
  std::optional<std::string> openKey_;
};

}  // namespace qv::editor
