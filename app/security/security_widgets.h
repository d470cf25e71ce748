// Small pieces the security screens share: a rounded surface box, a divider, the titled rows of
// the security page and a copyable path row. (Candidates for the shared widgets.)
#pragma once

#include <gtkmm/box.h>

#include <string>
#include <vector>

namespace qv::security {

// A box painted as a rounded card in the surface colour with the border colour.
class DecoratedBox : public Gtk::Box {
 public:
  DecoratedBox(Gtk::Orientation orientation, int spacing, double radius);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double radius_;
};

Gtk::Widget* makeDivider();

// A settings row: an optional leading icon, a title over a muted subtitle, then the controls.
// The row's accessible name is its title.
Gtk::Widget* buildSettingRow(Gtk::Widget* leading, const std::string& title, const std::string& subtitle,
                             std::vector<Gtk::Widget*> controls, Gtk::Widget* below = nullptr);

// A path in monospace with a copy button; the copy puts the path on the clipboard.
Gtk::Widget* buildCopyablePathRow(const std::string& path);

}  // namespace qv::security
