#include "app/approvals/signing/signing_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <utility>

#include "app/approvals/signing/signing_picker.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

using core::translateText;

namespace {

// The space the dialog keeps from the window's top and bottom edges together.
constexpr int kWindowInset = 60;

void clear(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children()) {
    box.remove(*child);
    delete child;
  }
}

Gtk::Label* wrapped(Gtk::Label* label, bool centred = false) {
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(centred ? 0.5f : 0.0f);
  if (centred) label->set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

Gtk::Widget* caption(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 600, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

Gtk::Widget* spinnerBeside(const std::string& text) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(16, 16);
  spinner->start();
  row->pack_start(*spinner, false, false);
  row->pack_start(*wrapped(ui::makeText(text, 13, 400, "qv-fg-muted")), true, true);
  return row;
}

// The red-tinted box of a failure.
Gtk::Widget* errorBox(const std::string& text) {
  auto* box = ui::buildErrorNotice(text);
  box->set_name("signing-error");
  return box;
}

// The page in miniature with the stamp's place on it.
class MiniPage : public Gtk::DrawingArea {
 public:
  explicit MiniPage(const SignaturePosition& position) : position_(position) { set_size_request(28, 36); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    ui::setSource(cr, ui::status::white);
    cr->rectangle(0.5, 0.5, 27, 35);
    cr->fill_preserve();
    ui::setSource(cr, palette.border);
    cr->set_line_width(1);
    cr->stroke();
    const double w = std::clamp(position_.width * 28, 4.0, 28.0);
    const double h = std::clamp(position_.height * 36, 3.0, 36.0);
    ui::setSource(cr, ui::status::loss.withOpacity(0.35));
    cr->rectangle(position_.x * 28, position_.y * 36, w, h);
    cr->fill();
    return true;
  }

 private:
  SignaturePosition position_;
};

}  // namespace

SigningDialog::SigningDialog(Gtk::Window* parent, Scope& scope, SigningSource source, Done done)
    : AnswerDialog(std::move(done), false), scope_(scope) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Ký số tài liệu"), AccessibleRole::dialog);
  auto alive = alive_;
  SigningSession::Hooks hooks;
  hooks.changed = [this, alive] {
    if (*alive) render();
  };
  hooks.pinSpent = [this, alive] {
    if (*alive) pin_.set_text("");
  };
  hooks.putLocation = [this, alive](const std::string& place) {
    if (*alive) location_.set_text(place);
  };
  session_ = std::make_shared<SigningSession>(scope, std::move(source), std::move(hooks));

  reason_.set_text(translateText("Phê duyệt tài liệu"));
  for (Gtk::Entry* entry : {&pin_, &reason_, &location_}) {
    entry->signal_activate().connect([this] { sign(); });
  }

  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // As wide as the dialog may be, less the frame's margins, and never wider than the window.
  const int parentWidth = parent ? parent->get_allocated_width() : kMaxWidth + kWindowInset;
  body_->set_size_request(std::max(280, std::min(kMaxWidth, parentWidth - 40) - 40), -1);
  notice_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  ready_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body_->pack_start(*notice_, false, false);
  body_->pack_start(*ready_, false, false);

  ready_->pack_start(*caption(translateText("Chứng thư ký số")), false, false);
  certificates_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  ready_->pack_start(*certificates_, false, false);

  token_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  tokenStatus_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  token_->pack_start(*tokenStatus_, false, false);
  token_->pack_start(*ui::buildSecretField(pin_, translateText("Mã PIN USB Token"), translateText("Mã PIN USB Token")),
                     false, false);
  ui::setEntryPrefixGlyph(pin_, ui::glyph::tokenPin);
  pin_.set_name("signing-pin");
  token_->pack_start(
      *wrapped(ui::makeText(translateText("PIN chỉ gửi tới Tessavo trên máy này, không lưu và không gửi lên máy chủ."),
                            11.5, 400, "qv-fg-muted")),
      false, false);
  token_->set_no_show_all(true);
  ready_->pack_start(*token_, false, false);

  ready_->pack_start(*caption(translateText("Thông tin trên dấu ký")), false, false);
  auto* stamp = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 12, ui::surfaceCardLook(10),
                                                  ui::Padding{14, 14, 14, 14});
  ui::FormTextFieldOptions reasonOptions;
  reasonOptions.prefixGlyph = ui::glyph::signReason;
  stamp->content().pack_start(*ui::buildFormTextField(reason_, translateText("Lý do ký"), reasonOptions), false, false);
  auto* placeRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  ui::FormTextFieldOptions placeOptions;
  placeOptions.prefixGlyph = ui::glyph::signPlace;
  placeRow->pack_start(*ui::buildFormTextField(location_, translateText("Nơi ký (tuỳ chọn)"), placeOptions), true, true);
  locateSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  locateSlot_->set_valign(Gtk::ALIGN_END);
  placeRow->pack_start(*locateSlot_, false, false);
  stamp->content().pack_start(*placeRow, false, false);
  positionSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  stamp->content().pack_start(*positionSlot_, false, false);
  ready_->pack_start(*stamp, false, false);

  progress_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  error_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body_->pack_start(*progress_, false, false);
  body_->pack_start(*error_, false, false);

  footer_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  ui::RichDialogFrameOptions frame;
  frame.icon = ui::glyph::signature;
  frame.title = translateText("Ký số tài liệu");
  frame.subtitle = session_->fileName();
  frame.accent = ui::brand::blue;
  frame.actions = {footer_};
  frame.maxWidth = kMaxWidth;
  frame.maxHeight = parent ? std::max(320, parent->get_allocated_height() - kWindowInset) : 720;
  frame_ = Gtk::make_managed<ui::RichDialogFrame>(*body_, frame, [this] { close(); });
  if (Gtk::Label* subtitle = frame_->subtitle()) {
    subtitle->set_line_wrap(true);
    subtitle->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    subtitle->set_lines(2);
    subtitle->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  add(*frame_);
  render();
}

