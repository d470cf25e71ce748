// A sideways scroller that shows there is more past its edge: the content fades into the page
// at each edge that has more beyond it, so a cut column reads as "scroll on", not as the end.
#pragma once

#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

namespace qv::ui {

// Width of the fade at an edge.
inline constexpr int kEdgeFadeWidth = 40;

struct EdgeFades {
  bool left = false;
  bool right = false;
  bool operator==(const EdgeFades&) const = default;
};

// Which edges have more content past them, for a horizontal adjustment's values (half a pixel
// of slack, so a scroller at its end shows no fade).
EdgeFades edgeFadesFor(double value, double lower, double upper, double pageSize);
// The same for a scroller as it is now.
EdgeFades edgeFadesOf(Gtk::ScrolledWindow& scroller);

// scroller inside an overlay that paints the fades over its content, in the page colour of its
// theme; every pointer event goes through the fades to the scroller.
Gtk::Overlay* withEdgeFades(Gtk::ScrolledWindow& scroller);

}  // namespace qv::ui
