/*
 * Builds the rows of a conversation: day and unread separators, system notes, and messages with
 * name, avatar, bubble or card, reactions and status. MessageItem::set() first offers each new
 * input to refill(), which rebinds the present widgets when the old and the new row are both plain
 * text on the same side; otherwise the children are destroyed and built again. textRow_ holds the
 * pointers refill() works on and is filled only after a plain text build. Name, quote and status
 * line are views that read users, replied messages and send errors through watch() in their
 * build().
 */
#include "app/chat/messages/messages_item.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>

#include "app/chat/cards/cards_view.h"
#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_hover_bar.h"
#include "app/chat/messages/messages_reactions.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_day_label.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using store::MessageRow;
using store::MessageStatus;
using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

namespace {

// A reply quote shows two lines; more than this never reaches them.
constexpr std::size_t kQuoteBytes = 400;

// The limit in characters matters because a wrapping label otherwise asks for the width of its
// whole text on one line. WRAP_WORD_CHAR lets a long unbroken word, such as a link, break inside.
// The label is not selectable, since a selectable one takes presses for itself and the quote
// around it is tapped.
Gtk::Label* wrappingText(const std::string& text, double sizePx, const AppColor& colour) {
  auto* label = ui::makeColouredText(text, sizePx, 400, colour, false);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_max_width_chars(kMessageColumnMaxChars);
  label->set_xalign(0);
  label->set_selectable(false);
  return label;
}

// Delivered and seen share a glyph; statusMarkColour() tells them apart. The switch has no
// default, so a compiler can point out a status added later, and the last return covers a value
// outside the enum.
char32_t statusGlyph(MessageStatus status) {
  switch (status) {
    case MessageStatus::sending: return ui::glyph::clock;
    case MessageStatus::failed: return ui::glyph::warning;
    case MessageStatus::sent: return ui::glyph::check;
    case MessageStatus::delivered:
    case MessageStatus::seen: return ui::glyph::delivered;
  }
  return ui::glyph::check;
}

}  // namespace

Gtk::Widget* buildDaySeparator(std::int64_t messageAt, std::int64_t now) {
  auto* label = ui::makeText(core::daySeparatorLabel(messageAt, now), 11.5, 500, "qv-fg-muted");
  auto* pill = Gtk::make_managed<ui::GlassPanel>(label, 24, std::nullopt, 12, 0);
  // Margins on the label become padding inside the pill, while those on the pill keep it away from
  // the neighbouring rows.
  label->set_margin_start(10);
  label->set_margin_end(10);
  label->set_margin_top(3);
  label->set_margin_bottom(3);
  pill->set_halign(Gtk::ALIGN_CENTER);
  pill->set_margin_top(10);
  pill->set_margin_bottom(10);
  return pill;
}

Gtk::Widget* buildUnreadDivider() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(16);
  row->set_margin_end(16);
  row->set_margin_top(8);
  row->set_margin_bottom(6);
  const auto line = [] {
    auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const AppPalette& p) {
      return ui::BoxDecoration{p.accent.withOpacity(0.5), ui::status::clear, 0, 0};
    });
    box->set_size_request(-1, 1);
    // Centred, or the box would be stretched to the height of the row and the one pixel line would
    // become a band.
    box->set_valign(Gtk::ALIGN_CENTER);
    return box;
  };
  // Both lines expand and fill, so they share equally the width the text leaves, which keeps the
  // text in the middle.
  row->pack_start(*line(), true, true);
  row->pack_start(*ui::makeText(translateText("Tin chưa đọc"), 12, 500, "qv-fg-accent"), false, false);
  row->pack_start(*line(), true, true);
  return row;
}

SenderNameLabel::SenderNameLabel(std::string senderId) : senderId_(std::move(senderId)) {}

