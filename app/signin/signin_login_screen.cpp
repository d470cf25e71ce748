#include "app/signin/signin_login_screen.h"

#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>
#include <pango/pango.h>

#include <algorithm>

#include "app/core/core_app_version.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_server_address.h"
#include "app/signin/signin_widgets.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_drag_strip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_kept_rendering.h"
#include "app/ui_kit/ui_kit_page_fill.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "platform/clock/platform_clock.h"

namespace qv::signin {
namespace {

using core::StoredSession;
using ui::translateText;

constexpr std::int64_t kClockTickMs = 15'000;
constexpr int kDragStripHeight = 44;
constexpr int kCardWidth = 420;
constexpr int kSwitchMs = 160;
// Texts laid straight on the backdrop.
const ui::AppColor kOnLightPage = ui::AppPalette::light().text;

QrPanelSize qrPanelSize(const LoginSpacing& s) { return {s.qrBox, s.qrInset, s.qrGap}; }

void tabularFigures(Gtk::Label& label) {
  PangoAttrList* list = pango_attr_list_new();
  pango_attr_list_insert(list, pango_attr_font_features_new("tnum 1"));
  gtk_label_set_attributes(label.gobj(), list);
  pango_attr_list_unref(list);
}

}  // namespace

std::vector<ui::FontSample> loginScreenFonts() {
  const char* text = ui::kTextFontFamily;
  const char* icons = ui::kIconFontFamily;
  return {
      {text, 700, 30, "Chào buổi sáng chiều tối Buổi trưa vui vẻ Khuya rồi, nghỉ sớm nhé"},
      {text, 500, 14, "Cả đội cùng làm, doanh nghiệp cùng lớn"},
      {text, 700, 20, "Đăng nhập"},
      {text, 400, 12.5, "Dùng tài khoản như trên app điện thoại"},
      {text, 600, 13, "Mật khẩu Mã QR"},
      {text, 500, 12.5, "Máy chủ Email hoặc số điện thoại Mật khẩu · Thứ Hai Ba Tư Năm Sáu Bảy Chủ Nhật, 0123456789 tháng"},
      {text, 500, 13.5, "app.quorvel.vn"},
      {text, 400, 13.5, "ten.ban@congty.vn ••••••••"},
      {text, 600, 14.5, "Đăng nhập"},
      {text, 600, 12.5, "Tài khoản"},
      {text, 400, 11.5, "Phiên đăng nhập được mã hoá, lưu an toàn trên máy"},
      {text, 700, 12.5, "0123456789:"},
      // The clock's time in the theme's own size: 10 points at 96 dpi.
      {text, 400, 40.0 / 3.0, "0123456789:"},
      {text, 400, 11, "© 2026 Velmora · Quorvel 0123456789."},
      {icons, 400, 13, ui::iconText(ui::glyph::lock)},
      {icons, 400, 15, ui::iconText(ui::glyph::lockFilled) + ui::iconText(ui::glyph::chevronDown)},
      {icons, 400, 16, ui::iconText(ui::glyph::password) + ui::iconText(ui::glyph::qrCode) +
                           ui::iconText(ui::glyph::chevronDown)},
      {icons, 400, 17, ui::iconText(ui::glyph::server)},
      {icons, 400, 18, ui::iconText(ui::glyph::eye) + ui::iconText(ui::glyph::arrowRight)},
  };
}

LoginScreen::LoginScreen(std::shared_ptr<core::AppState> state, std::shared_ptr<auth::SignInActions> actions,
                         std::optional<std::string> message, LoginScreenOptions options)
    : state_(std::move(state)),
      actions_(std::move(actions)),
      message_(std::move(message)),
      options_(std::move(options)),
      clock_(*this) {
  server_ = state_->currentServer().value_or(core::defaultServerUrl());
  now_ = qv::nowMillis();
  greeting_ = loginGreeting(now_);
  setAccessible(*this, translateText("Đăng nhập"), AccessibleRole::panel);

  backdropSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  add(*backdropSlot_);

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->pack_start(*buildCentre(), true, true);
  content->pack_start(*buildBottom(), false, false);
  // Kept drawn: the animated landscape repaints under the form and the footer on every frame.
  add_overlay(*Gtk::make_managed<ui::KeptRendering>(content));
  add_overlay(*ui::buildWindowDragStrip(kDragStripHeight));

  accounts_ = Gtk::make_managed<SavedAccountsChip>(
      state_, SavedAccountsChip::Actions{[this](const StoredSession& account) { pickAccount(account); },
                                         [this](const StoredSession& account) { removeAccount(account); }});
  accounts_->set_halign(Gtk::ALIGN_END);
  accounts_->set_valign(Gtk::ALIGN_START);
  accounts_->set_margin_top(14);
  accounts_->set_margin_end(16);
  // Kept, so the water's glints moving under the chip do not draw it again on each frame.
  auto* keptAccounts = Gtk::make_managed<ui::KeptRendering>(accounts_);
  keptAccounts->set_halign(Gtk::ALIGN_END);
  keptAccounts->set_valign(Gtk::ALIGN_START);
  add_overlay(*keptAccounts);

  form_->loginEntry().set_text(state_->lastLoginFor(server_).value_or(""));
  applySpacing(0);
  applyGreeting(false);
  refreshModeSwitch();
  refreshMode();
  refreshBusy();
  clock_.startPeriodic(kClockTickMs, [this] { tick(); });
}

LoginScreen::~LoginScreen() { *alive_ = false; }

// ---- Building

Gtk::Widget* LoginScreen::buildCentre() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  spaced_.column = column;
  // Told on the next turn: the scene repaints, which is not done inside a size allocation.
  column->signal_size_allocate().connect([this](Gtk::Allocation&) {
    Glib::signal_idle().connect_once([this, alive = alive_] {
      if (*alive) keepSceneClear();
    });
  });

