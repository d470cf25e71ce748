#include "app/chat/messages/messages_list_view.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_hover_bar.h"
#include "app/chat/messages/messages_item.h"
#include "app/chat/sync/chat_state_paging.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/core/core_day_label.h"
#include "app/session/session_conversation_actions.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_lifetime.h"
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
// The jump-to-bottom pill's place; while it shows the history leaves it a strip of its own, so
// it never covers the last bubble's time.
constexpr int kPillRight = 18;
constexpr int kPillBottom = 14;
constexpr int kPillGap = 6;
// Room above the oldest row and below the newest one.
constexpr int kListTop = 16;
constexpr int kListBottom = 14;
// A jumped-to message glides to 0.4 of the view (a little above the middle).
constexpr double kJumpAlignment = 0.4;
constexpr double kGlideUs = 280'000;
// Frames a glide waits for its row to be built before it gives up.
constexpr int kGlideWaitFrames = 60;
// The arrows' step, about a line of text.
constexpr double kArrowStep = 48;
// Own and other messages are rows of their own kinds: a recycled row then mostly gets a message
// of its own side, which it fills in place.
enum RowKind { otherMessageRow = 0, oldestEnd = 1, ownMessageRow = 2 };

// One list row: the day separator and unread divider that stand above a message, then the
// message; painted in the accent while highlighted after a jump. A recycled row keeps what it
// has: the separator while its day reads the same, the divider, and the item while its input is
// the same.
class MessageListRow : public Gtk::Box {
 public:
  MessageListRow() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    set_app_paintable(true);
    pack_end(item_, false, false);
  }
  // separatorDay: the day label above the message, none for no separator.
  void set(MessageItemInput input, const std::optional<std::string>& separatorDay, std::int64_t messageAt,
           bool divider, bool highlighted) {
    if (separatorDay && (!separator_ || *separatorDay != separatorDay_)) {
      if (separator_) gtk_widget_destroy(separator_->gobj());
      separator_ = buildDaySeparator(messageAt, nowMillis());
      separatorDay_ = *separatorDay;
      // Above the message (packed at the end): the day, then the unread line.
      pack_start(*separator_, false, false);
      reorder_child(*separator_, 0);
      separator_->show_all();
      separator_->set_no_show_all(true);  // shown or hidden here alone
    }
    if (separator_) separator_->set_visible(separatorDay.has_value());
    if (divider && !divider_) {
      divider_ = buildUnreadDivider();
      pack_start(*divider_, false, false);
      reorder_child(*divider_, separator_ ? 1 : 0);
      divider_->show_all();
      divider_->set_no_show_all(true);
    }
    if (divider_) divider_->set_visible(divider);
    if (!bound_ || !(item_.input() == input)) {
      item_.set(std::move(input));
      bound_ = true;
    }
    if (highlighted_ != highlighted) {
      highlighted_ = highlighted;
      queue_draw();
    }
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
  bool bound_ = false;
  Gtk::Widget* separator_ = nullptr;
  std::string separatorDay_;
  Gtk::Widget* divider_ = nullptr;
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

// Builds the views within widget that wait for their build (rebuildNow builds those below it too).
void buildWaitingViews(Gtk::Widget& widget) {
  if (auto* view = dynamic_cast<View*>(&widget); view && view->dirty()) return view->rebuildNow();
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    container->foreach([](Gtk::Widget& child) { buildWaitingViews(child); });
  }
}

std::vector<std::string> clientIdsOf(const std::vector<SharedMessageRow>& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const SharedMessageRow& row : rows) ids.push_back(row->clientId);
  return ids;
}

}  // namespace

MessageListView::MessageListView(std::string conversationId, int headerInset)
    : id_(std::move(conversationId)), headerInset_(headerInset), highlightTimer_(*this) {
  set_hexpand(true);
  set_vexpand(true);
}

MessageListView::~MessageListView() {
  // The list is a child: torn down with the window, it may already be gone, and its ticks with it.
  if (glideTick_ && list_ && listLife_.alive()) list_->remove_tick_callback(glideTick_);
}

