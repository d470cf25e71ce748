/*
 * Lets the user choose a 24-hour time on a clock face in a modal dialog. TimeDial holds the time
 * and the mode; pointer and arrow-key input changes the field of the current mode, redraws the
 * face and calls changed_, which the dialog binds to showTime. showTime copies the dial's time and
 * mode into the two digit buttons, so the chosen time lives in the dial alone. Clicking a digit
 * button works the other way and sets the dial's mode. dialPlace and timeDialValueAt are inverses
 * of each other and have to change together.
 */
#include "app/ui_kit/ui_kit_time_picker.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_date_picker_rules.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {

constexpr int kDialSize = 248;
constexpr double kTwoPi = 2 * M_PI;

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The angle of a point from 12 o'clock, clockwise, in 0 .. 2 pi.
double clockAngle(double dx, double dy) {
  // The arguments are swapped and dy is negated because screen y grows downwards, which puts zero
  // at the top and makes angles grow clockwise. A point straight right gives pi/2; one straight
  // left gives -pi/2, which the next line turns into 3 pi/2.
  double angle = std::atan2(dx, -dy);
  if (angle < 0) angle += kTwoPi;
  return angle;
}

// Where the dial shows value of mode: its angle and whether it sits on the inner ring.
std::pair<double, bool> dialPlace(TimeDialMode mode, int value) {
  if (mode == TimeDialMode::minute) return {value * kTwoPi / 60, false};
  // 12 and 0 share the top angle and differ only in the ring. Hour 15 gives 15 % 12 = 3, a quarter
  // turn, on the inner ring.
  const bool inner = value == 0 || value > 12;
  return {(value % 12) * kTwoPi / 12, inner};
}

}  // namespace

// Each field is limited on its own with no carry, so 7:75 becomes 7:59. The wrap-around in the key
// handler relies on both fields starting in range.
core::TimeOfDay clampedTimeOfDay(int hour, int minute) {
  return core::TimeOfDay{std::clamp(hour, 0, 23), std::clamp(minute, 0, 59)};
}

int timeDialValueAt(TimeDialMode mode, double dx, double dy, double radius) {
  const double angle = clockAngle(dx, dy);
  // Rounding can reach 60 just before the top, so the remainder folds it back: 359 degrees is 59.8
  // minutes, rounds to 60 and gives 0.
  if (mode == TimeDialMode::minute) return static_cast<int>(std::lround(angle / (kTwoPi / 60))) % 60;
  const int index = static_cast<int>(std::lround(angle / (kTwoPi / 12))) % 12;
  // This limit has to stay between the label rings, which on_draw puts at 0.46 and 0.80 of the
  // radius. A quarter turn has index 3 and reads as 15 inside the limit, as 3 on or beyond it.
  // There is no outer limit, so a drag may leave the face and still choose.
  const bool inner = std::hypot(dx, dy) < radius * kInnerRing;
  if (inner) return index == 0 ? 0 : index + 12;
  return index == 0 ? 12 : index;
}

TimeDial::TimeDial(core::TimeOfDay time, std::function<void()> changed)
    : time_(clampedTimeOfDay(time.hour, time.minute)), changed_(std::move(changed)) {
  set_size_request(kDialSize, kDialSize);
  // grab_focus() in the press handler, and with it the arrow keys, works only on a focusable
  // widget.
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::KEY_PRESS_MASK);
  setAccessible(*this, translateText("Mặt đồng hồ"), AccessibleRole::slider);
}

// changed_ is not called here, so whoever displays the mode refreshes itself afterwards, as the
// dialog's button handlers do.
void TimeDial::setMode(TimeDialMode mode) {
  mode_ = mode;
  queue_draw();
}

double TimeDial::centreX() const { return get_allocated_width() / 2.0; }
double TimeDial::centreY() const { return get_allocated_height() / 2.0; }
// At the requested 248 px square this is 248 / 2 - 4 = 120.
double TimeDial::radius() const { return std::min(get_allocated_width(), get_allocated_height()) / 2.0 - 4; }

