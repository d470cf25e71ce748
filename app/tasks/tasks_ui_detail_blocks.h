// The pieces the task detail is assembled from: a titled section, the comments/activity tab
// button, a tag chip and the construction block of a site task (its crews and contracted volume
// lines, read as the server sends them).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// The title, an optional muted hint (a count) and an optional trailing view (an action button),
// the child 6 px below, 14 px below the section.
class DetailSection : public Gtk::Box {
 public:
  DetailSection(const std::string& title, Gtk::Widget* child, const std::optional<std::string>& hint = std::nullopt,
                Gtk::Widget* trailing = nullptr);
};

// The label (trimmed) above a 2 px line, both in the accent while selected.
class DetailTabButton : public Gtk::Button {
 public:
  DetailTabButton(const std::string& label, bool selected, std::function<void()> onTap);
  bool selected() const { return selected_; }

 private:
  bool selected_;
};

// A tag on the accent colour at 8 %.
Gtk::Widget* buildTagChip(const std::string& text);

// The construction block; siteInfo none or no map counts as both lists empty.
class SiteInfoPanel : public Gtk::Box {
 public:
  explicit SiteInfoPanel(const Json& siteInfo);
};

// A thin rounded bar filled to fraction (clamped to 0 .. 1) in colour over the border colour.
class DetailProgressBar : public Gtk::DrawingArea {
 public:
  DetailProgressBar(double fraction, std::uint32_t argb, int height = 3);
  // Shows another value in place (a recycled card).
  void set(double fraction, std::uint32_t argb);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double fraction_;
  std::uint32_t argb_;
};

Gtk::Widget* buildDetailProgressBar(double fraction, std::uint32_t argb, int height = 3);

}  // namespace qv::tasks
