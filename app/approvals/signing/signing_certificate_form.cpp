// The certificate registration form: method, name, the method's own section (PFX file and
// password, token read through the local bridge, remote CA), the stamp image and preview, and
// the save. The PIN, the PFX password and the API keys live only in their fields while the form
// is open: the PIN goes to the local bridge, the others to the server with the request that
// needs them; none is logged or kept.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <memory>

#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_stamp.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

using core::translateText;

namespace {

const ui::AppColor& kFormRed = ui::signingColour::error;
const ui::AppColor& kFormGreen = ui::signingColour::chosen;
// Windows at least this wide get the two columns and the wide dialog.
constexpr int kWideWindowPx = 980;

// An empty slot is hidden, so it takes no spacing in its column.
void refill(Gtk::Box& slot, Gtk::Widget* child) {
  for (Gtk::Widget* old : slot.get_children()) slot.remove(*old), delete old;
  slot.set_no_show_all(child == nullptr);
  if (child) {
    slot.pack_start(*child, true, true);
    slot.show_all();
  } else {
    slot.hide();
  }
}

ui::PaintedBox::Look formTint(ui::AppColor colour, double fill, double border, double width, double radius) {
  return [=](const ui::AppPalette& palette) {
    ui::BoxDecoration look;
    look.fill = colour.withOpacity(fill);
    look.border = border > 0 ? colour.withOpacity(border) : palette.border;
    look.borderWidth = width;
    look.radius = radius;
    return look;
  };
}

Gtk::Label* plainLine(const std::string& text, double size, int weight, const std::string& css = {}) {
  auto* label = ui::makeText(text, size, weight, css);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  return label;
}

// A numbered section card: the number in a round badge, title, subtitle, trailing control, body.
Gtk::Widget* sectionCard(const std::string& number, const std::string& title, const std::optional<std::string>& subtitle,
                         Gtk::Widget* trailing, Gtk::Widget* body, bool narrow) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 12, ui::surfaceCardLook(12),
                                                 ui::Padding{16, 14, 16, 16});
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* badge = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& palette) {
    return ui::BoxDecoration{palette.accent.withOpacity(0.12), ui::status::clear, 0, 13};
  });
  badge->set_size_request(26, 26);
  badge->set_valign(Gtk::ALIGN_START);
  auto* digit = ui::makeText(number, 12.5, 700, "qv-fg-accent");
  digit->set_halign(Gtk::ALIGN_CENTER);
  badge->content().set_halign(Gtk::ALIGN_CENTER);
  badge->content().pack_start(*digit, true, true);
  header->pack_start(*badge, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* heading = plainLine(title, 14, 700);
  setAccessible(*heading, title, AccessibleRole::heading);
  texts->pack_start(*heading, false, false);
  if (subtitle) texts->pack_start(*plainLine(*subtitle, 11.5, 400, "qv-fg-muted"), false, false);
  header->pack_start(*texts, true, true);
  card->content().pack_start(*header, false, false);
  if (trailing) {
    trailing->set_valign(Gtk::ALIGN_CENTER);
    if (narrow) {
      trailing->set_halign(Gtk::ALIGN_START);
      card->content().pack_start(*trailing, false, false);
    } else {
      header->pack_end(*trailing, false, false);
    }
  }
  if (body) card->content().pack_start(*body, false, true);
  return card;
}

std::string tokenLine(const std::vector<Json>& tokens) {
  std::string all;
  for (const Json& token : tokens) {
    std::string one;
    for (const char* key : {"label", "manufacturer"}) {
      const std::string part = jsonText(token, key);
      if (part.empty()) continue;
      if (!one.empty()) one += " · ";
      one += part;
    }
    if (one.empty()) continue;
    if (!all.empty()) all += ", ";
    all += one;
  }
  return all;
}

Json certificateDetailsOf(const Json& certificate) {
  Json details = Json::object();
  for (const char* key : {"subject", "serial", "valid_to"}) {
    if (certificate.contains(key)) details[key] = certificate[key];
  }
  return details;
}