  greetingLabel_ = ui::makeText(greeting_.text, 30, 700);
  greetingLabel_->set_justify(Gtk::JUSTIFY_CENTER);
  greetingLabel_->set_xalign(0.5);
  ui::applyCss(*greetingLabel_, "* { text-shadow: 0 2px 10px " + ui::status::black.withOpacity(0.22).css() + "; }");
  greetingIn_ = Gtk::make_managed<FadeSlideIn>(greetingLabel_);
  column->pack_start(*greetingIn_, false, false);

  auto* slogan = ui::makeText(translateText("Cả đội cùng làm, doanh nghiệp cùng lớn"), 14, 500);
  slogan->set_margin_top(4);
  spaced_.slogan = slogan;
  slogan->set_justify(Gtk::JUSTIFY_CENTER);
  slogan->set_xalign(0.5);
  column->pack_start(*slogan, false, false);
  onPageTexts_ = {greetingLabel_, slogan};

  Gtk::Widget* cardContent = buildCard();
  spaced_.cardContent = cardContent;
  // Opaque: the fields and the button stand on the surface, not on the wallpaper showing through.
  auto* card = Gtk::make_managed<ui::GlassPanel>(cardContent, 18, 1.0, 20, 24, true);
  card->set_size_request(kCardWidth, -1);
  card->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*card, false, false);

  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->set_shadow_type(Gtk::SHADOW_NONE);
  scroll->add(*column);
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll->get_child())) viewport->set_shadow_type(Gtk::SHADOW_NONE);
  fit_ = std::make_unique<HeightFit>(*scroll, *column, [this](double tightness) { applySpacing(tightness); });
  return scroll;
}

