// The message list of the open conversation: newest at the bottom on the toolkit's bottom-anchored
// virtual list, rows keyed by client id so they keep their place when messages arrive above or
// below; day separators, the unread divider taken when the list opened, the jump-to-bottom pill
// with the count of messages that came while scrolled away, mark read at the bottom, older pages
// near the top, and the jump to a replied-to message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_rules.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Button;
class Label;
}

namespace qv {
class VirtualList;
}

namespace qv::chat {

class MessageListView : public View {
 public:
  // headerInset: the height of the header floating over the list's top edge.
  MessageListView(std::string conversationId, int headerInset);
  ~MessageListView() override;

  const std::string& conversationId() const { return id_; }
  VirtualList* list() const { return list_; }
  bool atBottom() const { return atBottom_; }
  int newWhileAway() const { return newWhileAway_; }
  const std::optional<std::string>& highlighted() const { return highlighted_; }
  // The loaded messages, newest first.
  const std::vector<SharedMessageRow>& messages() const { return rows_; }

  // Brings a replied-to message into the list (loading older pages) and highlights it.
  void jumpToMessage(const std::string& serverId);
  // Scrolls a loaded message into view and highlights it until 1.6 s after it lands.
  void scrollToMessageIndex(const std::string& clientId);
  void markReadIfNeeded();
  // Scrolls the history for a key: Page Up / Page Down by most of a screen, the arrows by a
  // step, Home to the oldest loaded message and End to the newest. False for any other key.
  bool scrollByKey(unsigned keyval);
  // The message a jump is bringing into place, while it moves there.
  const std::optional<std::string>& jumpingTo() const { return glideTarget_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::size_t messageCount() const { return rows_.size(); }
  // Virtual index (0: the oldest end's item) of a newest-first position, and back.
  std::size_t indexOfPosition(std::size_t position) const { return rows_.size() - position; }
  void applyRows(std::vector<store::MessageRow> rows);
  void onNewList(const std::vector<SharedMessageRow>& previous);
  void onScroll();
  bool onWheel(const GdkEventScroll& event);
  void bindRow(Gtk::Widget& widget, std::size_t index);
  void refreshPill();
  void refreshEmptyState();
  void continueJump();
  // Rebinds only the rows whose inputs changed; `newer` rows were added at the newest end.
  void rebindChanged(std::size_t newer, std::size_t kept);
  void glideTo(const std::string& clientId);
  bool glideStep(gint64 frameTimeUs);
  void fadeHighlightLater();
  void unhighlight();
  void giveUpJump();

  std::string id_;
  int headerInset_;
  std::vector<SharedMessageRow> rows_;
  std::vector<GroupFlags> flags_;  // newest first, like rows_
  // What each row was last given, newest first: a row whose inputs are the same is left alone,
  // so an open menu, a selection or a loading picture survives an unrelated change.
  struct RowInputs {
    SharedMessageRow message;
    std::vector<store::AttachmentRow> attachments;
    GroupFlags flags;
    bool latestOwn = false;
    bool separator = false;
    bool divider = false;
    bool operator==(const RowInputs&) const = default;
  };
  std::vector<RowInputs> inputs_;
  std::string boundUserId_;
  bool boundGroup_ = false;
  AttachmentsByMessage attachments_;
  std::string userId_;
  bool groupConversation_ = false;
  std::optional<store::ConversationRow> conversation_;
  std::optional<std::int64_t> lastReadSeqAtOpen_;
  std::optional<std::int64_t> newestSeqSeen_;
  bool hadList_ = false;
  bool loading_ = false;
  bool atBottom_ = true;
  int newWhileAway_ = 0;
  std::optional<std::string> highlighted_;
  Timer highlightTimer_;
  // A jump waiting for older pages: the wanted server id and the passes left.
  std::optional<std::string> jumpTarget_;
  int jumpPasses_ = 0;
  // Whether the store was asked if a jump's message is kept here once no page could bring it.
  enum class JumpConfirm { none, asking, stored };
  JumpConfirm jumpConfirm_ = JumpConfirm::none;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<JumpRequest> lastJump_;
  Subscription jumpWait_;
  // The glide that brings a jumped-to message to 0.4 of the view.
  std::optional<std::string> glideTarget_;
  double glideFrom_ = 0;
  gint64 glideStartUs_ = -1;
  int glideWaits_ = 0;
  guint glideTick_ = 0;
  VirtualList* list_ = nullptr;
  WidgetGuard listLife_;
  Gtk::Widget* empty_ = nullptr;
  Gtk::Widget* pill_ = nullptr;
  Gtk::Label* pillCount_ = nullptr;
};

}  // namespace qv::chat
