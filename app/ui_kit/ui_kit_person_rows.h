// The rows of the people pickers: one person (avatar, name, a second line, a check box or, for a
// single choice, a check mark) on a virtual list that is one stop of the Tab order. The list
// recycles a row for another person, so bind changes each piece in place and a tick repaints only
// its own row.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::ui {

class CheckSquare;

class PersonPickRow : public HoverRegion {
 public:
  struct Actions {
    std::function<void(std::size_t person)> tap;
    std::function<void(std::size_t row, int step)> move;  // an arrow key on the row
    std::function<void(std::size_t row)> focused;
  };
  struct Person {
    std::string id;  // as text
    std::string name;
    std::string second;  // "" hides the second line
    std::optional<std::string> avatarUrl;
  };

  PersonPickRow(bool single, const Actions& actions, double avatarSize = 30);
  // Shows the person at place person of the picker's list in the list's row.
  void bind(std::size_t row, std::size_t person, const Person& shown, bool chosen);
  void setChosen(bool chosen);

 private:
  Actions actions_;
  std::size_t row_ = 0;
  std::size_t person_ = 0;
  std::string id_;
  bool chosen_ = false;
  PaintedBox box_;
  UserAvatar avatar_;
  Gtk::Box texts_;
  Gtk::Label* name_ = nullptr;
  Gtk::Label* second_ = nullptr;
  CheckSquare* check_ = nullptr;
  Gtk::Label* mark_ = nullptr;
};

// The rows are one stop of the Tab order: Tab enters at the first row in view (enter) and leaves
// from any row, and the arrows walk between rows, so the keyboard never lands on a row the list
// keeps hidden for reuse.
class PersonPickRows : public VirtualList {
 public:
  PersonPickRows(std::size_t count, VirtualListRows rows, std::function<bool()> enter)
      : VirtualList(count, std::move(rows)), enter_(std::move(enter)) {}

 protected:
  bool on_focus(Gtk::DirectionType) override { return get_focus_child() ? false : enter_(); }

 private:
  std::function<bool()> enter_;
};

}  // namespace qv::ui