Gtk::Widget* MessageListView::build() {
  userId_ = watch(currentUserIdProvider);
  conversation_ = watch(conversationByIdProvider(id_));
  if (conversation_) {
    groupConversation_ = conversation_->type == store::ConversationType::group || conversation_->inboxKind == "group";
    if (!lastReadSeqAtOpen_) lastReadSeqAtOpen_ = conversation_->lastReadSeq;
  }
  std::shared_ptr<MessagePaging> paging = watch(messageListProvider(id_));
  const MessagePagingState pagingState = watch(paging->notifier());
  std::optional<std::vector<MessageRow>> rows = watch(messagesProvider(id_));
  attachments_ = watch(messageAttachmentsProvider(id_));
  const std::shared_ptr<JumpRequestNotifier> jump = watch(jumpRequestProvider(id_));
  const std::optional<JumpRequest> request = watch(*jump);

  // Left in place by every build: taken out and put back, it would unmap every row, which closes
  // their popovers and drops their hover.
  auto& layers = keyedRoot<MessageBarLayer>("layers", [] { return Gtk::make_managed<MessageBarLayer>(); });
  if (!list_) {
    VirtualListRows factory;
    factory.kindOf = [this](std::size_t index) {
      if (index == 0) return oldestEnd;
      return rows_[rows_.size() - index]->senderId == userId_ ? ownMessageRow : otherMessageRow;
    };
    factory.create = [](int kind) -> Gtk::Widget* {
      if (kind == oldestEnd) return Gtk::make_managed<OldestEndRow>();
      return Gtk::make_managed<MessageListRow>();
    };
    factory.bind = [this](Gtk::Widget& widget, std::size_t index) { bindRow(widget, index); };
    factory.estimateHeight = [](std::size_t index) { return index == 0 ? 12 : 56; };
    factory.idOf = [this](std::size_t index) {
      return index == 0 ? std::string() : rows_[rows_.size() - index]->clientId;
    };
    list_ = Gtk::make_managed<VirtualList>(1, std::move(factory), VirtualListAnchor::Bottom);
    listLife_ = WidgetGuard(*list_);
    list_->setAccessibleName(translateText("Danh sách tin nhắn"));
    // Paging through the history with Page Up binds each next page while the window waits.
    list_->setPreparesAhead(true);
    list_->set_margin_top(kListTop);
    list_->set_margin_bottom(kListBottom);
    list_->set_can_focus(true);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // The history starts under the header, so no message is ever drawn behind its title.
    scroller->set_margin_top(headerInset_);
    scroller->add(*list_);
    // Only the rows' window asks for the wheel by itself; the scrolled window's own one (the
    // room around the rows and the pill's strip) would drop it. A click that nothing in a row
    // takes gives the list the keys (arrows, Home, End).
    scroller->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    scroller->signal_button_press_event().connect(
        [this](GdkEventButton*) {
          if (list_) list_->grab_focus();
          return false;
        },
        true);
    layers.add(*scroller);
    list_->verticalAdjustment()->signal_value_changed().connect([this] { onScroll(); });
    layers.follow(list_->verticalAdjustment());

    auto* pillRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    pillRow->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 18, "qv-fg-accent"), false, false);
    pillCount_ = ui::makeText("", 12.5, 500, "qv-fg-accent");
    pillCount_->set_no_show_all(true);
    pillRow->pack_start(*pillCount_, false, false);
    pillRow->set_margin_start(10);
    pillRow->set_margin_end(14);
    pillRow->set_margin_top(7);
    pillRow->set_margin_bottom(7);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*Gtk::make_managed<ui::GlassPanel>(pillRow, 24, std::nullopt, 18, 0, true));
    setAccessible(*button, translateText("Xuống tin mới nhất"), AccessibleRole::pushButton);
    button->signal_clicked().connect([this] {
      if (list_) list_->scrollToEnd();
    });
    // Placed by hand at the pane's bottom right: the overlay would place it inside the
    // history's own area, which shrinks while the pill shows.
    layers.signal_get_child_position().connect(
        [this, &layers](Gtk::Widget* child, Gdk::Rectangle& place) {
          if (child != pill_) return false;
          int minimum = 0, width = 0, minimumHeight = 0, height = 0;
          child->get_preferred_width(minimum, width);
          child->get_preferred_height(minimumHeight, height);
          place = Gdk::Rectangle(layers.get_allocated_width() - width - kPillRight,
                                 layers.get_allocated_height() - height - kPillBottom, width, height);
          return true;
        },
        false);
    button->show_all();
    button->hide();
    button->set_no_show_all(true);
    pill_ = button;
    layers.add_overlay(*button);

    auto* emptyBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* emptyTitle = ui::makeText(translateText("Chưa có tin nhắn nào"), 14, 500, "qv-fg-text");
    emptyBox->pack_start(*emptyTitle, false, false);
    emptyBox->pack_start(*ui::makeText(translateText("Gửi tin nhắn đầu tiên bên dưới"), 12.5, 400, "qv-fg-muted"),
                         false, false);
    auto* empty = Gtk::make_managed<ui::GlassPanel>(emptyBox, 18, std::nullopt, 14, 0);
    emptyBox->set_margin_start(20);
    emptyBox->set_margin_end(20);
    emptyBox->set_margin_top(12);
    emptyBox->set_margin_bottom(12);
    empty->set_halign(Gtk::ALIGN_CENTER);
    empty->set_valign(Gtk::ALIGN_CENTER);
    empty->set_margin_top(headerInset_);
    empty->show_all();
    empty->hide();
    empty->set_no_show_all(true);
    empty_ = empty;
    layers.add_overlay(*empty);
    layers.set_overlay_pass_through(*empty, true);

    // A turn of the wheel that the scrolled window let through (over a bubble's hover bar or
    // its buttons), or that fell on the pill, which lies beside the scrolled window rather than
    // inside it, still moves the history.
    layers.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    layers.signal_scroll_event().connect([this](GdkEventScroll* event) { return onWheel(*event); }, true);
  }
  if (loading_ != pagingState.loading) {
    loading_ = pagingState.loading;
    list_->notifyChanged(0, 1);
  }
  if (rows) applyRows(std::move(*rows));
  refreshPill();
  refreshEmptyState();
  if (request && request != lastJump_) {
    lastJump_ = request;
    jumpToMessage(request->serverId);
  }
  return &layers;
}

