/*
 * Builds the tile of a mail attachment and carries out the choices of its menu. A choice goes from
 * the menu button to runMailAttachmentAction, which marks the tile busy, describes the attachment
 * as a ConnectFile or as request parameters, and starts the transfer. The busy flag decides
 * whether the tile's end holds the spinner or the menu, so a second action cannot be chosen there
 * while one runs. Each started action must end by clearing that flag, normally through the shared
 * finish callback, which also shows the outcome.
 */
#include "app/documents/mail/mail_files_attachment.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/documents_files.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_files.h"
#include "app/documents/mail/mail_source_views.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr int kChipMaxWidth = 320;

// The fallback gives the request and the saved copy a usable name when the attachment has none;
// the extension is then missing too.
std::string attachmentName(const Json& attachment) {
  std::string name = jsonTextForm(attachment.value("name", Json()));
  return name.empty() ? "tep-dinh-kem" : name;
}

}  // namespace

MailAttachmentChip::MailAttachmentChip(Json attachment, std::string accountId, std::string messageId)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      attachment_(std::move(attachment)),
      accountId_(std::move(accountId)),
      messageId_(std::move(messageId)) {
  set_name("mail-attachment");
  set_halign(Gtk::ALIGN_START);
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{ui::panelSurfaceColorFor(p), p.border, 1, 10}; },
      ui::Padding{10, 8, 4, 8});
  // An attachment keeps its type under "mime", while the Drive readings look for "mime_type", so a
  // one-entry map translates between them.
  card->content().pack_start(*buildFileGlyph(Json{{"mime_type", attachment_.value("mime", Json())}}, 22), false, false);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  words->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(jsonTextForm(attachment_.value("name", Json())), 12.5, 500, "qv-fg-text", true);
  name->set_xalign(0);
  words->pack_start(*name, false, false);
  const std::string size = formatStorageSize(attachment_.value("size", Json()));
  if (!size.empty()) {
    auto* line = ui::makeText(size, 11, 400, "qv-fg-muted", true);
    line->set_xalign(0);
    words->pack_start(*line, false, false);
  }
  words->set_size_request(0, -1);
  card->content().pack_start(*words, true, true);
  end_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Keeps at least 28 pixels for the end, so it does not shrink to the 16-pixel spinner when the
  // menu gives way to it.
  end_->set_size_request(28, -1);
  card->content().pack_start(*end_, false, false);
  rebuildEnd();
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kChipMaxWidth);
  limit->add(*card);
  pack_start(*limit, true, true);
}

void MailAttachmentChip::setBusy(bool busy) {
  // Setting the same state again must not rebuild the end, which would replace the menu button or
  // restart the spinner.
  if (busy == busy_) return;
  busy_ = busy;
  rebuildEnd();
}

void MailAttachmentChip::rebuildEnd() {
  destroyChildren(*end_);
  // The old button has just been destroyed with the other children, so the pointer is cleared
  // before either branch; it stays null while the spinner shows.
  menu_ = nullptr;
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    end_->pack_start(*spinner, true, false);
  } else {
    menu_ = ui::buildActionMenuButton(
        [] {
          // These keys are the ones runMailAttachmentAction compares; a key added here needs a
          // branch there, or choosing it does nothing visible.
          return std::vector<ui::MenuEntry>{{"open", ui::glyph::eye, translateText("Mở")},
                                            {"download", ui::glyph::download, translateText("Tải về máy")},
                                            {"save", ui::glyph::folderAdd, translateText("Lưu vào Tài liệu…")}};
        },
        [this](const std::string& key) { runMailAttachmentAction(*this, key); }, translateText("Thêm"));
    menu_->set_name("mail-attachment-menu");
    end_->pack_start(*menu_, false, false);
  }
  // GTK widgets start hidden, and this also runs long after the tile was first shown, so the new
  // child has to be shown here.
  end_->show_all();
}

void runMailAttachmentAction(MailAttachmentChip& chip, const std::string& action) {
  const Json& attachment = chip.attachment();
  const std::string attachmentId = jsonTextForm(attachment.value("attachment_id", Json()));
  if (attachmentId.empty()) {
    // A mailbox read over IMAP: its server cannot hand the attachment over.
    ui::showSnack(chip, translateText("Hộp thư IMAP: mở thư trên web để tải tệp đính kèm."));
    return;
  }
  Scope* scope = scopeAround(chip);
  if (!scope) return;
  const std::string name = attachmentName(attachment);
  // The fields are filled by position: source, account, file id, name, message, version. An
  // attachment is told apart by its message id, which enters both the server path and the local
  // name.
  const ConnectFile file{"gmail", chip.accountId(), attachmentId, name, chip.messageId(), ""};
  chip.setBusy(true);
  // The transfer may end after another mail has replaced this tile, so the callback that holds the
  // chip by reference is bound to the chip's lifetime. An error takes the place of a message; with
  // neither, only the busy state ends.
  auto finish = whileAlive(chip, [&chip](const std::optional<std::string>& message, const std::optional<std::string>& error) {
    chip.setBusy(false);
    if (error || message) ui::showSnack(chip, error ? *error : *message);
  });
  if (action == "open") {
    openConnectFile(*scope, file, [finish](std::optional<std::string> error) mutable { finish(std::nullopt, error); });
  } else if (action == "download") {
    downloadToDownloads(*scope, file, [finish](FileOutcome outcome) mutable { finish(outcome.message, outcome.error); });
  } else if (action == "save") {
    Json params{{"source", "gmail"},       {"account_id", chip.accountId()}, {"message_id", chip.messageId()},
                {"attachment_id", attachmentId}, {"name", name}};
    pickDocumentFolder(chip, *scope, [scope, params, finish](std::optional<std::string> folder) mutable {
      // Closing the folder dialog without a choice passes through finish with no text, which
      // brings the menu back silently.
      if (!folder) return finish(std::nullopt, std::nullopt);
      Json withFolder = params;
      withFolder["folder_id"] = *folder;
      saveToDocuments(*scope, std::move(withFolder),
                      [finish](FileOutcome outcome) mutable { finish(outcome.message, outcome.error); });
    });
  } else {
    // No transfer was started for an unknown key, so finish will never run and the spinner has to
    // be removed here.
    chip.setBusy(false);
  }
}

Gtk::Widget* buildMailAttachmentChip(const Json& attachment, const std::string& accountId, const std::string& messageId) {
  return Gtk::make_managed<MailAttachmentChip>(attachment, accountId, messageId);
}

}  // namespace qv::documents
