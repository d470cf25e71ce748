/*
 * Chooses the widget for a message's content and builds it: buildMessageBubble tests the cases in
 * a fixed order, and the first that matches decides. Plain text gets a TextBubble, the one kind
 * rebindTextBubble can refill with another message; the other kinds are built anew.
 * isPlainTextBubble decides for both functions, so a recycled row and a new one agree on what
 * plain text is. The meta line is laid over invisible room at the end of the text, put on a line
 * of its own, or shown as a badge on bare pictures. Fills come from the palette at each draw, text
 * colours when the text is set.
 */
#include "app/chat/messages/messages_bubble.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/chat/media/media_file_tile.h"
#include "app/chat/media/media_grid.h"
#include "app/chat/media/media_image_tile.h"
#include "app/chat/messages/messages_call_log.h"
#include "app/chat/messages/messages_hover_bar.h"
#include "app/chat/messages/messages_item.h"
#include "app/chat/messages/messages_link_preview.h"
#include "app/chat/messages/messages_links.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_utf8_cut.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::chat {

using store::AttachmentKind;
using store::AttachmentRow;
using store::MessageKind;
using store::MessageRow;
using ui::AppColor;
using ui::AppPalette;
using ui::translateText;

namespace {

// Shared by the labels and the long preview, so a body looks the same size whether or not it is
// cut.
constexpr double kBodyPx = 14.5;
// Both the limit given to the preview and the height from which the count of shown lines is worked
// out, so the two stay in step.
constexpr int kLongBodyHeight = 320;
constexpr int kLongBodyWidth = 480;
// A longer link gets no preview card: no server would describe it.
constexpr std::size_t kPreviewLinkMaxBytes = 2048;
// What a long body's preview parses beyond what it shows.
constexpr std::size_t kPreviewHeadRoom = 4096;
// A bubble with pictures has 4 px of padding and its text 9 px more, 4 + 9 = 13, the side margin
// of a bubble without pictures. Change one and the texts of the two kinds no longer line up.
constexpr int kMediaPadding = 4;
constexpr int kMediaTextIndent = 9;

void pathWithCorners(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                     const BubbleCorners& c) {
  // Four quarter circles, clockwise from the top right; cairo joins each arc to the next with a
  // straight line, which makes the sides. The new sub path keeps a line from being drawn in from
  // an earlier current point. A radius of 0 gives a square corner.
  const double half = M_PI / 2;
  cr->begin_new_sub_path();
  cr->arc(x + w - c.topRight, y + c.topRight, c.topRight, -half, 0);
  cr->arc(x + w - c.bottomRight, y + h - c.bottomRight, c.bottomRight, 0, half);
  cr->arc(x + c.bottomLeft, y + h - c.bottomLeft, c.bottomLeft, half, 2 * half);
  cr->arc(x + c.topLeft, y + c.topLeft, c.topLeft, 2 * half, 3 * half);
  cr->close_path();
}

// A box that paints a bubble behind its children: fill, optional border, corners of its own.
class BubbleFrame : public Gtk::Box {
 public:
  // Asked for at each draw with the palette of that moment, so a change of theme needs only a
  // redraw.
  struct Look {
    AppColor fill;
    std::optional<AppColor> border;
    bool shadow = false;
  };
  BubbleFrame(BubbleCorners corners, std::function<Look(const AppPalette&)> look)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), corners_(corners), look_(std::move(look)) {
    set_app_paintable(true);
    get_style_context()->add_class("qv-message-bubble");
  }
  void setCorners(BubbleCorners corners) {
    corners_ = corners;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const Look look = look_(AppPalette::of(*this));
    const double w = get_allocated_width(), h = get_allocated_height();
    // Fitted to w - 1 by h - 1, the size of the path below, which is set in by half a pixel on
    // each side. A border 1 px wide centred on that path covers whole pixels and stays inside the
    // widget.
    const BubbleCorners corners = fittedCorners(corners_, w - 1, h - 1);
    if (look.shadow) ui::drawShadow(cr, 0, 0, w, h, corners.bottomLeft, 1, 3, 0, ui::status::black.withOpacity(0.04));
    pathWithCorners(cr, 0.5, 0.5, w - 1, h - 1, corners);
    ui::setSource(cr, look.fill);
    // Keeps the path for the border. Without a border the path is dropped by hand, so that it does
    // not leak into what the children draw afterwards.
    cr->fill_preserve();
    if (look.border) {
      ui::setSource(cr, *look.border);
      cr->set_line_width(1);
      cr->stroke();
    } else {
      cr->begin_new_path();
    }
    // Last, so that the children are drawn over the fill.
    return Gtk::Box::on_draw(cr);
  }

