// The parts of a board card that a recycled card shows another task in: a tinted badge and the
// checklist panel. Each is built once and then only told what differs.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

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

// The parts of a box in a fixed order, each built the first time it is shown: a card pays only
// for the parts its tasks have had.
class OrderedParts {
 public:
  OrderedParts(Gtk::Box& box, std::size_t slots) : box_(box), parts_(slots, nullptr) {}
  // Shows the part in slot, made by make and put at its place first if it is not there yet.
  Gtk::Widget& show(std::size_t slot, const std::function<Gtk::Widget*()>& make);
  void hide(std::size_t slot);
  bool shown(std::size_t slot) const;

 private:
  Gtk::Box& box_;
  std::vector<Gtk::Widget*> parts_;
};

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
    Gtk::Label* doneMark = nullptr;
    Gtk::Label* openMark = nullptr;
    Gtk::Label* title = nullptr;
    Gtk::Label* pending = nullptr;
    ui::UserAvatar* person = nullptr;
    bool completed = false;
  };
  Gtk::Widget* makeItem(Item& item);
  void showItem(Item& item, const Json& entry);

  OrderedParts parts_;

  Gtk::Label* count_;
  Gtk::Label* percent_;
  tasks::DetailProgressBar* bar_;
  std::array<Item, 3> items_{};
  Gtk::Label* more_ = nullptr;
};

// Shows widget or hides it; a shown parent's show_all leaves it as it is.
void keepOptional(Gtk::Widget& widget);

}  // namespace qv::planning
