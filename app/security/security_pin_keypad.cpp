#include "app/security/security_pin_keypad.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/grid.h>

#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_activatable_area.h"

namespace qv::security {
namespace {

constexpr double kDotSize = 12;
constexpr double kFilledDotSize = 14;
constexpr double kDotGap = 14;
constexpr std::int64_t kDotMs = 140;
constexpr std::int64_t kShakeMs = 360;
constexpr std::int64_t kFadeMs = 150;
// A short pause so the last dot is seen filled before the check starts.
constexpr std::int64_t kCompleteDelayMs = 120;

}  // namespace

// ---- PinDots

PinDots::PinDots(int length) : length_(length), shake_(*this, [this] { queue_draw(); }) {
  for (int i = 0; i < length_; ++i) sizes_.push_back(std::make_unique<ui::Animation>(*this, [this] { queue_draw(); }));
  set_size_request(static_cast<int>(length_ * kFilledDotSize + (length_ - 1) * kDotGap + 24), 24);
  setAccessible(*this, "", AccessibleRole::statusBar);
}

void PinDots::setFilled(int count) {
  if (count == filled_) return;
  filled_ = count;
  for (int i = 0; i < length_; ++i) sizes_[static_cast<std::size_t>(i)]->animateTo(i < filled_ ? 1 : 0, kDotMs, ui::Curve::easeOut());
  setAccessibleName(*this, std::to_string(filled_) + "/" + std::to_string(length_));
  queue_draw();
}

void PinDots::setError(bool error) {
  error_ = error;
  queue_draw();
}

void PinDots::shake() {
  shake_.set(1);
  shake_.animateTo(0, kShakeMs, ui::Curve::linear());
}

double PinDots::shakeOffset() const {
  const double t = shake_.value();
  const double offset = 10 * t;
  return static_cast<long>(std::lround(12 * t)) % 2 == 1 ? -offset : offset;
}

bool PinDots::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const double total = length_ * kFilledDotSize + (length_ - 1) * kDotGap;
  const double x0 = (get_allocated_width() - total) / 2.0 + shakeOffset();
  const double cy = get_allocated_height() / 2.0;
  for (int i = 0; i < length_; ++i) {
    const double f = sizes_[static_cast<std::size_t>(i)]->value();
    const double cx = x0 + i * (kFilledDotSize + kDotGap) + kFilledDotSize / 2;
    const double d = kDotSize + (kFilledDotSize - kDotSize) * f;
    cr->arc(cx, cy, d / 2, 0, 2 * M_PI);
    const ui::AppColor fill = error_ ? palette.danger : palette.accent;
    if (f > 0.01) {
      ui::setSource(cr, fill.withOpacity(f));
      cr->fill_preserve();
    }
    ui::setSource(cr, (f > 0.5 ? fill : palette.muted).withOpacity(f > 0.5 ? 1 : 0.7));
    cr->set_line_width(1.5);
    cr->stroke();
  }
  return true;
}

// ---- PinKeypad

PinKeypad::PinKeypad(int length, std::function<void(const std::string&)> onCompleted, double keySize)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, static_cast<int>(keySize * 0.42)),
      length_(length),
      onCompleted_(std::move(onCompleted)),
      keySize_(keySize),
      deleteFade_(*this, [this] {
        if (deleteKey_) deleteKey_->queue_draw();
      }),
      complete_(*this) {
  set_can_focus(true);
  add_events(Gdk::KEY_PRESS_MASK);
  set_halign(Gtk::ALIGN_CENTER);
  setAccessible(*this, "PIN", AccessibleRole::panel);
  deleteFade_.set(0.35);

  dots_ = Gtk::make_managed<PinDots>(length_);
  pack_start(*dots_, false, false);

  const int gap = static_cast<int>(std::round(keySize_ * 0.36));
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(static_cast<guint>(std::round(keySize_ * 0.22)));
  grid->set_column_spacing(static_cast<guint>(gap));
  grid->set_halign(Gtk::ALIGN_CENTER);
  const char* letters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
  for (int i = 0; i < 9; ++i) grid->attach(*buildKey(static_cast<char>('1' + i), letters[i]), i % 3, i / 3);
  auto* blank = Gtk::make_managed<Gtk::Box>();
  blank->set_size_request(static_cast<int>(keySize_), static_cast<int>(keySize_));
  grid->attach(*blank, 0, 3);
  grid->attach(*buildKey('0', ""), 1, 3);
  grid->attach(*buildDeleteKey(), 2, 3);
  pack_start(*grid, false, false);
}

