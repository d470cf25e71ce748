#include "app/channels/channels_ui_connect_zalo.h"

#include <gdkmm/pixbufloader.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>

#include <exception>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/channels_connect.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kQrBox = 240;
constexpr int kQrInset = 10;

Glib::RefPtr<Gdk::Pixbuf> decodeQrPicture(const std::string& image) {
  const std::string payload = qrImagePayload(image);
  if (payload.empty()) return {};
  gsize length = 0;
  guchar* bytes = g_base64_decode(payload.c_str(), &length);
  if (!bytes) return {};
  Glib::RefPtr<Gdk::Pixbuf> picture;
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(bytes, length);
    loader->close();
    picture = loader->get_pixbuf();
  } catch (const Glib::Error&) {
    picture.reset();
  }
  g_free(bytes);
  return picture;
}

ui::AppColor qrToneColour(ZaloQrTone tone, const ui::AppPalette& palette) {
  switch (tone) {
    case ZaloQrTone::success:
      return ui::status::success;
    case ZaloQrTone::expired:
      return ui::status::expired;
    case ZaloQrTone::accent:
      return palette.accent;
    case ZaloQrTone::muted:
      break;
  }
  return palette.muted;
}

Gtk::Label* qrWrapped(const std::string& text, double size, int weight, const std::string& colour) {
  auto* label = ui::makeText(text, size, weight, colour);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(1);
  return label;
}

// "Tải lại QR" with the refresh glyph, or a small ring while a session starts.
Gtk::Button* qrReloadButton(bool starting, std::function<void()> run) {
  return buildBusyActionButton(translateText("Tải lại QR"), std::move(run), false, ui::glyph::richRetry, starting);
}

}  // namespace

ZaloPersonalLinkView::ZaloPersonalLinkView(Json platform, NarrowWindow narrow)
    : ConnectPaneView(std::move(narrow)), platform_(std::move(platform)), poll_(*this), tick_(*this) {
  set_name("connect-zalo-pane");
}

ZaloPersonalLinkView::~ZaloPersonalLinkView() { leave(); }

void ZaloPersonalLinkView::firstShown() {
  scope_ = findScope();
  tick_.startPeriodic(kZaloQrTickMs, [this] { tick(); });
  // Not inside the build: the first start runs on the next turn.
  Glib::signal_idle().connect_once(whileAlive(*this, [this] { restartZaloQrLink(); }));
}

void ZaloPersonalLinkView::left() {
  *showing_ = false;
  poll_.cancel();
  tick_.cancel();
  cancelUnlinkedSession();
}

void ZaloPersonalLinkView::cancelToken(const std::string& token) {
  if (!scope_ || scope_->disposed()) return;
  try {
    callChannelApi(*scope_, "zalo_cn_cancel", Json{{"link_token", token}}, [](server::Outcome) {});
  } catch (const std::exception&) {
    // A cancel never reports anything.
  }
}

void ZaloPersonalLinkView::cancelUnlinkedSession() {
  if (std::optional<std::string> token = zaloQrTokenToCancel(state_)) cancelToken(*token);
}

void ZaloPersonalLinkView::toggleAdvanced() {
  change([&] { state_.advanced = !state_.advanced; });
}

