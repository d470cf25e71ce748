// The conversation around a task in its detail: the comments and activity tabs and the comment
// composer (Enter sends, Shift+Enter breaks the line, one send at a time).
#include <glibmm/markup.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

Gtk::Label* muted(const std::string& text, double size = 12.5) {
  auto* label = ui::makeText(text, size, 400, "qv-fg-muted");
  label->set_xalign(0);
  return label;
}

// The avatar falls back to "?" for an author without a name, while the name label beside it simply
// stays empty.
Gtk::Widget* commentEntry(const Json& comment) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  const Json& author = memberOf(comment, "author");
  const std::string name = jsonTextForm(memberOf(author, "name"));
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(name.empty() ? std::string("?") : name, std::nullopt,
                                                   httpAvatarUrl(author), 28);
  avatar->set_valign(Gtk::ALIGN_START);
  row->pack_start(*avatar, false, false);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head->pack_start(*ui::makeText(name, 13, 500, "qv-fg-text", true), false, false);
  head->pack_start(*muted(jsonTextForm(memberOf(comment, "time_ago")), 11.5), false, false);
  lines->pack_start(*head, false, false);
  // The content arrives as HTML and is turned into display text first, so the label shows it
  // literally and formatting is not rendered.
  auto* content = ui::makeText(htmlToDisplayText(memberOf(comment, "content")), 13, 400, "qv-fg-text");
  content->set_xalign(0);
  content->set_line_wrap(true);
  // Breaking inside a word is allowed as a last resort; otherwise a long link in a comment would
  // set a minimum width for the whole panel.
  content->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  content->set_selectable(true);
  lines->pack_start(*content, false, false);
  row->pack_start(*lines, true, true);
  return row;
}

Gtk::Widget* activityEntry(const Json& activity) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(4);
  row->set_margin_bottom(4);
  auto* dot = ui::makeText("●", 8, 400, "qv-fg-accent", false);
  dot->set_valign(Gtk::ALIGN_START);
  dot->set_margin_top(4);
  row->pack_start(*dot, false, false);
  const Json& description = memberOf(activity, "description");
  // Only a null description falls back to the action's display name; an empty string is not null
  // and is used as it is.
  const std::string what = description.is_null() ? jsonTextForm(memberOf(activity, "action_display"))
                                                 : htmlToDisplayText(description);
  auto* text = Gtk::make_managed<Gtk::Label>();
  // The label parses this string as Pango markup, so each value from the data is escaped by itself
  // while the spans around it stay live. Unescaped, a user called "A & B" would make the markup
  // invalid and the text would not be set.
  text->set_markup("<span weight=\"500\">" + Glib::Markup::escape_text(jsonTextForm(memberOf(activity, "user")) + " ") +
                   "</span>" + Glib::Markup::escape_text(what) + "  <span size=\"small\" alpha=\"60%\">" +
                   Glib::Markup::escape_text(jsonTextForm(memberOf(activity, "time_ago"))) + "</span>");
  ui::setFont(*text, 12.5);
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  row->pack_start(*text, true, true);
  return row;
}

}  // namespace

// Builds both tab buttons but only the list of the selected tab. Comments and activities come with
// the task, so switching tabs needs no request: the handler flips commentsTab_ and asks for a
// rebuild.
Gtk::Widget* TaskDetailPanel::buildTalk(const TaskDetailValues& v) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const std::vector<Json> comments = mapListAt(v.task, "comments");
  const std::vector<Json> activities = mapListAt(v.task, "activities");
  auto* tabs = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  tabs->pack_start(*Gtk::make_managed<DetailTabButton>(withCount(translateText("Bình luận"), comments.size()),
                                                       commentsTab_, [this] {
                                                         // The handler changes only the flag. The button's
                                                         // look and the list below it follow when markDirty
                                                         // leads to the next build.
                                                         commentsTab_ = true;
                                                         markDirty();
                                                       }),
                   false, false);
  tabs->pack_start(*Gtk::make_managed<DetailTabButton>(translateText("Hoạt động"), !commentsTab_, [this] {
                     commentsTab_ = false;
                     markDirty();
                   }),
                   false, false);
  column->pack_start(*tabs, false, false);
  column->pack_start(*ui::buildDivider(), false, false);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_top(8);
  if (commentsTab_) {
    if (comments.empty()) list->pack_start(*muted(translateText("Chưa có bình luận")), false, false);
    for (const Json& comment : comments) list->pack_start(*commentEntry(comment), false, false);
  } else {
    if (activities.empty()) list->pack_start(*muted(translateText("Chưa có hoạt động")), false, false);
    for (const Json& activity : activities) list->pack_start(*activityEntry(activity), false, false);
  }
  column->pack_start(*list, false, false);
  return column;
}

