// The lines of the list header: a title line that keeps its title whole by moving actions into a
// "more" menu when the width runs short, and the search box that opens the quick search.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_idle.h"

namespace qv::chat {

// Every icon button of the header takes the same square, so the gaps between glyphs match
// whatever each glyph's own width.
inline constexpr int kHeaderButtonSize = 34;
void fitHeaderButton(Gtk::Widget& button);

// How many movable actions must leave a line for the rest to fit at their natural widths: the
// first k of movable (in the order they leave) go, and when any goes the menu button comes.
// fixed is the natural width of what always stays (the title included, spacing counted).
int actionsToMove(int available, int fixed, const std::vector<int>& movable, int moreButton, int spacing);

// A horizontal line: the title first, filling the room, then the actions in the order added.
// While the line is narrower than the title and every action at their natural widths, the
// movable actions leave it in the order of their priority and show as entries of a menu behind
// a "more" button; they come back as the width allows. The change is made on idle, never inside
// the allocation.
class OverflowLine : public Gtk::Box {
 public:
  explicit OverflowLine(Gtk::Widget& title, int spacing = 6);
  ~OverflowLine() override;

  void addAction(Gtk::Widget& action);
  // priority: lower leaves first. text is the menu entry's text (translated), glyph its icon.
  void addMovableAction(Gtk::Widget& action, int priority, char32_t glyph, std::string text,
                        std::function<void(Gtk::Widget& context)> run);
  // The texts of the actions now in the menu, in menu order.
  std::vector<std::string> movedTexts() const;
  Gtk::Button& moreButton() const { return *more_; }
  // Pops the menu up under the "more" button.
  void openMenu();

 protected:
  // At least the room of what always stays; the movable actions can leave.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  struct Movable {
    Gtk::Widget* widget;
    int priority;
    char32_t glyph;
    std::string text;
    std::function<void(Gtk::Widget&)> run;
    int width = 0;  // natural width when last shown
  };
  // The movables in the order they leave.
  std::vector<const Movable*> leavingOrder() const;
  void apply(int moved);

  Gtk::Widget& title_;
  int spacing_;
  std::vector<Gtk::Widget*> fixed_;
  std::vector<Movable> movable_;
  Gtk::Button* more_;
  // Until the "more" button is first shown, its square stands for its width.
  int moreWidth_ = kHeaderButtonSize;
  int moved_ = 0;
  IdleCall pending_;
};

// A rounded field-like box: the search glyph, "Tìm kiếm" in muted text and a "Ctrl K" key cap;
// not editable, a click opens the quick search palette (what Ctrl+K opens).
Gtk::Button* buildListSearchBox();

// Opens the quick search palette over context; supplied by the shell, which owns the palette.
using QuickSearchOpener = std::function<void(Gtk::Widget& context)>;
extern const StateHolder<std::shared_ptr<const QuickSearchOpener>> quickSearchOpenerProvider;

// Opens the quick search through the opener of context's scope; nothing without one.
void openQuickSearchOf(Gtk::Widget& context);

}  // namespace qv::chat
