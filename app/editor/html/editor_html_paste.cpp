/*
 * Cleans pasted HTML with regular expressions and adjusts the resulting delta, without building a
 * DOM. Each function takes text or a delta and returns a new one; the patterns are static, so they
 * are compiled once. pastedPageAddress yields the page that absolutePastedImages resolves against,
 * and it needs the raw paste, because cleanOfficeHtml cuts away whatever stands outside the body.
 */
#include "app/editor/html/editor_html_paste.h"

#include <glib.h>

#include "app/editor/html/editor_html_style.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using richtext::Pattern;
using richtext::RegexMatch;

namespace {

// Splits at semicolons and joins the kept declarations with their own spacing and case; only the
// name is normalised for the test. "mso-bidi:x;color:red;" gives "color:red", as the empty piece
// after the last semicolon has no name.
std::string filteredStyle(const std::string& value) {
  std::string kept;
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t stop = std::min(value.find(';', start), value.size());
    const std::string declaration = value.substr(start, stop - start);
    const std::string name = lowerText(trimText(declaration.substr(0, declaration.find(':'))));
    const bool dropped = name.empty() || name.rfind("mso-", 0) == 0 || name == "tab-stops" ||
                         name == "text-indent" || name == "line-height";
    if (!dropped) kept += (kept.empty() ? "" : ";") + declaration;
    start = stop + 1;
  }
  return kept;
}

}  // namespace

std::string cleanOfficeHtml(const std::string& html) {
  static const Pattern body("<body[^>]*>([\\s\\S]*)</body>", Pattern::kCaseless);
  static const Pattern conditional("<!--\\[if[\\s\\S]*?<!\\[endif\\]-->", Pattern::kCaseless);
  static const Pattern comments("<!--[\\s\\S]*?-->");
  static const Pattern withContent("<(style|script|meta|link|title|xml)[^>]*>[\\s\\S]*?</\\1>", Pattern::kCaseless);
  static const Pattern singleTags("<(meta|link)[^>]*/?>", Pattern::kCaseless);
  static const Pattern namespaced("</?[a-z]+:[^>]*>", Pattern::kCaseless);
  static const Pattern classAndLang("\\s(?:class|lang)\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>]+)", Pattern::kCaseless);
  static const Pattern emptySpans("<span>\\s*</span>", Pattern::kCaseless);
  static const Pattern styles("(\\s*)style\\s*=\\s*\"([^\"]*)\"", Pattern::kCaseless);
  static const Pattern containers("<(div|section|article|aside|header|footer|main|nav)\\b([^>]*)>", Pattern::kCaseless);
  static const Pattern alignment("text-align\\s*:\\s*(left|center|right|justify)", Pattern::kCaseless);
  std::string text = html;
  RegexMatch match;
  // The body match is greedy and runs to the last closing tag. A fragment without a body goes on
  // whole.
  if (body.find(text, match)) text = match.group(1);
  // Conditional blocks go before plain comments: the comment pattern stops at the first "-->",
  // which may belong to a comment inside the block and would leave the rest of it behind.
  text = conditional.replaceLiteral(text, "");
  text = comments.replaceLiteral(text, "");
  // These elements go with their content, otherwise CSS or script source would stay as visible
  // text. Meta and link tags without a closing tag are left for the next step.
  text = withContent.replaceLiteral(text, "");
  text = singleTags.replaceLiteral(text, "");
  // Only the tags go, so text inside <o:p>text</o:p> is kept.
  text = namespaced.replaceLiteral(text, "");
  text = classAndLang.replaceLiteral(text, "");
  // Has to follow the class and lang removal: <span lang="vi"></span> matches only once it has
  // become a bare <span></span>.
  text = emptySpans.replaceLiteral(text, "");
  text = replaceAllText(text, "<!--StartFragment-->", "");
  text = replaceAllText(text, "<!--EndFragment-->", "");
  text = styles.replace(text, [](const RegexMatch& style) {
    const std::string kept = filteredStyle(style.group(2));
    return trimText(kept).empty() ? std::string() : style.group(1) + "style=\"" + kept + "\"";
  });
  // Rebuilds the opening tag from its name and alignment alone, so other attributes and
  // declarations are lost: <div id="a" style="color:red;text-align:Center"> becomes <div
  // style="text-align:center">.
  text = containers.replace(text, [](const RegexMatch& open) {
    RegexMatch align;
    const std::string tag = open.group(1);
    if (alignment.find(open.group(2), align)) return "<" + tag + " style=\"text-align:" + lowerText(align.group(1)) + "\">";
    return "<" + tag + ">";
  });
  return trimText(text);
}

