/*
 * Builds the two views that frame the dial pad: the row of call modes with its caption, and the
 * line telling whom the number belongs to. Both take what they show from watched providers, and
 * the mode row keeps its tiles between builds so that their look can ease. A tap runs choose(),
 * which stores the mode through CallModeController; the tiles are raised or lowered when build()
 * next passes them the stored mode. The hint line depends on the number's length and starts a
 * customer lookup from nine digits on.
 */
#include "app/calls/center/calls_center_ui_dial_pad_mode.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_state.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {

using ui::translateText;

namespace {

// How long a change of mode takes to move the raised look to the new option.
constexpr std::int64_t kLookChangeMs = 150;

// What one build makes of an option. Label, tooltip and enabled reach the kept tile through
// follow(); value and glyph are fixed when the tile is created.
struct ModeOption {
  const char* value;
  char32_t glyph;
  std::string label;
  std::string tooltip;
  bool enabled;
};

// A device list that is not an array counts as no devices, just like an empty one, so Android
// stays greyed until a filled list is there.
bool hasAndroidDevices(const CallCenterState& state) {
  return state.androidDevices.is_array() && !state.androidDevices.empty();
}

// One option, kept from build to build so that a change of mode eases it from its old look:
// raised (a white or surface fill with a small shadow, the glyph in the accent, the label in the
// text colour) or flat (muted glyph and label).
class ModeOptionTile : public ui::HoverRegion {
 public:
  // raise_ is declared last, so the widget pointers are already null when it is set up, and its
  // callback into repaint() can test label_.
  ModeOptionTile(const std::string& value, char32_t glyph, std::function<void()> onTap)
      : ui::HoverRegion(value, AccessibleRole::pushButton, std::move(onTap)), raise_(*this, [this] { repaint(); }) {
    set_name("call-mode-" + value);
    tile_ = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 2, [this](const ui::AppPalette& p) { return look(p); }, ui::Padding{4, 6, 4, 6});
    glyph_ = ui::makeIcon(glyph, 13);
    glyph_->set_name("call-mode-glyph-" + value);
    tile_->content().pack_start(*glyph_, false, false);
    label_ = ui::makeWrappedText("", 12, 400, "", 2);
    label_->set_name("call-mode-label-" + value);
    label_->set_justify(Gtk::JUSTIFY_CENTER);
    label_->set_xalign(0.5);
    tile_->content().pack_start(*label_, false, false);
    add(*tile_);
  }

  // The option as the mode and the devices make it now.
  void follow(const ModeOption& option, bool current) {
    // Kept tiles come through here on each build, so texts are written only when they differ.
    if (label_->get_text() != option.label) {
      label_->set_text(option.label);
      setAccessibleName(*this, option.label);
    }
    if (tooltip_ != option.tooltip) {
      tooltip_ = option.tooltip;
      ui::setDelayedTooltip(*this, tooltip_, 400);
    }
    // Greying is by opacity alone: the tile still takes taps, which choose() needs to ask for the
    // devices again.
    set_opacity(option.enabled ? 1 : 0.45);
    // The first call sets the look at once, so a new row does not animate. Later calls animate
    // only a changed tile: going from trunk to pc eases trunk from 1 to 0 and pc from 0 to 1,
    // while android stays still.
    if (!current_) {
      raise_.set(current ? 1 : 0);
    } else if (*current_ != current) {
      raise_.animateTo(current ? 1 : 0, kLookChangeMs, ui::Curve::easeOut());
    }
    current_ = current;
    ui::setFont(*label_, 12, current ? 500 : 400);
    repaint();
  }

 protected:
  // The glyph and label colours are set from the palette by hand, so a change of theme has to set
  // them again.
  void on_style_updated() override {
    ui::HoverRegion::on_style_updated();
    repaint();
  }

 private:
  // t runs from 0 (flat, nothing painted) to 1 (raised). In the light theme at t = 0.5 the white
  // fill is half opaque and the shadow has opacity 0.08 * 0.5 = 0.04.
  ui::BoxDecoration look(const ui::AppPalette& p) const {
    const double t = raise_.value();
    ui::BoxDecoration paint{(p.isDark ? p.surface : ui::status::white).withOpacity(t), ui::status::clear, 0, 7};
    paint.shadow = ui::BoxShadow{ui::status::black.withOpacity((p.isDark ? 0.3 : 0.08) * t), 1, 3};
    return paint;
  }

  void repaint() {
    if (!label_) return;  // the look is set before the content exists
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    const double t = raise_.value();
    ui::setTextColour(*glyph_, palette.muted.mix(palette.accent, t));
    ui::setTextColour(*label_, palette.muted.mix(palette.text, t));
    // The fill comes from look() while the box is drawn, so each step of the animation has to ask
    // for a redraw.
    tile_->queue_draw();
  }

  ui::PaintedBox* tile_ = nullptr;
  Gtk::Label* glyph_ = nullptr;
  Gtk::Label* label_ = nullptr;
  std::string tooltip_;
  // Empty until the first follow(), which tells a new tile from one whose mode changed.
  std::optional<bool> current_;
  ui::Animation raise_;
};

}  // namespace