bool TimeDial::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double cx = centreX(), cy = centreY(), r = radius();
  setSource(cr, palette.softFill);
  cr->arc(cx, cy, r, 0, kTwoPi);
  cr->fill();

  const int chosen = mode_ == TimeDialMode::hour ? time_.hour : time_.minute;
  const auto [angle, inner] = dialPlace(mode_, chosen);
  // The same factors place the labels below, so the hand ends exactly on the chosen label.
  const double handLength = (inner ? r * 0.46 : r * 0.80);
  const double hx = cx + std::sin(angle) * handLength, hy = cy - std::cos(angle) * handLength;
  setSource(cr, palette.accent);
  cr->set_line_width(2);
  cr->move_to(cx, cy);
  cr->line_to(hx, hy);
  cr->stroke();
  cr->arc(cx, cy, 3.5, 0, kTwoPi);
  cr->fill();
  cr->arc(hx, hy, 17, 0, kTwoPi);
  cr->fill();

  // Labels are drawn after the hand, so the chosen one lies on top of the accent disc, in white to
  // stand out from it.
  auto label = [&](int value, double ringRadius, double size, bool muted) {
    const auto [at, onInner] = dialPlace(mode_, value);
    (void)onInner;
    const double x = cx + std::sin(at) * ringRadius, y = cy - std::cos(at) * ringRadius;
    const AppColor colour = value == chosen ? status::white : (muted ? palette.muted : palette.text);
    drawCentredText(*this, cr, twoDigits(value), x, y, size, value == chosen ? 600 : 500, colour);
  };
  if (mode_ == TimeDialMode::hour) {
    for (int hour = 1; hour <= 12; ++hour) label(hour, r * 0.80, 14, false);
    for (int hour : {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) label(hour, r * 0.46, 12, true);
  } else {
    for (int minute = 0; minute < 60; minute += 5) label(minute, r * 0.80, 14, false);
    // A minute between the labels is shown by its own dot on the hand's end.
    if (chosen % 5 != 0) drawCentredText(*this, cr, twoDigits(chosen), hx, hy, 12, 600, status::white);
  }
  return true;
}

// Runs for the press, for each move of a drag and for the release, so changed_ is called often and
// should stay cheap.
void TimeDial::pointAt(double x, double y) {
  const int value = timeDialValueAt(mode_, x - centreX(), y - centreY(), radius());
  if (mode_ == TimeDialMode::hour) time_.hour = value;
  else time_.minute = value;
  queue_draw();
  if (changed_) changed_();
}

bool TimeDial::on_button_press_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  grab_focus();
  pressed_ = true;
  pointAt(event->x, event->y);
  return true;
}

bool TimeDial::on_motion_notify_event(GdkEventMotion* event) {
  if (pressed_) pointAt(event->x, event->y);
  return pressed_;
}

bool TimeDial::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1 || !pressed_) return false;
  pressed_ = false;
  // The release position counts too, and it must be read before the mode switches, or an hour
  // would be stored as a minute.
  pointAt(event->x, event->y);
  // The hour chosen, the minutes come next.
  if (mode_ == TimeDialMode::hour) setMode(TimeDialMode::minute);
  // pointAt has already reported the value, but setMode is silent; this second call lets the
  // dialog highlight the minutes.
  if (changed_) changed_();
  return true;
}

bool TimeDial::on_key_press_event(GdkEventKey* event) {
  const int step = event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_Right   ? 1
                   : event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_Left ? -1
                                                                                    : 0;
  if (step == 0) return Gtk::DrawingArea::on_key_press_event(event);
  // Adding a full turn keeps the remainder from going negative: 0 - 1 + 24 gives 23. Minutes wrap
  // the same way, and 59 to 0 leaves the hour alone.
  if (mode_ == TimeDialMode::hour) time_.hour = (time_.hour + step + 24) % 24;
  else time_.minute = (time_.minute + step + 60) % 60;
  queue_draw();
  if (changed_) changed_();
  return true;
}

