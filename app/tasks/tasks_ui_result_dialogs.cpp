/*
 * Shows two form dialogs, one for entering a result by hand and one for recording an inspection.
 * Each keeps its input in a shared fields object: the body builder fills the widgets from it, and
 * their handlers write changes back, so a rebuilt body shows what was entered. On confirm a check
 * function turns the fields into a Json or an error; the Json is stored and the dialog told to
 * finish. The closing callback then hands it to the caller, or nothing if the dialog was not
 * saved.
 */
#include "app/tasks/tasks_ui_result_dialogs.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/textbuffer.h>

#include <memory>
#include <vector>

#include "app/core/core_desktop_pick.h"
#include "app/tasks/tasks_results_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// What the fields hold; kept outside the body, which the dialog rebuilds while it saves.
struct ManualFields {
  std::string value, link, note;
  // Filled by the confirm step once the check has passed, and read by the closing callback.
  std::optional<Json> result;
};

// The state of the inspection form between rebuilds. The verdict is "pass", "fail" or, until a
// card is chosen, empty.
struct InspectionFields {
  std::string verdict;
  // The verdict the last build showed, so the rebuilt cards ease on from it.
  std::optional<std::string> shownVerdict;
  // Paths in the order the chips show them; a chip removes its photo by its position here.
  std::vector<std::string> files;
  std::string note;
  std::optional<Json> entry;
};

// Builds a three-line text area bound to the given string. The string is held by reference and
// must outlive the widget, which is why callers pass a member of their shared fields. The buffer
// is filled before the handler is connected, so loading the old text does not count as an edit.
Gtk::Widget* noteArea(std::string& note, const std::string& label, const std::string& hint, bool required) {
  auto buffer = Gtk::TextBuffer::create();
  buffer->set_text(note);
  buffer->signal_changed().connect([&note, buffer] { note = buffer->get_text(); });
  ui::FormTextFieldOptions options;
  options.lines = 3;
  options.hint = hint;
  options.required = required;
  return ui::buildFormTextArea(buffer, label, options);
}

// Keeps what may be part of a number: digits, "." and ",".
void keepNumberCharacters(Gtk::Entry& entry) {
  // The handler is connected to run before the entry's own insertion, and stopping the emission
  // cancels that insertion as a whole. Pasting "12,5" works, while "12 m" inserts nothing because
  // of the space and the letter. Only characters are judged here, not the form of the number:
  // "1,,2" gets through and is left to the check on confirm.
  entry.signal_insert_text().connect(
      [&entry](const Glib::ustring& text, int*) {
        for (gunichar c : text) {
          if ((c < '0' || c > '9') && c != '.' && c != ',') {
            entry.signal_insert_text().emission_stop();
            return;
          }
        }
      },
      false);
}

// Shows a photo by its file name alone, so files of the same name from different folders look
// alike. The chip knows nothing of the list; the remove callback carries the position.
Gtk::Widget* photoChip(const std::string& path, std::function<void()> remove) {
  auto* face = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::surfaceCardLook(8),
                                                 ui::Padding{8, 4, 4, 4});
  face->set_size_request(-1, 30);
  auto& chip = face->content();
  chip.set_spacing(6);
  chip.pack_start(*ui::makeIcon(ui::glyph::wallpaper, 14, "qv-fg-muted"), false, false);
  auto* name = ui::makeText(fileNameOf(path), 12, 400, "qv-fg-text", true);
  name->set_max_width_chars(22);
  chip.pack_start(*name, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 13, translateText("Bỏ ảnh"));
  close->signal_clicked().connect(std::move(remove));
  chip.pack_start(*close, false, false);
  return face;
}

}  // namespace

