/*
 * Builds and runs the modal form that creates or edits one quick reply template. open() turns the
 * template into a draft and hands the dialog a body builder, a save hook and a closing callback.
 * The form fields write straight into draft_, while attachment, upload and upload error changes go
 * through refresh(), which has the body built again from draft_, uploading_ and error_. save()
 * sets either error_ or result_, and the closing callback passes result_ on. Uploads are answered
 * later, so callbacks hold weak pointers and do nothing once the editor is gone.
 */
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/core/core_desktop_pick.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kEditorWidth = 520;

// An empty or unknown type falls through to the general attachment glyph, so each file row has an
// icon.
char32_t qrAttachmentGlyph(const std::string& type) {
  if (type == "image") return ui::glyph::picture;
  if (type == "video") return ui::glyph::play;
  if (type == "audio") return ui::glyph::sound;
  return ui::glyph::attachment;
}

}  // namespace

std::shared_ptr<QuickReplyTemplateEditor> QuickReplyTemplateEditor::open(Gtk::Widget& context, Inputs inputs,
                                                                         std::function<void(std::optional<Json>)> done) {
  std::shared_ptr<QuickReplyTemplateEditor> editor(new QuickReplyTemplateEditor());
  // self_ is what the member functions copy into weak pointers for their callbacks.
  editor->self_ = editor;
  // The editor lives while its dialog is open.
  editor->keep_ = editor;
  // The draft and the copy below both read inputs, so they are taken before it is moved into the
  // editor.
  editor->draft_ = quickReplyDraft(inputs.tmpl, inputs.topics);
  // The template may go with the list while the dialog is open: the editor keeps its own copy.
  Json edited = inputs.tmpl ? *inputs.tmpl : Json();
  const bool isNew = inputs.tmpl == nullptr;
  editor->inputs_ = std::move(inputs);
  auto copy = std::make_shared<Json>(std::move(edited));
  // A null tmpl stays the mark of a new template even though copy always exists. Otherwise tmpl
  // points into copy, which the body callback below owns through its capture; dropping that
  // capture would leave the pointer dangling.
  editor->inputs_.tmpl = isNew ? nullptr : copy.get();
  std::weak_ptr<QuickReplyTemplateEditor> weak = editor;
  auto body = [weak, copy](std::function<void()> rebuild) -> Gtk::Widget* {
    auto self = weak.lock();
    if (!self) return nullptr;
    self->refresh_ = std::move(rebuild);
    return self->buildBody();
  };
  // The hook reports through finished: no value lets the dialog close, a string refuses. Success
  // is read from result_, which save() sets or clears.
  auto save = [weak](std::function<void(std::optional<std::string>)> finished) {
    auto self = weak.lock();
    if (!self) return finished(std::nullopt);
    self->save();
    // A refusal keeps the dialog open; its text is shown in the form itself.
    if (self->result_) return finished(std::nullopt);
    finished(std::string());
  };
  ui::FormDialogOptions options;
  options.confirmLabel = "Xong";
  // 520 + 44 = 564, so the dialog is 44 wider than the column that buildBody() requests.
  options.width = kEditorWidth + 44;
  // Confirming is off during an upload, so a template is not saved without the files still on
  // their way. save() checks the same flag for itself.
  options.confirmEnabled = [weak] {
    auto self = weak.lock();
    return self && !self->uploading_;
  };
  editor->dialog_ = ui::showFormDialog(
      context, body, ui::glyph::quickReply, save,
      isNew ? translateText("Thêm mẫu trả lời") : translateText("Sửa mẫu trả lời"), options,
      [weak, done = std::move(done)](bool saved) {
        // The local self keeps the editor alive through this block, even after keep_ lets go of
        // it. open_ is cleared so that a late upload answer or refresh finds the form closed.
        auto self = weak.lock();
        std::optional<Json> result;
        if (self) {
          self->open_ = false;
          self->dialog_ = nullptr;
          if (saved) result = self->result_;
          self->keep_.reset();
        }
        // done runs on each close, with no value when the user cancelled or the editor is already
        // gone.
        if (done) done(std::move(result));
      });
  editor->dialog_->set_name("quick-reply-editor");
  return editor;
}

void QuickReplyTemplateEditor::refresh() {
  // refresh_ is empty until the dialog has asked for the body once, and open_ stops a rebuild
  // after closing.
  if (open_ && refresh_) refresh_();
}