 private:
  BubbleCorners corners_;
  std::function<Look(const AppPalette&)> look_;
};

// The message's text without a copy: a body may be hundreds of kilobytes.
const std::string& bodyOf(const MessageRow& m) {
  // Static, so the reference returned for a message without a body stays valid. Otherwise the
  // reference points into m and must not outlive it.
  static const std::string none;
  return m.body ? *m.body : none;
}

AppColor otherFill(const AppPalette& p) { return p.otherBubble.withOpacity(p.isDark ? 0.94 : 0.96); }
AppColor metaColour(const AppPalette& p, bool own) { return own ? p.onOwnBubble.withOpacity(0.75) : p.muted; }
AppColor textColour(const AppPalette& p, bool own) { return own ? p.onOwnBubble : p.text; }

// The picture or file view inside the catcher that tells the item which attachment a right
// click was over.
Gtk::Widget* inRightClickTarget(const AttachmentRow& attachment, Gtk::Widget& view) {
  return Gtk::make_managed<AttachmentRightClickTarget>(attachment, view);
}

// The maker holds its own copy of the message, so it can be called after the input is gone. An
// empty function stands for no badge.
std::function<Gtk::Widget*()> badgeOf(const MessageRow& m, bool own, bool showMeta) {
  if (!showMeta) return {};
  return [m, own] { return buildMediaMetaBadge(m, own); };
}

// Built from nothing of the message itself: a clear fill, a border, an icon and a fixed note, with
// no meta line.
Gtk::Widget* recalledBubble() {
  auto* frame = Gtk::make_managed<BubbleFrame>(BubbleCorners{}, [](const AppPalette& p) {
    return BubbleFrame::Look{ui::status::clear, p.border, false};
  });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_margin_start(13);
  row->set_margin_end(13);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  row->pack_start(*ui::makeIcon(ui::glyph::cancel, 14, "qv-fg-muted"), false, false);
  auto* note = ui::makeText(translateText("Tin nhắn đã được thu hồi"), 13, 400, "qv-fg-muted");
  // The italic is added to the attributes the label already has; a new list holding only the
  // italic would replace them.
  Pango::AttrList attributes = note->get_attributes();
  Pango::Attribute italic = Pango::Attribute::create_attr_style(Pango::STYLE_ITALIC);
  attributes.insert(italic);
  note->set_attributes(attributes);
  row->pack_start(*note, false, false);
  frame->pack_start(*row, false, false);
  return frame;
}

// The room at the end of a body for the meta line laid over its last line.
std::string metaRoom(const MessageRow& m, bool own) {
  // Must hold the same pieces as the meta line drawn over it, or the room comes out too narrow or
  // too wide: the edited mark, the time and, on own messages, a check.
  const std::string metaText = (m.editedAt ? translateText("đã sửa · ") : std::string()) + core::clockText(m.createdAt);
  char span[200];
  // Pango's size counts 1024ths of a point, and a pixel is 0.75 point at 96 dpi: 10.5 * 0.75 *
  // 1024 = 8064. The alpha of 1 makes the text invisible though it still takes up room, and
  // shownTextRuns knows the room by it.
  std::snprintf(span, sizeof span, "<span fgalpha=\"1\" size=\"%d\">", static_cast<int>(kMessageMetaPx * 0.75 * 1024));
  // The first space stands outside the span as an ordinary place to break, so the room can move to
  // a new line when the last one is full.
  return std::string(" ") + span + "  " + Glib::Markup::escape_text(metaText) +
         (own ? "  " + ui::iconText(ui::glyph::check) : std::string()) + "</span>";
}

// The body, selectable, ending in room for the meta line laid over its last line: the time sits
// after the last line when it fits there and on a line of its own otherwise.
struct TextWithMeta {
  // What the caller packs: the overlay holding label and meta or, without a meta line, the label
  // itself.
  Gtk::Widget* widget;
  LinkifiedText* label;
  Gtk::Box* meta;  // none without the meta line
};