// Has three forms, chosen from the request: volume, action, or a plain result. Volume is tested
// first, so it decides the glyph and the title even if isAction is set too. The flags and the unit
// are copied because the callbacks run after this call has returned.
void showResultEntryDialog(Gtk::Widget& context, ResultEntryRequest request,
                           std::function<void(std::optional<Json> result)> done) {
  auto fields = std::make_shared<ManualFields>();
  const bool volume = request.volume;
  const bool isAction = request.isAction;
  const std::string unit = request.unit;
  ui::FormDialogOptions options;
  options.subtitle = request.title;
  options.confirmLabel = translateText("Ghi kết quả");
  options.width = 500;
  const char32_t glyph = volume ? ui::glyph::workVolume : isAction ? ui::glyph::edit : ui::glyph::cardSurplus;
  const std::string title =
      translateText(volume ? "Ghi khối lượng" : isAction ? "Ghi tay kết quả" : "Nhập kết quả");
  ui::showFormDialog(
      context,
      [fields, volume, isAction, unit](std::function<void()>) -> Gtk::Widget* {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        if (isAction) {
          column->pack_start(*ui::buildMessageNotice(translateText(
                                 "Mục này thường tự đếm khi bạn làm việc trên hệ thống. Chỉ ghi tay cho việc làm ngoài hệ thống — số nhập vào được tính theo số lượng.")),
                             false, false);
          column->pack_start(*ui::buildFormGap(16), false, false);
        }
        auto* value = Gtk::make_managed<Gtk::Entry>();
        // The stored text is put in before the character filter and the change handler are
        // connected, so restoring it passes through neither.
        value->set_text(fields->value);
        value->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
        keepNumberCharacters(*value);
        value->signal_changed().connect([fields, value] { fields->value = value->get_text(); });
        ui::FormTextFieldOptions valueOptions;
        valueOptions.autofocus = true;
        // A volume needs a number. In the other forms the field may stay empty, and the hint tells
        // the user that this counts as one result.
        valueOptions.required = volume;
        valueOptions.hint = translateText(volume ? "VD: 12,5" : "Bỏ trống = tính 1 kết quả");
        if (!unit.empty()) valueOptions.suffixText = unit;
        column->pack_start(
            *ui::buildFormTextField(*value, translateText(volume ? "Khối lượng làm được lần này" : "Số lượng / giá trị"),
                                    valueOptions),
            false, false);
        // A volume entry has no link field; the confirm step passes an empty link for it to match.
        if (!volume) {
          auto* link = Gtk::make_managed<Gtk::Entry>();
          link->set_text(fields->link);
          link->signal_changed().connect([fields, link] { fields->link = link->get_text(); });
          ui::FormTextFieldOptions linkOptions;
          linkOptions.prefixGlyph = ui::glyph::richLink;
          linkOptions.hint = "https://…";
          linkOptions.help = translateText("Không bắt buộc");
          column->pack_start(*ui::buildFormGap(), false, false);
          column->pack_start(*ui::buildFormTextField(*link, translateText("Đường link minh chứng"), linkOptions), false,
                             false);
        }
        column->pack_start(*ui::buildFormGap(), false, false);
        column->pack_start(*noteArea(fields->note, translateText("Ghi chú"),
                                     translateText(volume ? "Vị trí, trục, tầng… (không bắt buộc)"
                                                          : "Mô tả ngắn kết quả (không bắt buộc)"),
                                     false),
                           false, false);
        return column;
      },
      glyph,
      [fields, volume](std::function<void(std::optional<std::string>)> finish) {
        // Entering "12,5" for a volume checks that text with an empty link, the note and volume
        // set to true. Without a result the error goes to finish and nothing is stored; otherwise
        // the result is stored first, so the closing callback finds it, and finish gets no error.
        ManualResultCheck check = checkManualResult(fields->value, volume ? std::string() : fields->link,
                                                    fields->note, volume);
        if (!check.result) return finish(check.error);
        fields->result = std::move(check.result);
        finish(std::nullopt);
      },
      title, options, [fields, done = std::move(done)](bool saved) {
        // The saved flag decides, not whether a result is stored. A caller that passed a callback
        // also hears of a dialog closed without saving, and gets nothing in that case.
        if (done) done(saved ? fields->result : std::nullopt);
      });
}