void MessageListView::applyRows(std::vector<MessageRow> next) {
  const bool first = !hadList_;
  hadList_ = true;
  std::vector<SharedMessageRow> previous = std::move(rows_);
  rows_.clear();
  rows_.reserve(next.size());
  for (MessageRow& row : next) rows_.emplace_back(std::move(row));
  std::vector<GroupFlags> flags = computeGroupFlags(
      rows_.size(), [this](std::size_t i) -> const MessageRow& { return *rows_[rows_.size() - 1 - i]; });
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
    // A new message may change its neighbours' group flags and dividers; only those are bound again.
    rebindChanged(newer, before.size());
  } else {
    rebindChanged(0, 0);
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

void MessageListView::rebindChanged(std::size_t newer, std::size_t kept) {
  std::size_t latestOwn = rows_.size();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->senderId == userId_) {
      latestOwn = i;
      break;
    }
  }
  std::vector<RowInputs> next(rows_.size());
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    const MessageRow& m = *rows_[position];
    const MessageRow* older = position + 1 < rows_.size() ? &*rows_[position + 1] : nullptr;
    RowInputs& in = next[position];
    in.message = rows_[position];
    if (auto it = attachments_.find(m.clientId); it != attachments_.end()) in.attachments = it->second;
    in.flags = flags_[position];
    in.latestOwn = position == latestOwn;
    in.separator = !older || !isSameLocalDay(older->createdAt, m.createdAt);
    in.divider = showsUnreadDivider(m, older, userId_, lastReadSeqAtOpen_.value_or(0));
  }
  const bool everyRow = userId_ != boundUserId_ || groupConversation_ != boundGroup_;
  boundUserId_ = userId_;
  boundGroup_ = groupConversation_;
  std::vector<RowInputs> previous = std::move(inputs_);
  inputs_ = std::move(next);
  if (kept == 0) return;  // a reset binds every row anyway
  for (std::size_t position = newer; position < newer + kept && position < inputs_.size(); ++position) {
    const std::size_t was = position - newer;
    if (everyRow || was >= previous.size() || !(previous[was] == inputs_[position])) {
      list_->notifyChanged(indexOfPosition(position), 1);
    }
  }
}

void MessageListView::onNewList(const std::vector<SharedMessageRow>&) {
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
  for (const SharedMessageRow& m : rows_) {
    if (m->seq.value_or(0) > *previous && m->senderId != userId_) ++arrived;
  }
  newWhileAway_ += arrived;
}

