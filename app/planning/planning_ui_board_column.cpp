/*
 * Lays out a board column once and refills it on every show(): the constructor makes a header box
 * and a scrolled virtual list, and show() stores the column's data, rebuilds the header and resets
 * the list to the new number of rows. The list's callbacks and the background painter read column_
 * and look_ when they run, not when they are made, so the data must be stored before the list is
 * told about it. What depends on the rest of the board (selection, dragging, adding) comes in
 * through hooks, each of which may be left empty.
 */
#include "app/planning/planning_ui_board_column.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "app/planning/planning_ui_board_card.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using ui::translateText;

namespace {

const ui::AppColor kBlockedBorder = ui::status::alert.withOpacity(0.45);

}  // namespace

// The painter goes to the base before column_ and look_ are constructed, so it may read them only
// once the constructor has got past the member initialisers.
BoardColumnView::BoardColumnView(BoardColumnHooks hooks)
    : ui::PaintedBox(
          Gtk::ORIENTATION_VERTICAL, 0,
          [this](const ui::AppPalette& p) {
            const ui::AppColor colour = tasks::argbColour(column_.argb);
            switch (look_) {
              case ColumnDropLook::accepting:
                return ui::BoxDecoration{colour.withOpacity(0.08), colour.withOpacity(0.6), 1, 14};
              // A refusing column keeps the plain panel fill and changes its border alone; an
              // accepting one takes both fill and border from its own colour.
              case ColumnDropLook::blocked:
                return ui::BoxDecoration{p.panel, kBlockedBorder, 1, 14};
              case ColumnDropLook::none:
                break;
            }
            return ui::BoxDecoration{p.panel, p.border, 1, 14};
          }),
      hooks_(std::move(hooks)) {
  set_size_request(kBoardColumnWidth, -1);
  header_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  header_->set_margin_start(12);
  header_->set_margin_end(6);
  header_->set_margin_top(8);
  header_->set_margin_bottom(6);
  content().pack_start(*header_, false, false);

  VirtualListRows rows;
  // No task is known here, only a new card, so onCardMade suits wiring that is done once per card;
  // whatever depends on the task belongs in bind.
  rows.create = [this](int) -> Gtk::Widget* {
    auto* card = Gtk::make_managed<BoardTaskCard>();
    if (hooks_.onCardMade) hooks_.onCardMade(*card);
    return card;
  };
  rows.bind = [this](Gtk::Widget& widget, std::size_t i) {
    auto& card = static_cast<BoardTaskCard&>(widget);
    // The index is not checked, so the row count given to the list must match column_.tasks.
    const Json& task = column_.tasks[i];
    card.show(task, hooks_.isSelected && hooks_.isSelected(task));
    // Full opacity is set explicitly as well, because a card bound again after a drag would
    // otherwise stay faded.
    card.set_opacity(hooks_.isDragged && hooks_.isDragged(task) ? 0.35 : 1.0);
  };
  rows.estimateHeight = [](std::size_t) { return 120; };
  // Rows are named by task id and not by position, so a task keeps its identity when the order
  // changes.
  rows.idOf = [this](std::size_t i) { return jsonTextForm(tasks::memberOf(column_.tasks[i], "id")); };
  list_ = Gtk::make_managed<VirtualList>(0, rows);
  list_->set_margin_start(8);
  list_->set_margin_end(8);
  list_->set_margin_bottom(10);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // No sideways scrolling: cards must fit the column's width, and only the height overflows.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  scroller->add(*list_);
  content().pack_start(*scroller, true, true);
}

void BoardColumnView::show(const BoardColumn& column, bool sequential, bool first) {
  // Comes first, since buildHeader() and the list's callbacks take their data from the member and
  // not from the argument.
  column_ = column;
  list_->setAccessibleName(column.name);
  buildHeader(sequential, first);
  list_->reset(column_.tasks.size());
  // The background uses the column's colour when accepting, so new data needs a repaint too.
  queue_draw();
}

// Throws away the whole header and makes it anew, so no pointer to a header child may be kept
// between calls.
void BoardColumnView::buildHeader(bool sequential, bool first) {
  destroyChildren(*header_);
  const ui::AppColor colour = tasks::argbColour(column_.argb);
  auto* dot = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [colour](const ui::AppPalette&) {
    return ui::BoxDecoration{colour, ui::status::clear, 0, 4};
  });
  dot->set_size_request(8, 8);
  dot->set_valign(Gtk::ALIGN_CENTER);
  dot->set_margin_end(8);
  header_->pack_start(*dot, false, false);
  auto* name = ui::makeText(column_.name, 13, 500, "qv-fg-text", true);
  name->set_xalign(0);
  // The name takes the spare width, which pushes the marks, the count and the add button to the
  // right edge.
  header_->pack_start(*name, true, true);
  // The sequential rule holds for the whole project, so it is marked once, on the first column,
  // and not on each.
  if (sequential && first) {
    auto* mark = ui::makeIcon(ui::glyph::chevronRight, 13, "qv-fg-accent");
    mark->set_tooltip_text(
        translateText("Dự án bật quy trình tuần tự: mỗi việc chỉ chuyển sang bước kế tiếp (hoặc huỷ)"));
    mark->set_margin_start(4);
    header_->pack_start(*mark, false, false);
  }
  if (column_.requireApproval) {
    auto* mark = ui::makeIcon(ui::glyph::approvals, 13, "qv-fg-muted");
    mark->set_tooltip_text(translateText("Cần duyệt khi chuyển sang"));
    mark->set_margin_start(4);
    header_->pack_start(*mark, false, false);
  }
  auto* count = ui::makeText(std::to_string(column_.tasks.size()), 12, 400, "qv-fg-muted");
  count->set_margin_start(6);
  header_->pack_start(*count, false, false);
  auto* add = ui::makeIconButton(ui::glyph::add, 15, translateText("Thêm việc vào cột này"));
  add->set_tooltip_text(translateText("Thêm việc vào cột này"));
  add->set_valign(Gtk::ALIGN_CENTER);
  add->signal_clicked().connect([this] {
    if (hooks_.onAdd) hooks_.onAdd(column_);
  });
  header_->pack_start(*add, false, false);
  // Widgets start hidden in GTK 3, so the children just made must be shown after every rebuild.
  header_->show_all();
}

void BoardColumnView::setDropLook(ColumnDropLook look) {
  // Setting the same look again costs no repaint, so callers can call this on each pointer move.
  if (look == look_) return;
  look_ = look;
  queue_draw();
}

void BoardColumnView::refreshCards() {
  if (column_.tasks.empty()) return;
  list_->notifyChanged(0, column_.tasks.size());
}

}  // namespace qv::planning