class CertificateForm : public Gtk::Box {
 public:
  CertificateForm(Scope& scope, std::optional<SigningCertificate> editing, std::vector<Json> providers, bool wide)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 14),
        scope_(scope),
        editing_(std::move(editing)),
        providers_(providers.empty() ? builtInCaProviders() : std::move(providers)),
        wide_(wide),
        strokes_(std::make_shared<SignatureStrokes>()),
        open_(std::make_shared<bool>(true)) {
    set_name("certificate-form");
    set_margin_start(20);
    set_margin_end(20);
    set_margin_top(14);
    set_margin_bottom(20);
    method_ = editing_ && !editing_->method.empty() ? editing_->method : kMethodPfx;
    provider_ = editing_ ? editing_->provider : "";
    build();
    watchStatus();
    refresh();
  }
  ~CertificateForm() override { *open_ = false; }

  bool isEditing() const { return editing_.has_value(); }
  Gtk::Widget* footer() { return footer_; }
  // Closes the dialog with the result; set by showCertificateForm.
  std::function<void(bool saved)> finish;

  void save();
  void testPfx();
  void readToken();
  void selectTokenCertificate(const Json& certificate);
  void pickCertificateFile();

 private:
  void build();
  Gtk::Widget* buildMethodSection();
  Gtk::Widget* buildPfxSection();
  Gtk::Widget* buildTokenSection();
  Gtk::Widget* buildRemoteSection();
  Gtk::Widget* buildImageSection();
  Gtk::Widget* buildFooter();
  Gtk::Entry* entry(const std::string& name, const std::string& hint, bool secret = false);
  void watchStatus();
  // Shows the state again in the parts that follow it.
  void refresh();
  Gtk::Widget* fileBox();
  Gtk::Widget* detailsPanel();
  Gtk::Widget* statusLine();
  Gtk::Widget* tokenCertificates();
  Gtk::Widget* imageBody();
  void setBusy(bool busy);
  void setError(std::optional<std::string> text);
  std::string tokenDriverHint() const;

  Scope& scope_;
  std::optional<SigningCertificate> editing_;
  std::vector<Json> providers_;
  bool wide_;
  std::string method_;
  std::string provider_;
  std::optional<std::string> pickedFile_;
  std::optional<Json> details_;
  std::optional<std::vector<Json>> tokenCertificates_;
  std::optional<std::string> chosenSerial_;
  bool makeDefault_ = false;
  SignatureImageMode mode_ = SignatureImageMode::none;
  std::optional<std::string> pickedImage_;
  std::shared_ptr<SignatureStrokes> strokes_;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> tokenMessage_;
  std::optional<LocalSignerStatus> status_;
  Subscription statusFeed_;
  std::shared_ptr<bool> open_;

  Gtk::Entry* name_ = nullptr;
  Gtk::Entry* password_ = nullptr;
  Gtk::Entry* tokenLabel_ = nullptr;
  Gtk::Entry* remoteAccount_ = nullptr;
  Gtk::Entry* apiKey_ = nullptr;
  Gtk::Entry* apiSecret_ = nullptr;
  Gtk::Entry* pin_ = nullptr;
  ui::SegmentedChoice<SignatureImageMode>* modes_ = nullptr;
  Gtk::Box* methodCards_ = nullptr;
  Gtk::Box* pfxSection_ = nullptr;
  Gtk::Box* tokenSection_ = nullptr;
  Gtk::Box* remoteSection_ = nullptr;
  Gtk::Box* pfxFile_ = nullptr;
  Gtk::Box* tokenFile_ = nullptr;
  Gtk::Box* remoteFile_ = nullptr;
  Gtk::Box* statusSlot_ = nullptr;
  Gtk::Box* tokenCertificatesSlot_ = nullptr;
  Gtk::Box* tokenMessageSlot_ = nullptr;
  Gtk::Box* providerChips_ = nullptr;
  Gtk::Box* imageBody_ = nullptr;
  Gtk::Box* preview_ = nullptr;
  Gtk::Box* details_panel_ = nullptr;
  Gtk::Box* errorSlot_ = nullptr;
  Gtk::Spinner* spinner_ = nullptr;
  Gtk::Button* saveButton_ = nullptr;
  Gtk::Button* readButton_ = nullptr;
  Gtk::Widget* footer_ = nullptr;
};

Gtk::Entry* CertificateForm::entry(const std::string& name, const std::string& hint, bool secret) {
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_name(name);
  field->set_placeholder_text(hint);
  if (secret) {
    field->set_visibility(false);
    field->set_invisible_char(U'•');
  }
  return field;
}

void CertificateForm::build() {
  auto* subtitle = plainLine(
      translateText("Khai báo chữ ký số bạn đang có — mật khẩu/khoá API được mã hoá, không ai xem lại được."), 12, 400,
      "qv-fg-muted");
  subtitle->set_line_wrap(false);
  subtitle->set_ellipsize(Pango::ELLIPSIZE_END);
  pack_start(*subtitle, false, false);

  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  left->pack_start(*buildMethodSection(), false, false);
  auto* second = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  second->pack_start(*buildPfxSection(), false, false);
  second->pack_start(*buildTokenSection(), false, false);
  second->pack_start(*buildRemoteSection(), false, false);
  left->pack_start(*second, false, false);
  left->pack_start(*buildImageSection(), false, false);

  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  auto* previewTitle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  previewTitle->pack_start(*ui::makeIcon(ui::glyph::eye, 15, "qv-fg-muted"), false, false);
  previewTitle->pack_start(*ui::makeText(translateText("Xem trước dấu ký"), 13, 700), false, false);
  right->pack_start(*previewTitle, false, false);
  preview_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  right->pack_start(*preview_, false, false);
  auto* detailsTitle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  detailsTitle->pack_start(*ui::makeIcon(ui::glyph::info, 15, "qv-fg-muted"), false, false);
  detailsTitle->pack_start(*ui::makeText(translateText("Thông tin chứng thư"), 13, 700), false, false);
  right->pack_start(*detailsTitle, false, false);
  details_panel_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  right->pack_start(*details_panel_, false, false);
  auto* note = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  note->pack_start(*plainLine("🔒 File PFX lưu ngoài thư mục web, mật khẩu & khoá API được mã hoá.", 11.5, 400, "qv-fg-muted"),
                   false, false);
  // The application fonts have no circled i: the icon font's information glyph stands in for it.
  auto* cerNote = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* infoGlyph = ui::makeIcon(ui::glyph::info, 13, "qv-fg-muted");
  infoGlyph->set_valign(Gtk::ALIGN_START);
  cerNote->pack_start(*infoGlyph, false, false);
  cerNote->pack_start(
      *plainLine("File .cer chỉ là chứng thư công khai — không dùng để ký thay PFX/token.", 11.5, 400, "qv-fg-muted"),
      true, true);
  note->pack_start(*cerNote, false, false);
  right->pack_start(*note, false, false);

  if (wide_) {
    auto* columns = Gtk::make_managed<Gtk::Grid>();
    columns->set_column_homogeneous(true);
    columns->set_column_spacing(14);
    left->set_hexpand(true);
    right->set_hexpand(true);
    columns->attach(*left, 0, 0, 7, 1);
    columns->attach(*right, 7, 0, 4, 1);
    pack_start(*columns, false, false);
  } else {
    pack_start(*left, false, false);
    pack_start(*right, false, false);
  }
  footer_ = buildFooter();
}