SigningDialog::~SigningDialog() {
  *alive_ = false;
  session_->close();
  answerIfUnfinished();
}

void SigningDialog::on_show() {
  AnswerDialog::on_show();
  if (startedOnce_) return;
  startedOnce_ = true;
  session_->start();
}

void SigningDialog::dismiss() { close(); }

void SigningDialog::close() {
  if (session_->state().busy || finished()) return;
  const bool signedCopy = session_->close();
  finish(signedCopy);
}

void SigningDialog::sign() {
  if (session_->state().busy) return;
  session_->sign(pin_.get_text(), reason_.get_text(), location_.get_text());
}

void SigningDialog::choosePosition() {
  auto alive = alive_;
  const std::string token = session_->token();
  if (token.empty()) return;
  showPositionPicker(*this, scope_, session_->state().position, signerNameOf(session_->selectedCertificate()), token,
                     [this, alive](std::optional<SignaturePosition> chosen) {
                       if (*alive && chosen && !finished()) session_->setPosition(*chosen);
                     },
                     session_->state().pageCount);
}

void SigningDialog::addCertificate() {
  auto alive = alive_;
  showCertificateForm(*this, scope_, std::nullopt, {}, [this, alive](bool saved) {
    if (*alive && saved && !finished()) session_->reloadCertificates();
  });
}

void SigningDialog::watchTokenStatus(bool on) {
  if (!on) {
    statusWatch_ = Subscription();
    watchingStatus_ = false;
    return;
  }
  if (watchingStatus_) return;
  watchingStatus_ = true;
  auto alive = alive_;
  statusWatch_ = scope_.listen(localSignerStatusProvider, [this, alive](const std::optional<LocalSignerStatus>& status) {
    if (!*alive || status_ == status) return;
    status_ = status;
    render();
  });
  status_ = scope_.read(localSignerStatusProvider);
}

