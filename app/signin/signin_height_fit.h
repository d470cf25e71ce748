// The login screen in a short window: its spacing and QR code shrink, step by step down to a
// least size, until the card shows whole without scrolling.
#pragma once

#include <gtkmm/scrolledwindow.h>
#include <sigc++/trackable.h>

#include <functional>

#include "engine/toolkit/toolkit_idle.h"

namespace qv::signin {

// The measures of the login screen's centre at a tightness from 0 (the normal ones) to 1 (the
// least ones).
struct LoginSpacing {
  int belowDragStrip = 0;  // between the window's drag strip and the greeting
  int sloganBelow = 0;   // between the slogan and the card
  int columnBottom = 0;  // below the card
  int cardPadding = 0;   // inside the card, above and below
  int sectionGap = 0;    // above the mode switch, the server caption and the safety line
  int bodyGap = 0;       // above the password form or the QR panel
  int qrBox = 0;         // the white box around the QR code
  int qrInset = 0;       // the white margin inside it
  int qrGap = 0;         // between the box and the texts under it
  int qrCode() const { return qrBox - 2 * qrInset; }
};

LoginSpacing loginSpacing(double tightness);

// Keeps content, the child of scroll, as loose as its height allows: after an allocation in
// which the scroll's height or the content's height moved, it tries tightness steps on idle
// (never inside size-allocate) and keeps the loosest one whose content fits, or the tightest.
class HeightFit : public sigc::trackable {
 public:
  static constexpr int kSteps = 24;
  using Apply = std::function<void(double tightness)>;

  HeightFit(Gtk::ScrolledWindow& scroll, Gtk::Widget& content, Apply apply);
  double tightness() const { return static_cast<double>(step_) / kSteps; }

 private:
  void noteAllocation();
  void fit();
  void applyStep(int step);
  int contentHeight() const;

  Gtk::ScrolledWindow& scroll_;
  Gtk::Widget& content_;
  Apply apply_;
  int step_ = 0;
  // What the last fit saw: the room and the content's height at the step it chose.
  int fittedRoom_ = -1;
  int fittedHeight_ = -1;
  IdleCall refit_;
};

}  // namespace qv::signin
