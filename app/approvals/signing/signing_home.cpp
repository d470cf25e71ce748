/*
 * Lays out the signing home from one watched value, the signing info, or shows a refusal notice in
 * its place when that info refuses signing. A change of the info rebuilds the column, the header,
 * the tiles and the certificates card, while the connector card, the history and the scroller are
 * kept under keys and placed again. Signing a file from the computer starts at the header button
 * and runs through the file picker into the signing dialog.
 */
#include "app/approvals/signing/signing_home.h"

#include <gtkmm/label.h>

#include <utility>

#include "app/approvals/connector/connector_card.h"
#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_certificates_card.h"
#include "app/approvals/signing/signing_dialog.h"
#include "app/approvals/signing/signing_history_view.h"
#include "app/approvals/signing/signing_home_info.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_kept_scroller.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::signing {

using core::translateText;

namespace {

constexpr int kRefusalWidth = 380;

// The gap of px between two pieces of a column.
Gtk::Widget* homeGap(int px) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_size_request(-1, px);
  return box;
}

}  // namespace

Gtk::Widget* SigningHome::build() {
  const std::optional<Json> info = watch(signInfoProvider);
  // Decided before the keyed children are asked for, so a refused user gets neither the connector
  // card nor the history.
  if (signInfoRefusesSigning(info)) return buildRefusal();
  Scope& s = scope();
  const bool phone = ui::isPhoneLayout(*this);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(phone ? 14 : 24);
  column->set_margin_end(phone ? 14 : 24);
  column->set_margin_top(phone ? 12 : 6);
  column->set_margin_bottom(24);
  column->pack_start(*buildHeader(info), false, false);
  column->pack_start(*homeGap(16), false, false);
  column->pack_start(*buildStatTiles(info), false, false);
  column->pack_start(*homeGap(16), false, false);
  std::vector<Json> certificates;
  // The order matters: the info may be absent, then may be no object, and a missing "certificates"
  // falls back to null, which is no array. info is const, so the [] below cannot create the key
  // and relies on this check having found it. Entries that are not objects are left out.
  if (info && info->is_object() && info->value("certificates", Json()).is_array()) {
    for (const Json& item : (*info)["certificates"]) {
      if (item.is_object()) certificates.push_back(item);
    }
  }
  auto* certificatesCard = Gtk::make_managed<CertificatesCard>(s, std::move(certificates), info);
  // The connector card is kept: it watches its own holders and checks the connector on its own.
  auto& connectorCard = keyed<connector::ConnectorCard>("connector");
  column->pack_start(*ui::buildTwoPane(&connectorCard, certificatesCard, 6, 5, true), false, false);
  column->pack_start(*homeGap(18), false, false);
  // Kept for the sake of its search box: a new section at a change of the info would interrupt
  // someone typing there.
  column->pack_start(keyed<SigningHistorySection>("history"), false, false);

  // The column is new in each build but the scroller is not, so fresh info need not throw the
  // reader back to the top.
  auto& scroller = keyed<ui::KeptScroller>("scroller");
  scroller.set_name("signing-home");
  scroller.showContent(*column);
  return &scroller;
}

Gtk::Widget* SigningHome::buildRefusal() {
  auto* notice = Gtk::make_managed<ui::EmptyStateView>(
      ui::glyph::signingCertificate, translateText("Chưa có quyền ký số"),
      translateText("Nhờ quản trị cấp quyền «Ký số tài liệu» (sign_document) cho nhóm của bạn."), nullptr, kRefusalWidth);
  notice->set_name("signing-home-refused");
  return notice;
}

Gtk::Widget* SigningHome::buildHeader(const std::optional<Json>& info) {
  Scope& s = scope();
  auto* subtitle = ui::makeWrappedText(
      translateText("Ký PDF / XML / Office bằng USB Token, chứng thư PFX hoặc CA từ xa — ngay trên máy."), 12.5, 400,
      "qv-fg-muted", 2);
  subtitle->set_xalign(0);
  // info refers to a local of build() that is gone when the button is clicked, so the callback
  // takes its own copy of the providers. It cannot go stale for long: new info rebuilds this
  // header with a new copy.
  auto* add = Gtk::make_managed<ui::RichDialogButton>(
      translateText("Thêm chứng thư"), ui::RichBtnKind::outline,
      [this, &s, providers = signInfoProviders(info)] { showCertificateForm(*this, s, std::nullopt, providers); },
      ui::glyph::addCertificate);
  add->set_name("signing-home-add");
  auto* sign = Gtk::make_managed<ui::RichDialogButton>(translateText("Ký file trên máy"), ui::RichBtnKind::primary,
                                                       [this, &s] { signFileOnComputer(*this, s); },
                                                       ui::glyph::signingCertificate, signingHomeBlue());
  sign->set_name("signing-home-sign-file");
  return ui::buildModuleHeader(ui::glyph::signingCertificate, signingHomeBlue(), translateText("Ký số"), subtitle, {add, sign});
}

Gtk::Widget* SigningHome::buildStatTiles(const std::optional<Json>& info) {
  auto* row = Gtk::make_managed<ui::WrapRow>(10, 10);
  row->set_name("signing-home-stats");
  row->add(*buildSigningStatTile(translateText("Đã ký"), signInfoCount(info, "signed"), ui::status::success,
                                 ui::glyph::chosenMark));
  row->add(*buildSigningStatTile(translateText("Đang chờ"), signInfoCount(info, "pending"), ui::status::warning,
                                 ui::glyph::clock));
  row->add(*buildSigningStatTile(translateText("Lỗi / huỷ"), signInfoCount(info, "failed"), ui::status::alert,
                                 ui::glyph::warning));
  // The other three tiles show counts carried in the info; this one counts the certificate list
  // itself.
  row->add(*buildSigningStatTile(translateText("Chứng thư"), std::to_string(signInfoCertificates(info).size()), signingHomeBlue(),
                                 ui::glyph::lock));
  return row;
}

void signFileOnComputer(Gtk::Widget& context, Scope& scope) {
  // The picker answers through a callback, by which time context may have been destroyed, so the
  // callback is tied to its life. scope is held by plain reference and has to outlive the picker.
  core::pickSingleFile(translateText("Tài liệu ký số"), {"pdf", "xml", "docx", "doc", "xlsx", "xls", "txt", "zip"},
                       whileAlive(context, [&context, &scope](std::optional<std::string> path) {
                         // No path means no file was chosen, and no dialog opens.
                         if (!path) return;
                         SigningSource source;
                         // Only localPath is filled and existingSession stays unset, the reverse
                         // of SigningHistoryItem::signNow().
                         source.localPath = std::move(*path);
                         openSigningDialog(context, scope, std::move(source));
                       }));
}

}  // namespace qv::signing
