/*
 * Builds the composer of one conversation and carries its text from typing to sending or to the
 * stored draft. Each edit or caret move bumps textRevision_, which rebuilds the popup list; that
 * list refills templates_ and members_, and onKey reads the same two to decide what Enter, Tab,
 * Escape and the arrows do. The field and the suggestion frame are kept across rebuilds under
 * keys, while the other parts are made anew. build() must therefore make the field first, as the
 * later parts use field_ and placeholder_.
 */
#include "app/chat/messages/messages_composer.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/ai/assist/suggest/suggest_auto_trigger.h"
#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/ai/assist/suggest/suggest_panel.h"
#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_ai_switch.h"
#include "app/chat/messages/messages_composer_controls.h"
#include "app/chat/messages/messages_composer_rules.h"
#include "app/chat/messages/messages_file_handoff.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_quick_reply_views.h"
#include "app/core/core_close_writes.h"
#include "app/core/core_text_trim.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fit_or_hide.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::translateText;

namespace {

// One line of the field is about 20 px; it grows to 8 lines, then scrolls.
constexpr int kLineHeight = 20;
constexpr int kMaxLines = 8;
constexpr std::int64_t kDraftDelayMs = 500;
// Below this width the tools need all the row, so the key hint goes.
constexpr int kHintLeastWidth = 420;
// The suggestion panel grows and shrinks over this long.
constexpr std::int64_t kSuggestionResizeMs = 160;

// What the composer takes from its conversation's row; the row's other changes (its last
// message, the draft it saves itself) leave the composer alone.
struct ComposerFacts {
  // False while the conversation has no row; build() waits for it before it takes the stored
  // draft.
  bool known = false;
  std::optional<std::string> title;
  bool customer = false;
  // Defaulted so that a field added later is compared too; equal facts are what let a row change
  // pass without a rebuild.
  bool operator==(const ComposerFacts&) const = default;
};

const HolderFamily<ComposerFacts> composerFactsProvider{
    "composerFactsProvider", [](Ref& ref, const std::string& id) {
      const std::optional<store::ConversationRow> row = ref.watch(conversationByIdProvider(id));
      if (!row) return ComposerFacts{};
      // Type business is what makes a conversation a customer's here, and so brings the suggestion
      // panel and its switch.
      return ComposerFacts{true, row->title, row->type == store::ConversationType::business};
    }};

// The strip over the tools while the composer replies to a message.
class ComposerReplyPreview : public View {
 public:
  ComposerReplyPreview(std::string id, std::function<void()> focusField)
      : id_(std::move(id)), focusField_(std::move(focusField)) {}

 protected:
  Gtk::Widget* build() override {
    // read finds this conversation's notifier and watch follows its value, so setting or clearing
    // the target rebuilds the strip.
    const std::optional<store::MessageRow> target = watch(*scope().read(replyTargetProvider(id_)));
    const std::optional<std::string> targetId = target ? std::optional(target->clientId) : std::nullopt;
    // Focus moves once per target: a rebuild of this view for another cause, such as the sender's
    // row arriving, finds the same id and leaves the focus alone.
    if (targetId != lastId_) {
      lastId_ = targetId;
      // A new target takes the field's focus after this frame.
      if (targetId) Glib::signal_idle().connect_once(whileAlive(*this, [this] { focusField_(); }));
    }
    // This comes after lastId_ is updated, so cancelling a reply forgets its id and picking the
    // same message again takes the focus again.
    if (!target) return nullptr;
    const std::optional<store::UserRow> sender = watch(userByIdProvider(target->senderId));
    auto* strip = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border.withOpacity(0), 0, 10}; },
        ui::Padding{10, 6, 6, 6});
    strip->content().pack_start(*ui::makeIcon(ui::glyph::reply, 16, "qv-fg-accent"), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* who = ui::makeText(translateText("Trả lời {p}", {{"p", sender && sender->name ? *sender->name : ""}}),
                             12.5, 600, "qv-fg-accent", true);
    who->set_xalign(0);
    auto* body = ui::makeText(target->body ? *target->body : translateText("[Tệp đính kèm]"), 12.5, 400,
                              "qv-fg-muted");
    body->set_xalign(0);
    body->set_line_wrap(true);
    body->set_lines(2);
    body->set_ellipsize(Pango::ELLIPSIZE_END);
    texts->pack_start(*who, false, false);
    texts->pack_start(*body, false, false);
    strip->content().pack_start(*texts, true, true);
    strip->content().pack_end(*Gtk::make_managed<ComposerToolButton>(ui::glyph::close, translateText("Huỷ trả lời"),
                                                                     [this] {
                                                                       if (Scope* own = findScope()) {
                                                                         own->read(replyTargetProvider(id_))->set(std::nullopt);
                                                                       }
                                                                     }),
                              false, false);
    return strip;
  }

 private:
  std::string id_;
  std::function<void()> focusField_;
  std::optional<std::string> lastId_;
};