// Makes new widgets on each call and fills them from draft_. Anything the user can change must
// therefore be written back to draft_, or the next rebuild loses it.
Gtk::Widget* QuickReplyTemplateEditor::buildBody() {
  std::weak_ptr<QuickReplyTemplateEditor> weak = self_;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_size_request(kEditorWidth, -1);

  auto* shortcut = Gtk::make_managed<Gtk::Entry>();
  shortcut->set_name("quick-reply-shortcut");
  shortcut->set_text(draft_.shortcut);
  shortcut->set_placeholder_text("GIA");
  shortcut->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_CHARS);
  // As tall as the topic drop-down beside it.
  shortcut->get_style_context()->add_class("qv-row-entry");
  setAccessible(*shortcut, translateText("Ký tự tắt"), AccessibleRole::textEntry);
  shortcut->signal_changed().connect([weak, shortcut] {
    if (auto self = weak.lock()) self->draft_.shortcut = shortcut->get_text();
  });
  auto* shortcutRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  shortcutRow->pack_start(*ui::makeText("/", 14, 500, "qv-fg-muted"), false, false);
  shortcutRow->pack_start(*shortcut, true, true);
  auto* topic = Gtk::make_managed<Gtk::ComboBoxText>();
  topic->set_name("quick-reply-topic");
  topic->set_hexpand(true);
  // The empty id stands for "no topic": value_or("") selects this row, and the handler below turns
  // an empty id back into nullopt.
  topic->append("", translateText("Không chủ đề"));
  for (const Json& entry : inputs_.topics) {
    if (entry.is_object()) topic->append(jsonTextForm(entry.value("id", Json())), jsonTextForm(entry.value("name", Json())));
  }
  // Set before the handler is connected, so filling the box does not touch the draft. An id
  // missing from the list selects nothing and leaves draft_.topic as it was.
  topic->set_active_id(draft_.topic.value_or(""));
  setAccessible(*topic, translateText("Chủ đề"), AccessibleRole::comboBox);
  topic->signal_changed().connect([weak, topic] {
    auto self = weak.lock();
    if (!self) return;
    const std::string id = topic->get_active_id();
    self->draft_.topic = id.empty() ? std::nullopt : std::optional<std::string>(id);
  });
  column->pack_start(*twoColumnRow(Gtk::make_managed<ai::LabeledSettingField>(translateText("Ký tự tắt"), *shortcutRow),
                                   Gtk::make_managed<ai::LabeledSettingField>(translateText("Chủ đề"), *topic)),
                     false, false);

  Gtk::TextView* content = nullptr;
  Gtk::Widget* area = ai::settingsTextArea(content, draft_.content, translateText("Dạ, giá sản phẩm hiện tại là …"), 4, 10,
                                           [weak](const std::string& text) {
                                             if (auto self = weak.lock()) self->draft_.content = text;
                                           });
  content->set_name("quick-reply-content");
  column->pack_start(*Gtk::make_managed<ai::LabeledSettingField>(translateText("Nội dung"), *area), false, false);

  auto* files = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* caption = ui::makeText(translateText("Tệp đính kèm"), 12, 400, "qv-fg-muted");
  caption->set_xalign(0);
  files->pack_start(*caption, false, false);
  for (std::size_t i = 0; i < draft_.attachments.size(); ++i) {
    const Json& file = draft_.attachments[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_name("quick-reply-file-" + std::to_string(i));
    row->pack_start(*ui::makeIcon(qrAttachmentGlyph(jsonTextForm(file.value("type", Json()))), 16, "qv-fg-muted"), false,
                    false);
    const std::string name = jsonTextForm(file.value("name", Json()));
    // A file without a name is shown by its url.
    auto* label = ui::makeText(name.empty() ? jsonTextForm(file.value("url", Json())) : name, 13);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // The two-line limit works only together with wrapping and ellipsizing, both set here; longer
    // names end in an ellipsis.
    label->set_lines(2);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    row->pack_start(*label, true, true);
    Gtk::Button* remove = ui::makeIconButton(ui::glyph::close, 15, translateText("Bỏ tệp"));
    // The row remembers its index, which is why refresh() must follow the erase: of files 0, 1, 2,
    // removing 1 moves the last to index 1, and the new rows capture 0 and 1. The bounds check
    // covers an index that no longer exists.
    remove->signal_clicked().connect([weak, i] {
      auto self = weak.lock();
      if (!self || i >= self->draft_.attachments.size()) return;
      self->draft_.attachments.erase(self->draft_.attachments.begin() + static_cast<std::ptrdiff_t>(i));
      self->refresh();
    });
    row->pack_start(*remove, false, false);
    files->pack_start(*row, false, false);
  }
  auto* uploadRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Button* upload = ui::buildCompactActionButton(
      uploading_ ? translateText("Đang tải lên…") : translateText("Thêm ảnh / video / tệp"),
      [weak] {
        if (auto self = weak.lock()) self->uploadQuickReplyFiles();
      },
      false, ui::glyph::attachment);
  upload->set_name("quick-reply-upload");
  upload->set_sensitive(!uploading_);
  uploadRow->pack_start(*upload, false, false);
  if (uploading_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(14, 14);
    spinner->start();
    uploadRow->pack_start(*spinner, false, false);
  }
  uploadRow->set_halign(Gtk::ALIGN_START);
  files->pack_start(*uploadRow, false, false);
  column->pack_start(*files, false, false);

  if (error_) {
    auto* text = ui::makeText(*error_, 12.5, 400, "qv-fg-danger");
    text->set_name("quick-reply-error");
    text->set_xalign(0);
    text->set_line_wrap(true);
    setAccessible(*text, *error_, AccessibleRole::alert);
    column->pack_start(*text, false, false);
  }
  if (!inputs_.tmpl) {
    // The entry is not yet inside the dialog while the body is being built, so focus waits for the
    // idle loop. The guard covers an entry destroyed by a rebuild before then.
    Glib::signal_idle().connect_once([shortcut, guard = WidgetGuard(*shortcut)] {
      if (guard.alive()) shortcut->grab_focus();
    });
  }
  return column;
}