std::string dropLocalImages(const std::string& html) {
  static const Pattern localImage("<img\\b[^>]*\\bsrc\\s*=\\s*[\"'](?:file:|blob:|data:)[^>]*>", Pattern::kCaseless);
  return localImage.replaceLiteral(html, "");
}

std::string pastedPageAddress(const std::string& html) {
  static const Pattern sourceUrl("(?m)^SourceURL:[ \\t]*(\\S+)", Pattern::kCaseless);
  static const Pattern base("<base\\b[^>]*\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')", Pattern::kCaseless);
  RegexMatch match;
  // The header lines stand before the markup.
  const std::string head = html.substr(0, html.find('<'));
  // Only text before the first "<" is searched, so a line in the page's own text that starts with
  // SourceURL: is not taken for the header. The header wins over a base element.
  if (sourceUrl.find(head, match)) return match.group(1);
  if (base.find(html, match)) return trimText(match.group(1).empty() ? match.group(2) : match.group(1));
  return "";
}

std::string absolutePastedImages(const std::string& html, const std::string& page) {
  static const Pattern source("(<img\\b[^>]*?\\bsrc\\s*=\\s*)(?:\"([^\"]*)\"|'([^']*)')", Pattern::kCaseless);
  static const Pattern withScheme("^[a-z][a-z0-9+.-]*:", Pattern::kCaseless);
  if (page.empty()) return html;
  return source.replace(html, [&page](const RegexMatch& img) {
    const std::string src = trimText(img.group(2).empty() ? img.group(3) : img.group(2));
    // An empty src, or one with a scheme, keeps its tag unchanged. "//host/a.png" has no scheme
    // and so is resolved, taking the page's.
    if (src.empty() || withScheme.matches(src)) return img.group(0);
    // GLib returns a newly allocated string that must be freed here, or null when it can't
    // resolve, and then the tag stays as it was. On a page at /a/b.html, "i.png" becomes /a/i.png.
    gchar* resolved = g_uri_resolve_relative(page.c_str(), src.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (resolved == nullptr) return img.group(0);
    // The result is written in double quotes even if the source used single ones, so a double
    // quote inside it would end the attribute early.
    const std::string absolute = replaceAllText(resolved, "\"", "%22");
    g_free(resolved);
    return img.group(1) + "\"" + absolute + "\"";
  });
}

richtext::Delta trimPastedLineEnd(const richtext::Delta& ops) {
  const auto& list = ops.ops();
  std::size_t withNewline = 0;
  for (const auto& op : list) {
    if (op.isTextInsert() && op.text.find('\n') != std::string::npos) ++withNewline;
  }
  if (list.empty() || withNewline != 1) return ops;
  const auto& last = list.back();
  // Attributes on a newline format its line, so such an ending is kept; only a bare one is cut.
  // "bold" with an attribute followed by " text\n" without any ends as " text".
  if (!last.isTextInsert() || last.text.back() != '\n' || !last.attributes.empty()) return ops;
  richtext::Delta out;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) out.push(list[i]);
  out.insert(last.text.substr(0, last.text.size() - 1));
  return out;
}

}  // namespace qv::editor
