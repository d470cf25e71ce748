// The quick search palette: the stored conversations matched by title as the user types, and the
// stored messages found through the full-text table 120 ms after the last change, both without
// regard to Vietnamese diacritics. Enter or a click opens the conversation of the entry and
// closes the palette through close; arrows move the highlight.
#pragma once

#include <gtkmm/entry.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_message_search.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/db/platform_db_worker.h"

namespace qv::chat {

class QuickSearchPalette : public View {
 public:
  // Conversations loaded at opening, and how many entries show at most.
  static constexpr int kLoadedConversations = 500;
  static constexpr std::size_t kRecentEntries = 6;
  static constexpr std::size_t kTitleEntries = 5;
  static constexpr std::size_t kMessageEntries = 40;
  static constexpr std::int64_t kDebounceMs = 120;

  explicit QuickSearchPalette(std::function<void()> close);
  ~QuickSearchPalette() override;

  Gtk::Entry& field() { return *field_; }
  // The conversation entries for the field's text now, then the message entries.
  std::vector<store::ConversationRow> conversationHits() const;
  std::vector<store::MessageSearchHit> messageEntries() const;
  std::size_t entryCount() const { return conversationHits().size() + messageEntries().size(); }
  const std::vector<store::MessageSearchHit>& messageHits() const { return messageHits_; }
  int highlight() const { return highlight_; }
  // True from the start of a message search until its answer (or a newer search's) is in.
  bool searching() const { return answeredGeneration_ != searchGeneration_; }
  // Opens the entry at index (clamped to the entries) and closes; nothing without entries.
  void open(int index);

 protected:
  Gtk::Widget* build() override;

 private:
  void loadConversations();
  void onQueryChanged();
  void runMessageSearch();
  bool onKey(GdkEventKey* event);
  void openConversationId(const std::string& id);
  std::string query() const;  // the field's text without surrounding white space
  Gtk::Widget* searchBar();
  Gtk::Widget* results();
  Gtk::Widget* emptyState();
  Gtk::Widget* footer();
  Gtk::Widget* conversationRow(const store::ConversationRow& conversation, int index, std::int64_t now);
  Gtk::Widget* messageRow(const store::MessageSearchHit& hit, int index, std::int64_t now);

  std::function<void()> close_;
  Gtk::Entry* field_;
  std::vector<store::ConversationRow> conversations_;
  std::vector<store::MessageSearchHit> messageHits_;
  db::DbCancel pendingSearch_;  // the message search on its way, stopped by the next keystroke
  std::uint64_t searchGeneration_ = 0;
  std::uint64_t answeredGeneration_ = 0;
  int highlight_ = 0;
  bool started_ = false;
  bool focusTaken_ = false;
  Timer debounce_;
};

}  // namespace qv::chat
