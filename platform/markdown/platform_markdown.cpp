#include "platform/markdown/platform_markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace qv::markdown {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

struct ParserFree {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeFree {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};

std::string renderGfm(const std::string& text) {
  cmark_gfm_core_extensions_ensure_registered();
  // Raw HTML is kept here; the sanitiser removes what is unsafe before anything is shown.
  const int options = CMARK_OPT_FOOTNOTES | CMARK_OPT_UNSAFE;
  std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(options));
  if (!parser) throw std::runtime_error("markdown parser");
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
    if (!extension || !cmark_parser_attach_syntax_extension(parser.get(), extension)) {
      throw std::runtime_error(std::string("markdown extension ") + name);
    }
  }
  cmark_parser_feed(parser.get(), text.data(), text.size());
  std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser.get()));
  if (!document) throw std::runtime_error("markdown document");
  char* html = cmark_render_html(document.get(), options, cmark_parser_get_syntax_extensions(parser.get()));
  if (!html) throw std::runtime_error("markdown render");
  std::string out(html);
  std::free(html);
  return out;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string markdownToHtmlText(const std::string& text) {
  const std::string source = trimmed(text);
  if (source.empty()) return "";
  try {
    return trimmed(renderGfm(source));
  } catch (...) {
    return plainTextToHtml(source);
  }
}

std::string plainTextToHtml(const std::string& text) {
  const std::string source = trimmed(text);
  if (source.empty()) return "";
  std::string out;
  std::size_t start = 0;
  while (start <= source.size()) {
    std::size_t split = source.find("\n\n", start);
    std::string paragraph = source.substr(start, split == std::string::npos ? std::string::npos : split - start);
    replaceAll(paragraph, "&", "&amp;");
    replaceAll(paragraph, "<", "&lt;");
    replaceAll(paragraph, ">", "&gt;");
    replaceAll(paragraph, "\n", "<br>");
    out += "<p>" + paragraph + "</p>";
    if (split == std::string::npos) break;
    start = split;
    while (start < source.size() && source[start] == '\n') ++start;
  }
  return out;
}

}  // namespace qv::markdown