Gtk::Widget* CallModeSelector::build() {
  const std::string mode = watch(callModeProvider);
  const CallCenterState state = watch(callCenterProvider);
  const bool inCall = hasCallInProgress(state);
  const bool hasDevices = hasAndroidDevices(state);
  const std::string device = androidDeviceLabel(state.androidDevices);
  const std::string pcHint = translateText("Điện thoại đã ghép với máy tính sẽ gọi");
  // The first field is the stored mode itself: it is compared with mode below, passed to choose()
  // and used as the tile's key, so these strings must stay in step with the tests further down.
  const std::vector<ModeOption> options{
      {"trunk", ui::glyph::callCentre, translateText("Tổng đài"),
       translateText("Gọi qua tổng đài — nghe nói trên máy tính"), true},
      {"pc", ui::glyph::callViaComputer, translateText("Qua máy tính"),
       translateText("Gọi bằng điện thoại của tôi qua máy tính — {pcHint}", {{"pcHint", pcHint}}), true},
      {"android", ui::glyph::callViaAndroid, "Android",
       hasDevices ? translateText("Gửi lệnh gọi tới {device}", {{"device", device}})
                  : translateText("Mở app Velmora trên Android › Cài đặt thông báo › bật «Nhận lệnh gọi từ máy tính»"),
       hasDevices},
  };
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->set_name("call-mode-selector");
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 2,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 9}; },
      ui::Padding{3, 3, 3, 3});
  box->content().set_homogeneous(true);
  for (const ModeOption& option : options) {
    const std::string value = option.value;
    auto& tile = keyed<ModeOptionTile>(value, [this, value, glyph = option.glyph] {
      return Gtk::make_managed<ModeOptionTile>(value, glyph, [this, value] { choose(value); });
    });
    tile.follow(option, value == mode);
    // A kept tile still sits in the box of the previous build, and GTK does not pack a widget that
    // already has a parent.
    if (tile.get_parent()) tile.get_parent()->remove(tile);
    box->content().pack_start(tile, true, true);
  }
  box->set_sensitive(!inCall);
  column->pack_start(*box, false, false);
  // The trunk mode has no caption. Android can remain the stored mode after the last device is
  // gone; the caption then warns.
  std::optional<std::string> caption;
  bool warn = false;
  if (mode == "pc") {
    caption = translateText("Gọi bằng SIM của tôi · {pcHint}", {{"pcHint", pcHint}});
  } else if (mode == "android" && !hasDevices) {
    caption = translateText("Chưa có điện thoại Android nào đăng nhập tài khoản này");
    warn = true;
  } else if (mode == "android") {
    caption = "Gọi bằng SIM của tôi trên «" + device + "»";
  }
  if (caption) {
    Gtk::Label* text = warn ? ui::makeColouredText(*caption, 11, 400, ui::notice::amberText, false)
                            : ui::makeText(*caption, 11, 400, "qv-fg-muted");
    text->set_name("call-mode-caption");
    text->set_line_wrap(true);
    text->set_lines(4);
    // A tiny width request lets a long caption wrap to the column's width instead of widening the
    // pad.
    text->set_max_width_chars(1);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    column->pack_start(*text, false, false);
  }
  return column;
}

// Reads the state at the time of the tap, not that of the last build, so a call begun in between
// still blocks the change.
void CallModeSelector::choose(const std::string& value) {
  Scope& here = scope();
  const CallCenterState state = here.read(callCenterProvider);
  if (hasCallInProgress(state)) return;
  if (value != "android" || hasAndroidDevices(state)) {
    CallModeController::setMode(here, value);
  } else if (auto controller = here.read(callCenterControllerProvider)) {
    // The greyed Android option asks for the paired devices again.
    controller->loadBootstrap();
  }
}

NumberLookupHint::NumberLookupHint(std::string number, std::optional<std::string> chosenName)
    : number_(std::move(number)), chosenName_(std::move(chosenName)) {
  set_name("number-lookup-hint");
}

// Goes through the cases in order: no text gives the prompt, fewer than nine digits the chosen
// contact if there is one, and nine or more the lookup's result.
Gtk::Widget* NumberLookupHint::build() {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line->set_halign(Gtk::ALIGN_CENTER);
  // The minimum height keeps the keys below from jumping as the line fills and empties.
  line->set_size_request(-1, 22);
  const auto add = [line](Gtk::Label* label) {
    label->set_name("number-lookup-text");
    line->pack_start(*label, false, false);
  };
  if (number_.empty()) {
    Gtk::Label* hint = ui::makeWrappedText(translateText("Gõ số điện thoại để gọi và xem lịch sử khách"), 11.5, 400,
                                           "qv-fg-muted", 2);
    hint->set_justify(Gtk::JUSTIFY_CENTER);
    add(hint);
    return line;
  }
  const std::string digits = digitsOnly(number_);
  if (digits.size() < 9) {
    if (chosenName_) add(ui::makeText(*chosenName_, 12.5, 400, "qv-fg-accent", true));
    return line;
  }
  // Watched only past the length test, so shorter input asks for no lookup.
  const CallMapLoad load = watch(crmLookupProvider(digits));
  // The spinner is for a first load; while a reload runs, the value already held stays on show.
  if (load.loading && !load.value) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(12, 12);
    ring->start();
    line->pack_start(*ring, false, false);
    return line;
  }
  // A load that ended without a value leaves the line blank, so a failure is not shown as a new
  // number.
  if (!load.value) return line;
  const Json& answer = *load.value;
  const auto record = [&answer](const char* key) {
    return answer.is_object() && answer.contains(key) && answer.at(key).is_object() ? answer.at(key) : Json();
  };
  // The customer wins when the answer holds both a customer and a lead.
  const Json found = record("customer").is_object() ? record("customer") : record("lead");
  // Both the flag and a record are needed: found = true with neither a customer nor a lead object
  // still reads as a new number.
  if (answer.is_object() && answer.value("found", Json()) == Json(true) && found.is_object()) {
    line->pack_start(*ui::makeColouredIcon(ui::glyph::person, 14, ui::status::success), false, false);
    add(ui::makeColouredText(textForm(found.value("name", Json(""))), 12.5, 500, ui::status::success));
  } else {
    add(ui::makeText(translateText("Số mới — chưa có trong hệ thống"), 12, 400, "qv-fg-muted", true));
  }
  return line;
}

}  // namespace qv::calls
