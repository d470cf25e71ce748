#include "app/documents/files/documents_files_folder_picker.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <memory>
#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/documents_files.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_folder_colours.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;
using ui::AppColor;

namespace {
// The folder of the toolkit's standard icon font, which the icon table maps.
constexpr char32_t kFolderGlyph = 0xF77E;
}  // namespace

ui::AppColor folderGlyphColour(const Json& key) {
  return ui::libraryFolderColour(key.is_string() ? key.get<std::string>() : std::string());
}

FolderPickerRow::FolderPickerRow(const Json& folder, std::function<void(const std::string&)> select,
                                 std::function<void(const std::string&)> choose)
    : select_(std::move(select)), choose_(std::move(choose)) {
  id_ = folder.contains("id") ? jsonTextForm(folder["id"]) : "";
  locked_ = folder.contains("is_locked") && folder["is_locked"] == true;
  if (folder.contains("depth") && folder["depth"].is_number()) {
    depth_ = std::max(0, static_cast<int>(std::lround(folder["depth"].get<double>())));
  }
  set_visible_window(false);
  set_can_focus(!locked_);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(kInset + kDepthStep * depth_);
  row->set_margin_end(10);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  const char32_t mark = locked_ ? ui::glyph::lock : kFolderGlyph;
  glyph_ = ui::makeColouredIcon(mark, 17, folderGlyphColour(folder.value("color", Json())));
  row->pack_start(*glyph_, false, false);
  const std::string name = jsonText(folder, "name");
  auto* label = ui::makeText(name, 13, 400, locked_ ? "qv-fg-muted" : "", true);
  label->set_xalign(0);
  row->pack_start(*label, true, true);
  check_ = ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent");
  check_->set_no_show_all(true);
  row->pack_end(*check_, false, false);
  add(*row);
  setAccessible(*this, name, AccessibleRole::listItem);
}

void FolderPickerRow::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  check_->set_visible(selected);
  queue_draw();
}

bool FolderPickerRow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (selected_) {
    ui::setSource(cr, ui::AppPalette::of(*this).accent.withOpacity(0.12));
    ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 8);
    cr->fill();
  }
  return Gtk::EventBox::on_draw(cr);
}

bool FolderPickerRow::on_button_press_event(GdkEventButton* event) {
  if (event->button != 1 || locked_) return locked_;
  if (event->type == GDK_2BUTTON_PRESS) {
    if (choose_) choose_(id_);
  } else if (event->type == GDK_BUTTON_PRESS) {
    grab_focus();
    if (select_) select_(id_);
  }
  return true;
}

bool FolderPickerRow::on_key_press_event(GdkEventKey* event) {
  if (locked_) return false;
  if (event->keyval == GDK_KEY_space) {
    if (select_) select_(id_);
    return true;
  }
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    if (choose_) choose_(id_);
    return true;
  }
  return Gtk::EventBox::on_key_press_event(event);
}

FolderPickerDialog::FolderPickerDialog(Gtk::Window* parent, const std::string& title,
                                       const std::vector<Json>& folders, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText(title), AccessibleRole::dialog);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  content->set_margin_start(22);
  content->set_margin_top(20);
  content->set_margin_end(22);
  content->set_margin_bottom(16);
  auto* heading = ui::makeText(translateText(title), 15.5, 600);
  heading->set_xalign(0);
  content->pack_start(*heading, false, false);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_size_request(kWidth, kHeight);
  if (folders.empty()) {
    auto* hint = ui::makeText(translateText("Chưa có thư mục nào — tạo ở \"Thư mục tài liệu\"."), 13, 400,
                              "qv-fg-muted");
    hint->set_line_wrap(true);
    hint->set_justify(Gtk::JUSTIFY_CENTER);
    hint->set_halign(Gtk::ALIGN_CENTER);
    hint->set_valign(Gtk::ALIGN_CENTER);
    scroller->add(*hint);
  } else {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    setAccessible(*list, translateText(title), AccessibleRole::list);
    for (const Json& folder : folders) {
      if (!folder.is_object()) continue;
      auto* row = Gtk::make_managed<FolderPickerRow>(
          folder, [this](const std::string& id) { select(id); },
          [this](const std::string& id) { finish(std::optional<std::string>(id)); });
      rows_.push_back(row);
      list->pack_start(*row, false, false);
    }
    scroller->add(*list);
    list_ = list;
  }
  if (!list_) list_ = scroller;
  content->pack_start(*scroller, true, true);

  const ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText("Lưu vào đây"), [this] { finish(std::nullopt); },
      [this] {
        if (selected_) finish(selected_);
      });
  confirm_ = buttons.confirm;
  confirm_->set_sensitive(false);
  content->pack_start(*buttons.row, false, false);
  add(*content);
  // A click outside the dialog (it loses the focus to its parent) dismisses it.
  signal_focus_out_event().connect([this](GdkEventFocus*) {
    if (get_mapped()) dismiss();
    return false;
  });
}

FolderPickerDialog::~FolderPickerDialog() { answerIfUnfinished(); }

void FolderPickerDialog::select(const std::string& id) {
  selected_ = id;
  for (FolderPickerRow* row : rows_) row->setSelected(row->id() == id);
  confirm_->set_sensitive(true);
}

FolderPickerDialog* openFolderPicker(Gtk::Widget& context, const std::string& title, std::vector<Json> folders,
                                     std::function<void(std::optional<std::string>)> done) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new FolderPickerDialog(parent, title, folders, std::move(done));
  ui::setThemeScope(*dialog, ui::brightnessOf(context));
  dialog->show_all();
  return dialog;
}

void showFolderPicker(Gtk::Widget& context, const std::string& title, std::vector<Json> folders,
                      std::function<void(std::optional<std::string> folderId)> done) {
  openFolderPicker(context, title, std::move(folders), std::move(done));
}

void pickDocumentFolder(Gtk::Widget& context, Scope& scope, std::function<void(std::optional<std::string>)> done) {
  auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
  callDocumentApi(scope, "folder_tree", Json::object(),
                  whileAlive(context, [&context, answer](server::Outcome outcome) {
                    std::vector<Json> folders;
                    try {
                      if (outcome.ok() && outcome.value.is_object())
                        folders = core::jsonMapList(outcome.value.value("folders", Json()));
                    } catch (const std::exception&) {
                      folders.clear();
                    }
                    if (!outcome.ok()) {
                      ui::showSnack(context, server::errorText(*outcome.failure));
                      return (*answer)(std::nullopt);
                    }
                    showFolderPicker(context, translateText("Lưu vào thư mục tài liệu"), std::move(folders),
                                     [answer](std::optional<std::string> id) { (*answer)(std::move(id)); });
                  }));
}

}  // namespace qv::documents
