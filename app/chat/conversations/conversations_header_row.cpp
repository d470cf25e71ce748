/*
 * Lays out a header line that trades action buttons for a menu when room is short, and builds the
 * box that opens the quick search. At each allocation the line measures its title and actions,
 * asks actionsToMove how many must go and, if that differs from the present number, schedules
 * apply to hide or show them later. Since hiding changes what can be measured, the last widths of
 * hidden parts are remembered between rounds. The search box knows no palette itself: its click
 * looks for an opener in the scope around it.
 */
#include "app/chat/conversations/conversations_header_row.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using ui::translateText;

namespace {

int naturalWidth(Gtk::Widget& widget) {
  int minimum = 0, natural = 0;
  widget.get_preferred_width(minimum, natural);
  return natural;
}

// A child that must not come back with a later show_all of the header.
void showOnlyWhenAsked(Gtk::Widget& widget, bool shown) {
  // show_all must run before set_no_show_all, which would turn it into a no-op. It shows the
  // contents; the last line then settles the widget itself.
  widget.show_all();
  widget.set_no_show_all(true);
  widget.set_visible(shown);
}

}  // namespace

void fitHeaderButton(Gtk::Widget& button) { button.set_size_request(kHeaderButtonSize, kHeaderButtonSize); }

// Widths of 0 stand for actions that take no room, and they cost no spacing either. Example: 300
// available, 200 fixed, three actions of 34, a menu button of 34, spacing 6. All need 320; one
// less needs 280 + 40 = 320, as the menu button takes its place; two less need 240 + 40 = 280, so
// the answer is 2.
int actionsToMove(int available, int fixed, const std::vector<int>& movable, int moreButton, int spacing) {
  const auto room = [&](std::size_t from) {
    int total = fixed;
    for (std::size_t i = from; i < movable.size(); ++i) {
      if (movable[i] > 0) total += movable[i] + spacing;
    }
    return total;
  };
  if (room(0) <= available) return 0;
  for (std::size_t k = 1; k <= movable.size(); ++k) {
    if (room(k) + moreButton + spacing <= available) return static_cast<int>(k);
  }
  // Too narrow even for the fixed part: every movable action goes, and the title has to make do
  // with less. With no movables this is 0, so the menu button stays hidden.
  return static_cast<int>(movable.size());
}

OverflowLine::OverflowLine(Gtk::Widget& title, int spacing)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, spacing), title_(title), spacing_(spacing) {
  pack_start(title_, true, true);
  more_ = ui::makeIconButton(ui::glyph::more, 18, translateText("Thêm"));
  more_->set_relief(Gtk::RELIEF_NONE);
  more_->set_valign(Gtk::ALIGN_CENTER);
  fitHeaderButton(*more_);
  more_->signal_clicked().connect([this] { openMenu(); });
  // Packed from the end, so it stays last although actions are added after it.
  pack_end(*more_, false, false);
  showOnlyWhenAsked(*more_, false);
}

OverflowLine::~OverflowLine() = default;

void OverflowLine::addAction(Gtk::Widget& action) {
  fixed_.push_back(&action);
  pack_start(action, false, false);
}

void OverflowLine::addMovableAction(Gtk::Widget& action, int priority, char32_t glyph, std::string text,
                                    std::function<void(Gtk::Widget&)> run) {
  movable_.push_back(Movable{&action, priority, glyph, std::move(text), std::move(run), 0});
  pack_start(action, false, false);
  showOnlyWhenAsked(action, true);
}

// The pointers lead into movable_ and hold only until another action is added, so use the result
// at once. Equal priorities leave in the order added.
std::vector<const OverflowLine::Movable*> OverflowLine::leavingOrder() const {
  std::vector<const Movable*> order;
  for (const Movable& m : movable_) order.push_back(&m);
  std::stable_sort(order.begin(), order.end(),
                   [](const Movable* a, const Movable* b) { return a->priority < b->priority; });
  return order;
}

std::vector<std::string> OverflowLine::movedTexts() const {
  std::vector<std::string> texts;
  const std::vector<const Movable*> order = leavingOrder();
  // In the line's own order, so the menu reads as the line did.
  for (const Movable& m : movable_) {
    // With A (priority 2), B (1), C (3) and moved_ at 2, the leaving order is B, A, C; A and B
    // pass, and the menu lists A, then B.
    const auto at = std::find(order.begin(), order.end(), &m) - order.begin();
    if (at < moved_) texts.push_back(m.text);
  }
  return texts;
}

