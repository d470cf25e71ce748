/*
 * Builds the mail composer dialog and runs its send. A shared state object holds the typed text
 * and the editor's document, so the form can be torn down and rebuilt without losing input. On
 * confirm, mailSendPlan turns that state into either a refusal text for the dialog or the request
 * for "mail_send". The reply marks the message as sent and starts a delayed refresh on the
 * top-level window before it closes the dialog. The close handler then disposes of the document
 * and shows a notice if the mail went out.
 */
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <memory>

#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/mail/mail_composer.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

// The server files a sent message in the mailbox's sent folder a moment later.
constexpr std::int64_t kRefreshAfterSendMs = 6000;

// What the dialog holds while it is open; entries are made again at every rebuild of the form.
struct ComposerState {
  // The To, Cc and subject entries write straight into this draft, so it holds the current text
  // and not just the opening values.
  MailDraft draft;
  // Kept beside the draft because MailDraft has no Bcc; no mode fills it in beforehand.
  std::string bcc;
  // Owned here and lent to the editor widget as a raw pointer, so the body text survives a rebuild
  // that replaces the widget. It needs dispose() once the dialog has gone.
  std::unique_ptr<editor::RichEditorController> body = std::make_unique<editor::RichEditorController>();
  // True only until the first build of the form has used it.
  bool focusTo = false;
};

editor::RichFeatures mailEditorFeatures() {
  using F = editor::RichEditorFeature;
  return {F::undo, F::headings, F::fontSize, F::colors, F::align, F::lists, F::indent, F::quote, F::code,
          F::link, F::image, F::clearFormat, F::table, F::hr, F::search, F::fullscreen, F::source};
}

// Makes an entry that mirrors its text into the given string. The handler keeps a reference to
// that string, so the string must outlive the entry; here it is a member of the shared
// ComposerState.
Gtk::Entry* boundEntry(std::string& text, const std::string& name) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_name(name);
  // Filled before the handler is connected, so the opening text does not trigger a write back into
  // its own source.
  entry->set_text(text);
  entry->signal_changed().connect([entry, &text] { text = entry->get_text(); });
  return entry;
}

// Picks the hint below the editor. Replies, and forwards without attachments, fall through to the
// sentence about the quoted original; a forward with attachments says instead that the files are
// not passed on.
std::string helpLine(MailComposeMode mode, const Json& source) {
  const std::string quoted = "Nội dung thư gốc được trích dẫn bên dưới thư của bạn.";
  if (mode == MailComposeMode::newMessage) {
    return translateText("Gửi trực tiếp từ hộp thư này (thư nằm trong mục Đã gửi). Chưa hỗ trợ đính kèm tệp — chèn link tải.");
  }
  if (mode == MailComposeMode::forward) {
    // The source may be null, so it is checked before the lookup. The conditional yields a
    // temporary, which the const reference keeps alive to the end of this block.
    const Json& files = source.is_object() ? source.value("attachments", Json()) : Json();
    if (files.is_array() && !files.empty()) {
      return translateText(
          "Nội dung thư gốc được đính kèm bên dưới. Tệp đính kèm của thư gốc không được chuyển tiếp — tải về rồi gửi link.");
    }
  }
  return translateText(quoted);
}

// The documents area once more after the send, whatever became of the dialog and its screen.
void refreshLater(Gtk::Widget& window, Scope& scope) {
  // The timer hangs on the window and not on a dialog widget, because the dialog closes right
  // after the send, long before the 6 s are over.
  Timer& timer = widgetTimer(window);
  Scope* s = &scope;
  // The scope can be disposed during the wait, for example when the account is closed, so this is
  // checked when the timer fires and not when it starts.
  timer.start(kRefreshAfterSendMs, [s] {
    if (!s->disposed()) bumpDocumentsRefresh(*s);
  });
}

}  // namespace