Gtk::Widget* CertificateForm::buildMethodSection() {
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  methodCards_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*methodCards_, false, false);
  name_ = entry("certificate-name", translateText("VD: Chữ ký Giám đốc 2026"));
  if (editing_) name_->set_text(editing_->name);
  ui::FormTextFieldOptions options;
  options.required = true;
  body->pack_start(*ui::buildFormTextField(*name_, translateText("Tên gợi nhớ"), options), false, false);
  return sectionCard("1", translateText("Phương án ký"), std::nullopt, nullptr, body, !wide_);
}

Gtk::Widget* CertificateForm::buildPfxSection() {
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  pfxFile_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*pfxFile_, false, false);
  password_ = entry("certificate-pfx-password",
                    isEditing() ? translateText("Để trống nếu không đổi") : translateText("Mật khẩu bảo vệ file PFX"), true);
  ui::setEntryPrefixGlyph(*password_, ui::glyph::lock);
  auto* caption = Gtk::make_managed<ui::FieldLabel>(translateText("Mật khẩu PFX"), !isEditing());
  auto* field = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  field->pack_start(*caption, false, false);
  field->pack_start(*ui::buildSecretEntryRow(*password_, translateText("Mật khẩu PFX"), ""), false, false);
  body->pack_start(*field, false, false);
  body->pack_start(*plainLine(translateText("Hệ thống tự kiểm tra file + mật khẩu ngay khi bạn nhập xong."), 11.5, 400,
                              "qv-fg-muted"),
                   false, false);
  password_->signal_focus_out_event().connect([this](GdkEventFocus*) {
    testPfx();
    return false;
  });
  password_->signal_activate().connect([this] { testPfx(); });
  pfxSection_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  pfxSection_->pack_start(
      *sectionCard("2", translateText("File chứng thư PFX / P12"),
                   translateText("File chứa khoá bí mật — lưu ngoài thư mục web, mật khẩu được mã hoá."), nullptr, body,
                   !wide_),
      false, false);
  return pfxSection_;
}

Gtk::Widget* CertificateForm::buildTokenSection() {
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  statusSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*statusSlot_, false, false);
  // The caption spans the field and the button, so it is not cut at half the row.
  auto* pinField = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* pinCaption = ui::makeText(translateText("Mã PIN (nếu token yêu cầu để đọc)"), 12.5, 500, "qv-fg-muted");
  pinCaption->set_xalign(0);
  pinField->pack_start(*pinCaption, false, false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  pin_ = entry("certificate-token-pin", translateText("Không lưu PIN"), true);
  ui::setEntryPrefixGlyph(*pin_, ui::glyph::lock);
  row->pack_start(*ui::buildSecretEntryRow(*pin_, translateText("Mã PIN (nếu token yêu cầu để đọc)"), ""), true, true);
  pinField->pack_start(*row, false, false);
  readButton_ = ui::buildCompactActionButton(translateText("Đọc chứng thư từ token"), [this] { readToken(); }, true,
                                             ui::glyph::usbToken);
  readButton_->set_name("certificate-read-token");
  readButton_->set_valign(Gtk::ALIGN_CENTER);
  ui::keepDialogButtonHeight(*readButton_);
  row->pack_start(*readButton_, false, false);
  body->pack_start(*pinField, false, false);
  tokenCertificatesSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*tokenCertificatesSlot_, false, false);
  tokenMessageSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*tokenMessageSlot_, false, false);
  tokenLabel_ = entry("certificate-token-label", translateText("Tự điền khi đọc token — vd VIETTEL-CA 5403…"));
  if (editing_) tokenLabel_->set_text(editing_->tokenLabel);
  ui::FormTextFieldOptions labelOptions;
  labelOptions.required = true;
  labelOptions.prefixGlyph = ui::glyph::usbToken;
  body->pack_start(*ui::buildFormTextField(*tokenLabel_, translateText("Nhãn token"), labelOptions), false, false);
  tokenFile_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*tokenFile_, false, false);
  tokenSection_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  tokenSection_->pack_start(
      *sectionCard("2", "USB Token", translateText("Khoá nằm trong token — app đọc chứng thư trực tiếp từ token đang cắm."),
                   nullptr, body, !wide_),
      false, false);
  return tokenSection_;
}

Gtk::Widget* CertificateForm::buildRemoteSection() {
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto* providerField = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  providerField->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Nhà cung cấp"), true), false, false);
  providerChips_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  providerField->pack_start(*providerChips_, false, false);
  body->pack_start(*providerField, false, false);
  remoteAccount_ = entry("certificate-remote-account", translateText("Số CCCD / tài khoản SmartCA…"));
  ui::FormTextFieldOptions accountOptions;
  accountOptions.prefixGlyph = ui::glyph::account;
  body->pack_start(*ui::buildFormTextField(*remoteAccount_, translateText("Tài khoản / mã định danh"), accountOptions),
                   false, false);
  apiKey_ = entry("certificate-api-key", isEditing() ? translateText("API key (để trống = giữ)") : "API key / Client ID");
  apiSecret_ = entry("certificate-api-secret", isEditing() ? translateText("API secret (để trống = giữ)") : "API secret",
                     true);
  body->pack_start(*ui::buildFormTwoColumns(ui::buildFormTextField(*apiKey_, "API key"),
                                            ui::buildFormTextField(*apiSecret_, "API secret")),
                   false, false);
  remoteFile_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->pack_start(*remoteFile_, false, false);
  remoteSection_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  remoteSection_->pack_start(*sectionCard("2", translateText("Ký số từ xa (CA)"),
                                          translateText("Xác nhận trên điện thoại — khoá API được mã hoá."), nullptr, body,
                                          !wide_),
                             false, false);
  return remoteSection_;
}

