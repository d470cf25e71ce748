/*
 * Turns one snapshot of the dialer's state into widgets, either the card or the strip. Both are
 * built once in their constructors and have no update method, so a new state, such as the next
 * second of the countdown, needs a new widget. The clicks travel as std::functions that
 * autoDialActionsOf ties weakly to the runner, and the button helpers draw a button insensitive
 * where its action is empty.
 */
#include "app/calls/center/calls_center_ui_auto_dial.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cmath>

#include "app/calls/center/calls_center_auto_dial_runner.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_appointment_row.h"
#include "app/calls/center/calls_center_ui_pieces.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_call_centre.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {
namespace {

// Gives an empty string when no queue entry is current or the entry has no text under key, so the
// views can be built in either case.
std::string entryText(const AutoDialState& state, const char* key) {
  const auto entry = state.current();
  return entry ? memberText(*entry, key).value_or("") : std::string();
}

// A circular progress line 3 px wide on the accent tint.
class CountdownRing : public Gtk::DrawingArea {
 public:
  CountdownRing(double value, ui::AppColor colour) : value_(value), colour_(colour) { set_size_request(44, 44); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double side = std::min(get_allocated_width(), get_allocated_height());
    // r is the middle of the 3 px line, so taking off 1.5 px keeps the stroke's outer half inside
    // the widget: a side of 44 gives 22 - 1.5 = 20.5.
    const double cx = get_allocated_width() / 2.0, cy = get_allocated_height() / 2.0, r = side / 2.0 - 1.5;
    const ui::AppColor track = ui::AppPalette::of(*this).accent.withOpacity(0.15);
    cr->set_line_width(3);
    cr->set_source_rgba(track.r, track.g, track.b, track.a);
    cr->arc(cx, cy, r, 0, 2 * M_PI);
    cr->stroke();
    cr->set_source_rgba(colour_.r, colour_.g, colour_.b, colour_.a);
    // Cairo's angles run clockwise from three o'clock, so -M_PI / 2 starts the arc at the top; a
    // value of 0.25 ends it at 0, a quarter turn on. The clamp turns a value above 1, from a
    // countdown longer than the delay, into one full ring.
    cr->arc(cx, cy, r, -M_PI / 2, -M_PI / 2 + 2 * M_PI * std::clamp(value_, 0.0, 1.0));
    cr->stroke();
    return true;
  }

 private:
  double value_;
  ui::AppColor colour_;
};

Gtk::Button* textButton(const std::string& label, const std::function<void()>& action, const char* name) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  button->set_name(name);
  button->get_style_context()->add_class("flat");
  // An empty std::function converts to false, which greys the button. It is also never connected,
  // since calling an empty one throws std::bad_function_call.
  button->set_sensitive(static_cast<bool>(action));
  if (action) button->signal_clicked().connect(action);
  return button;
}

Gtk::Button* iconButton(char32_t glyph, const std::string& tooltip, const std::function<void()>& action,
                        const char* colourClass) {
  Gtk::Button* button = ui::makeIconButton(glyph, 18, tooltip);
  button->set_tooltip_text(tooltip);
  // The icon takes the colour class only when the button's child is a label; with another kind of
  // child the button keeps its default colour.
  if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child())) ui::setColourClass(*label, colourClass);
  button->set_sensitive(static_cast<bool>(action));
  if (action) button->signal_clicked().connect(action);
  return button;
}

}  // namespace