Gtk::Widget* LoginScreen::buildCard() {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* title = ui::makeText(translateText("Đăng nhập"), 20, 700);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  auto* subtitle = ui::makeText(translateText("Dùng tài khoản như trên app điện thoại"), 12.5, 400, "qv-fg-muted");
  subtitle->set_xalign(0);
  subtitle->set_margin_top(2);
  card->pack_start(*title, false, false);
  card->pack_start(*subtitle, false, false);

  auto* modes = buildModeSwitch();
  spaced_.modes = modes;
  card->pack_start(*modes, false, false);

  if (message_) {
    auto* notice = ui::buildMessageNotice(*message_);
    notice->set_margin_top(14);
    card->pack_start(*notice, false, false);
  }

  auto* serverCaption = makeFieldCaption(translateText("Máy chủ"));
  serverCaption->set_margin_bottom(6);
  spaced_.serverCaption = serverCaption;
  card->pack_start(*serverCaption, false, false);
  picker_ = Gtk::make_managed<ServerPicker>(
      state_, ServerPicker::Actions{[this](const std::string& url) { selectServer(url); },
                                    [this](const std::string& url) { removeServer(url); }});
  card->pack_start(*picker_, false, false);

  auto* modeBody = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  spaced_.modeBody = modeBody;
  form_ = Gtk::make_managed<PasswordForm>([this] { submit(); });
  qrSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  modeBody->pack_start(*form_, false, false);
  modeBody->pack_start(*qrSlot_, false, false);
  card->pack_start(*modeBody, false, false);

  auto* safe = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  spaced_.safe = safe;
  safe->set_halign(Gtk::ALIGN_CENTER);
  safe->pack_start(*ui::makeIcon(ui::glyph::lock, 13, "qv-fg-muted"), false, false);
  auto* safeText = ui::makeText(translateText("Phiên đăng nhập được mã hoá, lưu an toàn trên máy"), 11.5, 400, "qv-fg-muted");
  safeText->set_line_wrap(true);
  safeText->set_lines(2);
  safeText->set_ellipsize(Pango::ELLIPSIZE_END);
  safe->pack_start(*safeText, false, false);
  card->pack_start(*safe, false, false);
  return card;
}

Gtk::Widget* LoginScreen::buildModeSwitch() {
  auto* track = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 10, 0,
                                               [](const ui::AppPalette& p) { return p.softFill; });
  track->set_homogeneous(true);
  track->set_border_width(3);
  modeSwitch_ = track;
  struct Segment {
    bool qr;
    char32_t glyph;
    std::string label;
  };
  for (const Segment& s : {Segment{false, ui::glyph::password, translateText("Mật khẩu")},
                           Segment{true, ui::glyph::qrCode, translateText("Mã QR")}}) {
    auto* region = Gtk::make_managed<ui::HoverRegion>(s.label, AccessibleRole::pageTab, [this, qr = s.qr] { setQrMode(qr); });
    auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, kSwitchMs,
                                                [this, qr = s.qr](const ui::AppPalette& p) {
                                                  // Raised: the surface on the light track; a light veil on the dark one, where the
                                                  // surface would sink below the track.
                                                  const ui::AppColor raised =
                                                      p.isDark ? ui::status::white.withOpacity(0.10) : p.surface;
                                                  return qrMode_ == qr ? raised : raised.withOpacity(0);
                                                });
    fill->setRaised(true);
    fill->set_spacing(6);
    fill->set_size_request(-1, 34);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    inner->set_halign(Gtk::ALIGN_CENTER);
    inner->set_valign(Gtk::ALIGN_CENTER);
    inner->pack_start(*ui::makeIcon(s.glyph, 16), false, false);
    inner->pack_start(*ui::makeText(s.label, 13, 600), false, false);
    fill->pack_start(*inner, true, true);
    region->add(*fill);
    track->pack_start(*region, true, true);
  }
  return track;
}

Gtk::Widget* LoginScreen::buildBottom() {
  auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  bottom->set_halign(Gtk::ALIGN_CENTER);
  bottom->set_margin_bottom(14);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  clockTime_ = ui::makeText("", 12.5, 700, "qv-fg-accent");
  tabularFigures(*clockTime_);
  clockRest_ = ui::makeText("", 12.5, 500);
  line->pack_start(*clockTime_, false, false);
  line->pack_start(*clockRest_, false, false);
  auto* chip = Gtk::make_managed<ui::GlassPanel>(line, 12, std::nullopt, 14, 0, false);
  line->set_margin_start(14);
  line->set_margin_end(14);
  line->set_margin_top(7);
  line->set_margin_bottom(7);
  chip->set_halign(Gtk::ALIGN_CENTER);
  bottom->pack_start(*chip, false, false);
  footer_ = ui::makeText("", 11, 400);
  footer_->set_opacity(0.8);
  bottom->pack_start(*footer_, false, false);
  onPageTexts_.push_back(footer_);
  return bottom;
}

// ---- Refreshing

