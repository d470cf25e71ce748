/*
 * Runs the quick search dialog around one entry field that is kept while the widgets about it are
 * rebuilt. A change of the text resets the highlight, cancels the search under way and starts the
 * debounce timer; when that fires, runMessageSearch queries the database and its answer lands in
 * messageHits_. Conversations are loaded once and filtered in memory. Entries share one numbering,
 * conversations first and then messages, on which onKey, open and results all rely.
 */
#include "app/chat/search/search_palette.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_row_pieces.h"
#include "app/chat/search/search_local.h"
#include "app/chat/search/search_pieces.h"
#include "app/core/core_desktop_words.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kResultsMaxHeight = 440;
constexpr int kAvatarSize = 34;

// Moves a pointer inward from each end over Unicode white space. The validated getter returns an
// error value for a malformed or cut-off sequence, which does not count as a space, so trimming
// stops there instead of reading past the end.
std::string trimmed(const std::string& text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && g_unichar_isspace(g_utf8_get_char_validated(begin, end - begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (!last || !g_unichar_isspace(g_utf8_get_char_validated(last, end - last))) break;
    end = last;
  }
  return std::string(begin, end);
}

std::string fieldHint() { return translateText("Tìm hội thoại, tin nhắn…"); }

Gtk::Widget* divider() {
  auto* line = Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL);
  line->get_style_context()->add_class("qv-divider");
  return line;
}

// A footer hint: 6 px after its key cap, 14 px before the next one.
Gtk::Widget* footerHint(const std::string& text) {
  auto* label = ui::makeText(text, 11.5, 400, "qv-fg-muted");
  label->set_margin_start(6);
  label->set_margin_end(14);
  return label;
}

}  // namespace

// The field stays null until the first build; query() allows for that and gives an empty string.
QuickSearchPalette::QuickSearchPalette(std::function<void()> close)
    : close_(std::move(close)), field_(nullptr), debounce_(*this) {}

// Nobody is left to show the answer of a search still under way, so it is cancelled as it is on a
// change of text.
QuickSearchPalette::~QuickSearchPalette() { pendingSearch_.cancel(); }

std::string QuickSearchPalette::query() const { return field_ ? trimmed(field_->get_text()) : std::string(); }

// Worked out anew on each call, so the result follows the field and the loaded list without a
// cache to keep in step; the price is folding the titles again. The whole folded query must occur
// in the title as one piece: "b a" does not find "a b". Matches keep the order in which the
// conversations were loaded, and a conversation without a title counts as an empty one, which no
// typed query matches.
std::vector<store::ConversationRow> QuickSearchPalette::conversationHits() const {
  const std::string folded = core::foldSearchText(query());
  if (folded.empty()) {
    // The minimum keeps the end iterator inside the vector: with 3 conversations loaded, 3 are
    // returned, not 6.
    return {conversations_.begin(), conversations_.begin() + std::min(conversations_.size(), kRecentEntries)};
  }
  std::vector<store::ConversationRow> hits;
  for (const store::ConversationRow& conversation : conversations_) {
    if (hits.size() == kTitleEntries) break;
    if (core::foldSearchText(conversation.title.value_or("")).find(folded) != std::string::npos) hits.push_back(conversation);
  }
  return hits;
}

// Caps what is shown and reached by the keyboard; messageHits_ itself keeps the full answer.
std::vector<store::MessageSearchHit> QuickSearchPalette::messageEntries() const {
  return {messageHits_.begin(), messageHits_.begin() + std::min(messageHits_.size(), kMessageEntries)};
}

// Without a database the list stays empty. A failed read is only logged and leaves conversations_
// as it was.
void QuickSearchPalette::loadConversations() {
  store::ChatDatabase* database = scope().read(session::chatDatabaseProvider);
  if (!database) return;
  database->conversationsDao().recent(
      kLoadedConversations, whileAlive(*this, [this](db::DbOutcome<std::vector<store::ConversationRow>> rows) {
        if (!rows.ok()) {
          g_warning("quick search: the conversations could not be read: %s", rows.error().c_str());
          return;
        }
        conversations_ = rows.take();
        markDirty();
      }));
}

// Title matches follow the new text at the next build, while the message search waits for a pause
// in typing. Until its answer comes, messageHits_ still holds the hits of the earlier text.
// Cancelling does not touch the generations: if a search was under way, searching() stays true
// until a later search is answered.
void QuickSearchPalette::onQueryChanged() {
  highlight_ = 0;
  pendingSearch_.cancel();
  markDirty();
  debounce_.start(kDebounceMs, [this] { runMessageSearch(); });
}