Gtk::Widget* SenderNameLabel::build() {
  const std::optional<store::UserRow> user = watch(userByIdProvider(senderId_));
  const std::optional<std::string> name = user ? user->name : std::nullopt;
  // An unknown user and a missing or empty name all give an empty label, so build() has a widget
  // to return in each case.
  if (!user || !name || name->empty()) return ui::makeColouredText("", 12, 500, ui::status::clear);
  // The colour of the sender's initials, which follows the id; lifted toward its tint on the
  // dark page, where the full colour is too dim to read.
  const ui::ModuleColour pair = ui::avatarPaletteColor(senderId_);
  // Remembered so that on_style_updated() can tell a switch between light and dark from other
  // style changes.
  builtDark_ = ui::isDarkAt(*this);
  const AppColor colour = builtDark_ ? pair.colour.mix(pair.tint, 0.6) : pair.colour;
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const AppPalette& p) { return ui::BoxDecoration{p.page.withOpacity(0.82), ui::status::clear, 0, 8}; },
      ui::Padding{6, 1, 6, 1});
  pill->set_halign(Gtk::ALIGN_START);
  pill->set_margin_bottom(3);
  auto* label = ui::makeColouredText(*name, 12, 500, colour);
  label->set_xalign(0);
  pill->content().pack_start(*label, false, false);
  return pill;
}

void SenderNameLabel::on_style_updated() {
  View::on_style_updated();
  // The label's colour is fixed when it is built, so a switch of theme needs a new build. The
  // pill's painter takes the palette as an argument and needs none.
  if (ui::isDarkAt(*this) != builtDark_) markDirty();
}

namespace {

// An edited message gets the prefix, which brings its own separator, but the time stays that of
// its creation.
std::string metaLineText(const MessageRow& message) {
  std::string text = message.editedAt ? translateText("đã sửa · ") : std::string();
  return text + core::clockText(message.createdAt);
}

// Failed and seen have fixed colours whatever the line's colour is; the other states take the
// colour of the text beside them.
AppColor statusMarkColour(const MessageRow& message, const AppColor& colour) {
  if (message.status == MessageStatus::failed) return ui::fixed::failedOnBubble;
  if (message.status == MessageStatus::seen) return ui::fixed::seenOnBubble;
  return colour;
}

}  // namespace

// refillMessageMetaLine() depends on the children made here: the text alone for someone else's
// message, the text and then the mark for an own one. Change the two functions together.
void fillMessageMetaLine(Gtk::Box& row, const MessageRow& message, bool own, const AppColor& colour) {
  row.pack_start(*ui::makeColouredText(metaLineText(message), kMessageMetaPx, 400, colour), false, false);
  if (own) {
    row.pack_start(*ui::makeColouredIcon(statusGlyph(message.status), 13, statusMarkColour(message, colour)), false,
                   false);
  }
}

void refillMessageMetaLine(Gtk::Box& row, const MessageRow& message, bool own, const AppColor& colour) {
  const std::vector<Gtk::Widget*> shown = row.get_children();
  // The child count shows which side the row was filled for: two for an own message, one for any
  // other. A row with two children that is now asked for someone else's message fails the test and
  // is filled anew, as is one whose children are not labels.
  auto* text = shown.size() == (own ? 2u : 1u) ? dynamic_cast<Gtk::Label*>(shown.front()) : nullptr;
  auto* mark = own && text ? dynamic_cast<Gtk::Label*>(shown.back()) : nullptr;
  if (!text || (own && !mark)) {
    destroyChildren(row);
    fillMessageMetaLine(row, message, own, colour);
    // Widgets made after the row was first shown start hidden.
    row.show_all();
    return;
  }
  // The same labels take the new texts: a scrolled list rebinds rows every frame.
  text->set_text(metaLineText(message));
  ui::setTextColour(*text, colour);
  if (mark) {
    mark->set_text(ui::iconText(statusGlyph(message.status)));
    ui::setTextColour(*mark, statusMarkColour(message, colour));
  }
}

Gtk::Widget* buildMessageMetaLine(const MessageRow& message, bool own, const AppColor& colour) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
  fillMessageMetaLine(*row, message, own, colour);
  row->set_valign(Gtk::ALIGN_END);
  return row;
}

