#include "app/approvals/signing/signing_certificates_card.h"

#include <utility>

#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_home_info.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

using core::translateText;

CertificatesCard::CertificatesCard(Scope& scope, std::vector<Json> certificates, std::optional<Json> signInfo)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), scope_(scope), signInfo_(std::move(signInfo)) {
  set_name("signing-certificates-card");
  const bool canManage = signInfoCanManage(signInfo_);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  for (const Json& certificate : certificates) body->pack_start(*buildLine(certificate, canManage), false, false);
  if (certificates.empty()) body->pack_start(*buildEmptyState(canManage), false, false);
  Gtk::Widget* add = nullptr;
  if (canManage) {
    auto* button = ui::buildCompactActionButton(translateText("Thêm chứng thư"), [this] { openForm(std::nullopt); },
                                                false, ui::glyph::addCertificate);
    button->set_name("signing-certificates-add");
    button->set_valign(Gtk::ALIGN_CENTER);
    add = button;
  }
  auto* card = buildSigningSectionCard(translateText("Chứng thư của tôi"), ui::glyph::lock, body, add);
  pack_start(*card, true, true);
}

Gtk::Widget* CertificatesCard::buildLine(const Json& certificate, bool canManage) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line->pack_start(*buildCertificateRow(SigningCertificate::fromMap(certificate), false), true, true);
  if (!canManage) return line;
  const bool isDefault = SigningCertificate::fromMap(certificate).isDefault;
  auto* menu = ui::buildActionMenuButton(
      [isDefault] {
        std::vector<ui::MenuEntry> entries{{"edit", ui::glyph::edit, translateText("Sửa chứng thư")}};
        if (!isDefault) entries.push_back({"default", ui::glyph::chosenMark, translateText("Đặt làm mặc định")});
        entries.push_back({"delete", ui::glyph::trash, translateText("Xoá chứng thư"), true, true});
        return entries;
      },
      [this, certificate](const std::string& value) { choose(value, certificate); });
  menu->set_valign(Gtk::ALIGN_CENTER);
  line->pack_start(*menu, false, false);
  return line;
}

Gtk::Widget* CertificatesCard::buildEmptyState(bool canManage) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->set_margin_top(14);
  column->set_margin_bottom(14);
  auto* glyph = ui::makeIcon(ui::glyph::signingCertificate, 26, "qv-fg-muted");
  column->pack_start(*glyph, false, false);
  const std::string title = translateText("Chưa có chứng thư ký số");
  auto* heading = ui::makeText(title, 13.5, 600);
  heading->set_line_wrap(true);
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  column->pack_start(*heading, false, false);
  auto* text = ui::makeText(translateText("Thêm File PFX, USB Token hoặc Ký số từ xa — một lần, dùng cho cả app và web."),
                            12, 400, "qv-fg-muted");
  text->set_line_wrap(true);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_max_width_chars(40);
  column->pack_start(*text, false, false);
  if (!canManage) return column;
  auto* region = Gtk::make_managed<ui::HoverRegion>(title, AccessibleRole::pushButton, [this] { openForm(std::nullopt); });
  region->set_name("signing-certificates-empty");
  region->add(*column);
  return region;
}

void CertificatesCard::openForm(const std::optional<Json>& certificate) {
  std::optional<SigningCertificate> editing;
  if (certificate) editing = SigningCertificate::fromMap(*certificate);
  showCertificateForm(*this, scope_, std::move(editing), signInfoProviders(signInfo_));
}

void CertificatesCard::choose(const std::string& value, const Json& certificate) {
  const std::string name = jsonText(certificate, "name");
  if (value == "edit") return openForm(certificate);
  if (value == "default") {
    return runCertificateAction(*this, scope_, "cert_default", certificate,
                                translateText("Đã đặt «{p}» làm mặc định", {{"p", name}}));
  }
  if (value != "delete") return;
  ui::showConfirmDialog(
      *this, translateText("Xoá chứng thư?"), translateText("«{p}» sẽ không dùng để ký được nữa.", {{"p", name}}),
      whileAlive(*this, [this, certificate](bool confirmed) {
        if (confirmed) runCertificateAction(*this, scope_, "cert_delete", certificate, translateText("Đã xoá chứng thư"));
      }),
      translateText("Xoá"));
}

void runCertificateAction(Gtk::Widget& context, Scope& scope, const std::string& action, const Json& certificate,
                          const std::string& successText) {
  const Json id = certificate.is_object() ? certificate.value("id", Json()) : Json();
  runSigningChange(scope, action, Json{{"cert_id", id}},
                   whileAlive(context, [&context, successText](std::optional<std::string> error) {
                     ui::showSnack(context, error.value_or(successText));
                   }));
}

}  // namespace qv::signing