void SigningDialog::render() {
  const SigningState& state = session_->state();
  frame_->closeButton().set_sensitive(!state.busy);
  clear(*notice_);
  clear(*progress_);
  clear(*error_);
  const bool ready = state.session && !state.result;
  if (state.result) {
    auto* mark = ui::makeColouredIcon(ui::glyph::signedMark, 44, ui::status::success);
    notice_->pack_start(*mark, false, false);
    auto* title = ui::makeText(translateText("Đã ký số thành công"), 16, 600);
    title->set_halign(Gtk::ALIGN_CENTER);
    notice_->pack_start(*title, false, false);
    const std::string folder = jsonTextForm(state.result->value("folder_name", Json()));
    const std::string message = jsonTextForm(state.result->value("message", Json()));
    std::string text;
    if (!folder.empty()) {
      text = translateText("Bản đã ký được lưu vào thư mục «{p}» (kèm dấu \"Đã ký số\").", {{"p", folder}});
    } else if (!message.empty()) {
      text = message;
    } else {
      text = translateText("Bản đã ký có trong Lịch sử ký.");
    }
    notice_->pack_start(*wrapped(ui::makeText(text, 13, 400, "qv-fg-muted"), true), false, false);
    if (state.error) {
      notice_->pack_start(*wrapped(ui::makeColouredText(*state.error, 13, 500, ui::status::loss, false), true), false,
                          false);
    }
    notice_->set_margin_top(12);
    notice_->set_margin_bottom(12);
  } else if (state.preparing()) {
    auto* row = spinnerBeside(translateText("Đang chuẩn bị phiên ký…"));
    row->set_halign(Gtk::ALIGN_CENTER);
    notice_->pack_start(*row, false, false);
    notice_->set_margin_top(24);
    notice_->set_margin_bottom(24);
  } else if (state.unavailable()) {
    notice_->pack_start(*wrapped(ui::makeColouredText(*state.error, 13.5, 500, ui::status::loss, false), true), false,
                        false);
    notice_->set_margin_top(24);
    notice_->set_margin_bottom(24);
  }
  notice_->set_visible(!ready);
  ready_->set_visible(ready);
  if (ready) renderReady();
  if (!state.progress.empty()) progress_->pack_start(*spinnerBeside(state.progress), false, false);
  if (ready && state.error) error_->pack_start(*errorBox(*state.error), false, false);
  renderFooter();
  footer_->show_all();
  body_->show_all();
  // The token's part is left out of show_all: its children are shown here, itself only for a token.
  token_->foreach([](Gtk::Widget& child) { child.show_all(); });
  token_->set_visible(ready && session_->tokenChosen());
  notice_->set_visible(!ready);
  ready_->set_visible(ready);
}

void SigningDialog::renderReady() {
  const SigningState& state = session_->state();
  clear(*certificates_);
  if (state.certificates.empty()) {
    certificates_->pack_start(
        *ui::buildMessageNotice(
            translateText("Bạn chưa có chứng thư ký số — thêm File PFX, USB Token hoặc Ký số từ xa (một lần).")),
        false, false);
    auto* add = ui::buildCompactActionButton(translateText("Thêm chứng thư"), [this] { addCertificate(); }, false,
                                             ui::glyph::add);
    add->set_halign(Gtk::ALIGN_START);
    certificates_->pack_start(*add, false, false);
  }
  for (const SigningCertificate& certificate : state.certificates) {
    const bool selected = state.chosenId && *state.chosenId == certificate.id;
    std::function<void()> tap;
    if (!certificate.isExpired) {
      const std::string id = certificate.id;
      tap = [this, id] { session_->choose(id); };
    }
    certificates_->pack_start(*buildCertificateRow(certificate, selected, std::move(tap)), false, false);
  }

  const bool onToken = session_->tokenChosen();
  watchTokenStatus(onToken);
  clear(*tokenStatus_);
  if (onToken) tokenStatus_->pack_start(*buildTokenStatusLine(status_), false, false);
  if (onToken && !shownToken_) {
    // The field takes the focus when it appears, after this turn's layout.
    Glib::signal_idle().connect_once([this, alive = alive_] {
      if (*alive && pin_.get_mapped()) pin_.grab_focus();
    });
  }
  shownToken_ = onToken;

  clear(*locateSlot_);
  Gtk::Button* locate = nullptr;
  if (state.locating) {
    locate = Gtk::make_managed<Gtk::Button>();
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(14, 14);
    spinner->start();
    inner->pack_start(*spinner, false, false);
    inner->pack_start(*ui::makeText(translateText("Lấy vị trí"), 13, 500), false, false);
    locate->add(*inner);
    locate->set_sensitive(false);
    setAccessible(*locate, translateText("Lấy vị trí"), AccessibleRole::pushButton);
  } else {
    locate = ui::buildCompactActionButton(translateText("Lấy vị trí"), [this] { session_->fillLocation(); }, false,
                                          ui::glyph::findPlace);
  }
  ui::keepDialogButtonHeight(*locate);
  locateSlot_->pack_start(*locate, false, false);

  clear(*positionSlot_);
  if (session_->isPdf()) positionSlot_->pack_start(*buildPositionCard(), false, false);
}