// The send button while the field holds text, else the thumbs-up.
class ComposerSendButton : public View {
 public:
  // hasText is held by reference so that the button follows the composer's own notifier.
  ComposerSendButton(ValueNotifier<bool>& hasText, std::function<void(std::optional<std::string>)> send)
      : hasText_(hasText), send_(std::move(send)) {
    // The button stays beside the last line while the field grows upwards.
    set_valign(Gtk::ALIGN_END);
  }

 protected:
  Gtk::Widget* build() override {
    // An empty optional tells send() to take the field's text and clear it; the thumbs-up passes
    // its own text, so the field is left as it is, even when it holds only spaces.
    if (watch(hasText_)) {
      return Gtk::make_managed<RoundSendButton>(
          ui::makeIcon(ui::glyph::send, 18, "qv-fg-white"), [](const ui::AppPalette& p) { return p.accent; },
          [this] { send_(std::nullopt); }, translateText("Gửi (Enter)"));
    }
    return Gtk::make_managed<RoundSendButton>(
        ui::makeText("👍", 18), [](const ui::AppPalette& p) { return p.softFill; },
        [this] { send_(std::string("👍")); }, translateText("Gửi 👍"));
  }

 private:
  ValueNotifier<bool>& hasText_;
  std::function<void(std::optional<std::string>)> send_;
};

}  // namespace

// The "/" templates and "@" members offered above the tools.
class ComposerPopupList : public View {
 public:
  explicit ComposerPopupList(MessageComposer& composer) : composer_(composer) {}

 protected:
  Gtk::Widget* build() override {
    // The matches depend on the text and the caret, which cannot be watched themselves, so this
    // counter stands in for both.
    watch(composer_.textRevision_);
    // The result is written into the composer, not kept here, because onKey must pick from the
    // very rows that are on show.
    composer_.computeMatches(watch(quickRepliesProvider), watch(conversationMembersProvider(composer_.id_)),
                             watch(currentUserIdProvider));
    const auto& templates = composer_.templates_;
    const auto& members = composer_.members_;
    if (templates.empty() && members.empty()) return nullptr;
    auto* list = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 2,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; },
        ui::Padding{4, 4, 4, 4});
    setAccessible(*list, translateText("Gợi ý"), AccessibleRole::list);
    const int count = static_cast<int>(templates.size() + members.size());
    // The list can have shrunk since highlight_ was set: with highlight_ at 4 and three matches,
    // row 2 is lit. count is at least 1 here, which std::clamp needs for its upper bound not to
    // fall below the lower one.
    const int highlighted = std::clamp(composer_.highlight_, 0, count - 1);
    int index = 0;
    // Each row's handler keeps its own copy of the reply, since computeMatches clears the vector
    // on the next rebuild. The member rows below copy the user for the same reason.
    for (const QuickReply& reply : templates) {
      list->content().pack_start(*buildQuickReplySuggestionRow(
                                     reply, [this, reply] { composer_.applyQuickReply(reply); },
                                     index++ == highlighted),
                                 false, false);
    }
    for (const auto& [user, role] : members) {
      const bool on = index++ == highlighted;
      auto* row = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 10,
          [on](const ui::AppPalette& p) {
            return ui::BoxDecoration{on ? p.selectedFill : p.selectedFill.withOpacity(0), p.border.withOpacity(0), 0,
                                     8};
          },
          ui::Padding{10, 5, 10, 5});
      row->content().pack_start(*userAvatar(user.id, user.name, user.avatarPath, user.avatarUrl, 26),
                                false, false);
      row->content().pack_start(*ui::makeText(user.name.value_or(""), 13.5, 500, "qv-fg-text", true), false, false);
      auto* region = Gtk::make_managed<ui::HoverRegion>(user.name.value_or(""), AccessibleRole::pushButton,
                                                        [this, user = user] { composer_.insertMention(user); });
      region->add(*row);
      list->content().pack_start(*region, false, false);
    }
    return list;
  }

 private:
  MessageComposer& composer_;
};

