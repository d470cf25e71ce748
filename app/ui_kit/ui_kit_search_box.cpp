#include "app/ui_kit/ui_kit_search_box.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

SearchBox::SearchBox(const std::string& hint, const std::string& initialText,
                     std::function<void(const std::string&)> onChanged, int width)
    : onChanged_(std::move(onChanged)) {
  set_size_request(width, 36);
  set_hexpand(false);
  set_halign(Gtk::ALIGN_START);
  entry_.get_style_context()->add_class("qv-search-box");
  entry_.set_placeholder_text(hint);
  entry_.set_text(initialText);
  entry_.set_size_request(width, 36);
  setAccessible(entry_, hint, AccessibleRole::textEntry);
  add(entry_);
  auto* glyph = makeIcon(glyph::searchIndex, 15, "qv-fg-muted");
  glyph->set_halign(Gtk::ALIGN_START);
  glyph->set_valign(Gtk::ALIGN_CENTER);
  glyph->set_margin_start(11);
  add_overlay(*glyph);
  set_overlay_pass_through(*glyph, true);
  clear_ = makeIconButton(glyph::close, 13, translateText("Xoá"));
  clear_->set_relief(Gtk::RELIEF_NONE);
  clear_->set_halign(Gtk::ALIGN_END);
  clear_->set_valign(Gtk::ALIGN_CENTER);
  clear_->set_margin_end(4);
  clear_->set_no_show_all(true);
  clear_->set_visible(!initialText.empty());
  clear_->signal_clicked().connect([this] { entry_.set_text(""); });
  add_overlay(*clear_);
  entry_.signal_changed().connect([this] {
    const std::string text = entry_.get_text();
    clear_->set_visible(!text.empty());
    if (onChanged_) onChanged_(text);
  });
}

}  // namespace qv::ui