Gtk::Widget* CertificateForm::buildImageSection() {
  using Choice = ui::SegmentedChoice<SignatureImageMode>;
  Choice** shown = &modes_;
  auto* modes = Gtk::make_managed<Choice>(
      mode_,
      [this, shown](SignatureImageMode mode) {
        mode_ = mode;
        (*shown)->setValue(mode);
        refresh();
      },
      std::vector<Choice::Option>{{SignatureImageMode::none, ui::glyph::close, translateText("Không dùng")},
                                  {SignatureImageMode::draw, ui::glyph::draw, translateText("Vẽ tay")},
                                  {SignatureImageMode::image, ui::glyph::fileUpload, translateText("Tải ảnh")}});
  modes->set_name("certificate-image-mode");
  modes_ = modes;
  modes->set_size_request(-1, 32);
  imageBody_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  return sectionCard("3", translateText("Hình chữ ký trên dấu ký"),
                     translateText("Tuỳ chọn — chữ ký tay hoặc logo/con dấu, hiện phía trên tên người ký trên file PDF."),
                     modes, imageBody_, true);
}

Gtk::Widget* CertificateForm::buildFooter() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->pack_start(*ui::buildFormSwitchRow(translateText("Đặt làm chứng thư mặc định"), false,
                                          [this](bool on) { makeDefault_ = on; }, std::nullopt,
                                          translateText("Tự chọn sẵn khi ký tài liệu và ký file")),
                  false, false);
  spinner_ = Gtk::make_managed<Gtk::Spinner>();
  spinner_->set_no_show_all(true);
  row->pack_start(*spinner_, false, false);
  errorSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  errorSlot_->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*errorSlot_, true, true);
  auto buttons = ui::buildDialogButtonRow(
      translateText("Lưu chứng thư"), [this] { if (finish) finish(false); }, [this] { save(); });
  saveButton_ = buttons.confirm;
  saveButton_->set_name("certificate-save");
  row->pack_end(*buttons.row, false, false);
  return row;
}

void CertificateForm::watchStatus() {
  status_ = scope_.read(localSignerStatusProvider);
  std::weak_ptr<bool> open = open_;
  statusFeed_ = scope_.listen(localSignerStatusProvider, [this, open](const std::optional<LocalSignerStatus>& status) {
    if (!open.lock() || !*open.lock()) return;
    status_ = status;
    refill(*statusSlot_, statusLine());
  });
}

Gtk::Widget* CertificateForm::statusLine() {
  std::string text;
  ui::AppColor colour = kFormRed;
  char32_t glyph = ui::glyph::usbToken;
  if (!status_) {
    text = translateText("Đang kiểm tra token…");
  } else if (!status_->reachable) {
    text = translateText("Chưa cài kết nối USB Token (Ký số › USB Token › Cài đặt tự động)");
  } else if (!status_->online) {
    text = translateText("Chưa thấy USB Token — cắm token");
    colour = ui::status::warning;
  } else {
    text = "Đã kết nối: " + tokenLine(status_->tokens);
    colour = kFormGreen;
    glyph = ui::glyph::chosenMark;
  }
  auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 8, formTint(colour, 0.06, 0.3, 1, 8),
                                                 ui::Padding{10, 8, 10, 8});
  line->set_name("certificate-token-status");
  line->content().pack_start(*ui::makeColouredIcon(glyph, 16, colour), false, false);
  auto* label = ui::makeColouredText(text, 12.5, 500, colour, false);
  label->set_xalign(0);
  label->set_line_wrap(true);
  line->content().pack_start(*label, true, true);
  setAccessible(*line, text, AccessibleRole::statusBar);
  return line;
}

Gtk::Widget* CertificateForm::fileBox() {
  const bool pfx = method_ == kMethodPfx;
  const bool picked = pickedFile_.has_value();
  std::string title;
  if (picked) {
    const std::size_t slash = pickedFile_->rfind('/');
    title = slash == std::string::npos ? *pickedFile_ : pickedFile_->substr(slash + 1);
  } else {
    title = pfx ? translateText("Bấm để chọn file .pfx / .p12")
                : translateText("Chọn file chứng thư công khai .cer (tuỳ chọn)");
  }
  const std::string second = pfx ? translateText("Xuất từ phần mềm quản lý chứng thư của CA (nếu CA cho phép xuất)")
                                 : translateText("Giúp hiện tên chủ thể & hạn dùng");
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      picked ? formTint(ui::status::success, 0.04, 0.5, 1, 10) : formTint(ui::status::clear, 0, 0, 1, 10),
      ui::Padding{14, 12, 14, 12});
  box->content().pack_start(picked ? *ui::makeColouredIcon(ui::glyph::chosenMark, 22, ui::status::success)
                                   : *ui::makeIcon(ui::glyph::fileUpload, 22, "qv-fg-muted"),
                            false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* heading = ui::makeText(title, 13, 600, "", true);
  heading->set_xalign(0);
  texts->pack_start(*heading, false, false);
  texts->pack_start(*plainLine(second, 11.5, 400, "qv-fg-muted"), false, false);
  box->content().pack_start(*texts, true, true);
  auto* region = Gtk::make_managed<ui::HoverRegion>(title, AccessibleRole::pushButton, [this] {
    if (!busy_) pickCertificateFile();
  });
  region->set_name("certificate-file-box");
  region->add(*box);
  return region;
}

