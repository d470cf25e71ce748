// The PIN keypad: a row of dots over a phone-style grid of round keys, also driven from the
// keyboard (digits and Backspace). Custom-drawn keys are accessible buttons named by their digit,
// pressed through their accessible action too.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_animation.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::security {

// The dots of the entered positions; shakes when told.
class PinDots : public Gtk::DrawingArea {
 public:
  explicit PinDots(int length);
  void setFilled(int count);
  void setError(bool error);
  int filled() const { return filled_; }
  bool error() const { return error_; }
  void shake();
  // The shake's horizontal offset now, in pixels.
  double shakeOffset() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  int length_;
  int filled_ = 0;
  bool error_ = false;
  std::vector<std::unique_ptr<ui::Animation>> sizes_;  // 0 outlined .. 1 filled
  ui::Animation shake_;
};

class PinKeypad : public Gtk::Box {
 public:
  // keySize: the key diameter; every other measure follows it.
  PinKeypad(int length, std::function<void(const std::string& pin)> onCompleted, double keySize);

  int length() const { return length_; }
  const std::string& entered() const { return entered_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // A change to true shakes the dots.
  void setError(bool error);
  bool error() const { return error_; }

  void addDigit(char digit);
  void deleteLast();
  void clear();

  PinDots& dots() { return *dots_; }
  // The delete key's opacity now (0.35 while nothing is entered).
  double deleteOpacity() const { return deleteFade_.value(); }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  void on_map() override;

 private:
  Gtk::Widget* buildKey(char digit, const std::string& letters);
  Gtk::Widget* buildDeleteKey();
  void changed();

  int length_;
  std::function<void(const std::string&)> onCompleted_;
  double keySize_;
  std::string entered_;
  bool enabled_ = true;
  bool error_ = false;
  PinDots* dots_ = nullptr;
  Gtk::DrawingArea* deleteKey_ = nullptr;
  ui::Animation deleteFade_;
  Timer complete_;
};

}  // namespace qv::security