// The weak pointer keeps the widgets from prolonging the runner's life. lock() then holds the
// runner for the length of one operation, so it can't be destroyed halfway through even if that
// operation drops its last other owner. The actions are non-empty whatever the runner's state, so
// buttons bound to them are sensitive.
AutoDialActions autoDialActionsOf(const std::shared_ptr<AutoDialRunner>& runner) {
  std::weak_ptr<AutoDialRunner> weak = runner;
  auto bind = [weak](void (AutoDialRunner::*operation)()) {
    return [weak, operation] {
      if (auto self = weak.lock()) ((*self).*operation)();
    };
  };
  // The values follow the field order of AutoDialActions: stop, togglePause, skip, callNow. All
  // four have the same type, so the compiler would accept them in a wrong order.
  return {[weak] {
            if (auto self = weak.lock()) self->finish();
          },
          bind(&AutoDialRunner::togglePause), bind(&AutoDialRunner::skip), bind(&AutoDialRunner::callNow)};
}

std::string autoDialStateLine(const AutoDialState& state) {
  const std::string name = entryText(state, "name");
  // An unset countdown means that the call is under way. A countdown of 0 is still set, so it
  // reads "sau 0s" and not "Đang gọi".
  if (!state.countdown) return ui::translateText("Đang gọi {p}", {{"p", name}});
  return "Gọi " + name + " sau " + std::to_string(*state.countdown) + "s" + (state.paused ? " (đã tạm dừng)" : "");
}

// Testing delaySec first also rules out a division by zero. The cast keeps the fraction: 3 seconds
// left of 10 give 0.3. The result can exceed 1, and the ring limits it when it draws.
double NextAutoCallCard::ringValue(const AutoDialState& state, const DialerSettings& settings) {
  if (settings.delaySec <= 0 || !state.countdown) return 0;
  return static_cast<double>(*state.countdown) / settings.delaySec;
}

NextAutoCallCard::NextAutoCallCard(const AutoDialState& state, const DialerSettings& settings, AutoDialActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10) {
  set_name("next-auto-call-card");
  // A queue that isn't an array counts as length 0. state.index starts at 0 while the title counts
  // from 1, so index 2 in a queue of 10 shows 3/10.
  const int length = state.queue.is_array() ? static_cast<int>(state.queue.size()) : 0;
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // A plain label: the spaced letters are measured with their spacing.
  auto* title = Gtk::make_managed<Gtk::Label>(ui::translateText(
      "TỰ ĐỘNG GỌI · {p}/{length}", {{"p", std::to_string(state.index + 1)}, {"length", std::to_string(length)}}));
  ui::setFont(*title, 11, 600, nullptr, 0.5);
  ui::setColourClass(*title, "qv-fg-muted");
  header->pack_start(*title, false, false);
  if (state.paused) {
    header->pack_end(*ui::makeColouredText(ui::translateText("Đã tạm dừng"), 11.5, 500, ui::callCardColour::paused),
                     false, false);
  }
  pack_start(*header, false, false);

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* ring = Gtk::make_managed<Gtk::Overlay>();
  ring->add(*Gtk::make_managed<CountdownRing>(ringValue(state, settings),
                                              state.paused ? ui::callCardColour::paused : ui::status::success));
  // Without a countdown the number is 0, which agrees with the empty ring, as ringValue gives 0
  // then too.
  Gtk::Label* seconds = ui::makeText(std::to_string(state.countdown.value_or(0)), 15, 600, "qv-fg-text");
  seconds->set_name("next-auto-call-seconds");
  seconds->set_halign(Gtk::ALIGN_CENTER);
  seconds->set_valign(Gtk::ALIGN_CENTER);
  seconds->set_xalign(0.5);
  // The number is laid over the ring as a separate label, so the ring's own drawing knows nothing
  // of the text.
  ring->add_overlay(*seconds);
  ring->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*ring, false, false);
  auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  who->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* next = withinCard(ui::makeWrappedText(ui::translateText("Tiếp theo: {p}", {{"p", entryText(state, "name")}}),
                                                    13.5, 500, "qv-fg-text", 2));
  next->set_xalign(0);
  who->pack_start(*next, false, false);
  Gtk::Label* phone = ui::makeText(entryText(state, "phone"), 12, 400, "qv-fg-muted");
  phone->set_xalign(0);
  who->pack_start(*phone, false, false);
  row->pack_start(*who, true, true);
  pack_start(*row, false, false);

  // The row is added only when there is a message, so the box's 10 px spacing leaves no empty gap
  // otherwise.
  if (state.message) {
    Gtk::Label* message = withinCard(ui::makeWrappedText(*state.message, 11.5, 400, "qv-fg-danger", 4));
    message->set_xalign(0);
    pack_start(*message, false, false);
  }

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  buttons->pack_start(*iconButton(ui::glyph::autoDialStop, ui::translateText("Dừng tự động gọi"), actions.stop,
                                  "qv-fg-alert"),
                      false, false);
  // One button covers both directions: the glyph and tooltip follow state.paused, and the action
  // is the same toggle either way.
  buttons->pack_start(*iconButton(state.paused ? ui::glyph::autoDial : ui::glyph::autoDialPause,
                                  state.paused ? ui::translateText("Tiếp tục đếm") : ui::translateText("Tạm dừng"),
                                  actions.togglePause, "qv-fg-muted"),
                      false, false);
  buttons->pack_start(*textButton(ui::translateText("Bỏ qua"), actions.skip, "next-auto-call-skip"), false, false);
  Gtk::Button* callNow = buildGreenCallButton(ui::glyph::phone, ui::translateText("Gọi ngay"), actions.callNow, 36);
  callNow->set_name("next-auto-call-now");
  buttons->pack_end(*callNow, false, false);
  pack_start(*buttons, false, false);
}

