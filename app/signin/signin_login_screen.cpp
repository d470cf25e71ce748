#include "app/signin/signin_login_screen.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/viewport.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>
#include <pango/pango.h>

#include <algorithm>

#include "app/core/core_clock_text.h"
#include "app/core/core_server_address.h"
#include "app/signin/signin_server_dialog.h"
#include "app/signin/signin_widgets.h"
#include "app/ui_kit/ui_kit_avatar.h"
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
#include "platform/clock/platform_clock.h"

namespace qv::signin {
namespace {

using core::StoredSession;
using ui::translateText;

constexpr const char* kAppVersion = "0.1.22";
constexpr std::int64_t kClockTickMs = 15'000;
constexpr int kDragStripHeight = 44;
constexpr int kCardWidth = 420;
constexpr int kSwitchMs = 160;
constexpr int kErrorResizeMs = 220;
constexpr int kBusyFadeMs = 200;
const ui::AppColor kSecure = ui::AppColor::fromHex("#067647");
const ui::AppColor kReadyDot = ui::AppColor::fromHex("#067647");
const ui::AppColor kNotReadyDot = ui::AppColor::fromHex("#F2A900");
const ui::AppColor kNotReadyText = ui::AppColor::fromHex("#B54708");
// Texts laid straight on the backdrop.
const ui::AppColor kOnLightPage = ui::AppColor::fromHex("#1B2333");

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool startsWithHttp(const std::string& url) {
  return url.size() >= 7 && g_ascii_strncasecmp(url.c_str(), "http://", 7) == 0;
}

void deleteChildren(Gtk::Container& container) {
  for (Gtk::Widget* child : container.get_children()) delete child;
}

void tabularFigures(Gtk::Label& label) {
  PangoAttrList* list = pango_attr_list_new();
  pango_attr_list_insert(list, pango_attr_font_features_new("tnum 1"));
  gtk_label_set_attributes(label.gobj(), list);
  pango_attr_list_unref(list);
}

// A UserAvatar with a 10 px dot at its lower right: green when the account is ready.
class AccountStatusAvatar : public Gtk::Overlay {
 public:
  AccountStatusAvatar(const std::string& name, bool ready) : ready_(ready) {
    add(*Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, std::nullopt, 34));
    auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
    dot->set_size_request(10, 10);
    dot->set_halign(Gtk::ALIGN_END);
    dot->set_valign(Gtk::ALIGN_END);
    dot->signal_draw().connect([this, dot](const Cairo::RefPtr<Cairo::Context>& cr) {
      const double r = 5;
      cr->arc(r, r, r, 0, 2 * G_PI);
      ui::setSource(cr, ui::AppPalette::of(*dot).surface);
      cr->fill();
      cr->arc(r, r, r - 1.5, 0, 2 * G_PI);
      ui::setSource(cr, ready_ ? kReadyDot : kNotReadyDot);
      cr->fill();
      return true;
    });
    add_overlay(*dot);
  }

 private:
  bool ready_;
};

// The password field with its visibility button over the field's end. Tab goes to the field
// first, then the button (by geometry alone the centred button could come first).
class FieldWithEndButton : public Gtk::Overlay {
 public:
  FieldWithEndButton(Gtk::Entry& field, Gtk::Button& button) : field_(field), button_(button) {
    add(field_);
    add_overlay(button_);
  }

 protected:
  bool on_focus(Gtk::DirectionType direction) override {
    const bool forward = direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_DOWN || direction == Gtk::DIR_RIGHT;
    Gtk::Widget* order[] = {forward ? static_cast<Gtk::Widget*>(&field_) : &button_,
                            forward ? static_cast<Gtk::Widget*>(&button_) : &field_};
    Gtk::Widget* inside = get_focus_child();
    bool past = inside == nullptr;  // entering from outside: start with the first
    for (Gtk::Widget* child : order) {
      if (!past && child != inside) continue;
      past = true;
      if (child->child_focus(direction)) return true;
    }
    return false;
  }

