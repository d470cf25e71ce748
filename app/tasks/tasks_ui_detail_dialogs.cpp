/*
 * Builds each of the task detail's small dialogs on the kit's form dialog and turns its closing
 * into one optional answer. The body and the confirm handler share an Answer on the heap, which
 * outlives the function that opened the dialog. Typing or clicking fills it, confirming marks it
 * as given, and the close handler passes it through finishWith to the caller. Nothing is sent to a
 * server here; what happens with an answer is up to done. The name and prompt dialogs are thin
 * layers over askText that trim what it returns.
 */
#include "app/tasks/tasks_ui_detail_dialogs.h"

#include <gtkmm/entry.h>
#include <gtkmm/textbuffer.h>

#include <memory>

#include "app/editor/view/editor_rich_controller.h"
#include "app/editor/view/editor_rich_features.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_ui_create_frame.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/tasks/tasks_work_spec.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// The answer a dialog hands back once it closed; the field's text is kept here because the
// dialog rebuilds its body while it saves.
struct Answer {
  // For typed text this follows each change, so a rebuilt body can start again from it.
  std::string text;
  // Tells an answer apart from a dialog that was confirmed without one.
  bool given = false;
};

// Both conditions are needed. In the type chooser the confirm button can close the dialog as saved
// with no tile clicked: saved is true, given is false, and done gets none. An empty done is
// allowed.
void finishWith(const std::shared_ptr<Answer>& answer, const TextAnswer& done, bool saved) {
  if (done) done(saved && answer->given ? std::optional<std::string>(answer->text) : std::nullopt);
}

}  // namespace

// Opens the dialog and returns without waiting; the text reaches done from the close handler.
void askText(Gtk::Widget& context, TextAsk ask, TextAnswer done) {
  auto answer = std::make_shared<Answer>();
  // Confirming without typing therefore hands back the initial text, not an empty one.
  answer->text = ask.initial;
  // The body's closure is created before showFormDialog returns the dialog, so it captures this
  // holder, which the assignment below fills in.
  auto dialog = std::make_shared<ui::FormDialog*>(nullptr);
  ui::FormDialogOptions options;
  options.width = ask.width;
  options.confirmLabel = ask.confirmLabel.empty() ? translateText("Lưu") : ask.confirmLabel;
  // Copied out of ask because the body is built from a closure that may run again after askText
  // has returned.
  const int lines = ask.lines;
  const std::string label = ask.label;
  const std::string hint = ask.hint;
  *dialog = ui::showFormDialog(
      context,
      [answer, dialog, lines, label, hint](std::function<void()>) -> Gtk::Widget* {
        ui::FormTextFieldOptions field;
        field.autofocus = true;
        field.hint = hint;
        if (lines >= 2) {
          field.lines = lines;
          auto buffer = Gtk::TextBuffer::create();
          // Filled before the change handler is connected, and from answer rather than
          // ask.initial, so a rebuild during saving keeps what was typed.
          buffer->set_text(answer->text);
          buffer->signal_changed().connect([answer, buffer] { answer->text = buffer->get_text(); });
          return ui::buildFormTextArea(buffer, label, field);
        }
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_text(answer->text);
        entry->signal_changed().connect([answer, entry] { answer->text = entry->get_text(); });
        // The holder is tested because it stays null until showFormDialog has returned.
        entry->signal_activate().connect([dialog] {
          if (*dialog) (*dialog)->submit();
        });
        return ui::buildFormTextField(*entry, label, field);
      },
      ask.glyph ? ask.glyph : ui::glyph::edit,
      [answer](std::function<void(std::optional<std::string>)> finished) {
        // There is nothing to save here, so the handler marks the text as given and finishes at
        // once with none.
        answer->given = true;
        finished(std::nullopt);
      },
      ask.title, options, [answer, done = std::move(done)](bool saved) { finishWith(answer, done, saved); });
}

// Cancelling does not call onConfirm at all, while a field that was cleared and confirmed calls it
// with an empty text. Input such as "  2.5 " arrives as "2.5".
void promptText(Gtk::Widget& context, const std::string& title, const std::string& initial, const std::string& hint,
                std::function<void(const std::string& text)> onConfirm) {
  askText(context, TextAsk{.title = title, .initial = initial, .hint = hint}, [onConfirm = std::move(onConfirm)](std::optional<std::string> text) {
    if (text && onConfirm) onConfirm(trimmedText(*text));
  });
}

void saveTaskAsTemplate(Gtk::Widget& context, const std::string& title, const std::string& initialName,
                        TextAnswer done) {
  TextAsk ask{.title = title,
              .initial = initialName,
              .label = translateText("Tên mẫu"),
              .confirmLabel = translateText("Lưu mẫu"),
              .width = 420,
              .glyph = ui::glyph::saveAs};
  askText(context, std::move(ask), [done = std::move(done)](std::optional<std::string> text) {
    // A blank name comes through as an empty string, not as none, so the caller can tell it from a
    // cancelled dialog.
    if (done) done(text ? std::optional<std::string>(trimmedText(*text)) : std::nullopt);
  });
}

