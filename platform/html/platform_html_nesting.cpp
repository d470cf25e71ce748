#include "platform/html/platform_html_nesting.h"

#include <cctype>
#include <set>
#include <unordered_map>
#include <vector>

namespace qv::html {
namespace {

// Never open: nothing to nest in them.
const std::set<std::string, std::less<>> kVoid = {"area", "base", "br",   "col",    "embed", "hr",  "img",
                                                  "input", "link", "meta", "param", "source", "track", "wbr",
                                                  "keygen", "basefont", "bgsound", "frame", "image"};
// Closed by the parser when a sibling starts, so a run of them does not nest.
const std::set<std::string, std::less<>> kSelfEnding = {"p",  "li", "dt", "dd",       "tr",    "td",    "th",
                                                        "tbody", "thead", "tfoot", "colgroup", "option", "optgroup",
                                                        "rb", "rt", "rtc", "rp", "html", "head", "body"};
// Their content is text up to their own end tag.
const std::set<std::string, std::less<>> kRawText = {"script", "style", "textarea", "title", "xmp",
                                                     "iframe", "noembed", "noframes", "noscript"};
// Of those, the ones whose text the sanitiser shows.
const std::set<std::string, std::less<>> kShownRawText = {"xmp", "noembed", "noframes"};

bool isNameChar(char c) { return c != '/' && c != '>' && !std::isspace(static_cast<unsigned char>(c)); }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string lowerName(std::string_view html, std::size_t from, std::size_t& end) {
  std::string name;
  end = from;
  while (end < html.size() && isNameChar(html[end])) {
    name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[end]))));
    ++end;
  }
  return name;
}

// The index just past the '>' that ends a tag whose name ended at from; quoted values may hold '>'.
std::size_t tagEnd(std::string_view html, std::size_t from) {
  char quote = 0;
  char before = 0;  // the last character outside quotes that is not a space
  for (std::size_t i = from; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '>') return i + 1;
    // Only a quote that opens an attribute value counts, as in name="v>lue".
    if ((c == '"' || c == '\'') && before == '=') quote = c;
    if (!std::isspace(static_cast<unsigned char>(c))) before = c;
  }
  return html.size();
}

// Where the end tag "</name" of a raw-text element starts (letter case ignored), or the end.
std::size_t rawTextEnd(std::string_view html, std::size_t from, const std::string& name) {
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    std::size_t end = 0;
    if (lowerName(html, at + 2, end) == name) return at;
  }
  return html.size();
}

void appendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

std::string boundHtmlNesting(std::string_view html, std::size_t limit) {
  std::string out;
  out.reserve(html.size());
  struct Open {
    std::string name;
    bool kept;
  };
  std::vector<Open> open;
  std::size_t kept = 0;
  std::unordered_map<std::string, std::size_t> openByName;  // so an unmatched end tag costs no scan
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    out.append(html.substr(i, lt - i));
    i = lt;
    const char next = lt + 1 < html.size() ? html[lt + 1] : '\0';
    if (html.compare(lt, 4, "<!--") == 0) {
      const std::size_t close = html.find("-->", lt + 4);
      const std::size_t end = close == std::string_view::npos ? html.size() : close + 3;
      out.append(html.substr(lt, end - lt));
      i = end;
    } else if (next == '!' || next == '?') {
      const std::size_t close = html.find('>', lt);
      const std::size_t end = close == std::string_view::npos ? html.size() : close + 1;
      out.append(html.substr(lt, end - lt));
      i = end;
    } else if (next == '/' && lt + 2 < html.size() && isLetter(html[lt + 2])) {
      std::size_t nameEnd = 0;
      const std::string name = lowerName(html, lt + 2, nameEnd);
      const std::size_t end = tagEnd(html, nameEnd);
      bool copy = true;
      auto count = openByName.find(name);
      if (count != openByName.end() && count->second > 0) {
        // Closes the innermost element of that name and every element opened inside it.
        while (!open.empty()) {
          Open top = std::move(open.back());
          open.pop_back();
          --openByName[top.name];
          if (top.kept) --kept;
          if (top.name == name) {
            copy = top.kept;
            break;
          }
        }
      }
      if (copy) out.append(html.substr(lt, end - lt));
      i = end;
    } else if (isLetter(next)) {
      std::size_t nameEnd = 0;
      const std::string name = lowerName(html, lt + 1, nameEnd);
      std::size_t end = tagEnd(html, nameEnd);
      const bool counted = !kVoid.count(name) && !kSelfEnding.count(name);
      const bool keep = !counted || kept < limit;
      if (keep) out.append(html.substr(lt, end - lt));
      if (kRawText.count(name)) {
        const std::size_t stop = rawTextEnd(html, end, name);
        const std::string_view content = html.substr(end, stop - end);
        if (keep) {
          out.append(content);
          end = stop;
        } else {
          if (kShownRawText.count(name)) appendEscaped(content, out);  // now outside the element, it must stay text
          std::size_t closeName = 0;
          if (stop < html.size()) lowerName(html, stop + 2, closeName);
          end = stop < html.size() ? tagEnd(html, closeName) : stop;  // its end tag goes with it
        }
      } else if (counted) {
        open.push_back({name, keep});
        ++openByName[name];
        if (keep) ++kept;
      }
      i = end;
    } else {
      out.push_back('<');
      i = lt + 1;
    }
  }
  return out;
}

}  // namespace qv::html