void ZaloPersonalLinkView::restartZaloQrLink() {
  if (!scope_ || state_.starting || !shown()) return;
  poll_.cancel();
  cancelUnlinkedSession();
  change([&] { resetZaloQrLink(state_); });
  Scope* scope = scope_;
  auto answered = [this, scope, showing = showing_](server::Outcome outcome) {
    if (!*showing) {
      // Left meanwhile: the session it brings is cancelled at once.
      const std::string token = outcome.ok() ? zaloQrStartToken(outcome.value) : "";
      if (!token.empty() && !scope->disposed()) {
        try {
          callChannelApi(*scope, "zalo_cn_cancel", Json{{"link_token", token}}, [](server::Outcome) {});
        } catch (const std::exception&) {
        }
      }
      return;
    }
    if (!outcome.ok()) {
      change([&] {
        state_.error = server::errorText(*outcome.failure);
        state_.starting = false;
      });
      return;
    }
    const std::string token = zaloQrStartToken(outcome.value);
    if (token.empty()) {
      change([&] {
        state_.error = translateText("Máy chủ không trả về mã liên kết");
        state_.starting = false;
      });
      return;
    }
    change([&] {
      state_.linkToken = token;
      state_.expiresAtMs = qv::nowMillis() + zaloQrStartTtlSeconds(outcome.value) * 1000;
      // A server that already drew the picture saves the first poll's wait.
      if (std::string image = zaloQrStartImage(outcome.value); !image.empty()) state_.qrImage = std::move(image);
      state_.starting = false;
    });
    poll_.startPeriodic(kZaloQrPollMs, [this] { pollZaloQrStatus(); });
    pollZaloQrStatus();
  };
  try {
    callChannelApi(*scope, "zalo_cn_start", Json::object(), answered);
  } catch (const std::exception& error) {
    answered(server::Outcome::failed(server::StateFailure{error.what()}));
  }
}

void ZaloPersonalLinkView::pollZaloQrStatus() {
  if (!scope_ || !shown() || !state_.linkToken || state_.expired) return;
  const std::string token = *state_.linkToken;
  Scope* scope = scope_;
  auto answered = [this, scope, token, showing = showing_](server::Outcome outcome) {
    const Json data = outcome.ok() && outcome.value.is_object() && outcome.value.contains("data") &&
                              outcome.value["data"].is_object()
                          ? outcome.value["data"]
                          : (outcome.ok() && outcome.value.is_object() ? outcome.value : Json::object());
    if (!*showing) {
      // The channel the link made shows in the lists even when the pane went meanwhile.
      if (outcome.ok() && isZaloLinked(data)) invalidateChannelLoaders(*scope);
      return;
    }
    if (state_.linkToken != token) return;
    if (!outcome.ok()) {
      const bool expired = zaloQrPollExpired(*outcome.failure);
      change([&] { failZaloQrPoll(state_, server::errorText(*outcome.failure), expired); });
      if (expired) poll_.cancel();
      return;
    }
    const bool linked = isZaloLinked(data);
    change([&] { applyZaloQrStatus(state_, data, linked, qv::nowMillis()); });
    if (linked) {
      poll_.cancel();
      invalidateChannelLoaders(*scope);
    }
  };
  try {
    callChannelApi(*scope, "zalo_cn_status", Json{{"link_token", token}}, answered);
  } catch (const std::exception& error) {
    answered(server::Outcome::failed(server::StateFailure{error.what()}));
  }
}

void ZaloPersonalLinkView::tick() {
  if (!shown() || !state_.expiresAtMs || state_.linked) return;
  if (!state_.expired && qv::nowMillis() > *state_.expiresAtMs) {
    poll_.cancel();
    change([&] { state_.expired = true; });
    return;
  }
  // Only the countdown moves: the rest of the pane (and a click on its way) stays as it is.
  if (note_) {
    note_->set_text(noteText());
  } else {
    markDirty();
  }
}

std::string ZaloPersonalLinkView::noteText() const {
  const std::string left = state_.expiresAtMs && !state_.expired
                               ? " (còn " + qrCountdownText(state_, qv::nowMillis()) + ")"
                               : std::string();
  return translateText("Phiên QR ~10 phút{p}. Hết hạn → Tải lại QR.", {{"p", left}});
}

Glib::RefPtr<Gdk::Pixbuf> ZaloPersonalLinkView::picture() {
  const std::string image = state_.qrImage.value_or("");
  if (image != decodedFrom_) {
    decodedFrom_ = image;
    // A picture that does not decode keeps none; a new one replaces the old without a blank frame.
    picture_ = image.empty() ? Glib::RefPtr<Gdk::Pixbuf>() : decodeQrPicture(image);
  }
  return picture_;
}