MessageComposer::MessageComposer(std::string conversationId) : id_(std::move(conversationId)), draftTimer_(*this) {
  set_hexpand(true);
  setAccessible(*this, translateText("Soạn tin nhắn"), AccessibleRole::panel);
  // A window closed within half a second of typing waits for the draft's write.
  closeWrite_ = core::addCloseWrite([this](std::function<void()> done) {
    // A running timer means there is typed text that the database has not been given; otherwise
    // the close has nothing to wait for here.
    if (draftTimer_.active()) {
      saveDraftNow(std::move(done));
    } else {
      done();
    }
  });
}

MessageComposer::~MessageComposer() {
  if (trigger_) trigger_->stop();
  // What was typed in the last half second is kept too when the conversation is left.
  if (draftTimer_.active()) saveDraftNow();
}

void MessageComposer::on_unmap() {
  // Leaving the conversation keeps what was typed in the last half second too.
  if (draftTimer_.active()) saveDraftNow();
  View::on_unmap();
}

std::string MessageComposer::text() const { return field_ ? std::string(field_->get_buffer()->get_text()) : ""; }

// Counted in characters, not bytes, the unit in which replaceText takes a caret back. Unlike
// text(), this needs field_ to exist.
long MessageComposer::caret() const {
  auto buffer = field_->get_buffer();
  return buffer->get_insert()->get_iter().get_offset();
}

void MessageComposer::saveDraftNow(std::function<void()> done) {
  // Cancelled first, so the active() tests in on_unmap, the destructor and the close write do not
  // store the same text again.
  draftTimer_.cancel();
  if (!database_) {
    // done runs without a database too, else a closing window would wait for a write that never
    // starts.
    if (done) done();
    return;
  }
  const std::string draft = text();
  // An empty field is stored as no draft rather than as an empty text. The callback does not use
  // this, because the destructor also starts this write and the answer can come after it.
  database_->conversationsDao().setDraft(id_, draft.empty() ? store::OptText() : store::OptText(draft),
                                         [done = std::move(done)](db::DbOutcome<store::Count> written) {
                                           if (!written.ok()) g_warning("[composer] draft not kept: %s", written.error().c_str());
                                           if (done) done();
                                         });
}

void MessageComposer::replaceText(const std::string& text, long caretAt) {
  auto buffer = field_->get_buffer();
  // This fires the buffer's changed signal, so onTextChanged runs within this call and starts the
  // draft timer.
  buffer->set_text(text);
  buffer->place_cursor(buffer->get_iter_at_offset(static_cast<int>(caretAt)));
  // Drops what an input method was still composing, so that it does not end up in the new text.
  field_->reset_im_context();
  field_->grab_focus();
}