void LoginScreen::applySpacing(double tightness) {
  const LoginSpacing s = loginSpacing(tightness);
  spaced_.column->set_margin_top(kDragStripHeight + s.belowDragStrip);
  spaced_.column->set_margin_bottom(s.columnBottom);
  spaced_.slogan->set_margin_bottom(s.sloganBelow);
  spaced_.cardContent->set_margin_top(s.cardPadding);
  spaced_.cardContent->set_margin_bottom(s.cardPadding);
  for (Gtk::Widget* section : {spaced_.modes, spaced_.serverCaption, spaced_.safe}) section->set_margin_top(s.sectionGap);
  spaced_.modeBody->set_margin_top(s.bodyGap);
  if (qrPanel_) qrPanel_->setSize(qrPanelSize(s));
}

void LoginScreen::refreshModeSwitch() {
  for (Gtk::Widget* region : modeSwitch_->get_children()) {
    auto* hover = dynamic_cast<ui::HoverRegion*>(region);
    if (!hover) continue;
    auto* fill = dynamic_cast<ui::FillBox*>(hover->get_child());
    const bool selected = (accessibleName(*hover) == translateText("Mã QR")) == qrMode_;
    if (fill) {
      fill->refresh();
      for (Gtk::Widget* inner : fill->get_children()) {
        if (auto* box = dynamic_cast<Gtk::Box*>(inner)) {
          for (Gtk::Widget* part : box->get_children()) ui::setColourClass(*part, selected ? "qv-fg-accent" : "qv-fg-muted");
        }
      }
    }
    setAccessibleDescription(*hover, selected ? "selected" : "");
  }
}

void LoginScreen::refreshBusy() {
  form_->showBusy(busy_);
  picker_->set_sensitive(!busy_);
  accounts_->setBusy(busy_);
}

void LoginScreen::refreshMode() {
  if (qrMode_) {
    form_->hide();
    if (!qrPanel_) {
      qrPanel_ = Gtk::make_managed<QrLoginPanel>(server_, actions_->service(),
                                                 [actions = actions_](const StoredSession& account, auth::SignInDone done) {
                                                   actions->open(account, std::move(done));
                                                 },
                                                 options_.assetsDir);
      qrPanel_->setSize(qrPanelSize(loginSpacing(fit_->tightness())));
      qrSlot_->pack_start(*qrPanel_, false, false);
      qrPanel_->show_all();
    }
  } else {
    delete qrPanel_;
    qrPanel_ = nullptr;
    form_->show();
  }
}

void LoginScreen::applyGreeting(bool replay) {
  greetingLabel_->set_text(greeting_.text);
  destroyChildren(*backdropSlot_);
  Gtk::Widget* backdrop = options_.backdrop ? options_.backdrop(greeting_.wallpaper) : nullptr;
  sceneBehind_ = backdrop != nullptr;
  if (!backdrop) backdrop = ui::buildPageFill();
  backdropSlot_->pack_start(*backdrop, true, true);
  backdrop->show_all();
  keepSceneClear();
  applyTheme();
  refreshClock();
  if (replay) greetingIn_->replay();
}

void LoginScreen::keepSceneClear() {
  const std::vector<Gtk::Widget*> shown = backdropSlot_ ? backdropSlot_->get_children() : std::vector<Gtk::Widget*>{};
  auto* scene = shown.empty() ? nullptr : dynamic_cast<ui::WallpaperBackdrop*>(shown.front());
  Gtk::Widget* column = spaced_.column;
  int x = 0, y = 0;
  if (!scene || !column || !column->get_mapped() || !column->translate_coordinates(*scene, 0, 0, x, y)) return;
  scene->keepClear({{x, y, column->get_allocated_width(), column->get_allocated_height()}});
}

void LoginScreen::applyTheme() {
  const bool night = isNightScene(greeting_.wallpaper);
  brightness_ = night ? ui::Brightness::dark
                      : (ui::detail::hasInstalledTheme() ? ui::installedBrightness() : ui::Brightness::light);
  ui::setThemeScope(*this, brightness_);
  // The texts on the page stand on the scene when there is one: a day scene stays light in the
  // dark theme too.
  const bool darkBehind = sceneBehind_ ? night : brightness_ == ui::Brightness::dark;
  const ui::AppColor onPage = darkBehind ? ui::status::white : kOnLightPage;
  for (Gtk::Label* label : onPageTexts_) label->override_color(onPage.rgba());
  if (accounts_) accounts_->refresh(brightness_);
  if (picker_) picker_->show(server_);
  queue_draw();
}

