#include "app/documents/mail/mail_body.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <glib.h>

#include <array>
#include <cstdint>
#include <regex>
#include <string_view>

#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_mail.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "platform/html/platform_html.h"

namespace qv::documents {

using core::translateText;

namespace {

std::string_view trimmedView(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCopy(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

bool startsWithAt(std::string_view lower, std::size_t at, std::string_view word) {
  return lower.compare(at, word.size(), word) == 0;
}

// Comments out, shortest match; an unclosed one stays as it is.
std::string withoutComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find("<!--", at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find("-->", open + 4);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    at = close + 3;
  }
  out.append(text.substr(at));
  return out;
}

// Whole elements out (up to the first closing tag of the same name, letter case ignored), and
// then lone tags out: a scan that does what the patterns "<(name)[^>]*>[\s\S]*?</\1>" and
// "<(name)[^>]*>" do, without the backtracking a long mail would cost a regular expression.
std::string withoutElements(std::string_view text, const std::vector<std::string_view>& names, bool wholeElement) {
  const std::string lower = lowerCopy(text);
  std::string out;
  out.reserve(text.size());
  // Once a closing tag was looked for in vain from some place, it is missing from every later one.
  std::vector<bool> noClosing(names.size(), false);
  std::size_t copied = 0;
  std::size_t at = 0;
  while ((at = lower.find('<', at)) != std::string::npos) {
    std::size_t end = std::string::npos;
    for (std::size_t n = 0; n < names.size() && end == std::string::npos; ++n) {
      const std::string_view name = names[n];
      if (!startsWithAt(lower, at + 1, name)) continue;
      const std::size_t tagEnd = lower.find('>', at + 1 + name.size());
      if (tagEnd == std::string::npos) continue;
      if (!wholeElement) {
        end = tagEnd + 1;
        break;
      }
      if (noClosing[n]) continue;
      const std::string closing = "</" + std::string(name) + ">";
      const std::size_t close = lower.find(closing, tagEnd + 1);
      if (close == std::string::npos) {
        noClosing[n] = true;
        continue;
      }
      end = close + closing.size();
    }
    if (end == std::string::npos) {
      ++at;
      continue;
    }
    out.append(text.substr(copied, at - copied));
    copied = at = end;
  }
  out.append(text.substr(copied));
  return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  char bytes[6];
  out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(cp, bytes)));
}

struct NamedReference {
  std::string_view name;
  std::string_view text;
};
constexpr std::array<NamedReference, 20> kNamedReferences{{
    {"nbsp", " "},        {"amp", "&"},          {"lt", "<"},           {"gt", ">"},
    {"quot", "\""},       {"apos", "'"},         {"zwnj", ""},          {"zwj", ""},
    {"shy", ""},          {"hellip", "\u2026"},  {"ndash", "\u2013"},   {"mdash", "\u2014"},
    {"laquo", "\u00AB"},  {"raquo", "\u00BB"},   {"copy", "\u00A9"},    {"reg", "\u00AE"},
    {"rsquo", "\u2019"},  {"lsquo", "\u2018"},   {"rdquo", "\u201D"},   {"ldquo", "\u201C"},
}};

bool isInvisibleCodePoint(std::uint64_t cp) {
  return cp == 0xAD || cp == 0x34F || cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0xFEFF;
}

// The reference at text[at] ('&'): its length up to and with ';' and what it becomes, or none
// when the text there is no reference or one left as written.
struct Decoded {
  std::size_t length = 0;
  std::string text;
  bool replace = false;
};
Decoded decodeReferenceAt(std::string_view text, std::size_t at) {
  Decoded result;
  std::size_t i = at + 1;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (i < text.size() && text[i] == '#') {
    const bool hex = i + 1 < text.size() && text[i + 1] == 'x';
    std::size_t digits = i + (hex ? 2 : 1);
    std::size_t end = digits;
    while (end < text.size() && (hex ? isHex(text[end]) : isDigit(text[end]))) ++end;
    if (end == digits || end >= text.size() || text[end] != ';') return result;
    result.length = end + 1 - at;
    std::uint64_t value = 0;
    for (std::size_t k = digits; k < end; ++k) {
      const char c = text[k];
      const unsigned d = isDigit(c) ? c - '0' : (lowerAscii(c) - 'a' + 10);
      const unsigned base = hex ? 16 : 10;
      // Too large for 64 bits: left as written.
      if (value > (UINT64_MAX - d) / base) return result;
      value = value * base + d;
    }
    if (isInvisibleCodePoint(value)) {
      result.replace = true;
      return result;
    }
    // No NUL, no lone surrogate and nothing past Unicode's end reaches a view as broken UTF-8.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return result;
    appendUtf8(result.text, static_cast<std::uint32_t>(value));
    result.replace = true;
    return result;
  }
  std::size_t end = i;
  while (end < text.size() && isLetter(text[end])) ++end;
  if (end == i || end >= text.size() || text[end] != ';') return result;
  result.length = end + 1 - at;
  const std::string_view name = text.substr(i, end - i);
  for (const NamedReference& named : kNamedReferences) {
    if (named.name == name) {
      result.text = named.text;
      result.replace = true;
      break;
    }
  }
  return result;
}

std::string withoutInvisibleCharacters(const std::string& text) {
  static const std::array<std::string_view, 6> invisible{"\u200B", "\u200C", "\u200D", "\uFEFF", "\u034F", "\u00AD"};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool dropped = false;
    for (std::string_view mark : invisible) {
      if (text.compare(i, mark.size(), mark) == 0) {
        i += mark.size();
        dropped = true;
        break;
      }
    }
    if (!dropped) out += text[i++];
  }
  return out;
}

