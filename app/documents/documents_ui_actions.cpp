#include "app/documents/documents_ui_actions.h"

#include <glib.h>
#include <gtkmm/label.h>

#include <memory>
#include <utility>

#include "app/approvals/signing/signing_dialog.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_files.h"
#include "app/documents/documents_open.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/documents/documents_values.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

constexpr int kFolderDialogWidth = 420;


Gtk::Window* windowOf(Gtk::Widget& context) { return dynamic_cast<Gtk::Window*>(context.get_toplevel()); }

// A message for the browser while it is still on screen.
std::function<void(const std::string&)> snackWhileShown(Gtk::Widget& browser) {
  return whileAlive(browser, [&browser](const std::string& text) { ui::showSnack(browser, text); });
}

}  // namespace

// ---- FolderDialog

FolderDialog::FolderDialog(Gtk::Window* parent, const std::optional<Json>& folder, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText(folder ? "Sửa thư mục" : "Thư mục mới");
  setAccessible(*this, title, AccessibleRole::dialog);
  const Json record = folder.value_or(Json::object());
  name_.set_text(textOf(record, "name"));
  description_.get_buffer()->set_text(textOf(record, "description"));
  colour_ = textOf(record, "color");
  if (colour_.empty()) colour_ = "amber";

  auto* frame = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(14));
  ui::DialogHeader header = ui::buildDialogHeader(ui::glyph::folderFilled, title, std::nullopt, [this] { finish(std::nullopt); });
  frame->content().pack_start(*header.band, false, false);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->set_margin_start(20);
  body->set_margin_end(20);
  body->set_margin_top(8);
  name_.set_name("folder-dialog-name");
  name_.signal_activate().connect([this] { save(); });
  body->pack_start(*ui::buildFormTextField(name_, translateText("Tên thư mục")), false, false);
  body->pack_start(*ui::buildFormGap(), false, false);
  description_.set_name("folder-dialog-description");
  description_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  ui::FormTextFieldOptions area;
  area.lines = 2;
  area.maxLines = 4;
  body->pack_start(*ui::buildFormTextArea(description_.get_buffer(), translateText("Mô tả (tuỳ chọn)"), area), false,
                   false);
  body->pack_start(*ui::buildFormGap(), false, false);
  auto* caption = ui::makeText(translateText("Màu"), 12, 500, "qv-fg-muted");
  caption->set_xalign(0);
  body->pack_start(*caption, false, false);
  swatches_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  swatches_->set_margin_top(6);
  body->pack_start(*swatches_, false, false);
  showSwatches();
  frame->content().pack_start(*body, false, false);
  ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText(folder ? "Lưu" : "Tạo thư mục"), [this] { finish(std::nullopt); }, [this] { save(); });
  buttons.confirm->set_name("folder-dialog-save");
  buttons.row->set_margin_top(18);
  buttons.row->set_margin_bottom(16);
  buttons.row->set_margin_end(20);
  frame->content().pack_start(*buttons.row, false, false);
  frame->set_size_request(kFolderDialogWidth, -1);
  add(*frame);
  show_all();
  name_.grab_focus();
}

FolderDialog::~FolderDialog() { answerIfUnfinished(); }

void FolderDialog::showSwatches() {
  destroyChildren(*swatches_);
  for (const FolderColour& colour : folderColours()) {
    const ui::AppColor shown = rgbColour(colour.rgb);
    const bool chosen = colour_ == colour.key;
    auto* region = Gtk::make_managed<ui::HoverRegion>(colour.key, AccessibleRole::radioButton,
                                                      [this, key = std::string(colour.key)] { chooseColour(key); });
    auto* frame = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [shown, chosen](const ui::AppPalette&) {
          return ui::BoxDecoration{ui::status::clear, chosen ? shown : ui::status::clear, 2, 10};
        },
        ui::Padding{5, 5, 5, 5});
    frame->content().pack_start(*ui::makeColouredIcon(ui::glyph::folderFilled, 28, shown), false, false);
    region->add(*frame);
    region->set_name(std::string("folder-swatch-") + colour.key);
    swatches_->pack_start(*region, false, false);
  }
  swatches_->show_all();
}

void FolderDialog::chooseColour(const std::string& key) {
  colour_ = key;
  showSwatches();
}

void FolderDialog::save() {
  const std::string name = trimmedText(name_.get_text());
  if (name.empty()) return;
  finish(FolderDialogResult{name, colour_, trimmedText(description_.get_buffer()->get_text())});
}

void showFolderDialog(Gtk::Widget& context, const std::optional<Json>& folder,
                      std::function<void(std::optional<FolderDialogResult>)> done) {
  new FolderDialog(windowOf(context), folder, std::move(done));
}

// ---- Actions

void confirmLibraryAction(Gtk::Widget& browser, const std::string& title, const std::string& text,
                          std::function<void(bool)> done) {
  // "Xoá" reads the same in every language.
  ui::showConfirmDialog(browser, title, text, std::move(done), "Xoá", true);
}

void runDocumentAction(Gtk::Widget& browser, Scope& scope, const std::string& action, Json params,
                       const std::string& successText) {
  auto shown = snackWhileShown(browser);
  callDocumentApi(scope, action, std::move(params), [&scope, shown, successText](server::Outcome outcome) mutable {
    if (!outcome.ok()) return shown(server::errorText(*outcome.failure));
    bumpDocumentsRefresh(scope);
    shown(successText);
  });
}

