#include "app/chat/messages/messages_list_view.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_item.h"
#include "app/chat/sync/chat_state_paging.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/session/session_conversation_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using store::MessageRow;
using ui::translateText;

namespace {

constexpr int kAtBottomPx = 40;
constexpr int kLoadOlderPx = 800;
constexpr std::int64_t kHighlightMs = 1'600;
constexpr int kJumpPasses = 20;
enum RowKind { messageRow = 0, oldestEnd = 1 };

// One list row: the day separator and unread divider that stand above a message, then the
// message; painted in the accent while highlighted after a jump.
class MessageListRow : public Gtk::Box {
 public:
  MessageListRow() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    set_app_paintable(true);
    pack_end(item_, false, false);
  }
  void set(const MessageItemInput& input, Gtk::Widget* separator, Gtk::Widget* divider, bool highlighted) {
    destroyChildren(*this, &item_);
    // Above the message (packed at the end): the day, then the unread line.
    if (separator) pack_start(*separator, false, false);
    if (divider) pack_start(*divider, false, false);
    item_.set(input);
    highlighted_ = highlighted;
    show_all();
    queue_draw();
  }
  MessageItem& item() { return item_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (highlighted_) {
      ui::setSource(cr, ui::AppPalette::of(*this).accent.withOpacity(0.14));
      cr->paint();
    }
    return Gtk::Box::on_draw(cr);
  }

 private:
  MessageItem item_;
  bool highlighted_ = false;
};

// The item at the oldest end: a small ring while an older page loads, else 12 px of space.
class OldestEndRow : public Gtk::Box {
 public:
  OldestEndRow() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    spinner_.set_size_request(18, 18);
    spinner_.set_halign(Gtk::ALIGN_CENTER);
    spinner_.set_margin_top(8);
    spinner_.set_no_show_all(true);
    pack_start(spinner_, false, false);
    set_size_request(-1, 12);
  }
  void setLoading(bool loading) {
    spinner_.set_visible(loading);
    if (loading) spinner_.start(); else spinner_.stop();
  }

 private:
  Gtk::Spinner spinner_;
};

std::vector<std::string> clientIdsOf(const std::vector<MessageRow>& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const auto& row : rows) ids.push_back(row.clientId);
  return ids;
}

}  // namespace

MessageListView::MessageListView(std::string conversationId, int headerInset)
    : id_(std::move(conversationId)), headerInset_(headerInset), highlightTimer_(*this) {
  set_hexpand(true);
  set_vexpand(true);
}

MessageListView::~MessageListView() = default;

Gtk::Widget* MessageListView::build() {
  userId_ = watch(currentUserIdProvider);
  conversation_ = watch(conversationByIdProvider(id_));
  if (conversation_) {
    groupConversation_ = conversation_->type == store::ConversationType::group || conversation_->inboxKind == "group";
    if (!lastReadSeqAtOpen_) lastReadSeqAtOpen_ = conversation_->lastReadSeq;
  }
  std::shared_ptr<MessagePaging> paging = watch(messageListProvider(id_));
  const MessagePagingState pagingState = watch(paging->notifier());
  const std::optional<std::vector<MessageRow>> rows = watch(messagesProvider(id_));
  attachments_ = watch(messageAttachmentsProvider(id_));
  const std::shared_ptr<JumpRequestNotifier> jump = watch(jumpRequestProvider(id_));
  const std::optional<JumpRequest> request = watch(*jump);

  auto& layers = keyed<Gtk::Overlay>("layers");
  if (!list_) {
    VirtualListRows factory;
    factory.kindOf = [](std::size_t index) { return index == 0 ? oldestEnd : messageRow; };
    factory.create = [](int kind) -> Gtk::Widget* {
      if (kind == oldestEnd) return Gtk::make_managed<OldestEndRow>();
      return Gtk::make_managed<MessageListRow>();
    };
    factory.bind = [this](Gtk::Widget& widget, std::size_t index) { bindRow(widget, index); };
    factory.estimateHeight = [](std::size_t index) { return index == 0 ? 12 : 56; };
    factory.idOf = [this](std::size_t index) {
      return index == 0 ? std::string() : rows_[rows_.size() - index].clientId;
    };
    list_ = Gtk::make_managed<VirtualList>(1, std::move(factory), VirtualListAnchor::Bottom);
    list_->setAccessibleName(translateText("Danh sách tin nhắn"));
    list_->set_margin_top(headerInset_ + 16);
    list_->set_margin_bottom(14);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*list_);
    layers.add(*scroller);
    list_->verticalAdjustment()->signal_value_changed().connect([this] { onScroll(); });

    auto* pillRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    pillRow->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 18, "qv-fg-accent"), false, false);
    pillCount_ = ui::makeText("", 12.5, 500, "qv-fg-accent");
    pillCount_->set_no_show_all(true);
    pillRow->pack_start(*pillCount_, false, false);
    pillRow->set_margin_start(10);
    pillRow->set_margin_end(10);
    pillRow->set_margin_top(7);
    pillRow->set_margin_bottom(7);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*Gtk::make_managed<ui::GlassPanel>(pillRow, 24, std::nullopt, 18, 0, true));
    setAccessible(*button, translateText("Xuống tin mới nhất"), AccessibleRole::pushButton);
    button->signal_clicked().connect([this] {
      if (list_) list_->scrollToEnd();
    });
    button->set_halign(Gtk::ALIGN_END);
    button->set_valign(Gtk::ALIGN_END);
    button->set_margin_end(18);
    button->set_margin_bottom(14);
    button->show_all();
    button->hide();
    button->set_no_show_all(true);
    pill_ = button;
    layers.add_overlay(*button);
  }
  if (loading_ != pagingState.loading) {
    loading_ = pagingState.loading;
    list_->notifyChanged(0, 1);
  }
  if (rows) applyRows(*rows);
  refreshPill();
  if (request && request != lastJump_) {
    lastJump_ = request;
    jumpToMessage(request->serverId);
  }
  return &layers;
}

