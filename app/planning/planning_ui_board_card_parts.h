// The parts of a board card that a recycled card shows another task in: a tinted badge and the
// checklist panel. Each is built once and then only told what differs.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <array>
#include <cmath>
#include <string>

#include "app/tasks/tasks_ui_row.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class UserAvatar;
}

namespace qv::tasks {
class DetailProgressBar;
}

namespace qv::planning {

// Halves away from zero, as the percentages of the planning views round.
inline long roundedPercent(double value) { return std::lround(value); }

// Sets label's font, with a line through it when struck and in italics when slanted.
void setCardTextStyle(Gtk::Label& label, double sizePx, int weight, bool struck, bool slanted = false);

// A short text on its colour at 12 %, after an optional glyph in that colour.
class CardBadge : public tasks::TintedChip {
 public:
  explicit CardBadge(char32_t glyph = 0);
  void show(const std::string& text, const ui::AppColor& colour);

 private:
  Gtk::Label* icon_ = nullptr;
  Gtk::Label* label_;
};

// The checklist: its count and share done, a bar, the first three items and how many more there are.
class BoardChecklistPanel : public ui::PaintedBox {
 public:
  BoardChecklistPanel();
  void show(const Json& task, std::int64_t total);

 private:
  struct Item {
    Gtk::Box* line;
    Gtk::Label* doneMark;
    Gtk::Label* openMark;
    Gtk::Label* title;
    Gtk::Label* pending;
    ui::UserAvatar* person;
    bool completed = false;
  };
  void showItem(Item& item, const Json& entry);

  Gtk::Label* count_;
  Gtk::Label* percent_;
  tasks::DetailProgressBar* bar_;
  std::array<Item, 3> items_{};
  Gtk::Label* more_;
};

// Shows widget or hides it; a shown parent's show_all leaves it as it is.
void keepOptional(Gtk::Widget& widget);

}  // namespace qv::planning