TimeOfDayPickerDialog::TimeOfDayPickerDialog(Gtk::Window* parent, core::TimeOfDay initial, const std::string& title,
                                             Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  prepareModalWindow(*this, parent);
  get_style_context()->add_class("qv-date-picker");
  setAccessible(*this, title, AccessibleRole::dialog);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(16);
  column->set_margin_bottom(16);
  column->set_margin_start(20);
  column->set_margin_end(20);
  auto* heading = makeText(title, 15, 600);
  heading->set_xalign(0);
  column->pack_start(*heading, false, false);

  auto* digits = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  digits->set_halign(Gtk::ALIGN_CENTER);
  digits->set_margin_top(10);
  digits->set_margin_bottom(12);
  auto part = [](const std::string& name) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class("flat");
    button->add(*makeText("00", 30, 600));
    setAccessible(*button, name, AccessibleRole::pushButton);
    return button;
  };
  hour_ = part(translateText("Giờ"));
  minute_ = part(translateText("Phút"));
  digits->pack_start(*hour_, false, false);
  digits->pack_start(*makeText(":", 30, 600, "qv-fg-muted"), false, false);
  digits->pack_start(*minute_, false, false);
  column->pack_start(*digits, false, false);

  // The callback reads dial_, which is assigned only after the constructor returns; this works
  // because TimeDial's constructor does not call it.
  dial_ = Gtk::make_managed<TimeDial>(initial, [this] { showTime(); });
  dial_->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*dial_, false, false);
  hour_->signal_clicked().connect([this] {
    dial_->setMode(TimeDialMode::hour);
    showTime();
  });
  minute_->signal_clicked().connect([this] {
    dial_->setMode(TimeDialMode::minute);
    showTime();
  });

  DialogButtonRow buttons = buildDialogButtonRow(
      translateText("Chọn"), [this] { dismiss(); }, [this] { finish(dial_->time()); });
  buttons.row->set_margin_top(16);
  cancel_ = buttons.cancel;
  choose_ = buttons.confirm;
  column->pack_start(*buttons.row, false, false);
  add(*column);
  // Replaces the "00" placeholders, and needs the dial and both buttons to exist.
  showTime();
  // A click outside the dialog (it loses the focus to its parent) dismisses it.
  signal_focus_out_event().connect([this](GdkEventFocus*) {
    // Losing the focus while already unmapped is ignored, so closing does not dismiss a second
    // time.
    if (get_mapped()) dismiss();
    return false;
  });
}

TimeOfDayPickerDialog::~TimeOfDayPickerDialog() { answerIfUnfinished(); }

void TimeOfDayPickerDialog::showTime() {
  const core::TimeOfDay time = dial_->time();
  const bool hourMode = dial_->mode() == TimeDialMode::hour;
  for (auto [button, value, chosen] : {std::tuple{hour_, time.hour, hourMode}, std::tuple{minute_, time.minute, !hourMode}}) {
    auto* text = dynamic_cast<Gtk::Label*>(button->get_child());
    if (!text) continue;
    text->set_text(twoDigits(value));
    setColourClass(*text, chosen ? "qv-fg-accent" : "qv-fg-muted");
  }
  // Overrides the general name set in TimeDial's constructor, so assistive tools get the current
  // time.
  setAccessibleName(*dial_, formatTimeOfDay(time));
}

TimeOfDayPickerDialog* pickTimeOfDay(Gtk::Widget& context, core::TimeOfDay initial,
                                     std::function<void(std::optional<core::TimeOfDay>)> done,
                                     const std::optional<std::string>& title) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new TimeOfDayPickerDialog(parent, clampedTimeOfDay(initial.hour, initial.minute),
                                           title ? *title : translateText("Chọn giờ"), std::move(done));
  // Set before showing, so the dialog first appears in the brightness of the widget that opened
  // it.
  setThemeScope(*dialog, brightnessOf(context));
  dialog->show_all();
  return dialog;
}

}  // namespace qv::ui