// Works in two layers: the text field is created once under the key "composer" and reused, while
// the row, frame and send button around it are made anew so that they can follow sending_. The
// handlers connected inside the factory are therefore connected once per field, not once per
// rebuild.
Gtk::Widget* TaskDetailPanel::buildComposer() {
  // The field, its scroller and its hint are kept whole, so the typed text survives a rebuild.
  auto& field = keyed<Gtk::Overlay>("composer", [this] {
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    auto* view = Gtk::make_managed<Gtk::TextView>();
    view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    // Tab moves the focus on instead of typing a tab character, so keyboard users can leave the
    // field.
    view->set_accepts_tab(false);
    view->get_style_context()->add_class("qv-bare-field");
    view->set_top_margin(8);
    view->set_bottom_margin(8);
    view->set_left_margin(10);
    view->set_right_margin(10);
    const std::string hintText = translateText("Viết bình luận… (Enter gửi, Shift+Enter xuống dòng)");
    setAccessible(*view, hintText, AccessibleRole::textEntry);
    // The false at the end connects this handler ahead of the text view's own. Connected after it,
    // the view would already have inserted a line break by the time Enter is seen.
    view->signal_key_press_event().connect(
        [this](GdkEventKey* event) {
          const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
          // Returning false leaves the key to the text view, which is how Shift+Enter comes to
          // break the line. A plain Enter, also from the keypad, is consumed even when postComment
          // declines to send, so it never adds a line.
          if (!enter || (event->state & GDK_SHIFT_MASK)) return false;
          postComment();
          return true;
        },
        false);
    // One line high at rest, five at most. Its width is the row's: a text view asks at least the
    // width its draft was last wrapped at, which would hold the panel at an earlier, wider width.
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // The external policy leaves the view's width out of the scroller's request without drawing a
    // horizontal scrollbar.
    scroller->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_AUTOMATIC);
    scroller->set_propagate_natural_height(true);
    // Five lines of 19 px plus the view's top and bottom margins of 8 each: 95 + 16 = 111 px.
    // Changing the font size or those margins means changing this sum.
    scroller->set_max_content_height(5 * 19 + 16);
    scroller->add(*view);
    overlay->add(*scroller);
    auto* hint = muted(hintText, 12.5);
    hint->set_ellipsize(Pango::ELLIPSIZE_END);
    hint->set_margin_start(11);
    hint->set_margin_end(10);
    hint->set_valign(Gtk::ALIGN_START);
    hint->set_margin_top(8);
    // Keeps a show_all on a parent from bringing the hint back over typed text. The same setting
    // makes show_all skip it the first time, hence the explicit show.
    hint->set_no_show_all(true);
    hint->show();
    overlay->add_overlay(*hint);
    // The hint lies over the text view; without pass-through, a click on it would not reach the
    // field and place the cursor.
    overlay->set_overlay_pass_through(*hint, true);
    // Follows the raw buffer, so a single space already hides the hint although postComment would
    // not send it. Clearing the buffer after a successful send brings the hint back the same way.
    view->get_buffer()->signal_changed().connect([view, hint] { hint->set_visible(view->get_buffer()->size() == 0); });
    // postComment reads the text through this pointer, which stays valid only as long as the kept
    // overlay that owns the view.
    composer_ = view;
    return overlay;
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_start(16);
  row->set_margin_end(12);
  row->set_margin_top(8);
  row->set_margin_bottom(10);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 10}; },
      ui::Padding{1, 1, 1, 1});
  frame->content().pack_start(field, true, true);
  row->pack_start(*frame, true, true);
  // The spinner takes the place of the send button, so there is nothing to click while a comment
  // is on its way; Enter is stopped by the check in postComment.
  if (sending_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(18, 18);
    spinner->start();
    spinner->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*spinner, false, false);
  } else {
    auto* send = ui::makeIconButton(ui::glyph::send, 18, translateText("Gửi"));
    send->set_valign(Gtk::ALIGN_CENTER);
    send->signal_clicked().connect([this] { postComment(); });
    row->pack_start(*send, false, false);
  }
  return row;
}

// Both the Enter key and the send button come here. It returns quietly when the field does not
// exist yet, when a send is running or when the text is blank.
void TaskDetailPanel::postComment() {
  if (!composer_ || sending_) return;
  // The trimmed copy is what gets sent: "  ok " goes out as "ok", and a draft of spaces and line
  // breaks counts as empty.
  const std::string text = trimmedText(composer_->get_buffer()->get_text());
  if (text.empty()) return;
  // Set before the action starts, because its callback resets the flag; in the other order, a
  // callback that came back at once would leave the composer locked.
  sending_ = true;
  markDirty();
  runTaskAction("comment", Json{{"content", text}}, std::nullopt, [this](bool ok) {
    sending_ = false;
    // The draft is cleared only on success, so a failed send leaves the text in place for another
    // try. The flag is reset in both cases.
    if (ok && composer_) composer_->get_buffer()->set_text("");
    markDirty();
  });
}

}  // namespace qv::tasks
