#include "app/security/security_pin_lock_screen.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>

#include "app/core/core_clock_text.h"
#include "app/core/core_server_address.h"
#include "app/security/security_pin_rules.h"
#include "app/security/security_widgets.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_drag_strip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_kept_rendering.h"
#include "app/ui_kit/ui_kit_page_fill.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifecycle.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"

namespace qv::security {
namespace {

constexpr int kCardWidth = 300;
constexpr double kKeySize = 62;
constexpr int kDragStrip = 44;
constexpr int kStatusFadeMs = 200;
// The shake shows before the dots turn back to the accent colour.
constexpr std::int64_t kErrorMs = 420;

using ui::translateText;

}  // namespace

PinLockScreen::PinLockScreen(std::shared_ptr<core::AppState> appState, core::StoredSession session,
                             PinLockActions actions, PinLockBackdrop backdrop)
    : appState_(std::move(appState)),
      session_(std::move(session)),
      actions_(std::move(actions)),
      backdrop_(std::move(backdrop)),
      tick_(*this),
      errorOff_(*this) {
  setAccessible(*this, translateText("Nhập mã PIN"), AccessibleRole::panel);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);

  clock_ = ui::makeText("", 64, 300, "qv-fg-text");
  clock_->set_xalign(0.5);
  // Tabular figures keep the clock from shifting as the digits change.
  auto attributes = clock_->get_attributes();
  auto tabular = Pango::Attribute::create_attr_font_features("tnum");
  attributes.insert(tabular);
  clock_->set_attributes(attributes);
  setAccessible(*clock_, "", AccessibleRole::label);
  date_ = ui::makeText("", 15, 500, "qv-fg-muted");
  date_->set_xalign(0.5);
  date_->set_margin_bottom(22);
  footer_ = ui::makeText("", 11.5, 400, "qv-fg-muted");
  footer_->set_xalign(0.5);
  footer_->set_margin_top(16);
  // The texts that lie on the sky take their colours from the sky, the card from the theme.
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  head->pack_start(*clock_, false, false);
  head->pack_start(*date_, false, false);
  auto* foot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  foot->pack_start(*footer_, false, false);
  onSky_ = {head, foot};
  column->pack_start(*head, false, false);
  column->pack_start(*buildCard(), false, false);
  column->pack_start(*foot, false, false);

  // Kept drawn: the animated landscape repaints under the card on every step of its clock. The
  // kept drawing takes the column's place, so the column sits where it would on its own.
  auto* kept = Gtk::make_managed<ui::KeptRendering>(column);
  kept->set_halign(Gtk::ALIGN_CENTER);
  kept->set_valign(Gtk::ALIGN_CENTER);
  add_overlay(*kept);
  add_overlay(*ui::buildWindowDragStrip(kDragStrip));
  refresh();
  firstShown_ = onFirstMap(*this, [this] { tick_.startPeriodic(1000, [this] { tick(); }); });
}

void PinLockScreen::tick() {
  if (isShown(*this)) refresh();
}

Gtk::Widget* PinLockScreen::buildCard() {
  auto* card = Gtk::make_managed<DecoratedBox>(Gtk::ORIENTATION_VERTICAL, 0, 20.0);
  card->set_size_request(kCardWidth, -1);
  card->set_halign(Gtk::ALIGN_CENTER);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  inner->set_margin_top(24);
  inner->set_margin_bottom(10);
  inner->set_margin_start(18);
  inner->set_margin_end(18);
  card->pack_start(*inner, true, true);

  const std::string name = session_.name.empty() ? session_.email : session_.name;
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, std::nullopt, 64);
  avatar->set_halign(Gtk::ALIGN_CENTER);
  inner->pack_start(*avatar, false, false);
  auto* nameLabel = ui::makeText(name, 17, 600, "qv-fg-text", true);
  nameLabel->set_margin_top(12);
  nameLabel->set_max_width_chars(24);
  nameLabel->set_xalign(0.5);
  inner->pack_start(*nameLabel, false, false);

  auto* hint = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  hint->set_halign(Gtk::ALIGN_CENTER);
  hint->set_margin_top(4);
  hint->set_margin_bottom(18);
  hint->pack_start(*ui::makeIcon(ui::glyph::lock, 13, "qv-fg-muted"), false, false);
  hint->pack_start(*ui::makeText(translateText("Nhập mã PIN · {label}",
                                               {{"label", core::serverAddressText(session_.baseUrl)}}),
                                 12.5, 400, "qv-fg-muted", true),
                   false, false);
  inner->pack_start(*hint, false, false);

  keypad_ = Gtk::make_managed<PinKeypad>(appState_->pinLength(session_),
                                         [this](const std::string& pin) { submit(pin); }, kKeySize);
  inner->pack_start(*keypad_, false, false);

  statusFade_ = Gtk::make_managed<CrossFade>(kStatusFadeMs);
  statusFade_->set_size_request(-1, 34);
  statusFade_->set_margin_top(8);
  inner->pack_start(*statusFade_, false, false);

  inner->pack_start(*ui::buildDivider(), false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  buttons->set_margin_top(6);
  auto* other = Gtk::make_managed<Gtk::Button>(translateText("Tài khoản khác"));
  other->get_style_context()->add_class("flat");
  other->set_can_focus(false);
  other->signal_clicked().connect([this] {
    if (actions_.otherAccount) actions_.otherAccount();
  });
  auto* forgot = Gtk::make_managed<Gtk::Button>(translateText("Quên mã PIN?"));
  forgot->get_style_context()->add_class("flat");
  forgot->set_can_focus(false);
  forgot->signal_clicked().connect([this] { askForgot(); });
  buttons->pack_start(*other, false, false);
  buttons->pack_end(*forgot, false, false);
  inner->pack_start(*buttons, false, false);
  return card;
}

