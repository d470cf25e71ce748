/*
 * Drives a QR sign-in from ticket to session. Constructing the panel calls start(), which asks the
 * auth service for a ticket, encodes it and starts a timer; poll() then replaces result_ with the
 * latest answer until the ticket is approved, rejected or expired. What shows is derived from
 * error_, ticket_ and result_, so a change of state is followed by rebuild(), which throws the old
 * widgets away and makes new ones. generation_ ties an answer to the start() that asked for it,
 * while busy_ and done_ keep polls from overlapping or going on after approval.
 */
#include "app/signin/signin_qr_panel.h"

#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"

namespace qv::signin {
namespace {

using auth::QrPhase;
using ui::translateText;

constexpr std::int64_t kPollMs = 2000;
constexpr double kFadedOpacity = 0.08;
constexpr std::int64_t kFadeMs = 200;

// The white box around the code: it stays white in both themes, so phones read the code.
class CodeBox : public Gtk::Box {
 public:
  CodeBox() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    set_app_paintable(true);
    set_halign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const auto& palette = ui::AppPalette::of(*this);
    // The half-pixel offset centres the 1 px border on whole pixels: at a width of 220 the outline
    // runs from 0.5 to 219.5, so the stroke covers exactly the first and the last pixel column.
    ui::roundedRect(cr, 0.5, 0.5, get_allocated_width() - 1, get_allocated_height() - 1, 18);
    ui::setSource(cr, ui::status::white);
    cr->fill_preserve();
    ui::setSource(cr, palette.border);
    cr->set_line_width(1);
    cr->stroke();
    // The base class draws the children, so it comes last; called earlier, the white fill would
    // cover the code.
    return Gtk::Box::on_draw(cr);
  }
};

// Texts over the white box are dark in both themes.
const ui::AppColor kOnWhite = ui::AppPalette::light().text;

Gtk::Label* onWhiteText(const std::string& text, double size, int weight) {
  auto* label = ui::makeText(text, size, weight);
  label->override_color(kOnWhite.rgba());
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_xalign(0.5);
  label->set_line_wrap(true);
  label->set_max_width_chars(22);
  return label;
}

}  // namespace

int secondsLeft(std::int64_t expiresAtMillis, std::int64_t nowMillis) {
  const std::int64_t remaining = expiresAtMillis - nowMillis;
  if (remaining <= 0) return 0;
  // Taking off 1 ms before dividing makes a full second count as begun: 1001 ms left gives 1, 1000
  // ms gives 0. The countdown therefore reads 0 during the last second, while the ticket is still
  // valid.
  const std::int64_t seconds = (remaining - 1) / 1000;
  // The cap is applied in 64 bits, before the cast, so a far-off expiry cannot overflow the int.
  return static_cast<int>(std::min<std::int64_t>(seconds, 999));
}

