/*
 * Shows a block of raw HTML as a card with a header and a preview, and edits it through dialogs.
 * rawBlockKind() sorts the HTML once, at construction, and that kind then decides the icon, the
 * label, the preview and the dialog a tap opens. The edit methods copy what the answer will need
 * before opening a dialog. The answer then looks the block up again and passes the new HTML to
 * updateRawEmbed(), which changes the document and not the card.
 */
#include "app/editor/blocks/editor_blocks_raw_html.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/editor/blocks/editor_blocks_cta_dialog.h"
#include "app/editor/blocks/editor_blocks_cta_preview.h"
#include "app/editor/blocks/editor_blocks_video.h"
#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/editor/blocks/editor_blocks_video_preview.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/tools/editor_html_source.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/html/platform_html_text.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {
namespace {
using core::translateText;

constexpr double kHoverBorder = 1.6;

std::string loweredHtml(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool htmlStartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

RichIcon kindIcon(RichRawKind kind) {
  switch (kind) {
    case RichRawKind::imageSlot: return RichIcon::image;
    case RichRawKind::figure: return RichIcon::imageLibrary;
    case RichRawKind::wcVideo: return RichIcon::video;
    case RichRawKind::wcCta: return RichIcon::cta;
    case RichRawKind::video: return RichIcon::video;
    case RichRawKind::code: return RichIcon::codeBlock;
    case RichRawKind::script: return RichIcon::variable;
    case RichRawKind::html: return RichIcon::source;
  }
  // The switch has no default, so a compiler can warn when a new kind is missing from it; this
  // line serves values outside the enumeration.
  return RichIcon::source;
}

// A small text button of the card's header.
class HeaderButton : public ui::HoverRegion {
 public:
  HeaderButton(const std::string& label, const ui::AppColor& accent, std::function<void()> onTap)
      : HoverRegion(label, AccessibleRole::pushButton, std::move(onTap)), accent_(accent) {
    Gtk::Label* text = ui::makeText(label, 11, 600);
    ui::setTextColour(*text, accent);
    text->set_margin_start(6);
    text->set_margin_end(6);
    text->set_margin_top(2);
    text->set_margin_bottom(2);
    add(*text);
    set_app_paintable(true);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // At rest nothing is painted and the card shows through. The tint goes down before the base
    // class draws the label.
    if (hovered()) {
      ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 5);
      ui::setSource(cr, accent_.withOpacity(0.12));
      cr->fill();
    }
    return HoverRegion::on_draw(cr);
  }

 private:
  ui::AppColor accent_;
};
}  // namespace

// The order of the tests decides the kind. The video and button blocks are recognised before any
// general tag, an image slot before the figure it also is, and players last, so a figure holding
// an iframe stays a figure. Whatever matches none of them is html.
RichRawKind rawBlockKind(const std::string& html) {
  // Anchored at the start, which is why it is matched against the trimmed text. The patterns are
  // static, so they are built on the first call and reused.
  static const richtext::Pattern slot(R"(^<figure\b[^>]*>\s*<figcaption\b[^>]*>\s*\[ảnh:)", richtext::Pattern::kCaseless);
  static const richtext::Pattern player(R"(<(iframe|video|audio|embed|object)\b)");
  if (isVideoBlockHtml(html)) return RichRawKind::wcVideo;
  if (isCtaBlockHtml(html)) return RichRawKind::wcCta;
  const std::string trimmed = core::trimmedText(html);
  if (slot.matches(trimmed)) return RichRawKind::imageSlot;
  const std::string lower = loweredHtml(trimmed);
  if (htmlStartsWith(lower, "<figure")) return RichRawKind::figure;
  if (htmlStartsWith(lower, "<pre")) return RichRawKind::code;
  if (htmlStartsWith(lower, "<script") || htmlStartsWith(lower, "<style") || htmlStartsWith(lower, "<noscript")) {
    return RichRawKind::script;
  }
  // Searches the whole text, unlike the prefix tests above: "<div><iframe ...></iframe></div>"
  // counts as video too. The pattern is in lower case and needs the lowered text.
  if (player.matches(lower)) return RichRawKind::video;
  return RichRawKind::html;
}

