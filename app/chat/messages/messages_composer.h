// The composer at the bottom of an open conversation: a multi-line field with the tool row above
// it and the send (or thumbs-up) button beside it, the reply preview, the "/" template and "@"
// member popup list, the draft kept 500 ms after the last change and when the composer goes, and in
// customer conversations the reply-suggestion panel above it all with its automatic trigger.
#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <memory>
#include <optional>
#include <string>

#include "app/chat/messages/messages_capture_controls.h"
#include "app/chat/messages/messages_quick_replies.h"
#include "app/chat/sync/chat_state_rows.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::store {
class ChatDatabase;
}
namespace qv::ai {
class ReplySuggestionAutoTrigger;
}
namespace qv::ui {
class FitOrHide;
}

namespace qv::chat {

class QuickReplyPopover;
class ComposerToolButton;
class ComposerPopupList;

class MessageComposer : public View {
 public:
  // The conversation's title, type and stored draft come from its row; the draft fills the field
  // once, when the row first arrives and nothing was typed yet.
  explicit MessageComposer(std::string conversationId);
  ~MessageComposer() override;

  Gtk::TextView& field() { return *field_; }
  std::string text() const;
  // The input method's pending text, empty while it composes nothing.
  const std::string& preedit() const { return preedit_; }

  // Sends text, or the field's own text when none is given (the field is then emptied).
  void send(const std::optional<std::string>& text = std::nullopt);
  void insertAtCursor(const std::string& text);
  void appendText(const std::string& text);
  void applyQuickReply(const QuickReply& reply);
  void insertMention(const store::UserRow& user);
  void startMention();
  // Turns the conversation's suggestion switch on when it is off, then asks for a suggestion.
  void suggestNow();
  // A proposed reply: into the field for editing, or sent at once (what was typed stays). Both
  // clear the suggestion first.
  void useSuggestion(const std::string& text);
  void sendSuggestionNow(const std::string& text);
  // The automatic suggestions of a customer conversation, once its row has said it is one.
  ai::ReplySuggestionAutoTrigger* suggestionTrigger() const { return trigger_.get(); }
  // The chooser for pictures (imagesOnly) or any files; the chosen ones are sent at once.
  void pickAndSendFiles(bool imagesOnly);
  // Sends the clipboard's files or picture; its text is left to the field's own paste.
  void pasteFromClipboard();
  const CaptureSettings& captureSettings() const { return *capture_; }
  CaptureTools* captureTools() const { return captureTools_; }

  const std::vector<QuickReply>& shownTemplates() const { return templates_; }
  const MemberList& shownMembers() const { return members_; }
  int highlightIndex() const { return highlight_; }
  // The Enter / Shift+Enter hint over the field, shown only whole.
  Gtk::Label* keyHint() const { return keyHint_; }
  QuickReplyPopover* quickReplyMenu() const { return quickReplyMenu_.get(); }

 protected:
  Gtk::Widget* build() override;
  void on_unmap() override;

 private:
  friend class ComposerPopupList;
  Gtk::Widget* buildField();
  Gtk::Widget* buildToolRow(bool customer);
  bool onKey(GdkEventKey* event);
  void onTextChanged();
  void replaceText(const std::string& text, long caret);
  long caret() const;
  // done (may be empty) runs once the write has ended.
  void saveDraftNow(std::function<void()> done = {});
  void moveHighlight(int step);
  // Recomputes the popup's rows from the current text and caret.
  void computeMatches(const std::optional<std::vector<QuickReply>>& templates, const MemberList& members,
                      const std::string& selfId);

  std::string id_;
  store::ChatDatabase* database_ = nullptr;
  Gtk::TextView* field_ = nullptr;
  Gtk::Label* placeholder_ = nullptr;
  Gtk::Label* keyHint_ = nullptr;
  ui::FitOrHide* keyHintSlot_ = nullptr;
  ComposerToolButton* quickButton_ = nullptr;
  CaptureTools* captureTools_ = nullptr;
  std::shared_ptr<CaptureSettings> capture_ = std::make_shared<CaptureSettings>();
  bool captureLoaded_ = false;
  Subscription closeWrite_;
  std::string preedit_;
  bool draftTaken_ = false;
  ValueNotifier<bool> hasText_{false};
  ValueNotifier<int> textRevision_{0};
  bool mentionsDismissed_ = false;
  int highlight_ = 0;
  std::vector<QuickReply> templates_;
  MemberList members_;
  Timer draftTimer_;
  std::unique_ptr<QuickReplyPopover> quickReplyMenu_;
  std::unique_ptr<ai::ReplySuggestionAutoTrigger> trigger_;
};

}  // namespace qv::chat