 private:
  Gtk::Entry& field_;
  Gtk::Button& button_;
};

Gtk::Button* smallIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action) {
  auto* button = ui::makeIconButton(glyph, 16, tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(action));
  return button;
}

}  // namespace

std::string accountDisplayName(const StoredSession& account) {
  return account.name.empty() ? account.email : account.name;
}

std::string savedAccountsLabel(const std::vector<StoredSession>& accounts) {
  if (accounts.size() == 1) return accountDisplayName(accounts.front());
  return translateText("{length} tài khoản", {{"length", std::to_string(accounts.size())}});
}

LoginScreen::LoginScreen(std::shared_ptr<core::AppState> state, std::shared_ptr<auth::AuthService> auth,
                         SignInAction signIn, std::optional<std::string> message, LoginScreenOptions options)
    : state_(std::move(state)),
      auth_(std::move(auth)),
      signIn_(std::move(signIn)),
      message_(std::move(message)),
      options_(std::move(options)),
      clock_(*this) {
  server_ = state_->currentServer().value_or(core::defaultServerUrl());
  loginEntry_.set_text(state_->lastLoginFor(server_).value_or(""));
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

  accountsSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  accountsSlot_->set_halign(Gtk::ALIGN_END);
  accountsSlot_->set_valign(Gtk::ALIGN_START);
  accountsSlot_->set_margin_top(14);
  accountsSlot_->set_margin_end(16);
  auto* keptAccounts = Gtk::make_managed<ui::KeptRendering>(accountsSlot_);
  keptAccounts->set_halign(Gtk::ALIGN_END);
  keptAccounts->set_valign(Gtk::ALIGN_START);
  add_overlay(*keptAccounts);

  applyGreeting(false);
  refreshAccountsChip();
  refreshServerPicker();
  refreshModeSwitch();
  refreshMode();
  refreshError();
  refreshBusy();
  clock_.startPeriodic(kClockTickMs, [this] { tick(); });
}

LoginScreen::~LoginScreen() {
  *alive_ = false;
  // A dialog still open answers nobody.
  if (serverDialog_) {
    ServerAddressDialog* dialog = serverDialog_;
    serverDialog_ = nullptr;
    dialog->cancel();
  }
}

std::shared_ptr<auth::AuthService> LoginScreen::authService() {
  if (!auth_) auth_ = auth::AuthService::create(state_->deviceId());
  return auth_;
}

// ---- Building