Gtk::Widget* MessageComposer::buildField() {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  field_ = Gtk::make_managed<Gtk::TextView>();
  field_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Tab is not typed into the message: onKey uses it to pick a match, and otherwise it moves the
  // focus on.
  field_->set_accepts_tab(false);
  Gtk::ScrolledWindow* scroller = ui::buildTextAreaFrame(*field_);
  const int inset = field_->get_top_margin() + field_->get_bottom_margin();
  scroller->set_min_content_height(kLineHeight + inset);
  // Eight lines of 20 px make 160 px, plus the view's own top and bottom margins.
  scroller->set_max_content_height(kMaxLines * kLineHeight + inset);
  overlay->add(*scroller);
  placeholder_ = ui::makeText("", 13.5, 400, "qv-fg-muted", true);
  placeholder_->set_halign(Gtk::ALIGN_START);
  placeholder_->set_valign(Gtk::ALIGN_START);
  // On the first line of the view, inside the frame's 1 px border.
  placeholder_->set_margin_start(field_->get_left_margin() + 1);
  placeholder_->set_margin_top(field_->get_top_margin() + 1);
  // Keeps a show_all on a parent from revealing the hint over typed text; build() and
  // onTextChanged decide when it shows.
  placeholder_->set_no_show_all(true);
  overlay->add_overlay(*placeholder_);
  // A click on the hint has to reach the field under it.
  overlay->set_overlay_pass_through(*placeholder_, true);
  // The false connects this ahead of the field's default handler, so returning true from onKey
  // keeps Enter from breaking the line.
  field_->signal_key_press_event().connect([this](GdkEventKey* event) { return onKey(event); }, false);
  // gtkmm does not wrap the text view's "preedit-changed".
  g_signal_connect(field_->gobj(), "preedit-changed", G_CALLBACK(+[](GtkTextView*, const char* pending, gpointer self) {
                     // Holds the uncommitted text; once it is empty again, onKey takes back Enter,
                     // Tab and the arrows.
                     static_cast<MessageComposer*>(self)->preedit_ = pending ? pending : "";
                   }),
                   this);
  field_->signal_focus_in_event().connect([this](GdkEventFocus*) {
    // The hint is made later, in buildToolRow, hence the test. Opacity keeps its place in the row,
    // so the tools do not shift when the focus changes.
    if (keyHint_) keyHint_->set_opacity(1);
    return false;
  });
  field_->signal_focus_out_event().connect([this](GdkEventFocus*) {
    if (keyHint_) keyHint_->set_opacity(0);
    return false;
  });
  auto buffer = field_->get_buffer();
  buffer->signal_changed().connect([this] { onTextChanged(); });
  buffer->signal_mark_set().connect([this](const Gtk::TextIter&, const Glib::RefPtr<Gtk::TextMark>& mark) {
    // The signal comes for other marks too, such as the selection's; only the caret's affects
    // which mention is being typed.
    if (mark == field_->get_buffer()->get_insert()) textRevision_.set(textRevision_.value() + 1);
  });
  field_->signal_map().connect([this] { field_->grab_focus(); });
  return overlay;
}

void MessageComposer::onTextChanged() {
  const std::string now = text();
  // Spaces alone count as no text, in step with send(), which refuses a blank message.
  hasText_.set(!core::trimmedText(now).empty());
  // An Escape on the member list holds until an edit that can concern a list: text that starts
  // with "/", contains "@", or changes while a list is up. Moving the caret does not come through
  // here, so it does not bring the list back.
  if (now.starts_with("/") || !templates_.empty() || now.find('@') != std::string::npos || !members_.empty()) {
    mentionsDismissed_ = false;
  }
  // Bumped after mentionsDismissed_ is settled, as the list rebuilt by it depends on that flag.
  textRevision_.set(textRevision_.value() + 1);
  // Tested on the raw text, unlike hasText_: a single space already hides the hint.
  if (placeholder_) placeholder_->set_visible(now.empty());
  // Each change starts the wait afresh, so the write comes half a second after the last one.
  draftTimer_.start(kDraftDelayMs, [this] { saveDraftNow(); });
}