// The returned pointers own nothing: the widgets are managed and live as long as the container
// they are packed in.
TextWithMeta textWithMeta(const MessageRow& m, bool own, bool showMeta, const AppPalette& p, const AppColor& linkColour) {
  auto* label = Gtk::make_managed<LinkifiedText>(m.body.value_or(""), kBodyPx, textColour(p, own), linkColour,
                                                 showMeta ? metaRoom(m, own) : std::string());
  label->set_max_width_chars(kMessageColumnMaxChars);
  ui::setLineHeight(*label, 1.38);
  if (!showMeta) return {label, label, nullptr};
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->add(*label);
  // The cast relies on buildMessageMetaLine returning a Gtk::Box; refillMessageMetaLine later
  // needs it as one.
  auto* meta = static_cast<Gtk::Box*>(buildMessageMetaLine(m, own, metaColour(p, own)));
  meta->set_halign(Gtk::ALIGN_END);
  meta->set_valign(Gtk::ALIGN_END);
  meta->set_margin_bottom(1);
  layers->add_overlay(*meta);
  // The meta line is drawn over the text's room, never in the way of selecting the text.
  layers->set_overlay_pass_through(*meta, true);
  return {layers, label, meta};
}

AppColor linkColourOf(const AppPalette& p, bool own) {
  return own ? ui::status::white : (p.isDark ? ui::fixed::linkOnDark : p.accent);
}

// The bubble of a plain text message: a recycled row fills it again with another message of the
// same side and meta, so that scrolling makes no new widgets for it.
class TextBubble : public BubbleFrame {
 public:
  // The fill's closure takes own from input, not from own_, because the base class is constructed
  // before the members are set.
  TextBubble(const MessageItemInput& input, bool showMeta)
      : BubbleFrame(bubbleCorners(input.own, input.flags),
                    [own = input.own](const AppPalette& p) {
                      return BubbleFrame::Look{own ? p.ownBubble : otherFill(p), std::nullopt, !p.isDark};
                    }),
        own_(input.own),
        showMeta_(showMeta) {
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    inner->set_margin_start(13);
    inner->set_margin_end(13);
    inner->set_margin_top(9);
    inner->set_margin_bottom(7);
    pack_start(*inner, false, false);
    const AppPalette& p = AppPalette::of(*this);
    text_ = textWithMeta(*input.message, own_, showMeta_, p, linkColourOf(p, own_));
    inner->pack_start(*text_.widget, false, false);
  }
  // Side and meta are fixed at construction: the fill's closure holds the side, and the overlay
  // with its meta line exists only if it was asked for then.
  bool fits(const MessageItemInput& input, bool showMeta) const { return input.own == own_ && showMeta == showMeta_; }
  // Expects fits() to have been true. Corners, text, room and meta line all change together; room
  // left from the former message would not match the new meta line.
  void rebind(const MessageItemInput& input) {
    const MessageRow& m = *input.message;
    setCorners(bubbleCorners(own_, input.flags));
    const AppPalette& p = AppPalette::of(*this);
    text_.label->setText(m.body.value_or(""), textColour(p, own_), linkColourOf(p, own_),
                         showMeta_ ? metaRoom(m, own_) : std::string());
    if (text_.meta) refillMessageMetaLine(*text_.meta, m, own_, metaColour(p, own_));
  }

 private:
  bool own_;
  bool showMeta_;
  TextWithMeta text_{};
};

}  // namespace

// A missing or empty body is never shown. The caption and placeholder tests apply only beside
// attachments, so a sticker message that has none still shows its body.
bool bubbleShowsText(const MessageRow& m, bool hasAttachments) {
  if (!m.body || m.body->empty()) return false;
  const std::string& body = *m.body;
  if (!hasAttachments) return true;
  if (isPictureCountCaption(trimText(body))) return false;
  return !(m.kind == MessageKind::sticker && isStickerPlaceholder(m.body));
}

Gtk::Widget* buildMediaMetaBadge(const MessageRow& message, bool own) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const AppPalette&) { return ui::BoxDecoration{ui::status::black.withOpacity(0.45), ui::status::clear, 0, 10}; },
      ui::Padding{8, 2, 8, 2});
  pill->content().pack_start(*buildMessageMetaLine(message, own, ui::status::white), false, false);
  pill->set_halign(Gtk::ALIGN_END);
  pill->set_valign(Gtk::ALIGN_END);
  pill->set_margin_end(8);
  pill->set_margin_bottom(8);
  return pill;
}

// Each condition turns away a message that buildMessageBubble builds in another way. The search
// for a link comes last, so it runs only on bodies within the limit: 4000 bytes still pass, 4001
// do not.
bool isPlainTextBubble(const MessageItemInput& input) {
  const MessageRow& m = *input.message;
  const std::string& body = bodyOf(m);
  return !m.deleted && m.kind != MessageKind::call && m.kind != MessageKind::sticker && input.attachments.empty() &&
         (!m.replyTo || m.replyTo->empty()) && !body.empty() && body.size() <= kLongBodyBytes && !firstLinkOf(body);
}