void MessageListView::applyRows(std::vector<MessageRow> next) {
  const bool first = !hadList_;
  hadList_ = true;
  std::vector<MessageRow> previous = std::move(rows_);
  rows_ = std::move(next);
  std::vector<MessageRow> oldestFirst(rows_.rbegin(), rows_.rend());
  std::vector<GroupFlags> flags = computeGroupFlags(oldestFirst);
  flags_.assign(flags.rbegin(), flags.rend());

  // Rows keep their widgets and place: the old list inside the new one is told as insertions
  // at the two ends (older pages above, new messages below); anything else is a reset.
  const std::vector<std::string> before = clientIdsOf(previous), after = clientIdsOf(rows_);
  std::size_t newer = 0;
  bool contained = false;
  for (; before.size() + newer <= after.size(); ++newer) {
    if (std::equal(before.begin(), before.end(), after.begin() + static_cast<std::ptrdiff_t>(newer))) {
      contained = true;
      break;
    }
  }
  if (contained && !before.empty()) {
    const std::size_t older = after.size() - before.size() - newer;
    // Virtual indexes count from the oldest end, behind the one item there.
    // Older rows go below the item at the oldest end; when the user looks at that end, the row
    // that was first stays in view instead of that item.
    const bool viewingOldestEnd = list_->count() > 1 && list_->viewportTop() < list_->rowTop(2);
    if (older > 0) list_->notifyInserted(1, older);
    if (older > 0 && viewingOldestEnd) list_->scrollToIndex(1 + older, VirtualListAlign::Start);
    if (newer > 0) list_->notifyInserted(1 + older + before.size(), newer);
    // Neighbours' group flags and dividers may change with a new message; the rows are cheap.
    list_->notifyChanged(1, rows_.size());
  } else {
    list_->reset(rows_.size() + 1);
    // A list that lost rows (a page the server pruned) keeps the user at the newest end.
    if (atBottom_) list_->scrollToEnd();
  }
  // A short list's height changes with its rows; the pane lays it out again.
  list_->queue_resize();
  if (first) {
    newestSeqSeen_ = newestSeqOf(rows_);
    if (atBottom_) markReadIfNeeded();
  } else {
    onNewList(previous);
  }
  if (jumpTarget_) continueJump();
}

void MessageListView::onNewList(const std::vector<MessageRow>&) {
  const std::optional<std::int64_t> newest = newestSeqOf(rows_);
  if (!newest) return;
  const std::optional<std::int64_t> previous = newestSeqSeen_;
  newestSeqSeen_ = newest;
  if (!previous) {
    if (atBottom_) markReadIfNeeded();
    return;
  }
  if (*newest <= *previous) return;
  if (atBottom_) return markReadIfNeeded();
  int arrived = 0;
  for (const MessageRow& m : rows_) {
    if (m.seq.value_or(0) > *previous && m.senderId != userId_) ++arrived;
  }
  newWhileAway_ += arrived;
}