Gtk::Widget* CertificateForm::detailsPanel() {
  auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(10),
                                                  ui::Padding{14, 12, 14, 12});
  panel->set_name("certificate-details");
  if (!details_ || !details_->is_object()) {
    panel->content().pack_start(
        *plainLine(method_ == kMethodUsbToken
                       ? translateText("Cắm token rồi bấm «Đọc chứng thư từ token» — chủ thể, số serial và hạn dùng sẽ "
                                       "hiện ở đây.")
                       : translateText("Chọn file PFX (kèm mật khẩu) hoặc file .cer — chủ thể, nhà cấp và hạn dùng sẽ "
                                       "hiện ở đây."),
                   12, 400, "qv-fg-muted"),
        false, false);
    return panel;
  }
  auto text = [this](const char* key) { return details_->contains(key) ? jsonTextForm((*details_)[key]) : ""; };
  std::string validity;
  for (const char* key : {"valid_from", "valid_to"}) {
    const std::string part = text(key);
    if (part.empty()) continue;
    if (!validity.empty()) validity += " → ";
    validity += part;
  }
  const std::vector<std::pair<std::string, std::string>> rows{{translateText("Chủ thể"), text("subject")},
                                                              {translateText("Nhà cấp"), text("issuer")},
                                                              {"Serial", text("serial")},
                                                              {translateText("Hiệu lực"), validity}};
  for (const auto& [label, value] : rows) {
    if (value.empty()) continue;
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    row->pack_start(*plainLine(label, 11, 500, "qv-fg-muted"), false, false);
    auto* shown = plainLine(value, 12.5, 500);
    shown->set_selectable(true);
    row->pack_start(*shown, false, false);
    panel->content().pack_start(*row, false, false);
  }
  return panel;
}

Gtk::Widget* CertificateForm::tokenCertificates() {
  if (!tokenCertificates_ || tokenCertificates_->empty()) return nullptr;
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  for (const Json& certificate : *tokenCertificates_) {
    const std::string serial = jsonTextForm(certificate.value("serial", Json()));
    const bool chosen = chosenSerial_ && *chosenSerial_ == serial;
    const bool expired = certificate.value("expired", Json()).is_boolean() && certificate["expired"].get<bool>();
    auto* row = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        chosen ? formTint(kFormGreen, 0.04, 1, 1.4, 10) : formTint(ui::status::clear, 0, 0, 1, 10),
        ui::Padding{12, 10, 12, 10});
    row->content().pack_start(chosen ? *ui::makeColouredIcon(ui::glyph::chosenMark, 18, kFormGreen)
                                     : *ui::makeIcon(ui::glyph::emptyMark, 18, "qv-fg-muted"),
                              false, false);
    auto* subject = plainLine(jsonText(certificate, "subject"), 12.5, 500);
    subject->set_lines(2);
    subject->set_ellipsize(Pango::ELLIPSIZE_END);
    row->content().pack_start(*subject, true, true);
    if (expired) {
      row->content().pack_end(*ui::makeColouredText(translateText("Hết hạn"), 11.5, 600, kFormRed), false, false);
    } else {
      row->content().pack_end(*ui::makeText("HSD " + jsonText(certificate, "valid_to"), 11.5, 500, "qv-fg-muted"), false,
                              false);
    }
    const std::string name = jsonText(certificate, "subject");
    if (expired) {
      setAccessible(*row, name);
      list->pack_start(*row, false, false);
      continue;
    }
    auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::radioButton, [this, certificate] {
      selectTokenCertificate(certificate);
      refresh();
    });
    region->add(*row);
    list->pack_start(*region, false, false);
  }
  return list;
}

Gtk::Widget* CertificateForm::imageBody() {
  if (mode_ == SignatureImageMode::draw) {
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    auto* pad = Gtk::make_managed<SignaturePad>(strokes_, [this] { refill(*preview_, buildStampPreview(mode_, *strokes_, pickedImage_, details_)); });
    body->pack_start(*pad, false, false);
    auto* again = ui::buildCompactActionButton(translateText("Vẽ lại"), [this, pad] {
      strokes_->clear();
      pad->queue_draw();
      refill(*preview_, buildStampPreview(mode_, *strokes_, pickedImage_, details_));
    }, false);
    again->set_halign(Gtk::ALIGN_END);
    body->pack_start(*again, false, false);
    return body;
  }
  if (mode_ == SignatureImageMode::image) {
    auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, formTint(ui::status::clear, 0, 0, 1, 10),
                                                  ui::Padding{10, 7, 10, 7});
    box->set_size_request(-1, 110);
    if (pickedImage_) {
      auto* picture = buildDataUrlPicture(*pickedImage_, 96);
      picture->set_halign(Gtk::ALIGN_CENTER);
      picture->set_valign(Gtk::ALIGN_CENTER);
      box->content().pack_start(*picture, true, true);
    } else {
      auto* hint = ui::makeText(translateText("Bấm để chọn ảnh chữ ký / con dấu (PNG nền trong)"), 12.5, 500, "qv-fg-muted");
      hint->set_line_wrap(true);
      hint->set_justify(Gtk::JUSTIFY_CENTER);
      box->content().pack_start(*hint, true, true);
    }
    auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Tải ảnh"), AccessibleRole::pushButton, [this] {
      pickStampImage(*this, [this, open = std::weak_ptr<bool>(open_)](std::optional<std::string> url) {
        auto alive = open.lock();
        if (!alive || !*alive || !url) return;
        pickedImage_ = std::move(url);
        refresh();
      });
    });
    region->set_name("certificate-stamp-image");
    region->add(*box);
    return region;
  }
  auto* note = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 8, ui::surfaceCardLook(10),
                                                 ui::Padding{12, 10, 12, 10});
  note->content().pack_start(*ui::makeIcon(ui::glyph::info, 13, "qv-fg-muted"), false, false);
  note->content().pack_start(*plainLine(translateText("Dấu ký chỉ gồm dấu tích, tên người ký và ngày ký."), 12, 400,
                                        "qv-fg-muted"),
                             true, true);
  return note;
}