std::string countdownText(int seconds) {
  // A negative count shows as "0:00". The seconds are padded to two digits, so 65 gives "1:05";
  // the minutes are not.
  const int shown = std::max(seconds, 0);
  const int rest = shown % 60;
  return std::to_string(shown / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// ---- QrExpiryCountdown

QrExpiryCountdown::QrExpiryCountdown(std::int64_t expiresAtMillis) : expiresAt_(expiresAtMillis), tick_(*this) {
  ui::setFont(*this, 12, 500);
  ui::setColourClass(*this, "qv-fg-muted");
  set_xalign(0.5);
  // Sets the text at once, as the timer first fires a second later. rebuild() makes a new
  // countdown after a poll answer that still says waiting, and without this call the label would
  // be blank each time.
  refresh();
  tick_.startPeriodic(1000, [this] { refresh(); });
}

void QrExpiryCountdown::refresh() {
  // Computed afresh from the clock rather than counted down, so late or missed ticks do not add up
  // to an error.
  left_ = secondsLeft(expiresAt_, qv::nowMillis());
  set_text(translateText("Mã hết hạn sau {time}", {{"time", countdownText(left_)}}));
}

// ---- QrLoginPanel

QrLoginPanel::QrLoginPanel(std::string serverBase, std::shared_ptr<auth::AuthService> auth, auth::OpenAccount signIn,
                           std::string assetsDir)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, QrPanelSize{}.gap),
      serverBase_(std::move(serverBase)),
      auth_(std::move(auth)),
      signIn_(std::move(signIn)),
      pollTimer_(*this),
      codeFade_(*this, [this] {
        // The fade belongs to the panel and outlives the code views, which rebuild() replaces.
        // There is no view while the spinner or an error shows, hence the check.
        if (codeView_) codeView_->set_opacity(codeFade_.value());
      }) {
  codeFade_.set(1);
  box_ = Gtk::make_managed<CodeBox>();
  box_->set_size_request(size_.box, size_.box);
  pack_start(*box_, false, false);
  auto* open = ui::makeText(translateText("Mở app Venntor trên điện thoại"), 13, 600);
  open->set_justify(Gtk::JUSTIFY_CENTER);
  open->set_xalign(0.5);
  auto* steps = ui::makeText(translateText("Tài khoản → Đăng nhập máy tính (QR) → quét mã"), 12, 400, "qv-fg-muted");
  steps->set_justify(Gtk::JUSTIFY_CENTER);
  steps->set_xalign(0.5);
  steps->set_line_wrap(true);
  pack_start(*open, false, false);
  pack_start(*steps, false, false);
  countdownSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  pack_start(*countdownSlot_, false, false);

  ImageCache::instance().load(assetsDir + "/branding/quorvel-icon.png",
                              whileAlive(*this, [this](const ImageCache::Image& image) {
                                if (!image) return;
                                // Kept as well as applied, because the icon and the ticket arrive
                                // in either order: a code already on show gets the icon here, a
                                // later one gets it in buildBoxContent(). If loading fails, the
                                // code simply has no icon.
                                brandIcon_ = image;
                                if (codeView_) codeView_->setIcon(brandIcon_);
                              }));
  start();
}

void QrLoginPanel::start() {
  // The old timer stops before the ticket goes, and polling resumes only once a new ticket has
  // arrived. Clearing ticket_ and error_ is what makes the rebuild() below show the spinner.
  pollTimer_.cancel();
  ticket_.reset();
  code_.reset();
  error_.reset();
  result_ = {};
  busy_ = false;
  const std::uint64_t generation = ++generation_;
  rebuild();
  auth_->createQrTicket(serverBase_, whileAlive(*this, [this, generation](auth::AuthResult<auth::QrTicket> answer) {
    // A later start() has raised generation_, so this answer must not overwrite the newer ticket
    // or start a timer for the old one.
    if (generation != generation_) return;
    if (!answer.ok()) {
      // Only a refusal is shown; the service reports nothing else for ticket creation.
      error_ = answer.failureText();
      rebuild();
      return;
    }
    ticket_ = *answer.value;
    QrEncoding encoding = encodeQr(ticket_->qrText);
    code_ = std::move(encoding.code);
    rebuild();
    // Started last, with the ticket and its code in place; the first poll goes out one interval
    // from now.
    pollTimer_.startPeriodic(kPollMs, [this] { poll(); });
  }));
}

void QrLoginPanel::poll() {
  // The timer keeps firing while a slow request is out; busy_ makes those ticks do nothing, so at
  // most one request per ticket is under way.
  if (!ticket_ || done_ || busy_) return;
  // Expiry is also judged by this machine's clock, without asking the server. It applies to a
  // scanned but unapproved code too, and the fresh result_ drops the name that came with the scan.
  if (qv::nowMillis() > ticket_->expiresAt) {
    pollTimer_.cancel();
    result_ = {QrPhase::expired, std::nullopt, std::nullopt, std::nullopt};
    rebuild();
    return;
  }
  busy_ = true;
  const std::uint64_t generation = generation_;
  auth_->pollQrTicket(serverBase_, *ticket_, whileAlive(*this, [this, generation](auth::QrPollResult r) {
    // Returns without touching busy_: start() has already cleared it, and by now it may stand for
    // a request on the new ticket.
    if (generation != generation_) return;  // start() replaced the ticket meanwhile
    result_ = std::move(r);
    rebuild();
    // Approval ends the polling only if a session came with it. done_ is set before signIn_ is
    // called, so no tick can ask about this ticket again, and busy_ stays true until the sign-in
    // reports back.
    if (result_.phase == QrPhase::approved && result_.session) {
      done_ = true;
      pollTimer_.cancel();
      signIn_(*result_.session, whileAlive(*this, [this](std::optional<std::string>) { busy_ = false; }));
      return;
    }
    // Both phases are final for a ticket, and only start() brings a new one. Other phases, such as
    // scanned, leave the timer running.
    if (result_.phase == QrPhase::expired || result_.phase == QrPhase::rejected) pollTimer_.cancel();
    busy_ = false;
  }));
}

Gtk::Widget* QrLoginPanel::buildBoxContent() {
  // rebuild() has just deleted the old view, so the pointer is cleared before any of the returns
  // below can leave it dangling.
  codeView_ = nullptr;
  // The order of the checks matters: after a refused request there is no ticket either, so testing
  // ticket_ first would spin forever instead of offering a retry.
  if (error_) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->set_valign(Gtk::ALIGN_CENTER);
    column->set_halign(Gtk::ALIGN_CENTER);
    column->set_margin_start(14);
    column->set_margin_end(14);
    auto* mark = ui::makeIcon(ui::glyph::warning, 30);
    mark->override_color(ui::status::alert.rgba());
    column->pack_start(*mark, false, false);
    column->pack_start(*onWhiteText(*error_, 12.5, 500), false, false);
    auto* retry = Gtk::make_managed<Gtk::Button>(translateText("Thử lại"));
    retry->set_halign(Gtk::ALIGN_CENTER);
    retry->signal_clicked().connect([this] { start(); });
    column->pack_start(*retry, false, false);
    return column;
  }
  if (!ticket_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(22, 22);
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->start();
    setAccessible(*spinner, translateText("Đang tạo mã QR"), AccessibleRole::progressBar);
    return spinner;
  }
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  codeView_ = Gtk::make_managed<QrCodeView>(size_.box - 2 * size_.inset);
  placeCode();
  codeView_->setCode(code_);
  codeView_->setIcon(brandIcon_);
  setAccessible(*codeView_, translateText("Mã QR đăng nhập"), AccessibleRole::image);
  overlay->add(*codeView_);
  const bool clear = result_.phase == QrPhase::waiting || result_.phase == QrPhase::approved;
  const double target = clear ? 1.0 : kFadedOpacity;
  // The new view starts at the fade's current value, not at the target, so replacing the view in
  // the middle of a fade causes no jump. When the phase leaves the target unchanged, no animation
  // is started.
  if (codeFade_.value() != target) codeFade_.animateTo(target, kFadeMs, ui::Curve::easeOut());
  codeView_->set_opacity(codeFade_.value());
  if (Gtk::Widget* over = buildOverlay()) overlay->add_overlay(*over);
  return overlay;
}

