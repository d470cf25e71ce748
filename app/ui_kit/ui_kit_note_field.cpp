#include "app/ui_kit/ui_kit_note_field.h"

#include <gtkmm/scrolledwindow.h>

#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {
constexpr int kLinePx = 20;  // one line of 13.5 px text with its spacing
constexpr int kInsetX = 10;  // text to the frame's side
constexpr int kInsetY = 5;
}

Gtk::ScrolledWindow* buildTextAreaFrame(Gtk::TextView& view) {
  auto* frame = Gtk::make_managed<Gtk::ScrolledWindow>();
  frame->get_style_context()->add_class("qv-field");
  // With a shadow the frame keeps its border out of the view's allocation.
  frame->set_shadow_type(Gtk::SHADOW_IN);
  frame->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  frame->set_propagate_natural_height(true);
  view.set_left_margin(kInsetX);
  view.set_right_margin(kInsetX);
  view.set_top_margin(kInsetY);
  view.set_bottom_margin(kInsetY);
  // GTK 3 has no :focus-within: the view marks its frame.
  view.signal_focus_in_event().connect([frame](GdkEventFocus*) {
    frame->get_style_context()->add_class("qv-focused");
    return false;
  });
  view.signal_focus_out_event().connect([frame](GdkEventFocus*) {
    frame->get_style_context()->remove_class("qv-focused");
    return false;
  });
  frame->add(view);
  return frame;
}

NoteField::NoteField(const std::string& hint, int minLines, int maxLines) {
  Gtk::ScrolledWindow* scroller = buildTextAreaFrame(view_);
  scroller->set_min_content_height(minLines * kLinePx + 2 * kInsetY);
  scroller->set_max_content_height(maxLines * kLinePx + 2 * kInsetY);
  view_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view_.set_accepts_tab(false);
  setAccessible(view_, hint, AccessibleRole::textEntry);
  add(*scroller);
  hint_ = makeText(hint, 13.5, 400, "qv-fg-muted", true);
  hint_->set_halign(Gtk::ALIGN_START);
  hint_->set_valign(Gtk::ALIGN_START);
  // Where the view's first line starts, inside the 1 px border.
  hint_->set_margin_start(kInsetX + 1);
  hint_->set_margin_top(kInsetY + 1);
  add_overlay(*hint_);
  set_overlay_pass_through(*hint_, true);
  view_.get_buffer()->signal_changed().connect([this] { hint_->set_visible(text().empty()); });
  // gtkmm does not wrap the text view's "preedit-changed".
  g_signal_connect(view_.gobj(), "preedit-changed", G_CALLBACK(+[](GtkTextView*, const char* pending, gpointer self) {
                     static_cast<NoteField*>(self)->composing_ = pending != nullptr && *pending != '\0';
                   }),
                   this);
}

std::string NoteField::text() const { return view_.get_buffer()->get_text(); }

void NoteField::setHint(const std::string& hint) { hint_->set_text(hint); }

void NoteField::setText(const std::string& text) { view_.get_buffer()->set_text(text); }

}  // namespace qv::ui