void CertificateForm::refresh() {
  std::vector<ui::FormOptionCard> cards;
  for (const SigningMethod& method : signingMethods()) {
    std::string subtitle = method.subtitle;
    for (const std::string& bullet : method.bullets) subtitle += "\n• " + bullet;
    const char32_t glyph = method.key == kMethodPfx ? ui::glyph::lock
                           : method.key == kMethodUsbToken ? ui::glyph::usbToken
                                                           : ui::glyph::remoteCa;
    cards.push_back({method.key, glyph, method.title, subtitle, kFormGreen});
  }
  auto* options = ui::buildFormOptionCards(method_, cards, [this](const std::string& key) {
    // The method of a saved certificate cannot change.
    if (isEditing() || key == method_) return;
    method_ = key;
    pickedFile_.reset();
    details_.reset();
    error_.reset();
    refresh();
  });
  options->set_name("certificate-methods");
  if (isEditing()) {
    auto* row = dynamic_cast<Gtk::Box*>(options);
    const std::vector<SigningMethod> methods = signingMethods();
    std::size_t index = 0;
    for (Gtk::Widget* card : row ? row->get_children() : std::vector<Gtk::Widget*>{}) {
      if (index < methods.size() && methods[index].key != method_) card->set_opacity(0.45);
      ++index;
    }
  }
  refill(*methodCards_, options);

  // Only the chosen method's section shows; the others keep what was typed into them.
  for (auto [section, key] : {std::pair{pfxSection_, kMethodPfx}, std::pair{tokenSection_, kMethodUsbToken},
                              std::pair{remoteSection_, kMethodRemoteCa}}) {
    const bool shown = method_ == key;
    section->set_no_show_all(!shown);
    if (shown) {
      section->show_all();
    } else {
      section->hide();
    }
  }
  if (method_ == kMethodPfx) refill(*pfxFile_, fileBox());
  if (method_ == kMethodUsbToken) refill(*tokenFile_, fileBox());
  if (method_ == kMethodRemoteCa) refill(*remoteFile_, fileBox());
  refill(*statusSlot_, statusLine());
  refill(*tokenCertificatesSlot_, tokenCertificates());
  if (tokenMessage_) {
    auto* message = ui::makeColouredText(*tokenMessage_, 12, 500, ui::status::warning, false);
    message->set_xalign(0);
    message->set_line_wrap(true);
    message->set_name("certificate-token-message");
    refill(*tokenMessageSlot_, message);
  } else {
    refill(*tokenMessageSlot_, nullptr);
  }

  // Four chips a row, each at its natural width, however many providers the server offers.
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  Gtk::Box* line = nullptr;
  for (std::size_t i = 0; i < providers_.size(); ++i) {
    const Json& entry = providers_[i];
    if (i % 4 == 0) {
      line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      chips->pack_start(*line, false, false);
    }
    const std::string value = jsonTextForm(entry.value("value", Json()));
    auto* chip = Gtk::make_managed<ui::FilterToggleChip>(jsonTextForm(entry.value("label", Json())), value == provider_,
                                                         [this, value] {
                                                           provider_ = value;
                                                           refresh();
                                                         });
    line->pack_start(*chip, false, false);
  }
  refill(*providerChips_, chips);
  refill(*imageBody_, imageBody());
  refill(*preview_, buildStampPreview(mode_, *strokes_, pickedImage_, details_));
  refill(*details_panel_, detailsPanel());
  setError(error_);
  setBusy(busy_);
}

void CertificateForm::setBusy(bool busy) {
  busy_ = busy;
  if (busy) {
    spinner_->show();
    spinner_->start();
  } else {
    spinner_->stop();
    spinner_->hide();
  }
  saveButton_->set_sensitive(!busy);
  readButton_->set_sensitive(!busy);
}

void CertificateForm::setError(std::optional<std::string> text) {
  error_ = std::move(text);
  if (!error_) return refill(*errorSlot_, nullptr);
  auto* label = ui::makeColouredText(*error_, 12, 500, kFormRed, false);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_lines(2);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_name("certificate-error");
  setAccessible(*label, *error_, AccessibleRole::alert);
  refill(*errorSlot_, label);
}