Gtk::Widget* buildReactionChips(const Reactions& reactions, const std::string& userId,
                                std::function<void(const std::string&)> onToggle) {
  const ReactionSummary summary = summarizeReactions(reactions, userId);
  // Copied out because the painter below outlives summary.
  const bool mine = summary.mine;
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [mine](const AppPalette& p) {
        return mine ? ui::BoxDecoration{p.selectedFill, p.accent.withOpacity(0.5), 1, 14}
                    : ui::BoxDecoration{p.surface, p.border, 1, 14};
      },
      ui::Padding{5, 1, 6, 1});
  for (const std::string& emoji : summary.top) {
    auto* label = ui::makeText(emoji, 14);
    label->set_margin_start(1);
    label->set_margin_end(1);
    // The callback runs long after this function has returned, so it owns copies of onToggle and
    // emoji. With an empty onToggle the tap does nothing.
    auto* chip = Gtk::make_managed<ui::HoverRegion>(emoji, AccessibleRole::pushButton, [onToggle, emoji] {
      if (onToggle) onToggle(emoji);
    });
    chip->add(*label);
    pill->content().pack_start(*chip, false, false);
  }
  // A single reaction shows its emoji without a number; with a total of 3 the number 3 follows the
  // emojis.
  if (summary.total > 1) {
    auto* total = ui::makeText(std::to_string(summary.total), 11.5, 500, "qv-fg-muted");
    total->set_margin_start(3);
    pill->content().pack_start(*total, false, false);
  }
  pill->set_tooltip_text(summary.tooltip);
  pill->set_halign(Gtk::ALIGN_START);
  return pill;
}

ReplyQuote::ReplyQuote(SharedMessageRow message, bool own) : message_(std::move(message)), own_(own) {}

Gtk::Widget* ReplyQuote::build() {
  const std::string replyTo = message_->replyTo.value_or("");
  const std::optional<MessageRow> replied = watch(repliedMessageProvider(replyTo));
  const std::string userId = watch(currentUserIdProvider);
  const Json preview = parseReplyPreview(message_->replyPreview);
  std::optional<std::string> sender;
  // The name is sought in three steps: "Bạn" for the user's own message, then the stored user,
  // then the "n" text of the preview. A stored user without a name leaves sender unset, so the
  // preview still gets its turn.
  if (replied) {
    if (replied->senderId == userId) {
      sender = translateText("Bạn");
    } else if (const auto user = watch(userByIdProvider(replied->senderId))) {
      sender = user->name;
    }
  }
  if (!sender && preview.contains("n") && preview["n"].is_string()) sender = preview["n"].get<std::string>();
  const bool own = own_;
  auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Xem tin nhắn gốc"), AccessibleRole::pushButton, [this] {
    // The scope is looked up at the tap and may be gone or disposed by then; the tap is then
    // ignored.
    Scope* scope = findScope();
    if (!scope || scope->disposed() || !message_->replyTo) return;
    // The time goes into the request along with the message, so a later tap on the same quote
    // gives a new request and not a repeat of the last.
    scope->read(jumpRequestProvider(message_->conversationId))->set(JumpRequest{nowMillis(), *message_->replyTo});
  });
  region->set_tooltip_text(translateText("Xem tin nhắn gốc"));
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 2,
      [own](const AppPalette& p) {
        return ui::BoxDecoration{own ? ui::status::white.withOpacity(0.16) : p.accent.withOpacity(0.1), ui::status::clear,
                                 0, 8};
      },
      ui::Padding{13, 6, 10, 6});
  box->set_margin_bottom(6);
  // Kept as a function of the palette because it is used twice: at once for the icon and the name,
  // and later by the painter of the edge bar with the palette it is given then.
  const auto accent = [own](const AppPalette& p) { return own ? ui::status::white : p.accent; };
  const AppPalette& palette = AppPalette::of(*this);
  // Without a name the heading is left out altogether, its reply icon included.
  if (sender && !sender->empty()) {
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    head->pack_start(*ui::makeColouredIcon(ui::glyph::reply, 13, accent(palette)), false, false);
    head->pack_start(*ui::makeColouredText(*sender, 12, 500, accent(palette), true), false, false);
    box->content().pack_start(*head, false, false);
  }
  // Cut by bytes before it becomes a label, so a very long body is not laid out only to be
  // shortened to two lines.
  auto* quoted = wrappingText(ui::textHead(replyQuoteText(replied, preview), kQuoteBytes), 12.5,
                              own ? ui::status::white.withOpacity(0.85) : palette.muted);
  // The line limit works only on a label that both wraps and ellipsizes: wrappingText() sets the
  // first and the next line the second.
  quoted->set_lines(2);
  quoted->set_ellipsize(Pango::ELLIPSIZE_END);
  box->content().pack_start(*quoted, false, false);
  // The bar on the quote's left edge.
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  // The box is the overlay's main child and sets its size; the edge bar is laid over it and takes
  // its height from there.
  layers->add(*box);
  auto* bar = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [accent](const AppPalette& p) {
    return ui::BoxDecoration{accent(p), ui::status::clear, 0, 1.5};
  });
  bar->set_size_request(3, -1);
  bar->set_halign(Gtk::ALIGN_START);
  // Equal to the box's bottom margin, which the overlay counts in its height. Without it the edge
  // bar would reach 6 pixels below the quote.
  bar->set_margin_bottom(6);
  layers->add_overlay(*bar);
  region->add(*layers);
  return region;
}