void MessageListView::bindRow(Gtk::Widget& widget, std::size_t index) {
  if (index == 0) {
    static_cast<OldestEndRow&>(widget).setLoading(loading_);
    return;
  }
  const std::size_t position = rows_.size() - index;
  const MessageRow& m = *rows_[position];
  // What the row is given was worked out when the list last changed.
  const RowInputs& in = inputs_[position];
  MessageItemInput input;
  input.message = rows_[position];
  input.attachments = in.attachments;
  input.flags = in.flags;
  input.own = m.senderId == userId_;
  input.groupConversation = groupConversation_;
  input.latestOwn = in.latestOwn;
  input.userId = userId_;
  const std::optional<std::string> day =
      in.separator ? std::optional(core::daySeparatorLabel(m.createdAt, nowMillis())) : std::nullopt;
  static_cast<MessageListRow&>(widget).set(std::move(input), day, m.createdAt, in.divider, highlighted_ == m.clientId);
  // The list measures the row right after this, inside the frame's layout: its views (status
  // line, sender name, avatar) are built now, else the next frame would give it its full height.
  buildWaitingViews(widget);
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
  // The rows keep their place on screen: the view only gives up its bottom strip to the pill.
  // The strip stays inside the scrolled window, so the wheel over it still moves the history.
  int minimum = 0, height = 0;
  pill_->get_preferred_height(minimum, height);
  list_->set_margin_bottom(kListBottom + (atBottom_ ? 0 : height + kPillBottom + kPillGap));
  pillCount_->set_visible(newWhileAway_ > 0);
  pillCount_->set_text(translateText("{newWhileAway} tin mới", {{"newWhileAway", std::to_string(newWhileAway_)}}));
}

void MessageListView::refreshEmptyState() {
  if (empty_) empty_->set_visible(hadList_ && rows_.empty() && !loading_);
}

bool MessageListView::onWheel(const GdkEventScroll& event) {
  if (!list_ || (event.state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK))) return false;
  const auto adjustment = list_->verticalAdjustment();
  const double page = adjustment->get_page_size();
  // A notch moves page^(2/3) px, as the scrolled window reckons it.
  const double unit = std::pow(std::max(page, 1.0), 2.0 / 3.0);
  double step = 0;
  if (event.direction == GDK_SCROLL_UP) step = -unit;
  if (event.direction == GDK_SCROLL_DOWN) step = unit;
  if (event.direction == GDK_SCROLL_SMOOTH && std::abs(event.delta_y) > std::abs(event.delta_x)) step = event.delta_y * unit;
  if (step == 0) return false;
  const double bottom = std::max(0.0, adjustment->get_upper() - page);
  adjustment->set_value(std::clamp(adjustment->get_value() + step, 0.0, bottom));
  return true;
}

bool MessageListView::scrollByKey(unsigned keyval) {
  if (!list_) return false;
  const auto adjustment = list_->verticalAdjustment();
  const double page = adjustment->get_page_size();
  double step = 0;
  switch (keyval) {
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: step = -0.9 * page; break;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: step = 0.9 * page; break;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: step = -kArrowStep; break;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: step = kArrowStep; break;
    case GDK_KEY_Home: case GDK_KEY_KP_Home:
      if (messageCount() > 0) list_->scrollToIndex(0, VirtualListAlign::Start);
      return true;
    case GDK_KEY_End: case GDK_KEY_KP_End:
      list_->scrollToEnd();
      return true;
    default: return false;
  }
  const double top = std::max(0.0, adjustment->get_upper() - page);
  adjustment->set_value(std::clamp(adjustment->get_value() + step, 0.0, top));
  return true;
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
  // One jump at a time; one that only waits for its stored message's rows gives way.
  if (jumpTarget_ && jumpConfirm_ != JumpConfirm::stored) return;
  jumpTarget_ = serverId;
  jumpPasses_ = kJumpPasses;
  jumpConfirm_ = JumpConfirm::none;
  continueJump();
}

void MessageListView::giveUpJump() {
  jumpTarget_.reset();
  jumpConfirm_ = JumpConfirm::none;
  ui::showSnack(*this, translateText("Không tìm thấy tin nhắn gốc — có thể đã bị xoá"));
}