void openDocumentWebLink(Gtk::Widget& browser, Scope& scope, const std::string& folderId) {
  auto shown = snackWhileShown(browser);
  documents::openDocumentWebLink(scope, std::nullopt, folderId, false, [shown](std::optional<std::string> error) mutable {
    if (error) shown(*error);
  });
}

void runFolderAction(Gtk::Widget& browser, Scope& scope, const std::string& action, const Json& folder) {
  const std::string id = textOf(folder, "id");
  if (action == "open") {
    scope.set(folderBrowseStateProvider, openFolder(scope.read(folderBrowseStateProvider), id));
  } else if (action == "edit") {
    editFolder(browser, scope, folder);
  } else if (action == "lock") {
    const bool locked = isTrue(folder, "is_locked");
    runDocumentAction(browser, scope, "folder_lock", Json{{"folder_id", folder.value("id", Json())}, {"locked", !locked}},
                      translateText(locked ? "Đã mở khoá thư mục" : "Đã khoá thư mục — chỉ xem & tải về"));
  } else if (action == "delete") {
    const Json folderId = folder.value("id", Json());
    confirmLibraryAction(browser, translateText("Xoá thư mục?"),
                         translateText("Chỉ xoá được thư mục trống (không còn file / thư mục con)."),
                         whileAlive(browser, [&browser, &scope, folderId](bool confirmed) {
                           if (confirmed)
                             runDocumentAction(browser, scope, "folder_delete", Json{{"folder_id", folderId}},
                                               translateText("Đã xoá thư mục"));
                         }));
  } else if (action == "web") {
    openDocumentWebLink(browser, scope, id);
  }
}

void editFolder(Gtk::Widget& browser, Scope& scope, const std::optional<Json>& folder) {
  const std::optional<Json> edited = folder;
  showFolderDialog(browser, folder, whileAlive(browser, [&browser, &scope, edited](std::optional<FolderDialogResult> result) {
    if (!result) return;
    auto shown = snackWhileShown(browser);
    Json params;
    std::string success;
    if (!edited) {
      params = Json{{"name", result->name},
                    {"parent", scope.read(folderBrowseStateProvider).folder},
                    {"color", result->color},
                    {"description", result->description}};
      success = "Đã tạo thư mục \"" + result->name + "\"";
    } else {
      params = Json{{"folder_id", edited->value("id", Json())},
                    {"name", result->name},
                    {"color", result->color},
                    {"description", result->description}};
      success = "Đã cập nhật thư mục";
    }
    callDocumentApi(scope, edited ? "folder_rename" : "folder_create", params,
                    [&scope, shown, success](server::Outcome outcome) mutable {
                      if (!outcome.ok()) return shown(server::errorText(*outcome.failure));
                      bumpDocumentsRefresh(scope);
                      shown(success);
                    });
  }));
}

void runFileAction(Gtk::Widget& browser, Scope& scope, const std::string& action, const Json& file) {
  const std::string name = textOf(file, "name");
  if (action == "open" && isImageFile(file)) {
    // The pictures of the answer on show, in its order; one no longer there is shown alone.
    std::vector<Json> images;
    for (const Json& item : answerMaps(scope.read(folderBrowseProvider), "files")) {
      if (isImageFile(item)) images.push_back(item);
    }
    std::size_t start = 0;
    bool found = false;
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (textOf(images[i], "id") == textOf(file, "id")) {
        start = i;
        found = true;
        break;
      }
    }
    if (!found) images = {file};
    showImageViewer(browser, scope, std::move(images), found ? start : 0);
  } else if (action == "open") {
    ui::showSnack(browser, translateText("Đang mở \"{p}\"…", {{"p", name}}));
    auto shown = snackWhileShown(browser);
    openDocumentFile(scope, file, [shown](std::optional<std::string> error) mutable {
      if (error) shown(*error);
    });
  } else if (action == "sign") {
    showSigningDialog(browser, scope, file);
  } else if (action == "save") {
    auto shown = snackWhileShown(browser);
    saveDocumentFile(scope, file, [shown](std::optional<std::string> error) mutable {
      shown(error.value_or(translateText("Đã lưu vào thư mục Tải về")));
    });
  } else if (action == "visibility") {
    const bool toPublic = textOf(file, "visibility") == "confidential";
    runDocumentAction(browser, scope, "file_update",
                      Json{{"file_id", file.value("id", Json())}, {"visibility", toPublic ? "public" : "confidential"}},
                      translateText(toPublic ? "Đã đặt Công khai"
                                             : "Đã đặt Bí mật — chỉ bạn, người tạo thư mục và quản trị thấy"));
  } else if (action == "delete") {
    const Json fileId = file.value("id", Json());
    confirmLibraryAction(browser, translateText("Xoá file?"),
                         translateText("\"{p}\" sẽ bị xoá khỏi thư mục.", {{"p", name}}),
                         whileAlive(browser, [&browser, &scope, fileId, name](bool confirmed) {
                           if (confirmed)
                             runDocumentAction(browser, scope, "file_delete", Json{{"file_id", fileId}},
                                               translateText("Đã xoá \"{p}\"", {{"p", name}}));
                         }));
  }
}

}  // namespace qv::documents