MessageStatusLine::MessageStatusLine(SharedMessageRow message) : message_(std::move(message)) {}

// Any status other than failed and seen gives an empty row, so a caller can add the line without
// looking at the status first.
Gtk::Widget* MessageStatusLine::build() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->set_halign(Gtk::ALIGN_END);
  row->set_margin_top(2);
  if (message_->status == MessageStatus::failed) {
    // The error is watched only for a failed message; its text goes into the tooltip, while the
    // line itself stays short.
    const store::OptText error = watch(outboxErrorProvider(message_->clientId));
    const AppColor danger = AppPalette::of(*this).danger;
    row->pack_start(*ui::makeColouredIcon(ui::glyph::warning, 13, danger), false, false);
    auto* failed = ui::makeColouredText(translateText("Gửi lỗi"), 11.5, 400, danger);
    failed->set_tooltip_text(outboxErrorText(error));
    row->pack_start(*failed, false, false);
    auto* again = Gtk::make_managed<Gtk::Button>();
    again->set_relief(Gtk::RELIEF_NONE);
    again->add(*ui::makeText(translateText("Gửi lại"), 11.5, 500, "qv-fg-accent"));
    setAccessible(*again, translateText("Gửi lại"), AccessibleRole::pushButton);
    again->signal_clicked().connect([this] {
      Scope* scope = findScope();
      if (!scope || scope->disposed()) return;
      // The clientId names the message here because a message that failed to send may have no
      // serverId.
      scope->read(session::chatActionsProvider)->resend(message_->clientId);
    });
    row->pack_start(*again, false, false);
  } else if (message_->status == MessageStatus::seen) {
    row->pack_start(*ui::makeText(translateText("Đã xem"), 11, 400, "qv-fg-muted"), false, false);
  }
  return row;
}

}  // namespace qv::chat