void QuickSearchPalette::runMessageSearch() {
  // Raising the counter makes searching() true, and each way a search can end must set
  // answeredGeneration_ to match. If search 5 starts while 4 is out, an answer carrying 4 changes
  // nothing and searching() holds until 5 is answered.
  const std::uint64_t generation = ++searchGeneration_;
  auto apply = whileAlive(*this, [this, generation](db::DbOutcome<std::vector<store::MessageSearchHit>> hits) {
    // A search overtaken by a newer one is dropped, so results never arrive out of order.
    if (generation != searchGeneration_) return;
    // Set before the error check, so a failed search also counts as answered.
    answeredGeneration_ = generation;
    if (!hits.ok()) {
      g_warning("quick search: the message search failed: %s", hits.error().c_str());
      return;  // the previous hits stay
    }
    messageHits_ = hits.take();
    markDirty();
  });
  const std::string text = query();
  if (text.empty()) {
    // An empty query takes the same path as a database answer: it clears the old hits and closes
    // this generation in one step.
    apply(db::DbOutcome<std::vector<store::MessageSearchHit>>(std::vector<store::MessageSearchHit>{}));
    return;
  }
  store::ChatDatabase* database = scope().read(session::chatDatabaseProvider);
  if (!database) {
    // No answer will come without a database, so the generation is closed here; otherwise
    // searching() would stay true.
    answeredGeneration_ = generation;
    return;
  }
  // A fresh token is needed, since onQueryChanged cancelled the previous one and a search started
  // with it would never answer. The copy kept in the member is what the next change of text or the
  // destructor cancels.
  pendingSearch_ = db::DbCancel();
  searchMessagesLocal(database->messagesDao(), field_->get_text(), std::move(apply), pendingSearch_);
}

// Returning true keeps the key from the entry. With no entries to move through, the key is left to
// the entry, which also keeps the modulo below from dividing by zero.
bool QuickSearchPalette::onKey(GdkEventKey* event) {
  const int count = static_cast<int>(entryCount());
  if (count == 0) return false;
  switch (event->keyval) {
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      // Wraps at the end: with 3 entries, Down from 2 gives 3 % 3 = 0.
      highlight_ = (highlight_ + 1) % count;
      markDirty();
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      // Adding count first keeps the left side from going negative, where % would give a negative
      // result: with 3 entries, Up from 0 gives (0 + 3 - 1) % 3 = 2.
      highlight_ = (highlight_ + count - 1) % count;
      markDirty();
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      open(highlight_);
      return true;
    default:
      return false;
  }
}

void QuickSearchPalette::open(int index) {
  const std::vector<store::ConversationRow> conversations = conversationHits();
  const std::vector<store::MessageSearchHit> messages = messageEntries();
  const int count = static_cast<int>(conversations.size() + messages.size());
  if (count == 0) return;
  // The highlight may point beyond a list that shrank when new hits arrived, so the index is
  // clamped: 7 with 4 entries opens entry 3.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, count - 1));
  // Indexes past the conversations count on into the messages: with 5 conversations, index 7 is
  // message 2.
  openConversationId(at < conversations.size() ? conversations[at].id
                                               : messages[at - conversations.size()].message.conversationId);
}

// The id is published before close_ runs, so nothing of this object is needed once the palette
// starts to close.
void QuickSearchPalette::openConversationId(const std::string& id) {
  scope().set(openConversationIdProvider, std::optional<std::string>(id));
  if (close_) close_();
}

Gtk::Widget* QuickSearchPalette::build() {
  // The entry is held under a key and reused by later builds, so the typed text and the cursor
  // survive them. Its signals are connected in the factory, which ties them to the creation of the
  // entry and not to each build.
  field_ = &keyed<Gtk::Entry>("field", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    setAccessible(*entry, fieldHint(), AccessibleRole::textEntry);
    entry->set_has_frame(false);
    ui::applyCss(*entry, "* { font-size: 16px; padding: 0; background: transparent; border: none; box-shadow: none; }");
    entry->signal_changed().connect([this] { onQueryChanged(); });
    // The false connects the handler ahead of GTK's own, so onKey sees arrows and Enter before the
    // entry acts on them.
    entry->signal_key_press_event().connect([this](GdkEventKey* event) { return onKey(event); }, false);
    // The field takes the keyboard focus as soon as the palette is on screen.
    entry->signal_map().connect([this, entry] {
      // The entry can be mapped again after searchBar() moves it to a new parent; the flag limits
      // this grab to the first time.
      if (focusTaken_) return;
      focusTaken_ = true;
      entry->grab_focus();
    });
    return entry;
  });
  // The load ends in markDirty(), which leads to another build; without this guard each build
  // would start a new load.
  if (!started_) {
    started_ = true;
    loadConversations();
  }
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*searchBar(), false, false);
  column->pack_start(*divider(), false, false);
  column->pack_start(*results(), false, false);
  column->pack_start(*footer(), false, false);
  return column;
}