std::string LoginScreen::clockLine() const { return clockTime_->get_text() + clockRest_->get_text(); }

void LoginScreen::refreshClock() {
  clockTime_->set_text(core::clockText(now_));
  clockRest_->set_text("  ·  " + core::longDateText(now_) + "  ·  " + ui::wallpaperLabel(greeting_.wallpaper));
  footer_->set_text(translateText("© {year} Velmora · Quorvel {version}",
                                  {{"year", std::to_string(core::localYear(now_))}, {"version", core::kAppVersion}}));
}

void LoginScreen::tick() {
  const std::int64_t t = qv::nowMillis();
  // Redraw only when the minute changed; the scene only when the slot did.
  if (core::localMinute(t) == core::localMinute(now_)) return;
  now_ = t;
  const LoginGreeting next = loginGreeting(t);
  if (next.slot != greeting_.slot) {
    greeting_ = next;
    applyGreeting(true);
  } else {
    refreshClock();
  }
}

void LoginScreen::on_map() {
  Gtk::Overlay::on_map();
  if (focusedOnce_) return;
  focusedOnce_ = true;
  if (form_->loginEntry().get_text().empty()) form_->loginEntry().grab_focus();
  else form_->passwordEntry().grab_focus();
}

void LoginScreen::setError(std::optional<std::string> error) {
  error_ = std::move(error);
  form_->showError(error_);
}

// ---- Actions

void LoginScreen::setQrMode(bool qr) {
  setError(std::nullopt);
  if (qrMode_ == qr) return;
  qrMode_ = qr;
  refreshModeSwitch();
  refreshMode();
}

void LoginScreen::submit() {
  if (busy_) return;
  const std::string login = form_->login();
  const std::string password = form_->password();
  if (login.empty() || password.empty()) {
    setError(translateText("Vui lòng nhập tài khoản và mật khẩu."));
    return;
  }
  busy_ = true;
  setError(std::nullopt);
  refreshBusy();
  std::shared_ptr<bool> alive = alive_;
  actions_->signIn(server_, login, password, [this, alive](std::optional<std::string> failure) {
    if (!*alive) return;
    if (failure) setError(std::move(failure));
    busy_ = false;
    refreshBusy();
  });
}

void LoginScreen::selectServer(const std::string& url) {
  server_ = url;
  form_->loginEntry().set_text(state_->lastLoginFor(url).value_or(""));
  form_->passwordEntry().set_text("");
  setError(std::nullopt);
  picker_->show(server_);
  if (qrPanel_) {
    // The code names its server: a new server needs a new ticket.
    delete qrPanel_;
    qrPanel_ = nullptr;
    refreshMode();
  }
  state_->setCurrentServer(url);
}

void LoginScreen::removeServer(const std::string& url) {
  state_->removeServer(url);
  if (url == server_) {
    const std::vector<std::string> rest = state_->servers();
    selectServer(rest.empty() ? core::defaultServerUrl() : rest.front());
    return;
  }
  picker_->show(server_);
}

void LoginScreen::addServer() { picker_->addServer(); }

void LoginScreen::pickAccount(const StoredSession& account) {
  if (account.isUsable()) {
    if (busy_) return;
    busy_ = true;
    refreshBusy();
    std::shared_ptr<bool> alive = alive_;
    // A failure to open shows on the root's login screen, not here.
    actions_->open(account, [this, alive](std::optional<std::string>) {
      if (!*alive) return;
      busy_ = false;
      refreshBusy();
    });
    return;
  }
  selectServer(account.baseUrl);
  setQrMode(false);
  std::string login = account.email;
  if (login.empty()) login = state_->lastLoginFor(account.baseUrl).value_or("");
  form_->loginEntry().set_text(login);
  form_->passwordEntry().grab_focus();
}

void LoginScreen::removeAccount(const StoredSession& account) {
  state_->removeAccount(account);
  accounts_->refresh(brightness_);
}

}  // namespace qv::signin
