// The frame of the large forms (tasks, projects, signing certificates): the dialog window with its header and footer,
// the side panel at its right and the section headers of its body.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::ui {

struct FormFrameParts {
  char32_t icon = 0;
  std::string title;                     // shown as given
  Gtk::Widget* body = nullptr;           // may be shorter than the room left
  Gtk::Widget* footer = nullptr;
  int width = 940;                       // the most the dialog takes
  Gtk::Widget* headerActions = nullptr;  // before the close button
};

// A modal form over parent: at most width wide and maxHeightFor(parent's height) high, 24 px
// inside the window. Esc and the close button run onClose; so does close(). Message bars of the
// pieces inside its body (showSnack) show over the body.
class FormDialogFrame : public SelfClosingWindow {
 public:
  FormDialogFrame(Gtk::Window* parent, FormFrameParts parts, std::function<void()> onClose);
  ~FormDialogFrame() override;
  // The window's height less 48, kept within 420 .. 860.
  static int maxHeightFor(int windowHeight);
  void close();
  Gtk::Box& body() { return bodySlot_; }
  // For a title that names what has loaded since the frame opened.
  void setTitle(const std::string& title);
  // Takes the height a body of bodyHeight px needs (within the most it may take), centred over
  // its parent again: for a body that arrives after the frame opened.
  void fitHeight(int bodyHeight);
  // The header's glyph in colour instead of the accent.
  void setIconColour(const ui::AppColor& colour);

 protected:
  void dismiss() override { close(); }

 private:
  std::function<void()> onClose_;
  ui::MessageBarHost bars_;
  Gtk::Box root_;
  Gtk::Box bodySlot_;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* icon_ = nullptr;
  char32_t glyph_ = 0;
  Gtk::ScrolledWindow* scroller_ = nullptr;

};

// Opens a frame over context's window; it deletes itself once closed.
FormDialogFrame* showFormDialogFrame(Gtk::Widget& context, FormFrameParts parts, std::function<void()> onClose = {});

// The right-hand column of the form dialogs: 330 px on the panel colour, a line on its left, the
// children at full width in a scrolling list.
class FormSidePanel : public Gtk::Box {
 public:
  // Stacked under the main column it grows with its fields and scrolls with the form, rather than
  // in a strip of its own.
  explicit FormSidePanel(const std::vector<Gtk::Widget*>& children, bool stacked = false);
  Gtk::Box& list() { return list_; }

 private:
  Gtk::ScrolledWindow scroller_;
  Gtk::Box list_;
};

// A section of a form: icon and title, a flexible gap, then trailing when given.
class FormSectionHeader : public Gtk::Box {
 public:
  FormSectionHeader(char32_t icon, const std::string& title, Gtk::Widget* trailing = nullptr);
};

}  // namespace qv::ui