Gtk::Widget* LoginScreen::buildCentre() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_margin_top(kDragStripHeight + 12);
  column->set_margin_bottom(16);

  greetingLabel_ = ui::makeText(greeting_.text, 30, 700);
  greetingLabel_->set_justify(Gtk::JUSTIFY_CENTER);
  greetingLabel_->set_xalign(0.5);
  ui::applyCss(*greetingLabel_, "* { text-shadow: 0 2px 10px rgba(0,0,0,0.22); }");
  greetingIn_ = Gtk::make_managed<FadeSlideIn>(greetingLabel_);
  column->pack_start(*greetingIn_, false, false);

  auto* slogan = ui::makeText(translateText("Cả đội cùng làm, doanh nghiệp cùng lớn"), 14, 500);
  slogan->set_margin_top(4);
  slogan->set_margin_bottom(20);
  slogan->set_justify(Gtk::JUSTIFY_CENTER);
  slogan->set_xalign(0.5);
  column->pack_start(*slogan, false, false);
  onPageTexts_ = {greetingLabel_, slogan};

  auto* card = Gtk::make_managed<ui::GlassPanel>(buildCard(), 18, std::nullopt, 20, 24, true);
  card->set_size_request(kCardWidth, -1);
  card->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*card, false, false);

  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->set_shadow_type(Gtk::SHADOW_NONE);
  scroll->add(*column);
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroll->get_child())) viewport->set_shadow_type(Gtk::SHADOW_NONE);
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
  modes->set_margin_top(16);
  card->pack_start(*modes, false, false);

  if (message_) {
    auto* notice = ui::buildMessageNotice(*message_);
    notice->set_margin_top(14);
    card->pack_start(*notice, false, false);
  }

  auto* serverCaption = makeFieldCaption(translateText("Máy chủ"));
  serverCaption->set_margin_top(16);
  serverCaption->set_margin_bottom(6);
  card->pack_start(*serverCaption, false, false);

  serverButton_ = Gtk::make_managed<Gtk::Button>();
  auto* serverRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  serverRow->pack_start(*ui::makeIcon(ui::glyph::server, 17, "qv-fg-accent"), false, false);
  serverText_ = ui::makeText("", 13.5, 500, "", true);
  serverText_->set_xalign(0);
  serverRow->pack_start(*serverText_, true, true);
  serverLock_ = ui::makeIcon(ui::glyph::lockFilled, 15);
  serverRow->pack_start(*serverLock_, false, false);
  serverRow->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 16, "qv-fg-muted"), false, false);
  serverButton_->add(*serverRow);
  serverButton_->signal_clicked().connect([this] {
    if (serverMenu_->is_visible()) {
      serverMenu_->popdown();
      return;
    }
    fillServerMenu();
    serverMenu_->popup();
  });
  serverMenu_ = Gtk::make_managed<Gtk::Popover>(*serverButton_);
  serverMenu_->set_position(Gtk::POS_BOTTOM);
  card->pack_start(*serverButton_, false, false);

  auto* modeBody = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  modeBody->set_margin_top(14);
  passwordBox_ = static_cast<Gtk::Box*>(buildPasswordFields());
  passwordBox_->set_no_show_all(false);
  qrSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  modeBody->pack_start(*passwordBox_, false, false);
  modeBody->pack_start(*qrSlot_, false, false);
  card->pack_start(*modeBody, false, false);

  auto* safe = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  safe->set_margin_top(16);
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

Gtk::Widget* LoginScreen::buildPasswordFields() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* loginCaption = makeFieldCaption(translateText("Email hoặc số điện thoại"));
  loginCaption->set_margin_bottom(6);
  box->pack_start(*loginCaption, false, false);
  loginEntry_.set_placeholder_text("ten.ban@congty.vn");
  loginEntry_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  setAccessible(loginEntry_, translateText("Email hoặc số điện thoại"), AccessibleRole::textEntry);
  loginEntry_.signal_activate().connect([this] { passwordEntry_.grab_focus(); });
  box->pack_start(loginEntry_, false, false);

  auto* passwordCaption = makeFieldCaption(translateText("Mật khẩu"));
  passwordCaption->set_margin_top(12);
  passwordCaption->set_margin_bottom(6);
  box->pack_start(*passwordCaption, false, false);
  passwordEntry_.set_placeholder_text("••••••••");
  passwordEntry_.set_visibility(false);
  passwordEntry_.set_invisible_char(U'•');
  passwordEntry_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  setAccessible(passwordEntry_, translateText("Mật khẩu"), AccessibleRole::passwordText);
  passwordEntry_.signal_activate().connect([this] { submit(); });
  // Room for the visibility button over the entry's end.
  ui::applyCss(passwordEntry_, "* { padding-right: 40px; }");
  visibilityButton_ = Gtk::make_managed<Gtk::Button>();
  visibilityButton_->get_style_context()->add_class("qv-icon-button");
  visibilityButton_->set_halign(Gtk::ALIGN_END);
  visibilityButton_->set_valign(Gtk::ALIGN_CENTER);
  visibilityButton_->set_margin_end(6);
  // Reached with Tab like every control; a click leaves the focus in the password field.
  visibilityButton_->set_focus_on_click(false);
  visibilityIcon_ = ui::makeIcon(ui::glyph::eye, 18, "qv-fg-muted");
  visibilityButton_->add(*visibilityIcon_);
  visibilityButton_->signal_clicked().connect([this] {
    obscured_ = !obscured_;
    passwordEntry_.set_visibility(!obscured_);
    refreshBusy();
  });
  box->pack_start(*Gtk::make_managed<FieldWithEndButton>(passwordEntry_, *visibilityButton_), false, false);

  errorRevealer_ = Gtk::make_managed<Gtk::Revealer>();
  errorRevealer_->set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  errorRevealer_->set_transition_duration(kErrorResizeMs);
  box->pack_start(*errorRevealer_, false, false);

  submitButton_ = Gtk::make_managed<Gtk::Button>();
  submitButton_->get_style_context()->add_class("suggested-action");
  submitButton_->set_size_request(-1, 46);
  submitButton_->set_margin_top(16);
  setAccessible(*submitButton_, translateText("Đăng nhập"), AccessibleRole::pushButton);
  submitFace_ = Gtk::make_managed<Gtk::Stack>();
  submitFace_->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  submitFace_->set_transition_duration(kBusyFadeMs);
  auto* face = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  face->set_halign(Gtk::ALIGN_CENTER);
  face->pack_start(*ui::makeText(translateText("Đăng nhập"), 14.5, 600), false, false);
  face->pack_start(*ui::makeIcon(ui::glyph::arrowRight, 18), false, false);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(18, 18);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->override_color(ui::status::white.rgba());
  spinner->start();
  submitFace_->add(*face, "label");
  submitFace_->add(*spinner, "spinner");
  submitButton_->add(*submitFace_);
  submitButton_->signal_clicked().connect([this] { submit(); });
  box->pack_start(*submitButton_, false, false);
  return box;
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