// Unlike the result form, this body uses the rebuild callback: the chosen card, the photo chips
// and the wording of the note all depend on fields that change while the dialog is open. Each
// handler updates the fields first and rebuilds afterwards.
void showInspectionDialog(Gtk::Widget& context, const std::string& title,
                          std::function<void(std::optional<Json> entry)> done) {
  auto fields = std::make_shared<InspectionFields>();
  ui::FormDialogOptions options;
  options.subtitle = title;
  options.confirmLabel = translateText("Ghi kết quả");
  options.width = 540;
  ui::showFormDialog(
      context,
      [fields](std::function<void()> rebuild) -> Gtk::Widget* {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        column->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Kết quả nghiệm thu"), true), false, false);
        column->pack_start(
            *ui::buildFormOptionCards(
                fields->verdict,
                {{"pass", ui::glyph::cardApproved, translateText("Đạt"), translateText("Mục được hoàn thành"),
                  ui::status::success},
                 {"fail", ui::glyph::cardRejected, translateText("Không đạt"), translateText("Mục vẫn mở để khắc phục"),
                  ui::status::alert}},
                [fields, rebuild](const std::string& verdict) {
                  fields->verdict = verdict;
                  rebuild();
                },
                fields->shownVerdict),
            false, false);
        // Must come after the cards are built, since they need the verdict of the build before.
        // The first build passes none and stores an empty one; tapping "pass" then rebuilds with
        // "pass" as the verdict and the empty one as the last shown.
        fields->shownVerdict = fields->verdict;
        column->pack_start(*ui::buildFormGap(18), false, false);
        Gtk::Widget* count = nullptr;
        // The counter appears from the first photo on. Its 12 is written into the text, as in the
        // help line below, while the limit is kInspectionPhotoLimit, so a change of the limit has
        // to touch all three.
        if (!fields->files.empty()) {
          count = ui::makeText(translateText("{n}/12 ảnh", {{"n", std::to_string(fields->files.size())}}), 12, 400,
                               "qv-fg-muted");
        }
        column->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Ảnh hiện trường"), true, count), false,
                           false);
        auto* photos = Gtk::make_managed<ui::WrapRow>(8, 8);
        for (std::size_t i = 0; i < fields->files.size(); ++i) {
          photos->add(*photoChip(fields->files[i], [fields, rebuild, i] {
            // The position is fixed when the chip is built. Removing the second of three photos
            // moves the third from 2 to 1, so the rebuild must follow to give the chips fresh
            // positions.
            if (i < fields->files.size()) fields->files.erase(fields->files.begin() + static_cast<long>(i));
            rebuild();
          }));
        }
        // This decides only whether more photos can be picked. With one place left the user may
        // still choose several files, and what becomes of them is up to withPickedPhotos().
        if (fields->files.size() < kInspectionPhotoLimit) {
          const std::string label = translateText(fields->files.empty() ? "Chọn ảnh hiện trường" : "Thêm ảnh");
          auto* add = ui::buildCompactActionButton(label, [fields, rebuild] {
            core::pickFiles(core::FileTypeGroup{translateText("Ảnh"), {"jpg", "jpeg", "png", "webp", "heic"}},
                            [fields, rebuild](std::vector<std::string> paths) {
                              // An empty selection leaves the photos and the body as they are.
                              if (paths.empty()) return;
                              fields->files = withPickedPhotos(std::move(fields->files), paths);
                              rebuild();
                            });
          }, false, ui::glyph::richImage);
          photos->add(*add);
        }
        column->pack_start(*photos, false, false);
        column->pack_start(*ui::buildFormHelpText(translateText("Cần ít nhất một ảnh, tối đa 12 ảnh (jpg, png, webp, heic).")),
                           false, false);
        column->pack_start(*ui::buildFormGap(), false, false);
        // A failed verdict makes the note required and asks what is wrong. Switching verdicts
        // keeps the text already typed, because the new text area is filled from the same field.
        const bool fail = fields->verdict == "fail";
        column->pack_start(*noteArea(fields->note, translateText(fail ? "Nội dung không đạt" : "Nhận xét"),
                                     translateText(fail ? "Ghi rõ chỗ không đạt để tổ đội khắc phục" : "Không bắt buộc khi đạt"),
                                     fail),
                           false, false);
        return column;
      },
      ui::glyph::workInspect,
      [fields](std::function<void(std::optional<std::string>)> finish) {
        // The required marks in the body are for the user; verdict, photos and note are checked
        // together here, and a failed check stores no entry.
        ManualResultCheck check = checkInspection(fields->verdict, fields->files, fields->note);
        if (!check.result) return finish(check.error);
        fields->entry = std::move(check.result);
        finish(std::nullopt);
      },
      translateText("Ghi nghiệm thu"), options, [fields, done = std::move(done)](bool saved) {
        if (done) done(saved ? fields->entry : std::nullopt);
      });
}

}  // namespace qv::tasks