void QuickReplyTemplateEditor::save() {
  if (uploading_) return;
  if (std::optional<std::string> refusal = quickReplyRefusal(draft_, inputs_.takenShortcuts)) {
    error_ = std::move(refusal);
    // A result left from an earlier call would make the save hook in open() report success, so a
    // refusal clears it.
    result_.reset();
    return;
  }
  result_ = quickReplyResult(inputs_.tmpl, draft_, inputs_.templates, nowMillis());
}

void QuickReplyTemplateEditor::uploadQuickReplyFiles() {
  if (uploading_) return;
  std::weak_ptr<QuickReplyTemplateEditor> weak = self_;
  core::pickFiles(std::nullopt, [weak](std::vector<std::string> paths) {
    if (auto self = weak.lock()) self->uploadChosen(std::move(paths));
  });
}

void QuickReplyTemplateEditor::uploadChosen(std::vector<std::string> paths) {
  // A cancelled chooser changes nothing, not even the error shown.
  if (paths.empty() || uploading_ || !open_) return;
  // Set before refresh(), so the rebuilt body shows the spinner and a disabled button, without the
  // previous error.
  uploading_ = true;
  error_.reset();
  refresh();
  std::weak_ptr<QuickReplyTemplateEditor> weak = self_;
  // Handles success and failure alike, and must end with uploading_ false, or confirming and
  // further uploads would stay blocked.
  auto answered = [weak](server::Outcome outcome) {
    auto self = weak.lock();
    // An answer after the dialog closed is dropped: the files stay on the server, unused.
    if (!self || !self->open_) return;
    if (outcome.ok()) {
      // One answer can carry both files and an error: the files are appended after the existing
      // ones and the error is shown as well.
      QuickReplyUpload upload = readQuickReplyUpload(outcome.value);
      for (Json& file : upload.added) self->draft_.attachments.push_back(std::move(file));
      if (upload.error) self->error_ = std::move(upload.error);
    } else {
      self->error_ = server::errorText(*outcome.failure);
    }
    self->uploading_ = false;
    self->refresh();
  };
  if (!inputs_.upload) {
    // Without an upload function the failure takes the same path as a server answer, which shows
    // the text and resets uploading_.
    answered(server::Outcome::failed(server::StateFailure{translateText("chưa có tài khoản nào đang mở")}));
    return;
  }
  inputs_.upload(quickReplyUploadRequest(std::move(paths)), std::move(answered));
}

}  // namespace qv::channels
