/*
 * Shows a project's board as columns in a sideways scrolling row and turns a card dropped on a
 * column into a status change on the server. build() follows the watched board and selection and
 * finds its column views again by key. A drop never alters the local board: moveTask marks the
 * card in pending_, sends the call and bumps the refresh counter after the answer, and the board
 * loaded for that refresh frees the card. The hover, drop, hold and answer callbacks share alive_
 * and test it before they touch the board.
 */
#include "app/planning/planning_ui_board.h"

#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/planning/planning_ui_board_card.h"
#include "app/planning/planning_ui_board_column.h"
#include "app/planning/planning_ui_task_drag.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_edge_fade.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_visible_point.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::memberOf;
using ui::translateText;

namespace {

std::string idOf(const Json& task) { return jsonTextForm(memberOf(task, "id")); }

// The card that follows the pointer while one is dragged.
constexpr int kGhostWidth = 274;

}  // namespace

ProjectBoard::ProjectBoard(std::int64_t projectId) : projectId_(std::to_string(projectId)) {
  set_hexpand(true);
  set_vexpand(true);
}

// The callbacks hold their own copies of the pointer, so the flag outlives the board and they can
// still read it.
ProjectBoard::~ProjectBoard() { *alive_ = false; }

Gtk::Widget* ProjectBoard::build() {
  const BoardLoad state = watch(projectBoardProvider(projectId_));
  selectedId_ = watch(tasks::selectedTaskIdProvider).value_or("");
  if (!state.load.value) {
    // The drag code walks columns_, so it is emptied while a spinner or an error takes the board's
    // place; a drop then finds no target.
    row_ = nullptr;
    columns_.clear();
    if (state.load.error) {
      return Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, translateText("Không tải được bảng"),
                                                   *state.load.error);
    }
    return ui::buildCentredSpinner();
  }
  board_ = parseProjectBoard(*state.load.value);
  // A card whose move was answered is free again once the board of the refresh after it is in.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // 0 means the call is still unanswered and is never released here. An answered move holds a
    // refresh number: with 7, a board of refresh 6 keeps the mark and one of refresh 7 removes it.
    it = it->second > 0 && state.refresh >= it->second ? pending_.erase(it) : std::next(it);
  }

  auto& board = keyedRoot<Gtk::Overlay>("board", [this] {
    row_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row_->set_margin_start(16);
    row_->set_margin_end(16);
    row_->set_margin_top(14);
    row_->set_margin_bottom(16);
    row_->set_halign(Gtk::ALIGN_START);
    Gtk::ScrolledWindow* area = ui::buildHorizontalScrollArea(row_, 16);
    area->set_propagate_natural_height(false);
    area->set_vexpand(true);
    area->set_hexpand(true);
    panWithPointer(*area);
    return ui::withEdgeFades(*area);
  });
  std::vector<BoardColumnView*> views;
  for (std::size_t i = 0; i < board_.columns.size(); ++i) {
    // The index keeps the keys distinct when two columns have the same code. A column that changes
    // its place therefore gets another key and another view.
    const std::string key = "column-" + std::to_string(i) + "-" + jsonTextForm(board_.columns[i].code);
    views.push_back(&keyed<BoardColumnView>(key, [this] {
      BoardColumnHooks hooks;
      hooks.onCardMade = [this](BoardTaskCard& card) { letDrag(card); };
      // Reads selectedId_ when called, so a view kept from an earlier build still sees the current
      // selection.
      hooks.isSelected = [this](const Json& task) { return !selectedId_.empty() && idOf(task) == selectedId_; };
      hooks.isDragged = [](const Json& task) {
        const std::optional<Json> dragged = draggedTask();
        return dragged && idOf(*dragged) == idOf(task);
      };
      hooks.onAdd = [this](const BoardColumn& column) {
        tasks::showCreateTaskDialog(*this, projectId_, std::nullopt, std::nullopt, jsonTextForm(column.code));
      };
      return Gtk::make_managed<BoardColumnView>(std::move(hooks));
    }));
  }
  // Columns the answer no longer has go; the kept ones were taken out above.
  destroyChildren(*row_);
  // views and board_.columns run in parallel, so index i names the same column in both, and
  // packing follows the answer's order.
  for (std::size_t i = 0; i < views.size(); ++i) {
    row_->pack_start(*views[i], false, false);
    views[i]->show(board_.columns[i], board_.sequential, i == 0);
  }
  columns_ = std::move(views);
  return &board;
}

void ProjectBoard::letDrag(BoardTaskCard& card) {
  // The board may be going while a held card goes with it: its hooks then touch nothing.
  TaskDragHooks hooks;
  hooks.task = [&card] { return card.task(); };
  // A card whose last move is still on its way cannot be lifted, so a second move of the same task
  // does not overtake the first.
  hooks.canLift = [this](const Json& task) { return !moveOnItsWay(idOf(task)); };
  hooks.ghostWidth = kGhostWidth;
  hooks.ghost = [](const Json& task) {
    auto* copy = Gtk::make_managed<BoardTaskCard>();
    copy->show(task, false);
    return copy;
  };
  hooks.onHover = [this, alive = alive_](const Json& task, double x, double y) {
    if (*alive) hoverAt(task, x, y);
  };
  hooks.onDrop = [this, alive = alive_](const Json& task, double x, double y) {
    if (!*alive) return;
    BoardColumnView* target = columnAt(x, y);
    clearHover();
    // A drop outside all columns only clears the looks and sends nothing.
    if (target) moveTask(task, target->column());
  };
  hooks.onHeld = [this, alive = alive_](bool held) {
    if (!*alive) return;
    if (!held) clearHover();
    // draggedTask() is not watched by build(), so the columns are told here to look at their cards
    // again when a drag begins or ends.
    for (BoardColumnView* column : columns_) column->refreshCards();
  };
  makeTaskDragSource(card, std::move(hooks));
}

