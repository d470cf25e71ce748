// The one time-of-day picker of the application: a 24-hour clock dial, first for the hour, then
// for the minute, in a modal dialog opened by pickTimeOfDay. It shows the 24-hour clock whatever
// the system's setting; nothing is remembered between openings.
#pragma once

#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/core_calendar.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace Gtk {
class Button;
}

namespace qv::ui {

// hour kept within 0 .. 23 and minute within 0 .. 59 (a stored 25:70 opens at 23:59).
core::TimeOfDay clampedTimeOfDay(int hour, int minute);

enum class TimeDialMode { hour, minute };
// What the dial holds under a point dx, dy from its centre, radius being the outer ring's. Hours:
// 12 on top and 1 .. 11 clockwise on the outer ring, 00 and 13 .. 23 on the inner one (within
// kInnerRing of the radius); minutes: the nearest of the 60 around the face.
int timeDialValueAt(TimeDialMode mode, double dx, double dy, double radius);
inline constexpr double kInnerRing = 0.64;

// The dial: the ring of the mode's values, the hand on the chosen one. A press or a drag chooses;
// the release reports (the hour dial then turns to the minutes). Up and Down step the value.
class TimeDial : public Gtk::DrawingArea {
 public:
  TimeDial(core::TimeOfDay time, std::function<void()> changed);

  TimeDialMode mode() const { return mode_; }
  void setMode(TimeDialMode mode);
  core::TimeOfDay time() const { return time_; }
  // The centre and outer radius the dial draws with now (for pointing at a value).
  double centreX() const;
  double centreY() const;
  double radius() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void pointAt(double x, double y);

  core::TimeOfDay time_;
  TimeDialMode mode_ = TimeDialMode::hour;
  bool pressed_ = false;
  std::function<void()> changed_;
};

// The dialog shown by pickTimeOfDay: the chosen time as "HH : mm" (a tap on either part turns the
// dial to it), the dial, "Huỷ" and "Chọn". "Huỷ", Escape and a click outside answer none.
class TimeOfDayPickerDialog : public AnswerDialog<std::optional<core::TimeOfDay>> {
 public:
  TimeOfDayPickerDialog(Gtk::Window* parent, core::TimeOfDay initial, const std::string& title, Done done);
  ~TimeOfDayPickerDialog() override;
  TimeDial& dial() { return *dial_; }
  Gtk::Button& hourButton() { return *hour_; }
  Gtk::Button& minuteButton() { return *minute_; }
  Gtk::Button& chooseButton() { return *choose_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  void showTime();

  TimeDial* dial_ = nullptr;
  Gtk::Button* hour_ = nullptr;
  Gtk::Button* minute_ = nullptr;
  Gtk::Button* choose_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
};

// Opens the picker over context's window at initial (clamped to the clock) in the theme in force
// at context; done gets the chosen time, or none. title none: "Chọn giờ".
TimeOfDayPickerDialog* pickTimeOfDay(Gtk::Widget& context, core::TimeOfDay initial,
                                     std::function<void(std::optional<core::TimeOfDay>)> done,
                                     const std::optional<std::string>& title = std::nullopt);

}  // namespace qv::ui