void MessageComposer::send(const std::optional<std::string>& given) {
  Scope* own = findScope();
  if (!own || !field_) return;
  const std::string message = given ? *given : text();
  if (core::trimmedText(message).empty()) return;
  auto targets = own->read(replyTargetProvider(id_));
  // Copied before the target is cleared below; the reply id and the failure callback both need it.
  const std::optional<store::MessageRow> target = targets->value();
  if (!given) {
    draftTimer_.cancel();
    field_->reset_im_context();
    field_->get_buffer()->set_text("");
  }
  targets->set(std::nullopt);
  const std::optional<std::string> replyTo = target ? target->serverId : std::nullopt;
  own->read(session::chatActionsProvider)
      ->sendText(id_, message, replyTo,
                 [guard = WidgetGuard(*this), this, message, own = !given, target, targets](std::string error) {
                   // An empty error means success, so nothing is put back.
                   if (error.empty()) return;
                   g_warning("[composer] message not written: %s", error.c_str());
                   if (!guard.alive()) return;
                   // Nothing is lost: the text and the reply come back for another try.
                   if (own) {
                     const std::string typed = text();
                     // If "Hello" fails after "more" was typed, the field gets "Hello", a line
                     // break and "more", with the caret at 5, right after "Hello".
                     const std::string back = typed.empty() ? message : message + "\n" + typed;
                     replaceText(back, static_cast<long>(g_utf8_strlen(message.c_str(), -1)));
                   }
                   // A target picked in the meantime wins; the old one returns only if none is
                   // set.
                   if (target && !targets->value()) targets->set(target);
                 });
  // The send clears the stored draft; what stays typed beside a sent suggestion is stored again
  // after it (one database queue, so in this order), also when the conversation is left at once.
  if (given) saveDraftNow();
  field_->grab_focus();
}

void MessageComposer::insertAtCursor(const std::string& piece) {
  if (!field_) return;
  auto buffer = field_->get_buffer();
  field_->reset_im_context();
  // The piece replaces a selection, as typing would.
  buffer->erase_selection();
  buffer->insert_at_cursor(piece);
  field_->grab_focus();
}

void MessageComposer::appendText(const std::string& piece) {
  if (!field_) return;
  const std::string next = appendedText(text(), piece);
  // The length is counted in characters, which puts the caret at the end also when the text has
  // letters of several bytes.
  replaceText(next, g_utf8_strlen(next.c_str(), -1));
}

void MessageComposer::applyQuickReply(const QuickReply& reply) {
  if (Scope* own = findScope()) own->read(quickReplyStoreProvider)->recordUse(reply.id);
  // Reset before the text changes, since that change rebuilds the list. The reply replaces the
  // whole field, so the typed "/" and its query go with it.
  highlight_ = 0;
  replaceText(reply.content, g_utf8_strlen(reply.content.c_str(), -1));
}

void MessageComposer::insertMention(const store::UserRow& user) {
  // The chat:: is needed: inside the class the plain name finds this method, not the free function
  // that works out the new text and caret.
  const TextEdit edit = chat::insertMention(text(), caret(), user.name.value_or(""));
  highlight_ = 0;
  replaceText(edit.text, edit.caret);
}

void MessageComposer::startMention() { insertAtCursor(mentionStarter(text())); }

void MessageComposer::suggestNow() {
  Scope* own = findScope();
  if (!own) return;
  // This may run only after the switch has been turned on, so the guard is asked before own is
  // used.
  auto ask = [guard = WidgetGuard(*this), own, id = id_] {
    if (guard.alive()) own->read(ai::replySuggestionProvider(id))->fetch({.force = true});
  };
  if (own->read(aiSuggestEnabledProvider(id_))) {
    ask();
    return;
  }
  // With suggestions off for this conversation they are turned on first, and ask goes along as the
  // callback.
  setAiSuggestForConversation(*own, id_, true, ask);
}

void MessageComposer::useSuggestion(const std::string& suggestion) {
  Scope* own = findScope();
  if (!own || !field_) return;
  own->read(ai::replySuggestionProvider(id_))->clear();
  // Replaces what was typed, where appendText would keep it and add to it.
  replaceText(suggestion, g_utf8_strlen(suggestion.c_str(), -1));
}