void ProjectBoard::panWithPointer(Gtk::ScrolledWindow& area) {
  // A press on the board's free space (not on a card, which takes its own) drags the board sideways.
  Gtk::Widget* view = area.get_child();
  if (!view) return;
  // GDK delivers only the events in the widget's mask; motion with button 1 held is enough for a
  // pan.
  view->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  view->signal_button_press_event().connect([this, &area](GdkEventButton* event) {
    if (event->button != GDK_BUTTON_PRIMARY) return false;
    // Root coordinates stay put while the content scrolls under the pointer; coordinates relative
    // to the view would shift with it.
    pan_ = Pan{event->x_root, area.get_hadjustment()->get_value()};
    return true;
  });
  view->signal_motion_notify_event().connect([this, &area](GdkEventMotion* event) {
    if (!pan_) return false;
    auto adjustment = area.get_hadjustment();
    // The largest scroll value is one page short of upper; the max keeps the clamp's bounds in
    // order when the page is the larger one.
    const double upper = std::max(adjustment->get_lower(), adjustment->get_upper() - adjustment->get_page_size());
    // The content follows the pointer: started at value 100, a move of 50 px to the left gives
    // 150.
    adjustment->set_value(std::clamp(pan_->value - (event->x_root - pan_->fromX), adjustment->get_lower(), upper));
    return true;
  });
  view->signal_button_release_event().connect([this](GdkEventButton*) {
    const bool panning = pan_.has_value();
    pan_.reset();
    // A release that ends no pan is passed on to other handlers.
    return panning;
  });
}

BoardColumnView* ProjectBoard::columnAt(double rootX, double rootY) const {
  // A column scrolled out of sight, or under a window over the board, takes no drop.
  for (BoardColumnView* column : columns_) {
    if (rootPointShownOn(*column, rootX, rootY)) return column;
  }
  return nullptr;
}

void ProjectBoard::hoverAt(const Json& task, double rootX, double rootY) {
  BoardColumnView* over = columnAt(rootX, rootY);
  const Json& status = memberOf(task, "status");
  // Each column gets a look on every move, so the one the pointer has just left loses its own.
  // With no column under the pointer all of them get none.
  for (BoardColumnView* column : columns_) {
    ColumnDropLook look = ColumnDropLook::none;
    if (column == over && boardAcceptsCard(column->column(), status)) {
      // No target set means no restriction. On a sequential board a set that lacks this column's
      // code makes it blocked.
      const auto targets = board_.sequential ? boardMoveTargets(board_.columns, status) : std::nullopt;
      const bool blocked = targets && !targets->count(jsonTextForm(column->column().code));
      look = blocked ? ColumnDropLook::blocked : ColumnDropLook::accepting;
    }
    column->setDropLook(look);
  }
}

void ProjectBoard::clearHover() {
  for (BoardColumnView* column : columns_) column->setDropLook(ColumnDropLook::none);
}

void ProjectBoard::moveTask(const Json& task, const BoardColumn& column) {
  const Json& status = memberOf(task, "status");
  // A card dropped back on its own column is left alone before the refusal check, so no message
  // appears.
  if (status == column.code) return;
  if (auto refusal = boardMoveRefusal(board_, status, column)) {
    ui::showSnack(*this, *refusal);
    return;
  }
  Scope* s = findScope();
  if (!s || s->disposed()) return;
  const std::string id = idOf(task);
  // Marked before the call goes out, so that an answer can only overwrite the 0 and never be
  // overwritten by it.
  pending_[id] = 0;
  // Copied because column refers into board_, which a build may replace before the answer comes.
  const std::string name = column.name;
  auto finish = [this, s, id, name, alive = alive_](server::Outcome outcome) {
    if (*alive) {
      if (!outcome.ok()) {
        ui::showSnack(*this, server::errorText(*outcome.failure));
      } else if (outcome.value.is_object() && outcome.value.value("status", Json()) == Json("pending_approval")) {
        ui::showSnack(*this, translateText("Đã gửi yêu cầu duyệt chuyển sang \"{p}\"", {{"p", name}}));
      }
    }
    // Every task view reloads after every answer, also when the board is gone by now.
    if (s->disposed()) return;
    tasks::bumpTaskRefresh(*s);
    // Read after the bump, so the number is that of the refresh this answer caused; a board loaded
    // earlier cannot free the card. A failed call takes the same path.
    if (*alive) pending_[id] = s->read(tasks::taskRefreshProvider);
  };
  try {
    tasks::callTaskApi(*s, "set_status", Json{{"task_id", memberOf(task, "id")}, {"status", column.code}},
                       std::move(finish));
  } catch (const std::exception& error) {
    // If sending throws, the mark must go here: build() never releases a 0, and the card would
    // stay locked.
    pending_.erase(id);
    ui::showSnack(*this, error.what());
  }
}

}  // namespace qv::planning
