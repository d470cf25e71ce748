// The conversation filter sheet and the header pieces around it: the filter button with its
// count badge, which opens the sheet in a drop-down over the list, and the one-line summary of
// the chosen conditions with its clear button. Every tap in the sheet writes its filter set at
// once, so the list behind it changes while it stays open.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/toolkit/toolkit_attached_popover.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class SearchBox;
}

namespace qv::chat {

// The sheet's width inside a window windowWidth px wide: 360 px, less where the window is too
// narrow to hold that with its frame and a margin on both sides.
int filterSheetWidth(int windowWidth);

class ConversationFilterMenu : public View {
 public:
  explicit ConversationFilterMenu(std::function<void()> close, int width = filterSheetWidth(1 << 16));

 protected:
  Gtk::Widget* build() override;
  // Exactly its width: the chips and texts inside wrap to it rather than widen the sheet past
  // the window.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  Gtk::Widget* body(const std::string& query);
  Gtk::Widget* footer();

  std::function<void()> close_;
  int width_;
  std::string query_;
};

class ConversationFilterButton : public View {
 public:
  ConversationFilterButton();
  ~ConversationFilterButton() override;
  // Opens the sheet when closed, closes it when open.
  void toggle();
  bool open() const;
  // The sheet while it is open, else nullptr.
  ConversationFilterMenu* menu() const { return menu_; }

 protected:
  Gtk::Widget* build() override;

 private:
  void close();

  AttachedPopover popover_;
  ConversationFilterMenu* menu_ = nullptr;
};

// Nothing while no condition is chosen; else the filter glyph, the summary text and a clear button.
class ActiveFilterSummary : public View {
 public:
  ActiveFilterSummary();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::chat