void MessageComposer::sendSuggestionNow(const std::string& suggestion) {
  Scope* own = findScope();
  if (!own) return;
  const auto notifier = own->read(ai::replySuggestionProvider(id_));
  // A second press before the panel is gone finds the suggestion cleared and sends nothing.
  if (notifier->value().options.empty()) return;
  notifier->clear();
  // Passed as given text, so what is typed in the field stays there and is stored as the draft
  // again.
  send(suggestion);
}

void MessageComposer::pickAndSendFiles(bool imagesOnly) {
  if (Scope* own = findScope()) chat::pickAndSendFiles(*own, id_, imagesOnly, [guard = WidgetGuard(*this)] { return guard.alive(); });
}

void MessageComposer::pasteFromClipboard() {
  if (Scope* own = findScope()) chat::pasteFromClipboard(*own, id_, [guard = WidgetGuard(*this)] { return guard.alive(); });
}

void MessageComposer::moveHighlight(int step) {
  // At most one of the two lists is filled, as computeMatches sees to, so one count is enough.
  const int count = static_cast<int>(templates_.empty() ? members_.size() : templates_.size());
  if (count == 0) return;
  // Wraps at both ends: with three rows, Up from 0 gives (-1 % 3 + 3) % 3 = 2 and Down from 2
  // gives 0. The added count is needed because the remainder of a negative number is negative in
  // C++.
  highlight_ = ((std::clamp(highlight_, 0, count - 1) + step) % count + count) % count;
  // The list does not watch highlight_, so the counter is bumped to redraw it.
  textRevision_.set(textRevision_.value() + 1);
}

// True keeps the key from the field, false lets it through. The order matters: an input method
// comes first, then an open list, and only then do paste and send get their turn.
bool MessageComposer::onKey(GdkEventKey* event) {
  if (event->type != GDK_KEY_PRESS) return false;
  const guint key = event->keyval;
  const bool enter = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter;
  // While an input method composes, its Enter, Tab and arrows pick or commit its own text.
  if (!preedit_.empty()) return false;
  const bool listShown = !templates_.empty() || !members_.empty();
  if (listShown) {
    if (key == GDK_KEY_Down || key == GDK_KEY_Up) {
      moveHighlight(key == GDK_KEY_Down ? 1 : -1);
      return true;
    }
    if (enter || key == GDK_KEY_Tab) {
      if (!templates_.empty()) {
        // Clamped as in the list's build(), so the row taken is the one that is lit.
        applyQuickReply(templates_[static_cast<std::size_t>(std::clamp(highlight_, 0, int(templates_.size()) - 1))]);
      } else {
        insertMention(members_[static_cast<std::size_t>(std::clamp(highlight_, 0, int(members_.size()) - 1))].first);
      }
      return true;
    }
    // Only the member list can be dismissed; while templates show, Escape goes on to the field.
    if (key == GDK_KEY_Escape && templates_.empty()) {
      mentionsDismissed_ = true;
      textRevision_.set(textRevision_.value() + 1);
      return true;
    }
  }
  // Caps Lock turns the key value into V, so both letters are tested. The meta mask covers the
  // Command key on macOS.
  if ((key == GDK_KEY_v || key == GDK_KEY_V) && (event->state & (GDK_CONTROL_MASK | GDK_META_MASK))) {
    // Files and pictures go as messages; the field still pastes text itself.
    pasteFromClipboard();
    return false;
  }
  if (!enter) return false;
  // Shift+Enter's line break belongs to the field.
  if (event->state & GDK_SHIFT_MASK) return false;
  // The key is taken even when send() refuses a blank message, so Enter in an empty field adds no
  // line break.
  send();
  return true;
}

