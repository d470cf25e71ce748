/*
 * Lays a search glyph and an optional clear button over a text entry. Typing and clearing share
 * one path: the button only empties the entry, and the entry's change handler then updates the
 * button and reports the text.
 */
#include "app/ui_kit/ui_kit_search_box.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

SearchBox::SearchBox(const std::string& hint, const std::string& initialText,
                     std::function<void(const std::string&)> onChanged, int width, SearchBoxLook look)
    : onChanged_(std::move(onChanged)) {
  // -1 leaves the width to the entry's natural size; the field then expands to fill its place.
  const int shownWidth = width > 0 ? width : -1;
  set_size_request(shownWidth, look.height);
  set_hexpand(width <= 0);
  set_halign(width > 0 ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  entry_.get_style_context()->add_class("qv-search-box");
  entry_.set_placeholder_text(hint);
  entry_.set_text(initialText);
  entry_.set_size_request(shownWidth, look.height);
  setAccessible(entry_, hint, AccessibleRole::textEntry);
  add(entry_);
  auto* glyph = makeIcon(glyph::searchIndex, 15, "qv-fg-muted");
  glyph->set_halign(Gtk::ALIGN_START);
  glyph->set_valign(Gtk::ALIGN_CENTER);
  glyph->set_margin_start(11);
  add_overlay(*glyph);
  set_overlay_pass_through(*glyph, true);
  // Connected after the initial text is set, so that text is not reported as an edit.
  entry_.signal_changed().connect([this] {
    const std::string text = entry_.get_text();
    if (clear_) clear_->set_visible(!text.empty());
    if (onChanged_) onChanged_(text);
  });
  if (look.clearHint.empty()) return;
  clear_ = makeIconButton(glyph::close, 13, look.clearHint);
  clear_->set_relief(Gtk::RELIEF_NONE);
  clear_->set_halign(Gtk::ALIGN_END);
  clear_->set_valign(Gtk::ALIGN_CENTER);
  clear_->set_margin_end(4);
  // Keeps a show_all on a parent from revealing the button while the field is empty.
  clear_->set_no_show_all(true);
  clear_->set_visible(!initialText.empty());
  clear_->signal_clicked().connect([this] { entry_.set_text(""); });
  add_overlay(*clear_);
}

}  // namespace qv::ui