void LoginScreen::refreshServerPicker() {
  serverText_->set_text(core::serverAddressText(server_));
  const bool insecure = startsWithHttp(server_);
  serverLock_->set_text(ui::iconText(insecure ? ui::glyph::lockOpen : ui::glyph::lockFilled));
  const auto& palette = ui::AppPalette::of(*serverLock_);
  serverLock_->override_color((insecure ? palette.danger : kSecure).rgba());
  serverLock_->set_tooltip_text(insecure ? translateText("Kết nối không mã hoá (HTTP)")
                                         : translateText("Kết nối mã hoá (HTTPS)"));
  setAccessible(*serverButton_, translateText("Máy chủ"), AccessibleRole::comboBox, core::serverAddressText(server_));
  if (serverMenu_ && serverMenu_->is_visible()) fillServerMenu();
}

void LoginScreen::fillServerMenu() {
  deleteChildren(*serverMenu_);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_border_width(6);
  const std::vector<std::string> saved = state_->servers();
  std::vector<std::string> entries{server_};
  for (const std::string& url : saved) {
    if (url != server_) entries.push_back(url);
  }
  // Ten servers fit below the picker: the list scrolls beyond 240 px.
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->set_propagate_natural_height(true);
  scroll->set_max_content_height(240);
  scroll->add(*list);
  column->pack_start(*scroll, false, false);
  for (const std::string& url : entries) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* choose = Gtk::make_managed<Gtk::Button>();
    choose->get_style_context()->add_class("flat");
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    const bool current = url == server_;
    inner->pack_start(*ui::makeIcon(current ? ui::glyph::check : ui::glyph::server, 16, current ? "qv-fg-accent" : "qv-fg-muted"), false,
                      false);
    auto* address = ui::makeText(core::serverAddressText(url), 13, current ? 600 : 400, "", true);
    address->set_xalign(0);
    address->set_max_width_chars(28);
    address->set_size_request(200, -1);
    inner->pack_start(*address, true, true);
    choose->add(*inner);
    setAccessible(*choose, core::serverAddressText(url), AccessibleRole::menuItem);
    choose->signal_clicked().connect([this, url] {
      serverMenu_->popdown();
      selectServer(url);
    });
    row->pack_start(*choose, true, true);
    if (std::find(saved.begin(), saved.end(), url) != saved.end()) {
      row->pack_start(*smallIconButton(ui::glyph::close, translateText("Xoá khỏi danh sách"), [this, url] { removeServer(url); }),
                      false, false);
    }
    list->pack_start(*row, false, false);
  }
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), false, false, 4);
  auto* add = Gtk::make_managed<Gtk::Button>();
  add->get_style_context()->add_class("flat");
  auto* addInner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  addInner->pack_start(*ui::makeIcon(ui::glyph::add, 16, "qv-fg-accent"), false, false);
  auto* addText = ui::makeText(translateText("Thêm máy chủ khác…"), 13, 500);
  addText->set_xalign(0);
  addInner->pack_start(*addText, true, true);
  add->add(*addInner);
  setAccessible(*add, translateText("Thêm máy chủ khác…"), AccessibleRole::menuItem);
  add->signal_clicked().connect([this] {
    serverMenu_->popdown();
    addServer();
  });
  column->pack_start(*add, false, false);
  serverMenu_->add(*column);
  column->show_all();
}