void MessageComposer::computeMatches(const std::optional<std::vector<QuickReply>>& templates,
                                     const MemberList& members, const std::string& selfId) {
  // Emptied before the early return, so onKey cannot pick a match left from an earlier text.
  templates_.clear();
  members_.clear();
  if (!field_) return;
  const std::string now = text();
  // templates has no value until the quick replies are there; until then "/" offers nothing.
  if (const auto query = quickReplyQuery(now); query && templates) templates_ = quickReplyMatches(*templates, *query);
  // Templates win, and members are looked for only when no template matches. onKey and
  // moveHighlight rely on the two never being filled together.
  if (templates_.empty() && !mentionsDismissed_) {
    if (const auto query = mentionQuery(now, caret())) members_ = mentionCandidates(members, *query, selfId);
  }
  // With nothing to show, the next list starts at its first row; while matches remain, the
  // highlight is kept as the query changes.
  if (templates_.empty() && members_.empty()) highlight_ = 0;
}

Gtk::Widget* MessageComposer::buildToolRow(bool customer) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  row->pack_start(*Gtk::make_managed<EmojiMenuButton>([this](const std::string& emoji) { insertAtCursor(emoji); }),
                  false, false);
  // The popover needs the button as its anchor and so is made after it; the handler looks
  // quickReplyMenu_ up at the press, when it is set.
  quickButton_ = Gtk::make_managed<ComposerToolButton>(ui::glyph::quickReply, translateText("Tin nhắn nhanh (gõ /)"),
                                                       [this] { quickReplyMenu_->toggle(); });
  // Made again with each tool row, because it hangs on the new button; the assignment destroys the
  // previous popover.
  quickReplyMenu_ = std::make_unique<QuickReplyPopover>(
      *quickButton_, [this](const QuickReply& reply) { applyQuickReply(reply); },
      [button = quickButton_](bool open) { button->setActive(open); });
  row->pack_start(*Gtk::make_managed<ComposerToolButton>(ui::glyph::picture, translateText("Gửi ảnh"),
                                                         [this] { pickAndSendFiles(true); }),
                  false, false);
  row->pack_start(*Gtk::make_managed<ComposerToolButton>(ui::glyph::attachment, translateText("Đính kèm tệp"),
                                                         [this] { pickAndSendFiles(false); }),
                  false, false);
  row->pack_start(*quickButton_, false, false);
  row->pack_start(*Gtk::make_managed<ComposerToolButton>(ui::glyph::members, translateText("Nhắc tên (@)"),
                                                         [this] { startMention(); }),
                  false, false);
  captureTools_ = Gtk::make_managed<CaptureTools>(capture_, database_, id_, [this] {
    // read and not watch: this runs when a capture asks for the title, outside any build.
    const std::optional<store::ConversationRow> row = scope().read(conversationByIdProvider(id_));
    return row ? row->title : std::nullopt;
  });
  row->pack_start(*captureTools_, false, false);
  // The hint goes whole or not at all: cut short it says nothing.
  keyHint_ = ui::makeText(translateText("Enter gửi · Shift + Enter xuống dòng"), 11.5, 400, "qv-fg-muted");
  keyHint_->set_line_wrap(false);
  keyHint_->set_halign(Gtk::ALIGN_END);
  keyHint_->set_valign(Gtk::ALIGN_CENTER);
  // A rebuild while the field has the focus brings no new focus event, so the opacity is set from
  // the present state.
  keyHint_->set_opacity(field_ && field_->has_focus() ? 1 : 0);
  keyHintSlot_ = Gtk::make_managed<ui::FitOrHide>();
  // The width measured is the whole composer's, not that of the slot, which gets only what the
  // tools leave over.
  keyHintSlot_->hideBelow(*this, kHintLeastWidth);
  keyHintSlot_->add(*keyHint_);
  row->pack_start(*keyHintSlot_, true, true);
  if (customer) {
    auto* toggle = Gtk::make_managed<AiSuggestToggle>(id_, [this] { suggestNow(); });
    toggle->set_margin_start(10);
    row->pack_end(*toggle, false, false);
  }
  // A narrow composer scrolls its tools sideways rather than cutting them.
  Gtk::ScrolledWindow* strip = ui::buildHorizontalScrollArea(row, 0, ui::HorizontalBar::overContent);
  // Moving the focus by keyboard to a tool outside the visible part scrolls the strip to it.
  row->set_focus_hadjustment(strip->get_hadjustment());
  return strip;
}