void PinLockScreen::applyTheme() {
  const std::int64_t now = qv::nowMillis();
  const core::LoginTimeSlot slot = core::timeSlotForHour(core::localHour(now));
  // Late at night the lock is dark whatever the chosen theme.
  const ui::Brightness brightness =
      slot == core::LoginTimeSlot::lateNight ? ui::Brightness::dark : ui::installedBrightness();
  if (brightness_ != brightness) {
    brightness_ = brightness;
    ui::setThemeScope(*this, brightness);
  }
  if (slot_ != slot || !backdropWidget_) {
    slot_ = slot;
    backdropWidget_ = backdrop_ ? backdrop_(slot) : nullptr;
    scene_ = backdropWidget_ != nullptr;
    if (!backdropWidget_) backdropWidget_ = ui::buildPageFill();
    // Only the main child: the card over it stays.
    replaceBuiltChild(*this, backdropWidget_);
  }
  // Every scene but the night one has a pale sky, on which the dark theme's white text is lost.
  const ui::Brightness sky = scene_ && slot != core::LoginTimeSlot::lateNight ? ui::Brightness::light : brightness;
  if (skyBrightness_ == sky) return;
  skyBrightness_ = sky;
  for (Gtk::Widget* onSky : onSky_) ui::setThemeScope(*onSky, sky);
}

void PinLockScreen::refresh() {
  applyTheme();
  const std::int64_t now = qv::nowMillis();
  clock_->set_text(core::clockText(now));
  setAccessibleName(*clock_, clock_->get_text());
  date_->set_text(core::longDateText(now));
  footer_->set_text("© " + std::to_string(core::localYear(now)) + " Quorvel");

  const auto wait = appState_->pinLockRemaining(session_);
  keypad_->setEnabled(!busy_ && !wait);
  const std::string status = wait ? lockWaitText(*wait) : message_.value_or("");
  if (status != status_ || statusFade_->current().empty()) {
    status_ = status;
    const bool waiting = wait.has_value();
    statusFade_->show("s:" + status, [status, waiting] {
      auto* label = ui::makeText(status, 12.5, 500, waiting ? "qv-fg-muted" : "qv-fg-danger");
      label->set_line_wrap(true);
      label->set_justify(Gtk::JUSTIFY_CENTER);
      label->set_max_width_chars(32);
      setAccessible(*label, status, AccessibleRole::statusBar);
      label->show();
      return label;
    });
  }
}

void PinLockScreen::submit(const std::string& pin) {
  if (busy_) return;
  busy_ = true;
  refresh();
  appState_->verifyPin(session_, pin, whileAlive(*this, [this](bool ok, const std::string&) {
    if (ok) {
      // Busy stays set: the screen goes away.
      if (actions_.unlocked) actions_.unlocked();
      return;
    }
    const int left = kPinFreeTries - appState_->pinFailCount(session_);
    // The wait line counts whole seconds from the booking.
    tick_.startPeriodic(1000, [this] { tick(); });
    busy_ = false;
    error_ = true;
    message_ = left >= 1 ? std::optional<std::string>(wrongPinMessage(left)) : std::nullopt;
    keypad_->clear();
    keypad_->setError(true);
    refresh();
    errorOff_.start(kErrorMs, [this] {
      error_ = false;
      keypad_->setError(false);
      refresh();
    });
  }));
}

void PinLockScreen::askForgot() {
  ui::showConfirmDialog(
      *this, translateText("Quên mã PIN?"),
      translateText("Đăng xuất tài khoản này trên máy, rồi đăng nhập lại bằng mật khẩu. Mã PIN sẽ được bỏ; tin nhắn "
                    "đã lưu trên máy vẫn giữ."),
      whileAlive(*this,
                 [this](bool confirmed) {
                   if (confirmed && actions_.forgot) actions_.forgot();
                 }),
      translateText("Đăng xuất"), true);
}

}  // namespace qv::security