void showMailComposer(Gtk::Widget& context, Scope& scope, const Json& account, MailComposeMode mode,
                      const Json& source) {
  // Shared by the form builder, the send action and the close handler; the last of them to go
  // releases it.
  auto state = std::make_shared<ComposerState>();
  state->draft = mailDraftFor(mode, account, source);
  // New messages and forwards open without a recipient, so typing starts in To. Replies already
  // have one and start in the editor instead.
  state->focusTo = mode == MailComposeMode::newMessage || mode == MailComposeMode::forward;
  const ui::RichEditorTheme theme = ui::RichEditorTheme::of(context);
  struct Title {
    const char* text;
    char32_t glyph;
  };
  // The last branch is the plain reply, so a mode added to the enum would get that title unless it
  // has its own case here.
  const Title title = mode == MailComposeMode::newMessage ? Title{"Soạn thư mới", ui::glyph::edit}
                      : mode == MailComposeMode::forward  ? Title{"Chuyển tiếp thư", ui::glyph::forward}
                      : mode == MailComposeMode::replyAll ? Title{"Trả lời tất cả", ui::glyph::reply}
                                                          : Title{"Trả lời", ui::glyph::reply};
  ui::FormDialogOptions options;
  options.width = 680;
  options.subtitle = translateText("Gửi từ {from}", {{"from", state->draft.from}});
  options.confirmLabel = translateText("Gửi");
  options.confirmGlyph = ui::glyph::send;
  Scope* s = &scope;
  // The send is asynchronous and the screen below may vanish meanwhile. The raw pointer taken next
  // may be used only after this guard says the widget is alive.
  WidgetGuard contextAlive(context);
  Gtk::Widget* where = &context;
  // The refresh after a send belongs to the main window, which outlives the dialog and the screen.
  Gtk::Widget* window = context.get_toplevel() ? context.get_toplevel() : &context;
  WidgetGuard windowAlive(*window);
  // Set by the send callback and read by the close handler, which are separate lambdas and so need
  // a shared flag.
  auto sent = std::make_shared<bool>(false);
  ui::showFormDialog(
      context,
      [state, theme, mode, source](std::function<void()> rebuild) -> Gtk::Widget* {
        auto* form = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        Gtk::Entry* to = boundEntry(state->draft.to, "mail-compose-to");
        ui::FormTextFieldOptions toOptions;
        toOptions.required = true;
        toOptions.hint = "ketoan@congty.vn" + translateText(", nhiều địa chỉ cách nhau bằng dấu phẩy");
        toOptions.autofocus = state->focusTo;
        // Cleared after the first build, so that opening Cc / Bcc does not pull the focus back to
        // To.
        state->focusTo = false;
        auto* toRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        toRow->pack_start(*ui::buildFormTextField(*to, translateText("Đến"), toOptions), true, true);
        if (!state->draft.showCopies) {
          auto* copies = Gtk::make_managed<Gtk::Button>(translateText("Cc / Bcc"));
          copies->set_name("mail-compose-copies");
          copies->set_relief(Gtk::RELIEF_NONE);
          copies->set_valign(Gtk::ALIGN_END);
          // Rebuilding destroys this very button, so it waits for the idle loop, after the click
          // signal has finished. The flag is set first because the rebuilt form reads it to show
          // the two fields in place of the button.
          copies->signal_clicked().connect([state, rebuild] {
            state->draft.showCopies = true;
            Glib::signal_idle().connect_once(rebuild);
          });
          toRow->pack_start(*copies, false, false);
        }
        form->pack_start(*toRow, false, false);
        // Also true on the first build when a reply to all found addresses to copy, so the user
        // sees them before sending.
        if (state->draft.showCopies) {
          form->pack_start(*ui::buildFormGap(), false, false);
          auto* cc = ui::buildFormTextField(*boundEntry(state->draft.cc, "mail-compose-cc"), translateText("Cc"));
          auto* bcc = ui::buildFormTextField(*boundEntry(state->bcc, "mail-compose-bcc"), translateText("Bcc"));
          form->pack_start(*ui::buildFormTwoColumns(cc, bcc), false, false);
        }
        form->pack_start(*ui::buildFormGap(), false, false);
        ui::FormTextFieldOptions subjectOptions;
        subjectOptions.hint = translateText("(không tiêu đề)");
        form->pack_start(*ui::buildFormTextField(*boundEntry(state->draft.subject, "mail-compose-subject"),
                                                 translateText("Tiêu đề"), subjectOptions),
                         false, false);
        form->pack_start(*ui::buildFormGap(), false, false);
        form->pack_start(*Gtk::make_managed<ui::FieldLabel>(translateText("Nội dung"), true), false, false);
        editor::RichEditorOptions editorOptions;
        // Each rebuild makes a new editor on the same controller.
        editorOptions.controller = state->body.get();
        editorOptions.theme = theme;
        editorOptions.features = mailEditorFeatures();
        editorOptions.placeholder = translateText("Nội dung thư…");
        editorOptions.minLines = 10;
        editorOptions.maxLines = 22;
        editorOptions.autofocus = mode == MailComposeMode::reply || mode == MailComposeMode::replyAll;
        auto* editor = Gtk::make_managed<editor::RichEditor>(std::move(editorOptions));
        editor->set_name("mail-compose-body");
        form->pack_start(*editor, false, false);
        form->pack_start(*ui::buildFormHelpText(helpLine(mode, source)), false, false);
        return form;
      },
      title.glyph,
      [state, s, account, mode, source, sent, window, windowAlive](std::function<void(std::optional<std::string>)> done) {
        // Reads the state at the moment of confirming. The entries have already mirrored their
        // text into it, while the body is taken from the controller as HTML.
        const MailSendPlan plan = mailSendPlan(mode, account, source, state->draft.to, state->draft.cc, state->bcc,
                                               state->draft.subject, state->body->toHtml(), state->body->isEmpty());
        // The plan gives its refusal untranslated, so it is translated here. Nothing has been sent
        // at this point.
        if (plan.refusal) return done(translateText(*plan.refusal));
        auto api = s->read(session::apiClientProvider);
        server::callConnectApi(*api, "mail_send", plan.request,
                               [done, s, sent, window, windowAlive](server::Outcome outcome) {
                                 // A failure hands its text to the dialog and leaves the sent flag
                                 // false, so neither the refresh nor the notice follows.
                                 if (!outcome.ok()) return done(server::errorText(*outcome.failure));
                                 *sent = true;
                                 // Started before done, which ends the dialog; the window is
                                 // touched only if it still exists when the answer arrives.
                                 if (windowAlive.alive()) refreshLater(*window, *s);
                                 done(std::nullopt);
                               });
      },
      translateText(title.text), options,
      [state, sent, where, contextAlive](bool saved) {
        // The editor went with the dialog; its document goes after it.
        Glib::signal_idle().connect_once([state] { state->body->dispose(); });
        // Needs all three: a dialog closed as saved, a send the server accepted, and a screen
        // still there to carry the notice.
        if (saved && *sent && contextAlive.alive()) {
          ui::showSnack(*where, translateText("Đang gửi thư… thư sẽ xuất hiện trong mục Đã gửi."));
        }
      });
}

}  // namespace qv::documents