Gtk::Widget* QuickSearchPalette::searchBar() {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  bar->set_size_request(-1, 56);
  auto* glyph = ui::makeIcon(ui::glyph::searchIndex, 20, "qv-fg-muted");
  glyph->set_margin_start(18);
  glyph->set_margin_end(12);
  bar->pack_start(*glyph, false, false);
  // A GTK widget has one parent at a time, so the kept entry must leave the overlay of the
  // previous build before the new one can take it.
  if (field_->get_parent()) field_->get_parent()->remove(*field_);
  // GTK hides an entry's own hint while it has the focus, and this field always has it: the
  // hint is a label over the empty field instead.
  auto* over = Gtk::make_managed<Gtk::Overlay>();
  over->add(*field_);
  // The hint goes by the raw text and the clear button below by the trimmed text, so a field
  // holding only spaces shows neither.
  if (field_->get_text().empty()) {
    auto* hint = ui::makeText(fieldHint(), 16, 400, "qv-fg-muted", true);
    hint->set_xalign(0);
    hint->set_halign(Gtk::ALIGN_FILL);
    hint->set_valign(Gtk::ALIGN_CENTER);
    over->add_overlay(*hint);
    // Lets a click on the hint reach the entry beneath it.
    over->set_overlay_pass_through(*hint, true);
  }
  bar->pack_start(*over, true, true);
  if (!query().empty()) {
    auto* clear = ui::makeIconButton(ui::glyph::close, 16, translateText("Xoá"));
    clear->set_relief(Gtk::RELIEF_NONE);
    clear->set_valign(Gtk::ALIGN_CENTER);
    clear->signal_clicked().connect([this] {
      // Emptying the field fires its changed signal, so onQueryChanged does the resetting as it
      // does for typing. The focus is then taken back from the clicked button.
      field_->set_text("");
      field_->grab_focus();
    });
    bar->pack_start(*clear, false, false);
  }
  auto* esc = Gtk::make_managed<EscKeyCap>();
  esc->set_margin_start(8);
  esc->set_margin_end(14);
  bar->pack_start(*esc, false, false);
  return bar;
}

Gtk::Widget* QuickSearchPalette::results() {
  // Watched rather than read, so the build follows the minute clock and the relative times do not
  // go stale.
  const std::int64_t now = watch(minuteClockProvider);
  const std::vector<store::ConversationRow> conversations = conversationHits();
  const std::vector<store::MessageSearchHit> messages = messageEntries();
  if (conversations.empty() && messages.empty()) return emptyState();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_start(8);
  list->set_margin_end(8);
  list->set_margin_bottom(8);
  list->set_margin_top(4);
  // Runs on through both loops without a restart, which must match the order used by open();
  // otherwise the highlighted row and the one Enter opens would differ.
  int index = 0;
  if (!conversations.empty()) {
    list->pack_start(*Gtk::make_managed<SearchSectionHeader>(query().empty() ? translateText("Gần đây")
                                                                             : translateText("Hội thoại")),
                     false, false);
    for (const store::ConversationRow& conversation : conversations) {
      list->pack_start(*conversationRow(conversation, index++, now), false, false);
    }
  }
  if (!messages.empty()) {
    // The heading counts all hits of the answer, not the rows: 55 hits give a heading of 55 over
    // 40 rows.
    list->pack_start(*Gtk::make_managed<SearchSectionHeader>(
                         translateText("Tin nhắn · {length}", {{"length", std::to_string(messageHits_.size())}})),
                     false, false);
    for (const store::MessageSearchHit& hit : messages) list->pack_start(*messageRow(hit, index++, now), false, false);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The scroller takes the list's own height up to kResultsMaxHeight and scrolls beyond it, so a
  // short list leaves no blank space.
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(kResultsMaxHeight);
  scroller->add(*list);
  return scroller;
}

// Two cases end up here: nothing is typed and no conversation is loaded, which invites typing, or
// the typed text has no entries, which repeats that text in the message.
Gtk::Widget* QuickSearchPalette::emptyState() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_margin_top(44);
  column->set_margin_bottom(44);
  auto* glyph = ui::makeIcon(ui::glyph::searchIndex, 28, "qv-fg-muted");
  glyph->set_opacity(0.5);
  glyph->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*glyph, false, false);
  const std::string text = query();
  auto* label = ui::makeText(text.empty() ? translateText("Gõ để tìm — không dấu cũng được")
                                          : translateText("Không tìm thấy \"{query}\"", {{"query", text}}),
                             13, 400, "qv-fg-muted");
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  column->pack_start(*label, false, false);
  return column;
}

