// The large call to action of the screens that connect a channel: a button in the platform's
// colour with the platform's logo (or a glyph) in a white square, the label and an arrow. It
// darkens under the pointer, and while a connection step runs it is paler, shows a progress ring
// and ignores taps.
#pragma once

#include <gtkmm/fixed.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::channels {

class ConnectButtonSquare;

inline constexpr int kConnectButtonHeight = 46;
inline constexpr int kConnectButtonMaxWidth = 420;
inline constexpr std::int64_t kConnectButtonEaseMs = 140;

class PlatformConnectButton : public ui::HoverRegion {
 public:
  // platform: a key of the platform table; icon: a glyph in place of the platform's logo; width:
  // none is as wide as the room allows. Wider than 420 px counts as 420.
  PlatformConnectButton(const std::string& platform, const std::string& label, std::function<void()> onTap,
                        std::optional<char32_t> icon = std::nullopt, bool busy = false,
                        std::optional<int> width = std::nullopt);

  void setBusy(bool busy);
  bool busy() const { return busy_; }
  // The look painted now (between two looks while it eases).
  ui::AppColor shownFill() const;
  ui::BoxShadow shownShadow() const;
  bool easing() const { return ease_.running(); }
  ConnectButtonSquare& square() { return *square_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_enter_notify_event(GdkEventCrossing* event) override;
  void on_unrealize() override;

 private:
  struct Look {
    ui::AppColor fill;
    ui::BoxShadow shadow;
  };
  Look targetLook() const;
  Look shownLook() const;
  void restyle();
  void showCursor();

  ui::AppColor colour_;
  std::optional<int> width_;
  bool busy_;
  ConnectButtonSquare* square_ = nullptr;
  Look from_, to_;
  ui::Animation ease_;
  GdkWindow* inputWindow_ = nullptr;  // the window the pointer entered, for the busy cursor
};

// The white square at the start of the button: the progress ring while busy, else the glyph,
// else the platform's logo.
class ConnectButtonSquare : public Gtk::Fixed {
 public:
  ConnectButtonSquare(const std::string& platform, std::optional<char32_t> icon, const ui::AppColor& colour);
  void setBusy(bool busy);
  bool showsRing() const { return busy_; }
  bool showsLogo() const;
  double ringSize() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::optional<char32_t> icon_;
  ui::AppColor colour_;
  Gtk::Widget* logo_ = nullptr;
  bool busy_ = false;
  ui::Animation spin_;
};

}  // namespace qv::channels