void MessageListView::continueJump() {
  if (!jumpTarget_) return;
  for (const SharedMessageRow& row : rows_) {
    const MessageRow& m = *row;
    if (m.serverId == jumpTarget_) {
      jumpTarget_.reset();
      jumpConfirm_ = JumpConfirm::none;
      scrollToMessageIndex(m.clientId);
      return;
    }
  }
  Scope* scope = findScope();
  if (!scope || scope->disposed()) return jumpTarget_.reset();
  std::shared_ptr<MessagePaging> paging = scope->read(messageListProvider(id_));
  const std::optional<std::int64_t> oldest = oldestSeqOf(rows_);
  if (paging->state().exhausted || !oldest || jumpPasses_ <= 0) {
    // The last page's rows can come after the paging says it has them all (the list first shows
    // the rows it kept); a message that is stored here is waited for once more before giving up.
    if (jumpConfirm_ == JumpConfirm::stored) return giveUpJump();
    if (jumpConfirm_ == JumpConfirm::asking) return;
    jumpConfirm_ = JumpConfirm::asking;
    std::weak_ptr<bool> alive = alive_;
    store::ChatDatabase* database = scope->read(session::chatDatabaseProvider);
    if (!database) return giveUpJump();
    const std::string target = *jumpTarget_;
    database->messagesDao().findByServerId(target, [this, alive, target](db::DbOutcome<std::optional<MessageRow>> found) {
      if (alive.expired() || jumpTarget_ != target || jumpConfirm_ != JumpConfirm::asking) return;
      const bool stored = found.ok() && found.value() && found.value()->conversationId == id_;
      if (!stored) return giveUpJump();
      jumpConfirm_ = JumpConfirm::stored;
    });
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
    if (rows_[position]->clientId != clientId) continue;
    const std::size_t index = indexOfPosition(position);
    highlightTimer_.cancel();
    unhighlight();
    highlighted_ = clientId;
    list_->notifyChanged(index, 1);
    glideTo(clientId);
    return;
  }
}

void MessageListView::glideTo(const std::string& clientId) {
  if (glideTick_) list_->remove_tick_callback(glideTick_);
  glideTick_ = 0;
  glideTarget_ = clientId;
  glideStartUs_ = -1;
  glideWaits_ = 0;
  // A row far away has no widget yet: the list first jumps so that it is built and measured.
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    if (rows_[position]->clientId != clientId) continue;
    const std::size_t index = indexOfPosition(position);
    if (!list_->widgetFor(index)) list_->scrollToIndex(index, VirtualListAlign::Start);
  }
  glideTick_ = list_->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const bool more = glideStep(clock->get_frame_time());
    if (!more) {
      glideTick_ = 0;
      glideTarget_.reset();
      fadeHighlightLater();
    }
    return more;
  });
}

// The highlight lasts from the jump until a while after the message has landed, however long a
// busy machine takes to glide there.
void MessageListView::fadeHighlightLater() {
  highlightTimer_.start(kHighlightMs, [this] { unhighlight(); });
}

void MessageListView::unhighlight() {
  const std::optional<std::string> was = std::exchange(highlighted_, std::nullopt);
  if (!was || !list_) return;
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    if (rows_[position]->clientId == *was) list_->notifyChanged(indexOfPosition(position), 1);
  }
}

bool MessageListView::glideStep(gint64 frameTimeUs) {
  if (!glideTarget_ || !list_) return false;
  std::optional<std::size_t> index;
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    if (rows_[position]->clientId == *glideTarget_) index = indexOfPosition(position);
  }
  if (!index) return false;
  // A row without a widget is jumped to first; its measured height then places it.
  if (!list_->widgetFor(*index)) {
    list_->scrollToIndex(*index, VirtualListAlign::Start);
    glideStartUs_ = -1;
    return ++glideWaits_ < kGlideWaitFrames;
  }
  const auto adjustment = list_->verticalAdjustment();
  const double page = adjustment->get_page_size();
  const double bottom = std::max(0.0, adjustment->get_upper() - page);
  // Measured anew in each frame, as rows above may still be corrected.
  const double target = std::clamp(
      static_cast<double>(list_->rowTop(*index)) - kJumpAlignment * (page - list_->rowHeight(*index)), 0.0, bottom);
  if (glideStartUs_ < 0) {
    glideStartUs_ = frameTimeUs;
    glideFrom_ = adjustment->get_value();
  }
  const double t = std::clamp(static_cast<double>(frameTimeUs - glideStartUs_) / kGlideUs, 0.0, 1.0);
  const double eased = 1 - std::pow(1 - t, 3);  // ease-out cubic
  adjustment->set_value(glideFrom_ + (target - glideFrom_) * eased);
  return t < 1;
}

}  // namespace qv::chat
