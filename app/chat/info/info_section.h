// A collapsible section of the info panel: its header row (title, an optional small text action,
// a chevron) toggles the body, which opens and closes over 180 ms. The expanded flag is the
// section's own, so keep the section (a keyed widget) across rebuilds of the panel.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/revealer.h>

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Label;
}

namespace qv::chat {

struct SectionAction {
  std::string label;
  std::function<void()> onTap;
};

class ConversationInfoSection : public Gtk::Box {
 public:
  ConversationInfoSection(const std::string& title, std::optional<SectionAction> trailing, bool initiallyExpanded);
  const std::string& title() const { return title_; }
  bool expanded() const { return expanded_; }
  void toggle();
  // Replaces the body (a new managed widget); the old one goes.
  void setBody(Gtk::Widget* body);
  Gtk::Widget* body();

 private:
  std::string title_;
  bool expanded_;
  // Made with its content box (engine/toolkit/toolkit_revealer_content.h): a body set after the
  // panel was shown and taken off the screen goes into the box, never into the revealer itself.
  Gtk::Revealer* revealer_;
  Gtk::Label* chevron_ = nullptr;
};

}  // namespace qv::chat