void CertificateForm::pickCertificateFile() {
  const bool pfx = method_ == kMethodPfx;
  std::weak_ptr<bool> open = open_;
  core::pickSingleFile(pfx ? translateText("Chứng thư PFX / P12") : translateText("Chứng thư công khai"),
                       pfx ? std::vector<std::string>{"pfx", "p12"} : std::vector<std::string>{"cer", "crt", "pem", "der"},
                       [this, open](std::optional<std::string> path) {
                         auto alive = open.lock();
                         if (!alive || !*alive || !path) return;
                         pickedFile_ = std::move(path);
                         details_.reset();
                         error_.reset();
                         refresh();
                         if (method_ == kMethodPfx && !password_->get_text().empty()) testPfx();
                       });
}

void CertificateForm::testPfx() {
  if (!pickedFile_ || password_->get_text().empty() || busy_ || method_ != kMethodPfx) return;
  error_.reset();
  setBusy(true);
  setError(std::nullopt);
  std::weak_ptr<bool> open = open_;
  uploadCertificateFiles(scope_, kCertificateTestPfxPath, {{"password", password_->get_text()}}, {*pickedFile_},
                         "pfx_file", [this, open](server::Outcome outcome) {
                           auto alive = open.lock();
                           if (!alive || !*alive) return;
                           if (outcome.ok()) {
                             details_ = outcome.value;
                             const std::string cn = jsonText(outcome.value, "subject_cn");
                             if (core::trimmedText(name_->get_text()).empty() && !cn.empty()) {
                               name_->set_text(translateText("Chữ ký {p}", {{"p", cn}}));
                             }
                           } else {
                             error_ = server::errorText(*outcome.failure);
                           }
                           busy_ = false;
                           refresh();
                         });
}

void CertificateForm::readToken() {
  if (busy_) return;
  error_.reset();
  tokenMessage_.reset();
  busy_ = true;
  refresh();
  std::weak_ptr<bool> open = open_;
  auto fail = [this, open](std::string text) {
    auto alive = open.lock();
    if (!alive || !*alive) return;
    error_ = std::move(text);
    busy_ = false;
    refresh();
  };
  withLocalSigner(scope_, [this, open, fail](std::optional<LocalSigner> signer) {
    auto alive = open.lock();
    if (!alive || !*alive) return;
    if (!signer) return fail(translateText("Chưa cài kết nối USB Token — Tài liệu › Ký số › USB Token › «Cài đặt tự động»."));
    signer->status([this, open, fail, signer = *signer](LocalSignerStatus status) {
      auto alive = open.lock();
      if (!alive || !*alive) return;
      if (!status.reachable) {
        return fail(translateText("Chưa cài kết nối USB Token — Tài liệu › Ký số › USB Token › «Cài đặt tự động»."));
      }
      if (!status.online) {
        return fail(status.message.empty() ? translateText("Chưa thấy USB Token — cắm token rồi thử lại.") : status.message);
      }
      // The PIN is read from its field for this request only; it stays in the field alone.
      signer.readCertificates(pin_->get_text(), [this, open, fail, status](server::Outcome outcome) {
        auto alive = open.lock();
        if (!alive || !*alive) return;
        if (!outcome.ok()) return fail(server::errorText(*outcome.failure));
        std::vector<Json> certificates;
        const Json& list = outcome.value.value("certificates", Json());
        if (list.is_array()) {
          for (const Json& item : list) {
            if (item.is_object()) certificates.push_back(item);
          }
        }
        tokenCertificates_ = certificates;
        if (tokenLabel_->get_text().empty() && !status.tokens.empty()) {
          const std::string label = core::trimmedText(jsonText(status.tokens.front(), "label"));
          if (!label.empty()) tokenLabel_->set_text(label);
        }
        if (certificates.empty()) {
          const Json& verified = outcome.value.value("pin_verified", Json());
          tokenMessage_ = verified.is_boolean() && verified.get<bool>()
                              ? translateText("Token không có chứng thư.")
                              : translateText("Token cần mã PIN để đọc chứng thư — nhập PIN rồi đọc lại.");
        }
        for (const Json& certificate : certificates) {
          const Json& expired = certificate.value("expired", Json());
          if (expired.is_boolean() && expired.get<bool>()) continue;
          selectTokenCertificate(certificate);
          break;
        }
        busy_ = false;
        refresh();
      });
    });
  });
}

void CertificateForm::selectTokenCertificate(const Json& certificate) {
  chosenSerial_ = jsonTextForm(certificate.value("serial", Json()));
  const std::optional<std::string> cn = commonNameOf(jsonText(certificate, "subject"));
  const std::string trimmedCn = cn ? core::trimmedText(*cn) : "";
  if (core::trimmedText(name_->get_text()).empty() && !trimmedCn.empty()) {
    name_->set_text(translateText("Chữ ký {cn}", {{"cn", trimmedCn}}));
  }
  const std::string label = core::trimmedText(jsonText(certificate, "label"));
  if (!label.empty()) tokenLabel_->set_text(label);
  details_ = certificateDetailsOf(certificate);
}

std::string CertificateForm::tokenDriverHint() const {
  const LocalSignerLoad load = scope_.read(localSignerProvider);
  std::string hint = load.signer ? load.signer->pkcs11Lib : "";
  if (status_ && !status_->tokens.empty()) {
    const std::string maker = jsonText(status_->tokens.front(), "manufacturer");
    if (!hint.empty()) hint += " · ";
    hint += maker;
  }
  return hint;
}