namespace qv::chat {

namespace {

// Upper limit for the column that holds name, content and status, however wide the pane is.
constexpr int kColumnMaxWidth = 580;
// Room kept free under the content for the reaction chips; set() raises the avatar by the same
// amount so that it stays level with the bubble.
constexpr int kReactionRoom = 14;

Gtk::Widget* buildSystemNote(const MessageRow& m) {
  // The body is cut before it reaches the label, so a huge note can't make the layout slow. A
  // missing body gives an empty pill.
  auto* text = ui::makeText(ui::textHead(m.body.value_or(""), kLongBodyBytes), 12, 400, "qv-fg-muted");
  text->set_line_wrap(true);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_margin_start(12);
  text->set_margin_end(12);
  text->set_margin_top(4);
  text->set_margin_bottom(4);
  auto* pill = Gtk::make_managed<ui::GlassPanel>(text, 24, std::nullopt, 12, 0);
  pill->set_halign(Gtk::ALIGN_CENTER);
  pill->set_margin_start(40);
  pill->set_margin_end(40);
  pill->set_margin_top(8);
  pill->set_margin_bottom(8);
  return pill;
}

}  // namespace

MessageItem::MessageItem() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {}

namespace {

// Whether the row of input is a plain text bubble with no reactions, which refill() handles.
bool isPlainTextRow(const MessageItemInput& input) {
  const MessageRow& m = *input.message;
  // This must stay the same test as the one for card in set(): card data counts only while it is
  // not empty and the message is not recalled.
  const bool card = m.extra && !m.extra->empty() && !m.deleted;
  // Asked on both ends of a rebind: set() keeps its pointers only for such a row, and refill()
  // accepts only such an input, so the widget tree has the same shape before and after.
  return !isSystemNote(m) && !card && parseReactions(m.reactions).empty() && isPlainTextBubble(input);
}

// The line break keeps the two ids apart: without it "a1" with "2" and "a" with "12" would both
// give "a12", and the wrong avatar would be kept.
std::string avatarKey(const MessageRow& m) { return m.senderId + '\n' + m.conversationId; }

// Takes the pointer by reference so that the field becomes null along with the widget; refill()
// reads null as a part that has to be made.
void destroyWidget(Gtk::Widget*& widget) {
  if (widget) gtk_widget_destroy(widget->gobj());
  widget = nullptr;
}

}  // namespace

// Returns false when the row has to be built anew. The item's own fields and the widgets around
// the bubble are left alone until rebindTextBubble() has accepted, so set() can start over from
// any refusal. A change of side is refused because alignment, avatar column and packing all depend
// on it.
bool MessageItem::refill(const MessageItemInput& input) {
  if (!textRow_ || input.own != input_.own || !isPlainTextRow(input)) return false;
  TextRow& row = *textRow_;
  const MessageRow& m = *input.message;
  if (!rebindTextBubble(*row.bubble, input, input.flags.endsGroup)) return false;
  input_ = input;
  // The first message of a group stands 10 below the previous row and the following ones 2, as in
  // set().
  set_margin_top(input.flags.startsGroup ? 10 : 2);
  const bool wantsName = !input.own && input.groupConversation && input.flags.startsGroup;
  // The name stays only if it is still wanted and the sender is the same. nameOf may keep an old
  // id while name is null, which does no harm, as the next test looks at name.
  if (!wantsName || row.nameOf != m.senderId) destroyWidget(row.name);
  if (wantsName && !row.name) {
    row.name = Gtk::make_managed<SenderNameLabel>(m.senderId);
    row.nameOf = m.senderId;
    row.column->pack_start(*row.name, false, false);
    // pack_start() puts the new name after the bubble already in the column, so it is moved to the
    // top.
    row.column->reorder_child(*row.name, 0);
    row.name->show_all();
  }
  // The status line holds its message: made again whenever it shows.
  destroyWidget(row.status);
  if (input.own && (input.latestOwn || m.status == MessageStatus::failed)) {
    row.status = Gtk::make_managed<MessageStatusLine>(input.message);
    // Packed after the bubble, which keeps the status at the bottom of the column.
    row.column->pack_start(*row.status, false, false);
    row.status->show_all();
  }
  // Only messages from others have this column, so an own row skips the whole step.
  if (row.avatarColumn) {
    // The avatar stands beside the last message of a group. When a newer message joins the group,
    // this row loses its avatar and the column keeps its width.
    const bool wantsAvatar = input.flags.endsGroup;
    if (!wantsAvatar || row.avatarOf != avatarKey(m)) destroyWidget(row.avatar);
    if (wantsAvatar && !row.avatar) {
      row.avatar = Gtk::make_managed<SenderAvatar>(m.senderId, m.conversationId);
      row.avatarOf = avatarKey(m);
      row.avatar->set_halign(Gtk::ALIGN_START);
      row.avatarColumn->pack_end(*row.avatar, false, false);
      row.avatar->show_all();
    }
  }
  // Replaces the hover bar made for the previous message. The region's anchor remains valid,
  // because the bubble was rebound and not replaced.
  row.region->setItem(MessageMenuItem{input.message, input.attachments, {}});
  return true;
}

void MessageItem::set(MessageItemInput given) {
  // refill() takes the input by const reference, so after a refusal it is still whole and can be
  // moved into input_.
  if (refill(given)) return;
  input_ = std::move(given);
  const MessageItemInput& input = input_;
  // The pointers in textRow_ lead to the children destroyed next, so they are dropped first. A
  // system note returns early below and leaves it empty, which makes the next set() build again.
  textRow_.reset();
  destroyChildren(*this);
  const MessageRow& m = *input.message;
  if (isSystemNote(m)) {
    pack_start(*buildSystemNote(m), true, true);
    show_all();
    return;
  }
  const bool own = input.own;
  const Reactions reactions = parseReactions(m.reactions);
  const bool reacted = !reactions.empty();
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(input.flags.startsGroup ? 10 : 2);

  // Collects the pointers as the widgets are made; they are stored at the end, and only for a
  // plain text row.
  TextRow parts;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  parts.column = column;
  column->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  if (!own && input.groupConversation && input.flags.startsGroup) {
    parts.name = Gtk::make_managed<SenderNameLabel>(m.senderId);
    parts.nameOf = m.senderId;
    column->pack_start(*parts.name, false, false);
  }
  // A message with card data shows its card unless it was recalled.
  const bool card = m.extra && !m.extra->empty() && !m.deleted;
  // A bubble with reactions is built as if it ended its group. refill() passes endsGroup alone,
  // which comes to the same, since the rows it accepts have no reactions.
  Gtk::Widget* content = card ? Gtk::make_managed<cards::MessageCardView>(m, own)
                              : buildMessageBubble(input, input.flags.endsGroup || reacted);
  content->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  // Recorded before content may turn into the overlay, so that it is the bubble itself that gets
  // rebound.
  parts.bubble = content;
  if (reacted) {
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    // The margin lies inside the overlay, so chips aligned to the overlay's bottom hang over the
    // lower edge of the bubble instead of covering its last line.
    content->set_margin_bottom(kReactionRoom);
    layers->add(*content);
    // The capture copies the whole row, not the reference m, so the chips still have their message
    // after input_ has been replaced.
    Gtk::Widget* chips = buildReactionChips(reactions, input.userId, [this, m](const std::string& emoji) {
      toggleReaction(*this, m, emoji);
    });
    chips->set_valign(Gtk::ALIGN_END);
    // The chips sit at the corner away from the side the bubble is aligned to: left for an own
    // message, right for any other.
    chips->set_halign(own ? Gtk::ALIGN_START : Gtk::ALIGN_END);
    chips->set_margin_start(8);
    chips->set_margin_end(8);
    layers->add_overlay(*chips);
    content = layers;
  }
  // Taken after the overlay step, so the hover bar keeps clear of the bubble and its chips
  // together. Name and status line are not part of it.
  Gtk::Widget* anchor = content;
  column->pack_start(*content, false, false);
  if (own && (input.latestOwn || m.status == MessageStatus::failed)) {
    parts.status = Gtk::make_managed<MessageStatusLine>(input.message);
    column->pack_start(*parts.status, false, false);
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kColumnMaxWidth);
  limit->add(*column);
  if (!own) {
    auto* avatarColumn = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    parts.avatarColumn = avatarColumn;
    // The width is reserved even without an avatar, so the bubbles of a group line up with the one
    // that has it.
    avatarColumn->set_size_request(42, -1);
    if (input.flags.endsGroup) {
      auto* avatar = Gtk::make_managed<SenderAvatar>(m.senderId, m.conversationId);
      avatar->set_halign(Gtk::ALIGN_START);
      avatar->set_margin_bottom(reacted ? kReactionRoom : 0);
      avatarColumn->pack_end(*avatar, false, false);
      parts.avatar = avatar;
      parts.avatarOf = avatarKey(m);
    }
    row->pack_start(*avatarColumn, false, false);
    row->pack_start(*limit, false, false);
  } else {
    row->pack_end(*limit, false, false);
  }
  // The whole item reacts to the pointer; the hover bar floats beside the content.
  const MessageMenuItem item{input.message, input.attachments, {}};
  // The region gets the full row as its body, so the empty space beside a short bubble reacts to
  // the pointer too.
  parts.region = Gtk::make_managed<MessageActionsRegion>(item, *row, *anchor, own);
  pack_start(*parts.region, true, true);
  // A card or a message with reactions leaves textRow_ empty, and the next set() then builds the
  // row from scratch.
  if (isPlainTextRow(input)) textRow_ = parts;
  show_all();
}

}  // namespace qv::chat