void LoginScreen::refreshAccountsChip() {
  if (accountsMenu_) accountsMenu_->popdown();
  deleteChildren(*accountsSlot_);
  accountsChip_ = nullptr;
  accountsMenu_ = nullptr;
  const std::vector<StoredSession> accounts = state_->accounts();
  if (accounts.empty()) return;

  auto* chip = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const int faces = static_cast<int>(std::min<std::size_t>(accounts.size(), 3));
  auto* stack = Gtk::make_managed<Gtk::Fixed>();
  stack->set_size_request(24 + 17 * (faces - 1), 24);
  const auto ring = ui::AppPalette::forBrightness(brightness_).surface;
  // Later children paint over earlier ones: the first account goes in last, on top.
  for (int i = faces - 1; i >= 0; --i) {
    auto* face = Gtk::make_managed<ui::UserAvatar>(accountDisplayName(accounts[static_cast<std::size_t>(i)]), std::nullopt,
                                                   std::nullopt, 24, ring);
    stack->put(*face, 17 * i, 0);
  }
  row->pack_start(*stack, false, false);
  row->pack_start(*ui::makeText(savedAccountsLabel(accounts), 12.5, 600, "", true), false, false);
  row->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 15, "qv-fg-muted"), false, false);
  chip->add(*row);
  setAccessible(*chip, translateText("Tài khoản trên máy này"), AccessibleRole::pushButton, savedAccountsLabel(accounts));
  accountsMenu_ = Gtk::make_managed<Gtk::Popover>(*chip);
  accountsMenu_->set_position(Gtk::POS_BOTTOM);
  chip->signal_clicked().connect([this] {
    if (accountsMenu_->is_visible()) {
      accountsMenu_->popdown();
      return;
    }
    fillAccountsMenu();
    accountsMenu_->popup();
  });
  chip->signal_realize().connect([chip] { ui::useHandCursor(*chip); });
  accountsSlot_->pack_start(*chip, false, false);
  accountsChip_ = chip;
  accountsSlot_->show_all();
}

