/*
 * Builds one section as a clickable header above a revealer, with the expanded flag as the one
 * source for the chevron and the revealed state. The constructor applies the flag once and
 * toggle() applies it again after flipping it. The body is separate: setBody() fills the
 * revealer's content box, open or closed, and body() reads it back from there.
 */
#include "app/chat/info/info_section.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_revealer_content.h"

namespace qv::chat {

ConversationInfoSection::ConversationInfoSection(const std::string& title, std::optional<SectionAction> trailing,
                                                 bool initiallyExpanded)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      title_(title),
      expanded_(initiallyExpanded),
      revealer_(makeContentRevealer()) {
  auto* header = Gtk::make_managed<ui::HoverRegion>(title, AccessibleRole::toggleButton, [this] { toggle(); });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_start(16);
  row->set_margin_end(12);
  row->set_margin_top(12);
  row->set_margin_bottom(8);
  auto* label = ui::makeText(title, 13.5, 500, "qv-fg-text", true);
  label->set_xalign(0);
  row->pack_start(*label, true, true);
  // The action sits inside the header's own row, between the title, which takes the spare width,
  // and the chevron.
  if (trailing) {
    auto* action = Gtk::make_managed<Gtk::Button>(trailing->label);
    action->set_relief(Gtk::RELIEF_NONE);
    action->get_style_context()->add_class("qv-fg-accent");
    action->signal_clicked().connect(trailing->onTap);
    row->pack_start(*action, false, false);
  }
  chevron_ = ui::makeIcon(expanded_ ? ui::glyph::chevronDown : ui::glyph::chevronRight, 16, "qv-fg-muted");
  row->pack_start(*chevron_, false, false);
  header->add(*row);
  pack_start(*header, false, false);
  revealer_->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  revealer_->set_transition_duration(180);
  revealer_->set_reveal_child(expanded_);
  pack_start(*revealer_, false, false);
}

void ConversationInfoSection::setBody(Gtk::Widget* body) {
  Gtk::Box& content = revealerContent(*revealer_);
  // The old body goes before the new one is packed, so the box holds one child and body() can take
  // the first.
  destroyChildren(content);
  body->set_margin_start(16);
  body->set_margin_end(16);
  body->set_margin_bottom(12);
  content.pack_start(*body, false, false);
  // A panel already on screen does not show widgets added later by itself.
  body->show_all();
}

// Null until setBody() has run.
Gtk::Widget* ConversationInfoSection::body() {
  const std::vector<Gtk::Widget*> children = revealerContent(*revealer_).get_children();
  return children.empty() ? nullptr : children.front();
}

void ConversationInfoSection::toggle() {
  expanded_ = !expanded_;
  // The body stays in the box while closed, so reopening needs no rebuild.
  revealer_->set_reveal_child(expanded_);
  chevron_->set_text(ui::iconText(expanded_ ? ui::glyph::chevronDown : ui::glyph::chevronRight));
}

}  // namespace qv::chat