std::optional<std::string> firstSrcAttribute(const std::string& html) {
  // The blank required before src keeps "data-src" from matching. A value in single quotes or
  // without quotes is not found, and the caller gets nothing.
  static const richtext::Pattern src(R"re(\ssrc\s*=\s*"([^"]*)")re", richtext::Pattern::kCaseless);
  richtext::RegexMatch match;
  if (!src.find(html, match)) return std::nullopt;
  return match.group(1);
}

std::string rawKindLabel(RichRawKind kind) {
  switch (kind) {
    case RichRawKind::imageSlot: return translateText("Ảnh chờ bổ sung");
    case RichRawKind::figure: return translateText("Hình có chú thích");
    case RichRawKind::wcVideo: return translateText("Video");
    case RichRawKind::wcCta: return translateText("Nút hành động");
    case RichRawKind::video: return translateText("Nội dung nhúng");
    case RichRawKind::code: return translateText("Khối mã");
    case RichRawKind::script: return translateText("Mã style / script");
    case RichRawKind::html: return translateText("Khối HTML");
  }
  return translateText("Khối HTML");
}

// Puts html in place of the raw block at offset, or removes the block when html is empty or just
// blanks. Offsets count characters, not bytes.
void updateRawEmbed(RichEditorController& controller, std::size_t offset, const std::string& html) {
  // The document may have changed since the offset was found. If something other than a raw block
  // stands there now, it is left alone.
  if (embedTypeAt(controller.documentController(), offset) != kRichRawEmbed) return;
  richtext::DocumentController& document = controller.documentController();
  const std::string trimmed = core::trimmedText(html);
  if (!trimmed.empty()) {
    richtext::Delta block;
    block.insert(richtext::Embed{kRichRawEmbed, trimmed});
    // An embed takes up one position, so one character is replaced whatever the length of its
    // HTML.
    document.replaceText(offset, 1, block);
    return;
  }
  const std::string text = document.plainText();
  const std::size_t length = richtext::utf8Length(text);
  const bool lineBreakAfter = offset + 1 < length && richtext::utf8Slice(text, offset + 1, 1) == "\n";
  // Removing a block also takes the line break after it, so no empty line stays behind, unless
  // that break is the last character of the document. In a text of 10 characters, a block at 4
  // with a break at 5 removes 2; a block at 8 with the break at 9 removes 1 and the final break
  // stays.
  const std::size_t count = lineBreakAfter && offset + 1 < length - 1 ? 2 : 1;
  // The cursor is placed where the block stood.
  document.replaceText(offset, count, richtext::Delta(), richtext::TextSelection::collapsed(offset));
}

// kind_ is worked out from the member html_, because the parameter has been moved from by then.
// This relies on html_ being declared before kind_ in the class, since members are initialised in
// the order of declaration.
RawBlockView::RawBlockView(std::string html, const ui::RichEditorTheme& theme, RichEditorController& controller,
                           RichBlockHost host, bool readOnly, RichEmbedLocator locate)
    : HoverRegion(translateText("Sửa HTML"), AccessibleRole::pushButton, [this] { tap(); }),
      html_(std::move(html)),
      theme_(theme),
      controller_(controller),
      host_(std::move(host)),
      readOnly_(readOnly),
      locate_(std::move(locate)),
      kind_(rawBlockKind(html_)) {
  set_name("rich-raw");
  // The controller keeps this registration until the destructor withdraws it, so the two calls
  // must stay paired.
  controller_.addEmbedContext(this);
  set_app_paintable(true);
  set_margin_top(4);
  set_margin_bottom(4);
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  card->set_margin_start(10);
  card->set_margin_end(10);
  card->set_margin_top(6);
  card->set_margin_bottom(8);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  Gtk::Label* glyph = ui::makeIcon(richIconGlyph(kindIcon(kind_)), 14);
  Gtk::Label* label = ui::makeText(rawKindLabel(kind_), 11, 600, {}, true);
  ui::setTextColour(*glyph, theme_.muted);
  ui::setTextColour(*label, theme_.muted);
  label->set_xalign(0);
  header->pack_start(*glyph, Gtk::PACK_SHRINK);
  header->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  // A read-only card gets no buttons. It is still a pressable region, though, so tap() and the
  // edit methods check readOnly_ themselves.
  if (!readOnly_) {
    // Videos and action buttons have a dialog of their own, offered first; editing the HTML
    // remains possible for the other kinds and for these two.
    if (kind_ == RichRawKind::wcVideo || kind_ == RichRawKind::wcCta) {
      const std::string edit = kind_ == RichRawKind::wcVideo ? translateText("Sửa video") : translateText("Sửa nút");
      header->pack_start(*Gtk::make_managed<HeaderButton>(edit, theme_.accent, [this] { editRawBlockWidget(); }),
                         Gtk::PACK_SHRINK);
    }
    header->pack_start(*Gtk::make_managed<HeaderButton>(translateText("Sửa HTML"), theme_.accent,
                                                        [this] { editRawBlockHtml(); }),
                       Gtk::PACK_SHRINK);
  }
  card->pack_start(*header, Gtk::PACK_SHRINK);
  card->pack_start(*preview(), Gtk::PACK_SHRINK);
  add(*card);
  // Hovering changes nothing but the border, which on_draw() picks from hovered().
  setOnHoverChanged([this](bool) { queue_draw(); });
  followTextWidth(*this);
  show_all_children();
}

// Withdraws the registration made in the constructor, or the controller would keep a pointer to a
// destroyed card.
RawBlockView::~RawBlockView() { controller_.removeEmbedContext(this); }

// A press on the card opens the most specific editor for its kind, the same one as the first
// header button.
void RawBlockView::tap() {
  if (readOnly_) return;
  if (kind_ == RichRawKind::wcVideo || kind_ == RichRawKind::wcCta) {
    editRawBlockWidget();
  } else {
    editRawBlockHtml();
  }
}

bool RawBlockView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const bool accent = !readOnly_ && hovered();
  const double line = accent ? kHoverBorder : 1;
  // The path lies half a line width inside the edge, 0.5 px at rest and 0.8 px when hovered, so
  // the border is not cut off and the card keeps its size as the line thickens.
  ui::roundedRect(cr, line / 2, line / 2, get_allocated_width() - line, get_allocated_height() - line, 6);
  ui::setSource(cr, theme_.codeBackground);
  // Keeps the path after filling, so the stroke below follows the same outline.
  cr->fill_preserve();
  ui::setSource(cr, accent ? theme_.accent : theme_.border);
  cr->set_line_width(line);
  cr->stroke();
  return HoverRegion::on_draw(cr);
}

// A label in a fixed-width font for source text. A positive lines limits its height and ends the
// cut text with an ellipsis; 0 shows all of it.
Gtk::Widget* RawBlockView::codeText(const std::string& text, int lines, bool muted) {
  Gtk::Label* label = ui::makeText(text, theme_.baseSize - 1.5, 400);
  ui::applyCss(*label, "* { font-family: Menlo, Consolas, monospace; }");
  ui::setLineHeight(*label, 1.45);
  ui::setTextColour(*label, muted ? theme_.muted : theme_.text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  // Breaks inside a word when it has to, since addresses and code often have no blanks and would
  // otherwise force the card wider.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  if (lines > 0) {
    label->set_lines(lines);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  return label;
}

Gtk::Widget* RawBlockView::preview() {
  switch (kind_) {
    case RichRawKind::imageSlot: {
      Gtk::Label* label = ui::makeText(html::htmlToPlainText(html_), theme_.baseSize, 400);
      ui::applyCss(*label, "* { font-style: italic; }");
      ui::setTextColour(*label, theme_.text);
      label->set_xalign(0);
      label->set_line_wrap(true);
      return label;
    }
    case RichRawKind::video:
      // The address of the player says more than its markup; without a readable src the plain text
      // of the block stands in.
      return codeText(firstSrcAttribute(html_).value_or(html::htmlToPlainText(html_)), 2, false);
    case RichRawKind::code: {
      static const richtext::Pattern lineBreak(R"(<br\s*/?>)");
      // The tags that break lines become newlines before the rest of the markup is reduced to
      // text: "a<br/>b" goes in as "a", a newline and "b".
      return codeText(html::htmlToPlainText(lineBreak.replace(html_, [](const richtext::RegexMatch&) { return "\n"; })),
                      0, false);
    }
    case RichRawKind::script:
      return codeText(html_, 3, true);
    case RichRawKind::wcVideo:
      // Recognising the kind does not guarantee that the block can be parsed. When parsing fails,
      // the first lines of its source are shown, so the card is never empty; the action button
      // below does the same.
      if (const std::optional<VideoBlock> video = videoBlockFromHtml(html_)) {
        return Gtk::make_managed<VideoBlockPreview>(*video, theme_.muted);
      }
      return codeText(html_, 3, false);
    case RichRawKind::wcCta:
      if (const std::optional<CtaBlock> cta = ctaBlockFromHtml(html_)) return ctaCard(*cta);
      return codeText(html_, 3, false);
    case RichRawKind::figure:
    case RichRawKind::html:
      break;
  }
  // Figures and general HTML, the kinds that leave the switch, are rendered as formatted text.
  Gtk::Widget* body = ui::RichHtmlBody::build(html_, theme_, {}, codeText(html_, 3, false), false);
  // Drawn on the card; without a link handler or selection a press on it is the card's tap.
  ui::applyCss(*body, "textview, textview text { background-color: transparent; }");
  return body;
}

void RawBlockView::editRawBlockHtml() {
  if (readOnly_) return;
  // The answer handler captures these locals instead of this, because the card may be destroyed
  // while the dialog is open. The controller is held by reference and has to outlive the dialog.
  RichEditorController& controller = controller_;
  const RichEmbedLocator locate = locate_;
  const std::string current = html_;
  HtmlSourceDialogOptions options;
  options.title = translateText("Sửa khối HTML");
  options.subtitle = translateText("Để trống rồi «Áp dụng» để xoá khối.");
  options.accent = theme_.accent;
  showHtmlSourceDialog(dynamic_cast<Gtk::Window*>(get_toplevel()), current, options,
                       [&controller, locate, current](std::optional<std::string> answer) {
                         // Cancelling, or changing nothing but the surrounding blanks, leaves the
                         // document untouched, so no needless edit is made. An emptied text
                         // differs from current and goes on to remove the block.
                         if (!answer || core::trimmedText(*answer) == core::trimmedText(current)) return;
                         // The block is located when the answer arrives, not when the dialog
                         // opens, as edits in between may have moved it.
                         if (const auto offset = locateEmbed(locate)) updateRawEmbed(controller, *offset, *answer);
                       });
}

// A white card, as the buttons stand on the web page.
Gtk::Widget* RawBlockView::ctaCard(const CtaBlock& block) {
  auto* card = Gtk::make_managed<Gtk::EventBox>();
  // Without a window of its own the box draws on the card's surface, and its corners outside the
  // rounded shape show the card's background.
  card->set_visible_window(false);
  card->set_app_paintable(true);
  auto* buttons = Gtk::make_managed<CtaPreview>(block, false);
  buttons->set_margin_start(12);
  buttons->set_margin_end(12);
  buttons->set_margin_top(12);
  buttons->set_margin_bottom(12);
  card->add(*buttons);
  // Runs before the default drawing and returns false, so the white lies under the buttons and
  // they are still drawn. The handler belongs to card, so the captured pointer is valid whenever
  // it runs.
  card->signal_draw().connect(
      [card](const Cairo::RefPtr<Cairo::Context>& cr) {
        ui::roundedRect(cr, 0, 0, card->get_allocated_width(), card->get_allocated_height(), 6);
        ui::setSource(cr, ui::status::white);
        cr->fill();
        return false;
      },
      false);
  return card;
}

// The dialogs answer after the card may be gone (the document changed under them): they act on
// the controller at the block's offset when they answer, nothing once the block is gone.
void RawBlockView::editRawBlockWidget() {
  if (readOnly_) return;
  RichEditorController& controller = controller_;
  const RichEmbedLocator locate = locate_;
  const std::string current = html_;
  if (kind_ == RichRawKind::wcVideo) {
    // A copy of the function, since host_ goes with the card. It is called when the answer arrives
    // and may be empty, in which case the base address is "".
    const std::function<std::string()> baseUrl = host_.baseUrl;
    showVideoDialog(*this, host_.pickImages, theme_, videoBlockFromHtml(current),
                    host_.titleHint ? host_.titleHint() : "",
                    [&controller, locate, current, baseUrl](std::optional<VideoDialogResult> result) {
                      if (!result) return;
                      // The new markup is worked into the HTML the dialog was opened with, through
                      // replaceVideoAnchor(). Without a block the text stays empty, which
                      // updateRawEmbed() takes as removal.
                      const std::string html =
                          result->block ? replaceVideoAnchor(current, videoBlockHtml(*result->block, baseUrl ? baseUrl() : ""))
                                        : std::string();
                      const auto offset = locateEmbed(locate);
                      // An answer with neither a block nor the removed flag must stop here: its
                      // html is empty and would delete the block.
                      if (offset && (result->block || result->removed)) updateRawEmbed(controller, *offset, html);
                    });
  } else if (kind_ == RichRawKind::wcCta) {
    showCtaDialog(*this, host_.loadContacts, theme_, ctaBlockFromHtml(current),
                  [&controller, locate](std::optional<CtaDialogResult> result) {
                    if (!result) return;
                    const auto offset = locateEmbed(locate);
                    // The same rule as for videos: a block replaces, the removed flag deletes, and
                    // neither changes nothing.
                    if (offset && (result->block || result->removed)) {
                      // Unlike a video, the block is written anew from the dialog's values, so the
                      // old HTML is not needed in the handler.
                      updateRawEmbed(controller, *offset, result->block ? ctaBlockHtml(*result->block) : "");
                    }
                  });
  } else {
    // tap() and the header button come here just for the two kinds above; a call for another kind
    // falls back to the HTML editor.
    editRawBlockHtml();
  }
}

}  // namespace qv::editor