// Shows one tile per type, and a click on a tile both chooses and confirms. The confirm button
// alone leaves given unset and so counts as no choice.
void chooseTaskType(Gtk::Widget& context, const std::vector<Json>& options, const std::optional<Json>& bootstrap,
                    const std::string& current, TextAnswer done) {
  auto answer = std::make_shared<Answer>();
  auto dialog = std::make_shared<ui::FormDialog*>(nullptr);
  ui::FormDialogOptions frame;
  frame.width = 420;
  frame.confirmLabel = translateText("Chọn");
  *dialog = ui::showFormDialog(
      context,
      [answer, dialog, options, bootstrap, current](std::function<void()>) -> Gtk::Widget* {
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        for (const Json& option : options) {
          // If current is itself such a type, its tile is missing too and the dialog shows no
          // check mark for it.
          if (flagOf(option, "system")) continue;
          const std::string value = jsonTextForm(memberOf(option, "value"));
          const std::string label = translateText(jsonTextForm(memberOf(option, "label")));
          const ui::AppColor colour = argbColour(taskTypeStyle(bootstrap, Json(value)).argb);
          auto* tile = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [answer, dialog, value] {
            // The answer has to be complete before submit, since submitting leads to the close
            // handler that reads it.
            answer->text = value;
            answer->given = true;
            if (*dialog) (*dialog)->submit();
          });
          auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
          row->set_margin_top(6);
          row->set_margin_bottom(6);
          // The mark compares with the type at opening and does not move on a click, as the click
          // already submits.
          row->pack_start(*ui::makeColouredIcon(value == current ? ui::glyph::checkCircle : ui::glyph::openCircle, 18,
                                                colour),
                          false, false);
          auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
          auto* name = ui::makeText(label, 13.5, 500, "qv-fg-text", true);
          name->set_xalign(0);
          texts->pack_start(*name, false, false);
          const std::string hint = jsonTextForm(memberOf(option, "hint"));
          if (!hint.empty()) {
            auto* small = ui::makeText(translateText(hint), 12, 400, "qv-fg-muted");
            small->set_xalign(0);
            small->set_line_wrap(true);
            texts->pack_start(*small, false, false);
          }
          row->pack_start(*texts, true, true);
          tile->add(*row);
          column->pack_start(*tile, false, false);
        }
        return column;
      },
      ui::glyph::tasks,
      [answer](std::function<void(std::optional<std::string>)> finished) { finished(std::nullopt); },
      translateText("Loại việc"), frame, [answer, done = std::move(done)](bool saved) { finishWith(answer, done, saved); });
}

// The controller holds the text being edited and is shared by the body, the confirm handler and
// the close handler; the widget itself is just a view on it.
void editDescriptionHtml(Gtk::Widget& context, const std::string& html, TextAnswer done) {
  auto controller = std::make_shared<editor::RichEditorController>(html);
  auto answer = std::make_shared<Answer>();
  ui::FormDialogOptions frame;
  frame.width = 640;
  const ui::RichEditorTheme theme = ui::RichEditorTheme::of(context);
  Scope* scope = taskScopeOf(context);
  ui::FormDialog* dialog = ui::showFormDialog(
      context,
      [controller, theme](std::function<void()>) -> Gtk::Widget* {
        editor::RichEditorOptions options;
        // The editor gets a plain pointer that owns nothing, so the closures' shared pointers have
        // to keep the controller alive as long as the widget.
        options.controller = controller.get();
        options.theme = theme;
        options.features = createDescriptionFeatures();
        options.placeholder = translateText("Mục tiêu, yêu cầu, ghi chú…");
        options.minLines = 5;
        options.maxLines = 22;
        options.autofocus = true;
        return Gtk::make_managed<editor::RichEditor>(std::move(options));
      },
      ui::glyph::edit,
      [controller, answer](std::function<void(std::optional<std::string>)> finished) {
        // The HTML is taken at confirmation and not on each change, unlike the text in askText.
        answer->text = controller->toHtml();
        answer->given = true;
        finished(std::nullopt);
      },
      translateText("Mô tả công việc"), frame,
      // The editor goes with the dialog; the controller is let go after it.
      [controller, answer, done = std::move(done)](bool saved) mutable {
        finishWith(answer, done, saved);
        controller.reset();
      });
  // The editor's pictures and image library are those of the screen's account.
  if (dialog && scope) rememberTaskScope(*dialog, *scope);
}

}  // namespace qv::tasks
