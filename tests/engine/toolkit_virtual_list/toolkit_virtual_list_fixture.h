// A virtual list over a small message model, in a scrolled window of a real window.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::test {

// Rows have an id and a number of text lines. Kind 0 rows are a box with a label (a generic
// container, so the list makes it a list item); every seventh row is kind 1, a button.
struct MessageModel {
  std::vector<int> ids;
  std::vector<int> lines;
  int estimate = 30;
  int nextId = 0;

  void add(std::size_t at, std::size_t n, int lineCount = 1) {
    for (std::size_t k = 0; k < n; ++k) {
      ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at + k), nextId++);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + k), lineCount);
    }
  }
  void remove(std::size_t at, std::size_t n) {
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at), ids.begin() + static_cast<std::ptrdiff_t>(at + n));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  std::size_t size() const { return ids.size(); }
  static int kindOfId(int id) { return id % 7 == 3 ? 1 : 0; }

  std::string text(std::size_t index) const {
    std::string text = "row " + std::to_string(ids[index]);
    for (int line = 1; line < lines[index]; ++line) text += "\nmore";
    return text;
  }

  VirtualListRows rows() {
    VirtualListRows rows;
    rows.kindOf = [this](std::size_t i) { return kindOfId(ids[i]); };
    rows.create = [](int kind) -> Gtk::Widget* {
      if (kind == 1) return new Gtk::Button();
      auto* box = new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL);
      auto* label = Gtk::manage(new Gtk::Label());
      label->set_xalign(0);
      box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
      return box;
    };
    rows.bind = [this](Gtk::Widget& widget, std::size_t i) {
      if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) {
        button->set_label(text(i));
      } else {
        labelOf(widget)->set_text(text(i));
      }
    };
    rows.estimateHeight = [this](std::size_t) { return estimate; };
    rows.idOf = [this](std::size_t i) { return std::to_string(ids[i]); };
    return rows;
  }

  // The text a row widget shows, whatever its kind.
  static std::string shownText(Gtk::Widget& widget) {
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) return button->get_label();
    return labelOf(widget)->get_text();
  }
  static Gtk::Label* labelOf(Gtk::Widget& widget) {
    return dynamic_cast<Gtk::Label*>(dynamic_cast<Gtk::Box&>(widget).get_children().front());
  }
};

class VirtualListTest : public UiTest {
 protected:
  VirtualListTest() : UiTest(400, 300) {}

  // Builds the list over model_ (filled with count one-line rows unless already filled).
  VirtualList& makeList(std::size_t count, VirtualListAnchor anchor = VirtualListAnchor::Top) {
    if (model_.size() == 0) model_.add(0, count);
    list_ = std::make_unique<VirtualList>(model_.size(), model_.rows(), anchor);
    scrolled_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scrolled_.add(*list_);
    show(scrolled_);
    return *list_;
  }

  // Lets the list lay out and paint after a change.
  void settle() {
    waitForFrame(*list_);
    waitForFrame(*list_);
  }

  void scrollTo(double value) {
    list_->verticalAdjustment()->set_value(value);
    settle();
  }

  // Top edge of the row's widget in the list's viewport; a missing widget fails the test.
  int rowY(std::size_t index) {
    Gtk::Widget* widget = list_->widgetFor(index);
    EXPECT_NE(widget, nullptr) << "row " << index << " has no widget";
    return widget != nullptr ? widget->get_allocation().get_y() : -1;
  }
  int rowBottom(std::size_t index) { return rowY(index) + list_->widgetFor(index)->get_allocated_height(); }
  int viewportHeight() { return list_->get_allocated_height(); }

  // Every row with a widget is near the viewport, and every row in the viewport has one.
  void expectOnlyNearRowsHaveWidgets(int overscan = 200) {
    const std::int64_t top = list_->viewportTop();
    const std::int64_t bottom = top + viewportHeight();
    for (std::size_t index : list_->rowsWithWidgets()) {
      const std::int64_t rowTop = list_->rowTop(index);
      EXPECT_GT(rowTop + list_->rowHeight(index), top - overscan) << index;
      EXPECT_LT(rowTop, bottom + overscan) << index;
    }
    for (std::size_t index = list_->firstVisibleIndex(); index < list_->count() && list_->rowTop(index) < bottom;
         ++index) {
      EXPECT_NE(list_->widgetFor(index), nullptr) << index;
    }
  }

  MessageModel model_;
  Gtk::ScrolledWindow scrolled_;
  std::unique_ptr<VirtualList> list_;
};

}  // namespace qv::test