void MessageListView::bindRow(Gtk::Widget& widget, std::size_t index) {
  if (index == 0) {
    static_cast<OldestEndRow&>(widget).setLoading(loading_);
    return;
  }
  const std::size_t position = rows_.size() - index;
  const MessageRow& m = rows_[position];
  const MessageRow* older = position + 1 < rows_.size() ? &rows_[position + 1] : nullptr;
  std::size_t latestOwn = rows_.size();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].senderId == userId_) {
      latestOwn = i;
      break;
    }
  }
  MessageItemInput input;
  input.message = m;
  if (auto it = attachments_.find(m.clientId); it != attachments_.end()) input.attachments = it->second;
  input.flags = flags_[position];
  input.own = m.senderId == userId_;
  input.groupConversation = groupConversation_;
  input.latestOwn = position == latestOwn;
  input.userId = userId_;
  Gtk::Widget* separator =
      !older || !isSameLocalDay(older->createdAt, m.createdAt) ? buildDaySeparator(m.createdAt, nowMillis()) : nullptr;
  Gtk::Widget* divider =
      showsUnreadDivider(m, older, userId_, lastReadSeqAtOpen_.value_or(0)) ? buildUnreadDivider() : nullptr;
  static_cast<MessageListRow&>(widget).set(input, separator, divider, highlighted_ == m.clientId);
}

void MessageListView::onScroll() {
  if (!list_ || rows_.empty()) return;
  const auto adjustment = list_->verticalAdjustment();
  const double top = adjustment->get_value();
  const double fromBottom = adjustment->get_upper() - adjustment->get_page_size() - top;
  const bool bottom = fromBottom <= kAtBottomPx;
  if (bottom != atBottom_) {
    atBottom_ = bottom;
    if (bottom) {
      newWhileAway_ = 0;
      markReadIfNeeded();
    }
    refreshPill();
  }
  if (adjustment->get_upper() > 0 && top <= kLoadOlderPx) {
    const std::optional<std::int64_t> oldest = oldestSeqOf(rows_);
    Scope* scope = findScope();
    if (oldest && scope && !scope->disposed()) scope->read(messageListProvider(id_))->loadOlder(*oldest);
  }
}

void MessageListView::refreshPill() {
  if (!pill_) return;
  pill_->set_visible(!atBottom_);
  pillCount_->set_visible(newWhileAway_ > 0);
  pillCount_->set_text(translateText("{newWhileAway} tin mới", {{"newWhileAway", std::to_string(newWhileAway_)}}));
}

void MessageListView::markReadIfNeeded() {
  const std::optional<std::int64_t> newest = newestSeqOf(rows_);
  if (!newest) return;
  Scope* scope = findScope();
  if (!scope || scope->disposed()) return;
  const auto conversation = scope->read(conversationByIdProvider(id_));
  if (conversation && conversation->unreadCount < 1 && conversation->lastReadSeq >= *newest) return;
  session::ConversationActions(*scope->read(session::chatDatabaseProvider)).markRead(id_, *newest, {});
}

void MessageListView::jumpToMessage(const std::string& serverId) {
  if (jumpTarget_) return;  // one jump at a time
  jumpTarget_ = serverId;
  jumpPasses_ = kJumpPasses;
  continueJump();
}

void MessageListView::continueJump() {
  if (!jumpTarget_) return;
  for (const MessageRow& m : rows_) {
    if (m.serverId == jumpTarget_) {
      jumpTarget_.reset();
      scrollToMessageIndex(m.clientId);
      return;
    }
  }
  Scope* scope = findScope();
  if (!scope || scope->disposed()) return jumpTarget_.reset();
  std::shared_ptr<MessagePaging> paging = scope->read(messageListProvider(id_));
  const std::optional<std::int64_t> oldest = oldestSeqOf(rows_);
  if (paging->state().exhausted || !oldest || jumpPasses_ <= 0) {
    jumpTarget_.reset();
    ui::showSnack(*this, translateText("Không tìm thấy tin nhắn gốc — có thể đã bị xoá"));
    return;
  }
  if (paging->state().loading) return;  // the list's next page continues the jump
  --jumpPasses_;
  const int limitBefore = paging->state().limit;
  paging->loadOlder(*oldest);
  // A load that could not grow the list ends the jump on its answer, heard through the paging state.
  jumpWait_ = paging->notifier().listen([this, limitBefore](const MessagePagingState& s) {
    if (s.loading) return;
    Subscription done = std::move(jumpWait_);
    if (s.limit == limitBefore) continueJump();
  });
}

void MessageListView::scrollToMessageIndex(const std::string& clientId) {
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    if (rows_[position].clientId != clientId) continue;
    const std::size_t index = indexOfPosition(position);
    list_->scrollToIndex(index, VirtualListAlign::Start);
    highlighted_ = clientId;
    list_->notifyChanged(index, 1);
    highlightTimer_.start(kHighlightMs, [this, index] {
      highlighted_.reset();
      if (list_ && index < list_->count()) list_->notifyChanged(index, 1);
    });
    return;
  }
}

}  // namespace qv::chat