Gtk::Widget* PinKeypad::buildKey(char digit, const std::string& letters) {
  auto* key = Gtk::make_managed<ActivatableArea>();
  const int size = static_cast<int>(keySize_);
  key->set_size_request(size, size);
  const std::string text(1, digit);
  key->signal_draw().connect([this, key, text, letters](const Cairo::RefPtr<Cairo::Context>& cr) {
    const ui::AppPalette& palette = ui::AppPalette::of(*key);
    const double s = keySize_;
    const double cx = key->get_allocated_width() / 2.0;
    const double cy = key->get_allocated_height() / 2.0;
    cr->arc(cx, cy, s / 2 - 0.5, 0, 2 * M_PI);
    ui::setSource(cr, palette.softFill.withOpacity(enabled_ ? 1 : 0.6));
    cr->fill_preserve();
    ui::setSource(cr, palette.border);
    cr->set_line_width(1);
    cr->stroke();
    const ui::AppColor ink = enabled_ ? palette.text : palette.muted;
    const double digitY = letters.empty() && text != "1" ? cy : cy - s * 0.08;
    ui::drawCentredText(*key, cr, text, cx, text == "0" ? cy : digitY, s * 0.40, 500, ink);
    if (!letters.empty()) ui::drawCentredText(*key, cr, letters, cx, cy + s * 0.25, s * 0.14, 600, palette.muted);
    return true;
  });
  makeActivatable(*key, text, AccessibleRole::pushButton, [this, digit] { addDigit(digit); });
  key->set_can_focus(false);
  return key;
}

Gtk::Widget* PinKeypad::buildDeleteKey() {
  deleteKey_ = Gtk::make_managed<ActivatableArea>();
  const int size = static_cast<int>(keySize_);
  deleteKey_->set_size_request(size, size);
  deleteKey_->signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    const ui::AppPalette& palette = ui::AppPalette::of(*deleteKey_);
    ui::drawCentredIcon(*deleteKey_, cr, ui::glyph::backspace, deleteKey_->get_allocated_width() / 2.0,
                        deleteKey_->get_allocated_height() / 2.0, keySize_ * 0.40,
                        palette.text.withOpacity(deleteFade_.value()));
    return true;
  });
  makeActivatable(*deleteKey_, ui::translateText("Xoá"), AccessibleRole::pushButton, [this] {
    if (enabled_) deleteLast();
  });
  deleteKey_->set_can_focus(false);
  return deleteKey_;
}

void PinKeypad::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  set_sensitive(true);  // the keypad keeps the focus; the keys check enabled_ themselves
  queue_draw();
}

void PinKeypad::setError(bool error) {
  const bool starts = error && !error_;
  error_ = error;
  dots_->setError(error);
  if (starts) dots_->shake();
}

void PinKeypad::addDigit(char digit) {
  if (!enabled_ || static_cast<int>(entered_.size()) >= length_) return;
  entered_.push_back(digit);
  changed();
  if (static_cast<int>(entered_.size()) == length_) {
    complete_.start(kCompleteDelayMs, [this] {
      const std::string pin = entered_;
      auto completed = onCompleted_;  // the action may replace this keypad
      if (static_cast<int>(pin.size()) == length_ && completed) completed(pin);
    });
  }
}

void PinKeypad::deleteLast() {
  if (entered_.empty()) return;
  entered_.pop_back();
  changed();
}

void PinKeypad::clear() {
  complete_.cancel();
  entered_.clear();
  changed();
}

void PinKeypad::changed() {
  dots_->setFilled(static_cast<int>(entered_.size()));
  const double target = entered_.empty() ? 0.35 : 1.0;
  if (deleteFade_.value() != target) deleteFade_.animateTo(target, kFadeMs, ui::Curve::easeOut());
}

bool PinKeypad::on_key_press_event(GdkEventKey* event) {
  const guint32 ch = gdk_keyval_to_unicode(event->keyval);
  if (ch >= '0' && ch <= '9') {
    addDigit(static_cast<char>(ch));
    return true;
  }
  if (event->keyval == GDK_KEY_BackSpace) {
    deleteLast();
    return true;
  }
  return Gtk::Box::on_key_press_event(event);
}

void PinKeypad::on_map() {
  Gtk::Box::on_map();
  grab_focus();  // the keyboard goes to the keypad as soon as it is shown
}

}  // namespace qv::security