Gtk::Widget* QuickSearchPalette::footer() {
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  panel->get_style_context()->add_class("qv-bg-panel");
  // The footer closes the dialog's rounded card.
  ui::applyCss(*panel, "* { border-radius: 0 0 16px 16px; }");
  panel->pack_start(*divider(), false, false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->set_size_request(-1, 35);
  row->set_margin_start(16);
  row->set_margin_end(16);
  row->pack_start(*Gtk::make_managed<KeyGlyphCap>(std::vector<char32_t>{ui::glyph::chevronUp, ui::glyph::chevronDown}),
                  false, false);
  row->pack_start(*footerHint(translateText("di chuyển")), false, false);
  row->pack_start(*Gtk::make_managed<KeyGlyphCap>(std::vector<char32_t>{ui::glyph::enterKey}), false, false);
  row->pack_start(*footerHint(translateText("mở")), false, false);
  // Packed from the end, so the note stays at the right edge whatever the width of the key hints.
  row->pack_end(*ui::makeText(translateText("Tìm trên dữ liệu đã lưu ở máy"), 11.5, 400, "qv-fg-muted"), false, false);
  panel->pack_start(*row, false, false);
  return panel;
}

Gtk::Widget* QuickSearchPalette::conversationRow(const store::ConversationRow& conversation, int index,
                                                 std::int64_t now) {
  const std::string title = conversationDisplayTitle(conversation.title);
  auto* avatar = Gtk::make_managed<ConversationAvatar>(conversation, kAvatarSize);
  auto* titleLabel = ui::makeText(title, 13.5, 500, "qv-fg-text", true);
  auto* subtitle = ui::makeText(conversation.lastMsgPreview.value_or(""), 12, 400, "qv-fg-muted", true);
  // The click handler copies the id, because conversation refers to an element of a vector that is
  // gone once results() returns.
  return Gtk::make_managed<SearchResultRow>(index == highlight_, *avatar, *titleLabel, *subtitle,
                                            ui::relativeTimeText(shownTime(conversation.lastMsgAt), now), title,
                                            [this, id = conversation.id] { openConversationId(id); });
}

Gtk::Widget* QuickSearchPalette::messageRow(const store::MessageSearchHit& hit, int index, std::int64_t now) {
  const std::string& conversationId = hit.message.conversationId;
  // The hit brings only the conversation's id and title, so the full record for the avatar is
  // sought among the loaded conversations. One that is not loaded gets an avatar made from the id
  // and title alone.
  auto stored = std::find_if(conversations_.begin(), conversations_.end(),
                             [&](const store::ConversationRow& row) { return row.id == conversationId; });
  // The cast gives both branches of the conditional the same pointer type.
  Gtk::Widget* avatar = stored != conversations_.end()
                            ? static_cast<Gtk::Widget*>(Gtk::make_managed<ConversationAvatar>(*stored, kAvatarSize))
                            : userAvatar(conversationId, hit.conversationTitle, std::nullopt, std::nullopt, kAvatarSize);
  const std::string title = conversationDisplayTitle(hit.conversationTitle);
  auto* titleLabel = ui::makeText(title, 12, 400, "qv-fg-muted", true);
  auto* excerpt = Gtk::make_managed<HighlightedExcerpt>(hit.message.body.value_or(""), query(),
                                                        [](const ui::AppPalette& palette) { return palette.accent; });
  // Although conversationId is a reference, capturing it by value copies the string, so the
  // handler does not depend on hit.
  return Gtk::make_managed<SearchResultRow>(index == highlight_, *avatar, *titleLabel, *excerpt,
                                            ui::relativeTimeText(shownTime(hit.message.createdAt), now), title,
                                            [this, conversationId] { openConversationId(conversationId); });
}

}  // namespace qv::chat