// The box's own minimum counts the visible movable actions and would stop the window from
// shrinking to the point where they leave. The minimum is only ever lowered here; the natural
// width stays the box's own.
void OverflowLine::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  int least = 0, ignored = 0;
  title_.get_preferred_width(least, ignored);
  for (Gtk::Widget* w : fixed_) {
    int fixedMinimum = 0;
    w->get_preferred_width(fixedMinimum, ignored);
    if (fixedMinimum > 0) least += fixedMinimum + spacing_;
  }
  if (!movable_.empty()) least += moreWidth_ + spacing_;
  minimum = std::min(minimum, least);
}

void OverflowLine::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  int fixed = naturalWidth(title_);
  for (Gtk::Widget* w : fixed_) {
    if (const int natural = naturalWidth(*w); natural > 0) fixed += natural + spacing_;
  }
  // A hidden widget measures nothing, so what has left the line counts with its width from when
  // it was last shown; else the line would call it back, run short and send it off again.
  for (Movable& m : movable_) {
    if (m.widget->get_visible()) m.width = naturalWidth(*m.widget);
  }
  if (more_->get_visible()) moreWidth_ = naturalWidth(*more_);
  std::vector<int> movable;
  // In leaving order, because actionsToMove drops widths from the front.
  for (const Movable* m : leavingOrder()) movable.push_back(m->width);
  const int wanted = actionsToMove(allocation.get_width(), fixed, movable, moreWidth_, spacing_);
  if (wanted == moved_) {
    // The width has returned to one that suits the present state, so a change still waiting would
    // apply an outdated number.
    pending_.cancel();
    return;
  }
  pending_.schedule([this, wanted] { apply(wanted); });
}

void OverflowLine::apply(int moved) {
  moved_ = moved;
  const std::vector<const Movable*> order = leavingOrder();
  // Sets every action, hidden or shown, so the same call serves a shrinking and a growing line.
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->widget->set_visible(static_cast<int>(i) >= moved_);
  more_->set_visible(moved_ > 0);
}

void OverflowLine::openMenu() {
  // Without moved actions there is nothing to list, and without a GDK window the menu has nothing
  // to be anchored to.
  if (moved_ == 0 || !more_->get_window()) return;
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  const std::vector<const Movable*> order = leavingOrder();
  for (const Movable& m : movable_) {
    if (std::find(order.begin(), order.end(), &m) - order.begin() >= moved_) continue;
    Gtk::MenuItem* item = ui::buildMenuEntryItem(m.glyph, m.text);
    // run is copied into the handler, so the entry does not depend on movable_ staying where it is
    // while the menu is up.
    item->signal_activate().connect(whileAlive(*more_, [this, run = m.run] {
      if (run) run(*more_);
    }));
    menu->append(*item);
  }
  menu->signal_deactivate().connect([menu] {
    // The chosen entry runs after deactivation; the menu goes on a later turn.
    destroyLater(*menu);
  });
  menu->show_all();
  menu->popup_at_widget(more_, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
}

Gtk::Button* buildListSearchBox() {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  auto* field = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; }, ui::Padding{10, 6, 6, 6});
  field->content().pack_start(*ui::makeIcon(ui::glyph::searchIndex, 15, "qv-fg-muted"), false, false);
  auto* text = ui::makeText(translateText("Tìm kiếm"), 13, 400, "qv-fg-muted", true);
  text->set_xalign(0);
  field->content().pack_start(*text, true, true);
  auto* cap = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.12), ui::status::clear, 0, 6}; },
      ui::Padding{6, 1, 6, 1});
  // Key names stand as they are in every language.
  cap->content().pack_start(*ui::makeText("Ctrl K", 11, 500, "qv-fg-accent"), false, false);
  cap->set_valign(Gtk::ALIGN_CENTER);
  field->content().pack_end(*cap, false, false);
  button->add(*field);
  button->set_tooltip_text(translateText("Tìm kiếm"));
  setAccessible(*button, translateText("Tìm kiếm"), AccessibleRole::pushButton);
  // The handler belongs to the button it captures, so the pointer cannot outlive the widget.
  button->signal_clicked().connect([button] { openQuickSearchOf(*button); });
  return button;
}

// Starts as null, in which case a click on the search box does nothing.
const StateHolder<std::shared_ptr<const QuickSearchOpener>> quickSearchOpenerProvider{"quickSearchOpenerProvider",
                                                                                       nullptr};

void openQuickSearchOf(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  // Holding its own shared pointer keeps the opener alive through the call, even if the holder is
  // given another one meanwhile.
  const auto opener = scope->read(quickSearchOpenerProvider);
  // Tests both the pointer and the function in it, since calling an empty std::function throws.
  if (opener && *opener) (*opener)(context);
}

}  // namespace qv::chat