void CertificateForm::save() {
  if (busy_) return;
  const std::string name = core::trimmedText(name_->get_text());
  std::optional<std::string> problem;
  if (name.empty()) {
    problem = translateText("Nhập tên gợi nhớ");
  } else if (!isEditing() && method_ == kMethodPfx && (!pickedFile_ || password_->get_text().empty())) {
    problem = translateText("Chọn file PFX và nhập mật khẩu");
  } else if (method_ == kMethodUsbToken && core::trimmedText(tokenLabel_->get_text()).empty()) {
    problem = translateText("Đọc chứng thư từ token hoặc nhập nhãn token");
  } else if (method_ == kMethodRemoteCa && provider_.empty()) {
    problem = translateText("Chọn nhà cung cấp CA");
  }
  if (problem) return setError(problem);
  busy_ = true;
  error_.reset();
  refresh();

  std::optional<std::string> image;
  if (mode_ == SignatureImageMode::draw) {
    image = renderSignaturePng(*strokes_);
  } else if (mode_ == SignatureImageMode::image) {
    image = pickedImage_;
  } else if (!isEditing()) {
    image = std::string();
  }
  std::vector<std::pair<std::string, std::string>> fields;
  if (editing_) fields.emplace_back("cert_id", editing_->id);
  fields.emplace_back("method", method_);
  fields.emplace_back("name", name);
  if (makeDefault_) fields.emplace_back("is_default", "1");
  if (image) fields.emplace_back("signature_image", *image);
  if (method_ == kMethodPfx && !password_->get_text().empty()) fields.emplace_back("password", password_->get_text());
  if (method_ == kMethodUsbToken) {
    fields.emplace_back("token_label", core::trimmedText(tokenLabel_->get_text()));
    fields.emplace_back("token_driver_hint", tokenDriverHint());
  }
  if (method_ == kMethodRemoteCa) {
    fields.emplace_back("provider", provider_);
    const std::string account = core::trimmedText(remoteAccount_->get_text());
    // An empty account on an edited certificate keeps the stored one.
    if (!isEditing() || !account.empty()) fields.emplace_back("remote_account", account);
    if (!apiKey_->get_text().empty()) fields.emplace_back("remote_api_key", core::trimmedText(apiKey_->get_text()));
    if (!apiSecret_->get_text().empty()) {
      fields.emplace_back("remote_api_secret", core::trimmedText(apiSecret_->get_text()));
    }
  }
  std::vector<std::string> files;
  if (pickedFile_) files.push_back(*pickedFile_);
  const std::string fileField = method_ == kMethodPfx ? "pfx_file" : "cer_file";
  std::weak_ptr<bool> open = open_;
  Scope* scope = &scope_;
  const bool editing = isEditing();
  uploadCertificateFiles(scope_, kCertificatePath, std::move(fields), std::move(files), fileField,
                         [this, open, scope, editing, name](server::Outcome outcome) {
                           if (outcome.ok() && !scope->disposed()) documents::bumpDocumentsRefresh(*scope);
                           auto alive = open.lock();
                           if (!alive || !*alive) return;
                           busy_ = false;
                           if (!outcome.ok()) {
                             error_ = server::errorText(*outcome.failure);
                             refresh();
                             return;
                           }
                           Gtk::Window* parent = dynamic_cast<Gtk::Window*>(get_toplevel());
                           Gtk::Window* over = parent ? parent->get_transient_for() : nullptr;
                           const std::string text = editing ? translateText("Đã cập nhật chứng thư")
                                                            : "Đã thêm chứng thư «" + name + "»";
                           if (finish) finish(true);
                           if (over) ui::showSnack(*over, text);
                         });
}

}  // namespace

void uploadCertificateFiles(Scope& scope, const std::string& path, std::vector<std::pair<std::string, std::string>> fields,
                            std::vector<std::string> filePaths, const std::string& fileField, server::OutcomeCallback done) {
  server::WorkerHandle* worker = scope.read(session::workerProvider);
  if (!worker) {
    done(server::Outcome::failed(server::StateFailure{translateText("Chưa mở tài khoản")}));
    return;
  }
  server::FormFields form;
  for (auto& [name, value] : fields) form.emplace_back(std::move(name), Json(std::move(value)));
  worker->call(server::uploadFilesRequest(path, form, std::move(filePaths), fileField),
               [done = std::move(done)](server::Outcome outcome) {
                 if (outcome.ok() && outcome.value.is_object() && outcome.value.contains("data") &&
                     outcome.value["data"].is_object()) {
                   outcome.value = Json(outcome.value["data"]);
                 }
                 done(std::move(outcome));
               });
}

void showCertificateForm(Gtk::Widget& context, Scope& scope, std::optional<SigningCertificate> editing,
                         std::vector<Json> providers, std::function<void(bool saved)> done) {
  auto* window = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  const bool wide = window && window->get_width() >= kWideWindowPx;
  const bool isEdit = editing.has_value();
  auto* form = Gtk::make_managed<CertificateForm>(scope, std::move(editing), std::move(providers), wide);
  auto result = std::make_shared<std::function<void(bool)>>(std::move(done));
  ui::FormFrameParts parts;
  parts.icon = ui::glyph::signingCertificate;
  parts.title = isEdit ? translateText("Sửa chứng thư ký số") : translateText("Thêm chứng thư ký số");
  parts.body = form;
  parts.footer = form->footer();
  parts.width = wide ? 1040 : 680;
  auto ended = std::make_shared<bool>(false);
  auto end = [result, ended](bool saved) {
    if (*ended) return;
    *ended = true;
    if (*result) (*result)(saved);
  };
  ui::FormDialogFrame* frame = ui::showFormDialogFrame(context, std::move(parts), [end] { end(false); });
  frame->set_name("certificate-form-dialog");
  form->finish = [frame, end](bool saved) {
    end(saved);
    frame->close();
  };
}

}  // namespace qv::signing
