/*
 * Builds the history card and its rows. The section watches the loaded answer and the chosen
 * status, while its chips and search box just write to the two state holders; the loader reacts to
 * those, and its new value brings the section back through build(). The rows are made anew from
 * the answer, and each keeps its own copy of one session, from which its buttons take the token,
 * the file name or the whole session for the dialog. Cancelling and opening a signed copy report
 * back through callbacks that speak up only on an error.
 */
#include "app/approvals/signing/signing_history_view.h"

#include <gtkmm/label.h>

#include <utility>

#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_dialog.h"
#include "app/approvals/signing/signing_history.h"
#include "app/approvals/signing/signing_home_info.h"
#include "app/approvals/signing/signing_session.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

using core::translateText;

namespace {

constexpr int kHistorySearchWidth = 220;

// key is the value stored in the status holder; label is translated when the chip is built, which
// lets the table itself be constexpr.
struct HistoryStatusChip {
  const char* key;
  const char* label;
};
constexpr HistoryStatusChip kStatusChips[] = {{"", "Tất cả"}, {"signed", "Đã ký"}, {"pending", "Chờ ký"}, {"failed", "Lỗi / huỷ"}};

}  // namespace

Gtk::Widget* SigningHistorySection::build() {
  // The chip and search callbacks hold this reference, so the scope has to outlive the widgets
  // built here.
  Scope& s = scope();
  const SignHistoryLoad load = watch(signHistoryProvider);
  const std::string status = watch(signHistoryStatusProvider);
  const bool narrow = !widthAtLeast(kSigningHistoryWideFrom);

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto* filters = Gtk::make_managed<ui::WrapRow>(6, 6);
  for (const HistoryStatusChip& chip : kStatusChips) {
    // status is a std::string, so this compares the characters and not two pointers.
    auto* made = Gtk::make_managed<ui::FilterToggleChip>(translateText(chip.label), status == chip.key,
                                                         [&s, key = std::string(chip.key)] {
                                                           s.set(signHistoryStatusProvider, key);
                                                         });
    // The "all" chip has an empty key, which would leave its name ending in a dash.
    made->set_name(std::string("signing-history-chip-") + (*chip.key ? chip.key : "all"));
    filters->add(*made);
  }
  // Kept under its key because typing itself causes rebuilds, and a new box would lose the focus
  // and the cursor. The stored query is therefore read just when the box is first made; it is
  // trimmed, so writing it back during typing would swallow a space typed at the end.
  auto& search = keyed<ui::SearchBox>("search", [&s] {
    return Gtk::make_managed<ui::SearchBox>(
        translateText("Tên file…"), s.read(signHistoryQueryProvider),
        [&s](const std::string& text) { s.set(signHistoryQueryProvider, core::trimmedText(text)); }, kHistorySearchWidth);
  });
  search.set_name("signing-history-search");
  filters->add(search);
  body->pack_start(*filters, false, false);

  const std::vector<Json> items = signHistoryItems(load);
  // The spinner needs both conditions: while an earlier answer is held, its rows, or the empty
  // text, stay in place during a reload. It returns when a load follows a failure, since a failure
  // leaves no answer.
  if (load.loading && !load.answer) {
    body->pack_start(*ui::buildCentredSpinner(), false, false);
  } else if (items.empty()) {
    auto* empty = ui::makeText(
        translateText("Chưa có file nào — bấm «Ký file trên máy» hoặc chọn «Ký số» ở menu file trong Thư mục tài liệu."),
        12.5, 400, "qv-fg-muted");
    empty->set_name("signing-history-empty");
    empty->set_line_wrap(true);
    empty->set_justify(Gtk::JUSTIFY_CENTER);
    empty->set_margin_top(18);
    empty->set_margin_bottom(18);
    body->pack_start(*empty, false, false);
  } else {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Dividers stand between rows only: three sessions get two.
      if (i > 0) list->pack_start(*ui::buildDivider(), false, false);
      list->pack_start(*Gtk::make_managed<SigningHistoryItem>(s, items[i], narrow), false, false);
    }
    body->pack_start(*list, false, false);
  }
  // This is the server's own "total", not the number of rows built above, so the two can differ.
  auto* total = ui::makeText(signHistoryTotal(load), 12, 400, "qv-fg-muted");
  total->set_name("signing-history-total");
  total->set_valign(Gtk::ALIGN_CENTER);
  auto* card = buildSigningSectionCard(translateText("Lịch sử ký"), ui::glyph::documentVersions, body, total);
  card->set_name("signing-history");
  return card;
}