Gtk::Widget* SigningDialog::buildPositionCard() {
  const SigningState& state = session_->state();
  auto* card = Gtk::make_managed<ui::HoverRegion>(translateText("Vị trí dấu ký trên PDF"), AccessibleRole::pushButton,
                                                  [this] { choosePosition(); });
  card->set_name("signing-position-card");
  auto* row = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 12, ui::surfaceCardLook(8),
                                                ui::Padding{10, 8, 10, 8});
  row->content().pack_start(*Gtk::make_managed<MiniPage>(state.position), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = ui::makeText(translateText("Vị trí dấu ký trên PDF"), 13, 600);
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  auto* summary = wrapped(ui::makeText(positionSummary(state.position, state.pageCount), 12, 400, "qv-fg-muted"));
  summary->set_name("signing-position-summary");
  texts->pack_start(*summary, false, false);
  texts->set_valign(Gtk::ALIGN_CENTER);
  row->content().pack_start(*texts, true, true);
  auto* choose = ui::buildCompactActionButton(translateText("Chọn vị trí"), [this] { choosePosition(); }, false);
  choose->set_valign(Gtk::ALIGN_CENTER);
  row->content().pack_start(*choose, false, false);
  card->add(*row);
  return card;
}

void SigningDialog::renderFooter() {
  const SigningState& state = session_->state();
  clear(*footer_);
  main_ = nullptr;
  if (state.result) {
    auto* open = ui::buildCompactActionButton(translateText("Mở bản đã ký"), [this] { session_->openSigned(); }, false,
                                              ui::glyph::download);
    ui::keepDialogButtonHeight(*open);
    const ui::DialogButtonRow row =
        ui::buildDialogButtonRow(translateText("Xong"), [this] { close(); }, [this] { close(); });
    row.row->remove(*row.cancel);
    delete row.cancel;
    footer_->pack_start(*open, false, false);
    footer_->pack_start(*row.row, false, false);
    main_ = row.confirm;
    return;
  }
  const bool onToken = session_->tokenChosen();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (state.busy) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    content->pack_start(*spinner, false, false);
  } else {
    content->pack_start(*ui::makeIcon(ui::glyph::signature, 16), false, false);
  }
  const std::string label = onToken ? translateText("Ký bằng USB Token") : translateText("Ký số");
  content->pack_start(*ui::makeText(label, 14, 600), false, false);
  const ui::DialogButtonRow row =
      ui::buildDialogButtonRow(label, [this] { close(); }, [this] { sign(); }, ui::ConfirmStyle::suggested, content);
  row.cancel->set_sensitive(!state.busy);
  row.confirm->set_sensitive(!state.busy && state.session && session_->selectedCertificate());
  footer_->pack_start(*row.row, false, false);
  main_ = row.confirm;
}

SigningDialog* openSigningDialog(Gtk::Widget& context, Scope& scope, SigningSource source,
                                 std::function<void(bool)> done) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new SigningDialog(parent, scope, std::move(source), std::move(done));
  ui::setThemeScope(*dialog, ui::brightnessOf(context));
  dialog->show_all();
  return dialog;
}

}  // namespace qv::signing

namespace qv::documents {

void showSigningDialog(Gtk::Widget& context, Scope& scope, const Json& file, std::function<void()> done) {
  signing::SigningSource source;
  source.documentFile = file;
  signing::openSigningDialog(context, scope, std::move(source), [done = std::move(done)](bool) {
    if (done) done();
  });
}

}  // namespace qv::documents