std::string textMember(const Json& message, const char* key) {
  if (!message.is_object()) return "";
  const auto found = message.find(key);
  if (found == message.end() || found->is_null()) return "";
  return found->is_string() ? found->get<std::string>() : found->dump();
}

bool hasMember(const Json& message, const char* key) {
  return message.is_object() && message.contains(key) && !message[key].is_null();
}

// Pictures out of the cleaned tree; counts those that would have been fetched.
void dropPictures(html::HtmlNode& node, int& dropped) {
  auto& children = node.children;
  for (std::size_t i = 0; i < children.size();) {
    if (children[i].tag == "img") {
      if (!children[i].attribute("src").empty()) ++dropped;
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    dropPictures(children[i], dropped);
    ++i;
  }
}

bool isCell(const html::HtmlNode& node) { return node.tag == "td" || node.tag == "th"; }

// The rows of a table, inside its sections too; false when it holds anything a layout table
// would not (a caption, text between rows).
bool tableRows(html::HtmlNode& table, std::vector<html::HtmlNode*>& rows) {
  for (html::HtmlNode& child : table.children) {
    if (child.isText()) {
      if (child.text.find_first_not_of(" \t\r\n") != std::string::npos) return false;
    } else if (child.tag == "tr") {
      rows.push_back(&child);
    } else if (child.tag == "tbody" || child.tag == "thead" || child.tag == "tfoot") {
      if (!tableRows(child, rows)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A table of one column only lays a mail out (the wrapper of nearly every newsletter): it
// becomes a div of its cells, drawn as the page's own blocks. Drawn as a table, the whole mail
// would sit in one cell's label, which takes seconds to lay out on a long mail.
void unwrapLayoutTables(html::HtmlNode& node) {
  for (html::HtmlNode& child : node.children) unwrapLayoutTables(child);
  if (node.tag != "table") return;
  std::vector<html::HtmlNode*> rows;
  if (!tableRows(node, rows)) return;
  std::vector<html::HtmlNode> blocks;
  for (html::HtmlNode* row : rows) {
    int cells = 0;
    for (const html::HtmlNode& part : row->children) {
      if (isCell(part)) {
        ++cells;
      } else if (!part.isText() || part.text.find_first_not_of(" \t\r\n") != std::string::npos) {
        return;
      }
    }
    if (cells > 1) return;
    for (html::HtmlNode& part : row->children) {
      if (!isCell(part)) continue;
      part.tag = "div";
      blocks.push_back(std::move(part));
    }
  }
  node.tag = "div";
  node.attributes.clear();
  node.children = std::move(blocks);
}

// Mail HTML holds a few bytes of markup for each byte of text; past this many times the text
// limit, the rest cannot show.
constexpr std::size_t kHtmlBytesPerShownText = 4;

bool hasText(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") != std::string::npos; }

// Keeps the tree up to budget bytes of text (whole text nodes; the node that crosses the budget is
// the last); true once the budget is spent, everything after is dropped.
bool keepText(html::HtmlNode& node, std::size_t& budget) {
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    html::HtmlNode& child = node.children[i];
    bool spent = false;
    if (!child.isText()) {
      spent = keepText(child, budget);
    } else if (child.text.size() >= budget) {
      budget = 0;
      spent = true;
    } else {
      budget -= child.text.size();
    }
    if (spent) {
      node.children.resize(i + 1);
      return true;
    }
  }
  return false;
}

// Whether anything of the tree draws: text that is not blank, or a picture.
bool drawsSomething(const html::HtmlNode& node) {
  if (node.isText()) return hasText(node.text);
  if (node.tag == "img") return true;
  for (const html::HtmlNode& child : node.children) {
    if (drawsSomething(child)) return true;
  }
  return false;
}

}  // namespace

std::string cleanMailHtml(const std::string& html) {
  const std::string_view trimmed = trimmedView(html);
  if (trimmed.empty()) return "";
  std::string text = withoutComments(trimmed);
  text = withoutElements(text, {"script", "style", "head", "title", "meta"}, true);
  text = withoutElements(text, {"meta", "link"}, false);
  return std::string(trimmedView(text));
}

std::string decodeHtmlEntities(const std::string& text) {
  if (text.find('&') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::size_t at = 0;
  while ((at = text.find('&', at)) != std::string::npos) {
    const Decoded decoded = decodeReferenceAt(text, at);
    if (!decoded.replace) {
      at += decoded.length > 0 ? decoded.length : 1;
      continue;
    }
    out.append(text, copied, at - copied);
    out += decoded.text;
    copied = at = at + decoded.length;
  }
  out.append(text, copied, std::string::npos);
  return withoutInvisibleCharacters(out);
}

std::string htmlBodyToText(const Json& message) {
  std::string html = cleanMailHtml(textMember(message, "body_html"));
  if (!html.empty()) {
    static const std::regex lineBreak("<br\\s*/?>", std::regex::icase);
    static const std::regex blockEnd("</(p|div|tr|h[1-6]|li|table)>", std::regex::icase);
    static const std::regex listItem("<li[^>]*>", std::regex::icase);
    static const std::regex tag("<[^>]+>");
    static const std::regex spaceBeforeBreak("[ \\t]+\\n");
    static const std::regex manyBreaks("\\n{3,}");
    html = std::regex_replace(html, lineBreak, "\n");
    html = std::regex_replace(html, blockEnd, "\n");
    html = std::regex_replace(html, listItem, "\u2022 ");
    html = std::regex_replace(html, tag, "");
    html = decodeHtmlEntities(html);
    html = std::regex_replace(html, spaceBeforeBreak, "\n");
    html = std::regex_replace(html, manyBreaks, "\n\n");
    return std::string(trimmedView(html));
  }
  const std::string plain = hasMember(message, "body_text") ? textMember(message, "body_text") : textMember(message, "snippet");
  return decodeHtmlEntities(std::string(trimmedView(plain)));
}

MailBodyHtml mailBodyHtml(const Json& message, bool allowRemotePictures, std::size_t textLimit) {
  MailBodyHtml result;
  std::string cleaned = cleanMailHtml(textMember(message, "body_html"));
  if (cleaned.empty()) return result;
  // A mail far longer than the text shown is cut at the end of a tag first, so the parses below
  // read only about what shows; the parser closes what the cut leaves open.
  const std::size_t cutAt = textLimit * kHtmlBytesPerShownText;
  if (textLimit > 0 && cleaned.size() > cutAt) {
    const std::size_t tagEnd = cleaned.find('>', cutAt);
    if (tagEnd != std::string::npos && tagEnd + 1 < cleaned.size()) {
      cleaned.resize(tagEnd + 1);
      result.clipped = true;
    }
  }
  // The one sanitiser: no script, event attribute, frame, form or unsafe link gets through, and
  // pictures only from http and https addresses.
  html::HtmlNode tree = html::parseSafeHtml(editor::mailHtmlWithTables(cleaned));
  unwrapLayoutTables(tree);
  if (!allowRemotePictures) dropPictures(tree, result.blockedPictures);
  if (textLimit > 0) {
    std::size_t budget = textLimit;
    if (keepText(tree, budget)) result.clipped = true;
  }
  result.drawsNothing = !drawsSomething(tree);
  result.html = html::serializeHtml(tree);
  return result;
}

MailBodyView::MailBodyView(Json message) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), message_(std::move(message)) {
  set_name("mail-body");
  build();
}

void MailBodyView::showRemotePictures() {
  if (allowPictures_) return;
  allowPictures_ = true;
  build();
}

namespace {

// A body's plain text: selectable, wrapped, 13.5 px at a line height of 1.6.
Gtk::Label* plainBodyText(const std::string& text, const std::string& colourClass) {
  auto* label = ui::makeText(text, 13.5, 400, colourClass, false);
  ui::setLineHeight(*label, 1.6);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_selectable(true);
  label->set_xalign(0);
  return label;
}

// A mail with more text first shows this much of it: drawing a whole 1 MB newsletter holds the
// window for most of a second.
constexpr std::size_t kLongMailShownBytes = 64 * 1024;

}  // namespace

void MailBodyView::showWholeMessage() {
  if (showWhole_) return;
  showWhole_ = true;
  build();
}

void MailBodyView::build() {
  destroyChildren(*this);
  const MailBodyHtml body = mailBodyHtml(message_, allowPictures_, showWhole_ ? 0 : kLongMailShownBytes);
  if (body.html.empty()) {
    pack_start(*plainBodyText(htmlBodyToText(message_), "qv-fg-text"), false, false);
    show_all();
    return;
  }
  if (body.blockedPictures > 0) {
    auto* bar = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; }, ui::Padding{12, 8, 8, 8});
    bar->set_name("mail-pictures-blocked");
    bar->content().pack_start(*ui::makeIcon(ui::glyph::imageBroken, 16, "qv-fg-muted"), false, false);
    auto* note = ui::makeText(translateText("Đã chặn ảnh từ xa trong thư này."), 12.5, 400, "qv-fg-muted", false);
    note->set_xalign(0);
    note->set_line_wrap(true);
    bar->content().pack_start(*note, true, true);
    auto* show = Gtk::make_managed<Gtk::Button>(translateText("Hiện ảnh"));
    show->set_name("mail-show-pictures");
    show->set_relief(Gtk::RELIEF_NONE);
    show->set_valign(Gtk::ALIGN_CENTER);
    show->signal_clicked().connect([this] { Glib::signal_idle().connect_once([this] { showRemotePictures(); }); });
    bar->content().pack_start(*show, false, false);
    pack_start(*bar, false, false);
  }
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{ui::paper::background, p.border, 1, 10}; },
      ui::Padding{18, 18, 18, 18});
  card->set_name("mail-body-card");
  // HTML that draws nothing (all of it dropped as unsafe) shows the plain text on the paper; the
  // view falls back to the HTML's own text when drawing fails.
  Gtk::Widget* fallback = nullptr;
  if (body.drawsNothing) {
    Gtk::Label* text = plainBodyText(htmlBodyToText(message_), "");
    ui::applyCss(*text, "label { color: " + ui::paper::text.css() + "; }");
    fallback = text;
  }
  card->content().pack_start(*Gtk::make_managed<ui::RichHtmlView>(body.html, fallback, true), true, true);
  if (body.clipped) {
    auto* more = Gtk::make_managed<Gtk::Button>(translateText("Hiện toàn bộ thư"));
    more->set_name("mail-show-whole");
    more->set_relief(Gtk::RELIEF_NONE);
    more->set_halign(Gtk::ALIGN_START);
    more->set_margin_top(8);
    more->signal_clicked().connect([this] { Glib::signal_idle().connect_once([this] { showWholeMessage(); }); });
    card->content().pack_start(*more, false, false);
  }
  pack_start(*card, false, false);
  show_all();
}

}  // namespace qv::documents