Gtk::Widget* ZaloPersonalLinkView::build() {
  const bool narrow = watchNarrow();
  note_ = nullptr;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (state_.linked) {
    column->pack_start(*buildLinked(), false, false);
    return &scrolling(*column, narrow);
  }
  Gtk::Button* reload = qrReloadButton(state_.starting, [this] { restartZaloQrLink(); });
  reload->set_name("connect-zalo-reload");
  reload->set_relief(Gtk::RELIEF_NONE);
  reload->set_sensitive(!state_.starting);
  reload->set_halign(Gtk::ALIGN_END);
  column->pack_start(*reload, false, false);
  auto* both = Gtk::make_managed<Gtk::Box>(narrow ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL,
                                           narrow ? 20 : 28);
  Gtk::Widget* qr = buildQrColumn();
  qr->set_halign(narrow ? Gtk::ALIGN_CENTER : Gtk::ALIGN_START);
  both->pack_start(*qr, false, false);
  both->pack_start(*buildInstructions(), true, true);
  both->set_margin_top(8);
  column->pack_start(*both, false, false);
  return &scrolling(*column, narrow);
}

Gtk::Widget* ZaloPersonalLinkView::buildLinked() {
  auto* linked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  linked->pack_start(*buildConnectHeader(platform_, translateText("Kết nối Zalo cá nhân")), false, false);
  Gtk::Widget* done = buildConnectDone(translateText("Đã liên kết Zalo thành công"), 56, 15);
  done->set_margin_top(20);
  linked->pack_start(*done, false, false);
  auto* more = ui::makeText(translateText("Kênh đã được tạo. Tin nhắn Zalo sẽ đồng bộ về Quorvel sau ít phút."), 13,
                            400, "qv-fg-muted");
  more->set_justify(Gtk::JUSTIFY_CENTER);
  more->set_line_wrap(true);
  linked->pack_start(*more, false, false);
  return linked;
}

Gtk::Widget* ZaloPersonalLinkView::buildQrColumn() {
  Glib::RefPtr<Gdk::Pixbuf> shown = picture();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_size_request(kQrBox, -1);
  const bool hasPicture = static_cast<bool>(shown);
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [hasPicture](const ui::AppPalette& p) {
        return ui::BoxDecoration{hasPicture ? ui::status::white : p.accent.withOpacity(0.03), p.border, 1, 12};
      },
      hasPicture ? ui::Padding{kQrInset, kQrInset, kQrInset, kQrInset} : ui::Padding{});
  box->set_size_request(kQrBox, kQrBox);
  box->set_name("connect-zalo-qr-box");
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  if (shown) {
    const int side = kQrBox - 2 * kQrInset;
    const double scale = std::min(static_cast<double>(side) / shown->get_width(),
                                  static_cast<double>(side) / shown->get_height());
    auto fitted = shown->scale_simple(std::max(1, static_cast<int>(shown->get_width() * scale)),
                                      std::max(1, static_cast<int>(shown->get_height() * scale)),
                                      Gdk::INTERP_BILINEAR);
    auto* image = Gtk::make_managed<Gtk::Image>(fitted);
    image->set_name("connect-zalo-image");
    image->set_opacity(state_.expired ? 0.15 : 1.0);
    setAccessible(*image, translateText("Mã QR liên kết Zalo"), AccessibleRole::image);
    overlay->add(*image);
  } else {
    auto* blank = Gtk::make_managed<Gtk::Box>();
    overlay->add(*blank);
  }
  if (state_.expired) {
    Gtk::Button* again = qrReloadButton(false, [this] { restartZaloQrLink(); });
    again->set_name("connect-zalo-reload-over");
    again->set_halign(Gtk::ALIGN_CENTER);
    again->set_valign(Gtk::ALIGN_CENTER);
    overlay->add_overlay(*again);
  } else if (!shown) {
    auto* waiting = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    waiting->set_halign(Gtk::ALIGN_CENTER);
    waiting->set_valign(Gtk::ALIGN_CENTER);
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(24, 24);
    ring->start();
    waiting->pack_start(*ring, false, false);
    waiting->pack_start(*ui::makeText(translateText("Đang tạo QR…"), 12, 400, "qv-fg-muted"), false, false);
    overlay->add_overlay(*waiting);
  }
  box->content().pack_start(*overlay, true, true);
  column->pack_start(*box, false, false);
  const ZaloQrStatusLine line = qrStatusLine(state_, hasPicture);
  auto* status = ui::makeColouredText(line.text, 12.5, 500, qrToneColour(line.tone, ui::AppPalette::of(*this)), false);
  status->set_name("connect-zalo-status");
  status->set_justify(Gtk::JUSTIFY_CENTER);
  status->set_line_wrap(true);
  status->set_max_width_chars(1);
  status->set_size_request(kQrBox, -1);
  column->pack_start(*status, false, false);
  return column;
}

