#include "app/calls/center/calls_center_ui_dial_pad_mode.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_state.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {

using ui::translateText;

namespace {

struct ModeOption {
  const char* value;
  char32_t glyph;
  std::string label;
  std::string tooltip;
  bool enabled;
};

// One option, holding its tooltip for as long as it lives.
class ModeOptionTile : public ui::HoverRegion {
 public:
  ModeOptionTile(const ModeOption& option, bool current, std::function<void()> onTap)
      : ui::HoverRegion(option.label, AccessibleRole::pushButton, std::move(onTap)),
        tooltip_(*this, option.tooltip, 400) {
    set_name(std::string("call-mode-") + option.value);
    auto* tile = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 2,
        [current](const ui::AppPalette& p) {
          if (!current) return ui::BoxDecoration{ui::status::clear, ui::status::clear, 0, 7};
          ui::BoxDecoration look{p.isDark ? p.surface : ui::status::white, ui::status::clear, 0, 7};
          look.shadow = ui::BoxShadow{ui::status::black.withOpacity(p.isDark ? 0.3 : 0.08), 1, 3};
          return look;
        },
        ui::Padding{4, 6, 4, 6});
    tile->content().pack_start(*ui::makeIcon(option.glyph, 13, current ? "qv-fg-accent" : "qv-fg-muted"), false,
                               false);
    Gtk::Label* label = ui::makeWrappedText(option.label, 12, current ? 500 : 400,
                                            current ? "qv-fg-text" : "qv-fg-muted", 2);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    tile->content().pack_start(*label, false, false);
    add(*tile);
    if (!option.enabled) set_opacity(0.45);
  }

 private:
  ui::DelayedTooltip tooltip_;
};

}  // namespace

Gtk::Widget* CallModeSelector::build() {
  const std::string mode = watch(callModeProvider);
  const CallCenterState state = watch(callCenterProvider);
  const bool inCall = hasCallInProgress(state);
  const bool hasDevices = state.androidDevices.is_array() && !state.androidDevices.empty();
  const std::string device = androidDeviceLabel(state.androidDevices);
  const std::string pcHint = translateText("Điện thoại đã ghép với máy tính sẽ gọi");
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
    const bool enabled = option.enabled;
    box->content().pack_start(*Gtk::make_managed<ModeOptionTile>(option, value == mode,
                                                                 [this, value, enabled] {
                                                                   Scope& here = scope();
                                                                   if (hasCallInProgress(here.read(callCenterProvider))) return;
                                                                   if (enabled) {
                                                                     CallModeController::setMode(here, value);
                                                                   } else if (auto controller = here.read(callCenterControllerProvider)) {
                                                                     controller->loadBootstrap();
                                                                   }
                                                                 }),
                              true, true);
  }
  box->set_sensitive(!inCall);
  column->pack_start(*box, false, false);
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
    text->set_max_width_chars(1);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    column->pack_start(*text, false, false);
  }
  return column;
}

NumberLookupHint::NumberLookupHint(std::string number, std::optional<std::string> chosenName)
    : number_(std::move(number)), chosenName_(std::move(chosenName)) {
  set_name("number-lookup-hint");
}

Gtk::Widget* NumberLookupHint::build() {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line->set_halign(Gtk::ALIGN_CENTER);
  line->set_size_request(-1, 22);
  const auto add = [line](Gtk::Label* label) {
    label->set_name("number-lookup-text");
    line->pack_start(*label, false, false);
  };
  if (number_.empty()) {
    add(ui::makeText(translateText("Gõ số điện thoại để gọi và xem lịch sử khách"), 11.5, 400, "qv-fg-muted", true));
    return line;
  }
  const std::string digits = digitsOnly(number_);
  if (digits.size() < 9) {
    if (chosenName_) add(ui::makeText(*chosenName_, 12.5, 400, "qv-fg-accent", true));
    return line;
  }
  const CallMapLoad load = watch(crmLookupProvider(digits));
  if (load.loading && !load.value) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(12, 12);
    ring->start();
    line->pack_start(*ring, false, false);
    return line;
  }
  if (!load.value) return line;
  const Json& answer = *load.value;
  const auto record = [&answer](const char* key) {
    return answer.is_object() && answer.contains(key) && answer.at(key).is_object() ? answer.at(key) : Json();
  };
  const Json found = record("customer").is_object() ? record("customer") : record("lead");
  if (answer.is_object() && answer.value("found", Json()) == Json(true) && found.is_object()) {
    line->pack_start(*ui::makeColouredIcon(ui::glyph::person, 14, ui::status::success), false, false);
    add(ui::makeColouredText(textForm(found.value("name", Json(""))), 12.5, 500, ui::status::success));
  } else {
    add(ui::makeText(translateText("Số mới — chưa có trong hệ thống"), 12, 400, "qv-fg-muted", true));
  }
  return line;
}

}  // namespace qv::calls