Gtk::Widget* QrLoginPanel::buildOverlay() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_halign(Gtk::ALIGN_CENTER);
  switch (result_.phase) {
    case QrPhase::waiting:
      return nullptr;
    case QrPhase::scanned: {
      // Without a name the avatar gets "?" and the line below it stays empty.
      auto* face = Gtk::make_managed<ui::UserAvatar>(result_.name.value_or("?"), std::nullopt, std::nullopt, 48);
      face->set_halign(Gtk::ALIGN_CENTER);
      column->pack_start(*face, false, false);
      column->pack_start(*onWhiteText(result_.name.value_or(""), 14, 600), false, false);
      column->pack_start(*onWhiteText(translateText("Xác nhận trên điện thoại…"), 12, 400), false, false);
      return column;
    }
    case QrPhase::approved: {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(26, 26);
      spinner->start();
      column->pack_start(*spinner, false, false);
      return column;
    }
    case QrPhase::rejected:
    case QrPhase::expired:
      break;
  }
  // Rejected and expired share one layout and differ only in icon and text; in both the button
  // fetches a new ticket through start().
  const bool rejected = result_.phase == QrPhase::rejected;
  auto* mark = ui::makeIcon(rejected ? ui::glyph::cancel : ui::glyph::timeUp, 32);
  mark->override_color(kOnWhite.rgba());
  column->pack_start(*mark, false, false);
  column->pack_start(*onWhiteText(rejected ? translateText("Đã từ chối trên điện thoại") : translateText("Mã QR đã hết hạn"),
                                  13.5, 600),
                     false, false);
  auto* renew = Gtk::make_managed<Gtk::Button>(translateText("Lấy mã mới"));
  renew->get_style_context()->add_class("suggested-action");
  renew->set_halign(Gtk::ALIGN_CENTER);
  renew->signal_clicked().connect([this] { start(); });
  column->pack_start(*renew, false, false);
  return column;
}

void QrLoginPanel::setSize(const QrPanelSize& size) {
  // Unchanged sizes return early and so cause no new layout. Otherwise the existing widgets are
  // resized in place, without rebuild(), so the countdown and the fade carry on.
  if (size.box == size_.box && size.inset == size_.inset && size.gap == size_.gap) return;
  size_ = size;
  set_spacing(size_.gap);
  box_->set_size_request(size_.box, size_.box);
  placeCode();
}

void QrLoginPanel::placeCode() {
  // With no code on show there is nothing to place; buildBoxContent() calls this again for the
  // next view, which then picks up the current size_.
  if (!codeView_) return;
  // The inset is taken off both sides: a box of 220 with an inset of 16 leaves a code of 188 px.
  const int code = size_.box - 2 * size_.inset;
  codeView_->set_size_request(code, code);
  codeView_->set_margin_top(size_.inset);
  codeView_->set_margin_bottom(size_.inset);
  codeView_->set_margin_start(size_.inset);
  codeView_->set_margin_end(size_.inset);
}

void QrLoginPanel::rebuild() {
  // get_children() returns a vector of its own, so deleting the widgets, which takes them out of
  // the box, does not disturb the loop.
  for (Gtk::Widget* child : box_->get_children()) delete child;
  Gtk::Widget* content = buildBoxContent();
  box_->pack_start(*content, true, true);
  box_->show_all();

  for (Gtk::Widget* child : countdownSlot_->get_children()) delete child;
  countdown_ = nullptr;
  // Only a waiting code counts down. In the other states the slot stays empty, and the old
  // countdown's timer has gone with its label.
  if (ticket_ && !error_ && result_.phase == QrPhase::waiting) {
    countdown_ = Gtk::make_managed<QrExpiryCountdown>(ticket_->expiresAt);
    countdownSlot_->pack_start(*countdown_, false, false);
    countdownSlot_->show_all();
  }
}

}  // namespace qv::signin