// All tests come before the first change, so a refusal leaves the bubble as it was. The cast gives
// null for a bubble of any other kind.
bool rebindTextBubble(Gtk::Widget& bubble, const MessageItemInput& input, bool showMeta) {
  auto* text = dynamic_cast<TextBubble*>(&bubble);
  if (!text || !text->fits(input, showMeta) || !isPlainTextBubble(input)) return false;
  text->rebind(input);
  return true;
}

// Returns a managed widget, which the caller has to put in a container.
Gtk::Widget* buildMessageBubble(const MessageItemInput& input, bool showMeta) {
  const MessageRow& m = *input.message;
  const bool own = input.own;
  if (isPlainTextBubble(input)) return Gtk::make_managed<TextBubble>(input, showMeta);
  // Comes before anything that reads body, quote or attachments, so a recalled message shows none
  // of them.
  if (m.deleted) return recalledBubble();
  const bool noReply = !m.replyTo || m.replyTo->empty();
  // A bare sticker shows its first attachment only. With a quote it needs a frame, so it goes on
  // to the painted bubble below.
  if (m.kind == MessageKind::sticker && !input.attachments.empty() && noReply) {
    ChatImageTileOptions options;
    options.sticker = true;
    options.size = ImageSize{kStickerPx, kStickerPx};
    options.overlay = badgeOf(m, own, showMeta);
    const AttachmentRow& first = input.attachments.front();
    return inRightClickTarget(first, *Gtk::make_managed<ChatImageTile>(first, options));
  }
  std::vector<AttachmentRow> media;
  std::vector<AttachmentRow> files;
  for (const auto& attachment : input.attachments) {
    if (attachment.kind == AttachmentKind::image || attachment.kind == AttachmentKind::video) media.push_back(attachment);
    if (attachment.kind == AttachmentKind::file || attachment.kind == AttachmentKind::audio) files.push_back(attachment);
  }
  const bool call = m.kind == MessageKind::call;
  const bool showText = !call && bubbleShowsText(m, !input.attachments.empty());
  // Pictures alone need no frame, and their meta line becomes a badge over them. Any text, file or
  // quote leads to the painted bubble, where the grid gets no badge and the meta line goes into
  // the bubble.
  if (!call && !media.empty() && !showText && files.empty() && noReply) {
    return buildMediaGrid(media, badgeOf(m, own, showMeta), false, inRightClickTarget);
  }
  auto* frame = Gtk::make_managed<BubbleFrame>(bubbleCorners(own, input.flags), [own](const AppPalette& p) {
    return BubbleFrame::Look{own ? p.ownBubble : otherFill(p), std::nullopt, !p.isDark};
  });
  const bool withMedia = !media.empty();
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  inner->set_margin_start(withMedia ? kMediaPadding : 13);
  inner->set_margin_end(withMedia ? kMediaPadding : 13);
  inner->set_margin_top(withMedia ? kMediaPadding : 9);
  inner->set_margin_bottom(withMedia ? kMediaPadding : 7);
  frame->pack_start(*inner, false, false);
  // Text and meta lines sit 9 px in from the pictures' edges.
  const auto indented = [withMedia](Gtk::Widget& w) -> Gtk::Widget& {
    if (withMedia) {
      w.set_margin_start(kMediaTextIndent);
      w.set_margin_end(kMediaTextIndent);
    }
    return w;
  };
  if (!noReply) inner->pack_start(*Gtk::make_managed<ReplyQuote>(input.message, own), false, false);
  if (withMedia) {
    Gtk::Widget* grid = buildMediaGrid(media, {}, true, inRightClickTarget);
    // The gap is needed only when something follows the grid; otherwise it would add to the
    // bubble's bottom padding.
    if (!files.empty() || showText || showMeta) grid->set_margin_bottom(4);
    inner->pack_start(*grid, false, false);
  }
  for (const auto& file : files) {
    Gtk::Widget* tile = inRightClickTarget(file, *Gtk::make_managed<FileTile>(file, own));
    tile->set_margin_bottom(4);
    inner->pack_start(*tile, false, false);
  }
  const AppPalette& p = AppPalette::of(*frame);
  const std::string& body = bodyOf(m);
  // Not looked for when the text is hidden, so a body that is not shown brings no preview card
  // either.
  const std::optional<std::string> link = showText ? firstLinkOf(body) : std::nullopt;
  const AppColor linkColour = linkColourOf(p, own);
  // The meta line on a line of its own at the end of the bubble.
  const auto metaBelow = [&](int marginTop) {
    if (!showMeta) return;
    auto* meta = buildMessageMetaLine(m, own, metaColour(p, own));
    meta->set_halign(Gtk::ALIGN_END);
    meta->set_margin_top(marginTop);
    inner->pack_start(indented(*meta), false, false);
  };
  // The order matters: a long body is caught before the link case, which would lay the whole of it
  // out in one label.
  if (call) {
    inner->pack_start(*buildCallLogContent(m, own, showMeta), false, false);
  } else if (showText && body.size() > kLongBodyBytes) {
    ui::RichEditorTheme theme = ui::RichEditorTheme::of(p);
    // The theme's own text and accent colours are replaced by the bubble's, as own messages stand
    // on another fill.
    theme.text = textColour(p, own);
    theme.accent = linkColour;
    theme.baseSize = kBodyPx;
    // The preview renders only the body's head, as much as its lines can show; a link that crosses
    // its end keeps its address.
    const std::string head = body.substr(0, core::utf8CutLength(body, ui::LongTextPreview::kShownBytes + kPreviewHeadRoom));
    // Rounded up, so a line only partly in view is counted too. A line height of 1.38 would give
    // 320 / (14.5 * 1.38) = 15.99, so 16 lines.
    const int shownLines = static_cast<int>(std::ceil(kLongBodyHeight / (kBodyPx * theme.lineHeight)));
    const std::size_t shownBytes =
        ui::plainTextBytesFilling(*inner, head, kBodyPx, kLongBodyWidth, shownLines, ui::LongTextPreview::kShownBytes);
    // Gets the whole body and a function that turns raw text into HTML, but only the head's HTML
    // is made here, so a huge body costs little while the list is built.
    auto* preview = Gtk::make_managed<ui::LongTextPreview>(
        ui::LongText{translateText("Nội dung tin nhắn"), linkColour, input.message.body(),
                     [](const std::string& raw) { return linkedTextHtml(raw); },
                     linkedTextHtml(head, std::min(shownBytes, ui::LongTextPreview::kShownBytes))},
        kLongBodyHeight, theme);
    // The same width the shown bytes were measured with; another one would break the lines
    // elsewhere.
    preview->set_size_request(kLongBodyWidth, -1);
    inner->pack_start(indented(*preview), false, false);
    if (link && link->size() <= kPreviewLinkMaxBytes) {
      auto* card = Gtk::make_managed<LinkPreviewCard>(*link, m.serverId, own, nullptr);
      card->set_margin_top(6);
      inner->pack_start(indented(*card), false, false);
    }
    metaBelow(4);
  } else if (link) {
    const AppColor bodyColour = textColour(p, own);
    // Copies body and colours, since the card may call it after this function has returned. Each
    // call makes a new label.
    const auto linkified = [body, bodyColour, linkColour]() -> Gtk::Widget* {
      auto* text = Gtk::make_managed<LinkifiedText>(body, kBodyPx, bodyColour, linkColour);
      text->set_max_width_chars(kMessageColumnMaxChars);
      ui::setLineHeight(*text, 1.38);
      return text;
    };
    const auto first = body.find_first_not_of(" \t\r\n");
    // Compares the body without its outer blanks with the link. Two spaces, a link of 20 bytes and
    // a newline: first is 2, the last is 21, and 21 - 2 + 1 = 20 bytes remain, the link itself. A
    // link was found, so the body is not all blanks and both searches succeed.
    const bool onlyLink = body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1) == *link;
    if (!onlyLink) inner->pack_start(indented(*linkified()), false, false);
    // When the link is the whole body no text is packed above; the card is given the maker of that
    // text instead.
    auto* card = Gtk::make_managed<LinkPreviewCard>(*link, m.serverId, own,
                                                    onlyLink ? std::function<Gtk::Widget*()>(linkified) : nullptr);
    card->set_margin_top(onlyLink ? 0 : 6);
    inner->pack_start(indented(*card), false, false);
    metaBelow(4);
  } else if (showText) {
    // Reached by text beside a quote, pictures or files, and by a sticker's text. The meta line
    // lies over the text here, so metaBelow is not called.
    Gtk::Widget* text = textWithMeta(m, own, showMeta, p, linkColour).widget;
    if (withMedia) text->set_margin_top(4);
    inner->pack_start(indented(*text), false, false);
  } else {
    // No text to lay the meta line over, as with files alone or a quoted picture.
    metaBelow(0);
  }
  return frame;
}

}  // namespace qv::chat
