#include "app/ui_kit/ui_kit_note_field.h"

#include <gtkmm/scrolledwindow.h>

#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {
constexpr int kLinePx = 20;  // one line of 13.5 px text with its spacing
}

NoteField::NoteField(const std::string& hint, int minLines, int maxLines) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->get_style_context()->add_class("qv-field");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_min_content_height(minLines * kLinePx + 8);
  scroller->set_max_content_height(maxLines * kLinePx + 8);
  scroller->set_propagate_natural_height(true);
  view_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view_.set_accepts_tab(false);
  setAccessible(view_, hint, AccessibleRole::textEntry);
  scroller->add(view_);
  add(*scroller);
  hint_ = makeText(hint, 13.5, 400, "qv-fg-muted", true);
  hint_->set_halign(Gtk::ALIGN_START);
  hint_->set_valign(Gtk::ALIGN_START);
  hint_->set_margin_start(9);
  hint_->set_margin_top(5);
  add_overlay(*hint_);
  set_overlay_pass_through(*hint_, true);
  view_.get_buffer()->signal_changed().connect([this] { hint_->set_visible(text().empty()); });
}

std::string NoteField::text() const { return view_.get_buffer()->get_text(); }

void NoteField::setText(const std::string& text) { view_.get_buffer()->set_text(text); }

}  // namespace qv::ui