AutoDialBanner::AutoDialBanner(const AutoDialState& state, AutoDialActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("auto-dial-banner");
  auto* strip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const ui::AppPalette&) {
        // Fill and border are the same status colour at 8% and 30% opacity, so the page behind
        // shows through; the palette argument isn't needed.
        return ui::BoxDecoration{ui::status::success.withOpacity(0.08), ui::status::success.withOpacity(0.3), 1, 10};
      },
      ui::Padding{12, 8, 8, 8});
  const int length = state.queue.is_array() ? static_cast<int>(state.queue.size()) : 0;
  Gtk::Label* glyph = ui::makeColouredIcon(ui::glyph::autoDial, 16, ui::status::success);
  glyph->set_valign(Gtk::ALIGN_CENTER);
  strip->content().pack_start(*glyph, false, false);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  lines->set_valign(Gtk::ALIGN_CENTER);
  lines->pack_start(*ui::makeColouredText(ui::translateText("Tự động gọi {p}/{length}",
                                                            {{"p", std::to_string(state.index + 1)},
                                                             {"length", std::to_string(length)}}),
                                          12.5, 600, ui::status::success),
                    false, false);
  Gtk::Label* line = withinCard(ui::makeWrappedText(autoDialStateLine(state), 12.5, 400, "qv-fg-muted", 2));
  line->set_name("auto-dial-state-line");
  line->set_xalign(0);
  lines->pack_start(*line, false, false);
  strip->content().pack_start(*lines, true, true);
  // Pause and skip appear only during a countdown, so the strip shows just the stop button while a
  // call is under way. callNow has no button here; the card alone uses it.
  if (state.countdown) {
    strip->content().pack_start(
        *textButton(state.paused ? ui::translateText("Tiếp tục") : ui::translateText("Tạm dừng"), actions.togglePause,
                    "auto-dial-pause"),
        false, false);
    strip->content().pack_start(*textButton(ui::translateText("Bỏ qua"), actions.skip, "auto-dial-skip"), false, false);
  }
  Gtk::Button* stop = textButton(ui::translateText("Dừng"), actions.stop, "auto-dial-stop");
  if (auto* label = dynamic_cast<Gtk::Label*>(stop->get_child())) ui::setColourClass(*label, "qv-fg-alert");
  strip->content().pack_start(*stop, false, false);
  pack_start(*strip, false, false);
}

}  // namespace qv::calls