Gtk::Widget* MessageComposer::build() {
  Scope& own = scope();
  database_ = own.read(session::chatDatabaseProvider);
  // Read once, when the database is first there: reading again on a rebuild could overwrite a
  // choice made since with an older stored one.
  if (database_ && !captureLoaded_) {
    captureLoaded_ = true;
    loadCaptureSettings(*database_, capture_);
  }
  const ComposerFacts facts = watch(composerFactsProvider(id_));
  // The builder runs only when no field is kept yet, so text, caret and signal handlers survive a
  // rebuild. field_ and placeholder_ are set from here on.
  Gtk::Widget& field = keyed<Gtk::Overlay>("field", [this] { return static_cast<Gtk::Overlay*>(buildField()); });
  // The stored draft is taken once, as soon as the row is known; a later rebuild must not bring
  // back text that has since been sent or deleted.
  if (facts.known && !draftTaken_) {
    draftTaken_ = true;
    // Read and not watched, else each draft write would rebuild the composer through the row it
    // changes.
    const std::optional<store::ConversationRow> row = own.read(conversationByIdProvider(id_));
    // What was typed before the row arrived wins over the stored draft.
    if (row && row->draft && text().empty()) {
      field_->get_buffer()->set_text(*row->draft);
      draftTimer_.cancel();  // the stored draft needs no saving
    }
  }
  const std::string hint = facts.title ? translateText("Nhập @, tin nhắn tới {title}", {{"title", *facts.title}})
                                       : translateText("Nhập tin nhắn…");
  setAccessible(*field_, hint, AccessibleRole::textEntry);
  placeholder_->set_text(hint);
  placeholder_->set_visible(text().empty());

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->set_margin_start(12);
  column->set_margin_end(12);
  column->set_margin_top(6);
  column->set_margin_bottom(10);
  if (facts.customer) {
    // Made for the first customer build and kept, so rebuilds do not start a second trigger; the
    // destructor stops it.
    if (!trigger_) {
      trigger_ = std::make_unique<ai::ReplySuggestionAutoTrigger>(
          own, id_,
          ai::ReplySuggestionAutoTrigger::Sources{messagesProvider(id_), aiSuggestEnabledProvider(id_),
                                                  conversationMembersProvider(id_), currentUserIdProvider});
      trigger_->start();
    }
    // Keyed like the field, so a rebuild neither restarts the height animation nor makes the panel
    // anew.
    column->pack_start(keyed<ui::AnimatedHeight>("suggestions", [this] {
                         auto* frame = Gtk::make_managed<ui::AnimatedHeight>(kSuggestionResizeMs, ui::Curve::easeOut());
                         frame->add(*Gtk::make_managed<ai::ReplySuggestionPanel>(
                             id_, [this](const std::string& text) { useSuggestion(text); },
                             [this](const std::string& text) { sendSuggestionNow(text); },
                             [this](const std::string& text) { appendText(text); }));
                         return frame;
                       }),
                       false, false);
  }
  column->pack_start(*Gtk::make_managed<ComposerReplyPreview>(id_, [this] { field_->grab_focus(); }), false, false);
  column->pack_start(*Gtk::make_managed<ComposerPopupList>(*this), false, false);
  column->pack_start(*buildToolRow(facts.customer), false, false);
  auto* input = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  input->pack_start(field, true, true);
  input->pack_start(*Gtk::make_managed<ComposerSendButton>(
                        hasText_, [this](std::optional<std::string> given) { send(given); }),
                    false, false);
  column->pack_start(*input, false, false);
  return column;
}

}  // namespace qv::chat