void LoginScreen::fillAccountsMenu() {
  deleteChildren(*accountsMenu_);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_border_width(8);
  auto* heading = ui::makeText(translateText("Tài khoản trên máy này"), 12, 600, "qv-fg-muted");
  heading->set_xalign(0);
  heading->set_margin_bottom(4);
  column->pack_start(*heading, false, false);
  for (const StoredSession& account : state_->accounts()) {
    const bool ready = account.isUsable();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* choose = Gtk::make_managed<Gtk::Button>();
    choose->get_style_context()->add_class("flat");
    choose->set_sensitive(!busy_);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    inner->pack_start(*Gtk::make_managed<AccountStatusAvatar>(accountDisplayName(account), ready), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    texts->set_valign(Gtk::ALIGN_CENTER);
    auto* name = ui::makeText(accountDisplayName(account), 13, 600);
    name->set_xalign(0);
    name->set_line_wrap(true);
    name->set_lines(2);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->set_max_width_chars(24);
    const std::string address = core::serverAddressText(account.baseUrl);
    auto* line = ui::makeText(ready ? address : translateText("{label} · cần nhập lại mật khẩu", {{"label", address}}), 11.5,
                              400, ready ? "qv-fg-muted" : "", true);
    if (!ready) line->override_color(kNotReadyText.rgba());
    line->set_xalign(0);
    line->set_max_width_chars(30);
    texts->pack_start(*name, false, false);
    texts->pack_start(*line, false, false);
    inner->pack_start(*texts, true, true);
    choose->add(*inner);
    setAccessible(*choose, accountDisplayName(account), AccessibleRole::menuItem);
    choose->signal_clicked().connect([this, account] {
      accountsMenu_->popdown();
      pickAccount(account);
    });
    row->pack_start(*choose, true, true);
    row->pack_start(*smallIconButton(ui::glyph::trash, translateText("Xoá khỏi máy này"), [this, account] { removeAccount(account); }),
                    false, false);
    column->pack_start(*row, false, false);
  }
  accountsMenu_->add(*column);
  column->show_all();
}

void LoginScreen::refreshError() {
  deleteChildren(*errorRevealer_);
  if (error_) {
    auto* notice = ui::buildErrorNotice(*error_);
    notice->set_margin_top(12);
    errorRevealer_->add(*notice);
    notice->show_all();
  }
  errorRevealer_->set_reveal_child(error_.has_value());
}

void LoginScreen::refreshBusy() {
  loginEntry_.set_sensitive(!busy_);
  passwordEntry_.set_sensitive(!busy_);
  serverButton_->set_sensitive(!busy_);
  submitButton_->set_sensitive(!busy_);
  submitFace_->set_visible_child(busy_ ? "spinner" : "label");
  visibilityIcon_->set_text(ui::iconText(obscured_ ? ui::glyph::eye : ui::glyph::eyeOff));
  const std::string tip = obscured_ ? translateText("Hiện mật khẩu") : translateText("Ẩn mật khẩu");
  visibilityButton_->set_tooltip_text(tip);
  setAccessible(*visibilityButton_, tip, AccessibleRole::toggleButton);
  if (accountsMenu_ && accountsMenu_->is_visible()) fillAccountsMenu();
}

void LoginScreen::refreshMode() {
  if (qrMode_) {
    passwordBox_->hide();
    if (!qrPanel_) {
      qrPanel_ = Gtk::make_managed<QrLoginPanel>(server_, authService(), signIn_, options_.assetsDir);
      qrSlot_->pack_start(*qrPanel_, false, false);
      qrPanel_->show_all();
    }
  } else {
    delete qrPanel_;
    qrPanel_ = nullptr;
    passwordBox_->show();
  }
}

void LoginScreen::applyGreeting(bool replay) {
  greetingLabel_->set_text(greeting_.text);
  deleteChildren(*backdropSlot_);
  Gtk::Widget* backdrop = options_.backdrop ? options_.backdrop(greeting_.wallpaper) : nullptr;
  if (!backdrop) backdrop = ui::buildPageFill();
  backdropSlot_->pack_start(*backdrop, true, true);
  backdrop->show_all();
  applyTheme();
  refreshClock();
  if (replay) greetingIn_->replay();
}

void LoginScreen::applyTheme() {
  const bool night = isNightScene(greeting_.wallpaper);
  brightness_ = night ? ui::Brightness::dark
                      : (ui::detail::hasInstalledTheme() ? ui::installedBrightness() : ui::Brightness::light);
  ui::setThemeScope(*this, brightness_);
  const ui::AppColor onPage = brightness_ == ui::Brightness::dark ? ui::status::white : kOnLightPage;
  for (Gtk::Label* label : onPageTexts_) label->override_color(onPage.rgba());
  if (accountsSlot_) refreshAccountsChip();
  if (serverLock_) refreshServerPicker();
  queue_draw();
}

std::string LoginScreen::clockLine() const { return clockTime_->get_text() + clockRest_->get_text(); }

void LoginScreen::refreshClock() {
  clockTime_->set_text(core::clockText(now_));
  clockRest_->set_text("  ·  " + core::longDateText(now_) + "  ·  " + ui::wallpaperLabel(greeting_.wallpaper));
  footer_->set_text(translateText("© {year} Velmora · Quorvel {version}",
                                  {{"year", std::to_string(core::localYear(now_))}, {"version", kAppVersion}}));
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
  if (loginEntry_.get_text().empty()) loginEntry_.grab_focus();
  else passwordEntry_.grab_focus();
}

void LoginScreen::setError(std::optional<std::string> error) {
  error_ = std::move(error);
  refreshError();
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
  const std::string login = trim(loginEntry_.get_text());
  const std::string password = passwordEntry_.get_text();
  if (login.empty() || password.empty()) {
    setError(translateText("Vui lòng nhập tài khoản và mật khẩu."));
    return;
  }
  busy_ = true;
  setError(std::nullopt);
  refreshBusy();
  const std::string server = server_;
  std::shared_ptr<bool> alive = alive_;
  auto failed = [](const std::string& e) { return translateText("Không đăng nhập được: {e}", {{"e", e}}); };
  authService()->login(server, login, password, [this, alive, server, login, failed](auth::AuthResult<StoredSession> r) {
    if (!*alive) return;
    if (!r.ok()) {
      finishSubmit(r.failure ? r.failure->message : failed(r.failureText()));
      return;
    }
    StoredSession session = *r.value;
    state_->setCurrentServer(server, [this, alive, server, login, failed, session](const std::string& error) {
      if (!*alive) return;
      if (!error.empty()) {
        finishSubmit(failed(error));
        return;
      }
      state_->rememberLastLogin(server, login, [this, alive, failed, session](const std::string& error) {
        if (!*alive) return;
        if (!error.empty()) {
          finishSubmit(failed(error));
          return;
        }
        signIn_(session, [this, alive, failed](std::optional<std::string> failure) {
          if (!*alive) return;
          finishSubmit(failure ? std::optional<std::string>(failed(*failure)) : std::nullopt);
        });
      });
    });
  });
}

void LoginScreen::finishSubmit(std::optional<std::string> failure) {
  if (failure) setError(std::move(failure));
  busy_ = false;
  refreshBusy();
}

void LoginScreen::selectServer(const std::string& url) {
  server_ = url;
  loginEntry_.set_text(state_->lastLoginFor(url).value_or(""));
  passwordEntry_.set_text("");
  setError(std::nullopt);
  refreshServerPicker();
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
  refreshServerPicker();
}

void LoginScreen::addServer() {
  if (serverDialog_) return;
  std::shared_ptr<bool> alive = alive_;
  serverDialog_ = showServerAddressDialog(*this, server_, [this, alive](std::optional<std::string> url) {
    if (!*alive) return;
    serverDialog_ = nullptr;
    if (url) selectServer(*url);
  });
}

void LoginScreen::pickAccount(const StoredSession& account) {
  if (account.isUsable()) {
    if (busy_) return;
    busy_ = true;
    refreshBusy();
    std::shared_ptr<bool> alive = alive_;
    signIn_(account, [this, alive](std::optional<std::string>) {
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
  loginEntry_.set_text(login);
  passwordEntry_.grab_focus();
}

void LoginScreen::removeAccount(const StoredSession& account) {
  state_->removeAccount(account);
  refreshAccountsChip();
}

}  // namespace qv::signin