Gtk::Widget* ZaloPersonalLinkView::buildInstructions() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->pack_start(*qrWrapped(translateText("Liên kết Zalo cá nhân"), 16, 600, "qv-fg-text"), false, false);
  column->pack_start(
      *qrWrapped(translateText("Quét QR bằng Zalo trên điện thoại để nhận & trả lời tin nhắn tài khoản cá nhân."), 13, 400,
               "qv-fg-muted"),
      false, false);
  column->pack_start(*Gtk::make_managed<ai::NumberedSteps>(std::vector<std::string>{
                         translateText("Mở app Zalo trên điện thoại → biểu tượng QR → quét mã"),
                         translateText("Kênh tự tạo khi liên kết thành công — không cần nhập tên hay số điện thoại"),
                     }),
                     false, false);
  auto* note = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const ui::AppPalette&) {
        return ui::BoxDecoration{ui::status::warmNoteFill, ui::status::warmNoteBorder, 1, 10};
      },
      ui::Padding{12, 10, 12, 10});
  auto* glyph = ui::makeColouredIcon(ui::glyph::warning, 15, ui::status::expired);
  glyph->set_valign(Gtk::ALIGN_START);
  note->content().pack_start(*glyph, false, false);
  note_ = ui::makeColouredText(noteText(), 12.5, 400, ui::status::warmNoteInk, false);
  note_->set_name("connect-zalo-note");
  note_->set_xalign(0);
  note_->set_line_wrap(true);
  note_->set_max_width_chars(1);
  note->content().pack_start(*note_, true, true);
  column->pack_start(*note, false, false);
  auto* advanced = Gtk::make_managed<Gtk::Button>();
  advanced->set_relief(Gtk::RELIEF_NONE);
  advanced->set_halign(Gtk::ALIGN_START);
  advanced->set_name("connect-zalo-advanced");
  auto* advancedRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  advancedRow->pack_start(*ui::makeIcon(ui::glyph::settings, 14, "qv-fg-muted"), false, false);
  advancedRow->pack_start(*ui::makeText(translateText("Nâng cao"), 12.5, 500, "qv-fg-muted"), false, false);
  advanced->add(*advancedRow);
  setAccessible(*advanced, translateText("Nâng cao"), AccessibleRole::pushButton);
  advanced->signal_clicked().connect([this] { toggleAdvanced(); });
  column->pack_start(*advanced, false, false);
  if (state_.advanced) {
    auto* panel = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; },
        ui::Padding{10, 8, 10, 8});
    auto* details = qrWrapped("link_token: " + state_.linkToken.value_or("—") + "\n" +
                                translateText("trạng thái: ") + (state_.phase.empty() ? "—" : state_.phase),
                            12, 400, "qv-fg-text");
    ui::setFont(*details, 12, 400, "Menlo, DejaVu Sans Mono, monospace");
    details->set_selectable(true);
    details->set_name("connect-zalo-details");
    panel->content().pack_start(*details, false, false);
    column->pack_start(*panel, false, false);
  }
  if (state_.error) {
    auto* error = qrWrapped(*state_.error, 12.5, 400, "qv-fg-danger");
    error->set_name("connect-zalo-error");
    column->pack_start(*error, false, false);
  }
  return column;
}

}  // namespace qv::channels