// status_ is read from session_, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so session_ must stay declared before
// status_.
SigningHistoryItem::SigningHistoryItem(Scope& scope, Json session, bool narrow)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10),
      scope_(scope),
      session_(std::move(session)),
      status_(jsonText(session_, "status")) {
  set_name("signing-history-item");
  set_margin_top(8);
  set_margin_bottom(8);
  pack_start(*buildBadge(), false, false);
  Gtk::Widget* texts = buildTexts();
  const SignHistoryStatusStyle style = signHistoryStatusStyle(status_);
  // A status without a colour of its own takes the muted one of this widget's palette, since the
  // pill needs some colour.
  auto* pill = ui::buildStatusPill(style.label, style.colour.value_or(ui::AppPalette::of(*this).muted), false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  if (!style.colour) pill->set_name("signing-history-muted-pill");
  if (!narrow) {
    pack_start(*texts, true, true);
    pack_start(*pill, false, false);
    pack_start(*buildActions(), false, false);
    return;
  }
  // In the narrow form the texts get the full width of the column; below them the pill sits at the
  // start and pack_end pushes the actions to the far edge.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->pack_start(*texts, false, false);
  auto* below = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  below->pack_start(*pill, false, false);
  below->pack_end(*buildActions(), false, false);
  column->pack_start(*below, false, false);
  pack_start(*column, true, true);
}

Gtk::Widget* SigningHistoryItem::buildBadge() {
  const std::string text = extensionBadgeText(jsonText(session_, "file_extension"));
  // The badge text is already upper case, so "pdf" and "Pdf" both match; an empty or other
  // extension takes the blue.
  const ui::AppColor& colour = text == "PDF" ? ui::status::alert : signingHomeBlue();
  auto* badge = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::tintedLook(colour, 0.10, 8));
  badge->set_name("signing-history-badge");
  badge->set_size_request(36, 36);
  badge->set_valign(Gtk::ALIGN_CENTER);
  auto* label = ui::makeColouredText(text, 10, 700, colour);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  badge->content().set_valign(Gtk::ALIGN_CENTER);
  badge->content().pack_start(*label, true, true);
  return badge;
}

Gtk::Widget* SigningHistoryItem::buildTexts() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  column->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeWrappedText(jsonText(session_, "file_name"), 13.5, 500, "", 2);
  name->set_xalign(0);
  column->pack_start(*name, false, false);

  const std::string method = jsonText(session_, "method");
  // Joined from the parts that exist: "label · certificate  ·  time" in full, "label  ·  time"
  // without a certificate, and the time alone without a method, in which case the certificate is
  // not read either.
  std::string meta;
  auto* metaRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  if (!method.empty()) {
    const SigningMethodStyle style = signingMethodStyle(method);
    auto* icon = ui::makeColouredIcon(style.icon, 13, style.colour);
    icon->set_valign(Gtk::ALIGN_START);
    metaRow->pack_start(*icon, false, false);
    meta = style.label;
    if (const std::string certificate = jsonText(session_, "certificate"); !certificate.empty()) {
      meta += " · " + certificate;
    }
  }
  if (const std::string time = signHistoryTimeText(session_); !time.empty()) {
    meta += (method.empty() ? "" : "  ·  ") + time;
  }
  if (!meta.empty()) {
    auto* line = ui::makeWrappedText(meta, 11.5, 400, "qv-fg-muted", 2);
    line->set_name("signing-history-meta");
    line->set_xalign(0);
    metaRow->pack_start(*line, true, true);
    column->pack_start(*metaRow, false, false);
  }
  // An error text in a session that is not "failed" is not shown.
  if (const std::string error = jsonText(session_, "error"); !error.empty() && status_ == "failed") {
    auto* line = ui::makeColouredText(error, 11.5, 400, ui::status::alert);
    line->set_name("signing-history-error");
    line->set_xalign(0);
    // GTK applies the line limit only to a label that both wraps and ellipsizes, so these three
    // calls belong together.
    line->set_line_wrap(true);
    line->set_lines(2);
    line->set_ellipsize(Pango::ELLIPSIZE_END);
    column->pack_start(*line, false, false);
  }
  return column;
}

Gtk::Widget* SigningHistoryItem::buildActions() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->set_valign(Gtk::ALIGN_CENTER);
  if (signHistoryIsPending(status_)) {
    // The handlers here capture the bare row; the buttons are its descendants and go when it goes.
    row->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Ký ngay"), ui::RichBtnKind::primary,
                                                             [this] { signNow(); }, ui::glyph::signature, signingHomeBlue()),
                    false, false);
    auto* cancel = ui::makeIconButton(ui::glyph::close, 18, translateText("Huỷ phiên ký"));
    // The local button named cancel hides the method, hence the explicit this->.
    cancel->signal_clicked().connect([this] { this->cancel(); });
    row->pack_start(*cancel, false, false);
  } else if (status_ == "signed") {
    auto* open = ui::makeIconButton(ui::glyph::openFile, 18, translateText("Mở bản đã ký"));
    open->signal_clicked().connect([this] { openSigned(); });
    row->pack_start(*open, false, false);
  } else {
    // A failed or unknown session offers no action, but the row still asks for 40 px, so in the
    // wide form the pill does not slide to the edge. The -1 leaves the height to the content.
    row->set_size_request(40, -1);
  }
  return row;
}

// Hands over the whole session and leaves localPath unset. No done callback is passed, so the row
// hears nothing from the dialog; the list changes when signHistoryProvider yields a new value.
void SigningHistoryItem::signNow() {
  SigningSource source;
  source.existingSession = session_;
  openSigningDialog(*this, scope_, std::move(source));
}

void SigningHistoryItem::cancel() {
  runSigningChange(scope_, "sign_cancel", Json{{"token", jsonText(session_, "token")}},
                   whileAlive(*this, [this](std::optional<std::string> error) {
                     if (error) ui::showSnack(*this, *error);
                   }));
}

void SigningHistoryItem::openSigned() {
  // As in cancel(), the row may be gone by the time the result arrives, and success shows no
  // message here.
  openSignedCopy(scope_, jsonText(session_, "token"), signedCopyNameOf(session_),
                 whileAlive(*this, [this](std::optional<std::string> error) {
                   if (error) ui::showSnack(*this, *error);
                 }));
}

}  // namespace qv::signing
