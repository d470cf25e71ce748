#include "platform/markdown/platform_markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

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

bool isLeafText(cmark_node_type type) {
  return type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE || type == CMARK_NODE_CODE_BLOCK ||
         type == CMARK_NODE_HTML_INLINE || type == CMARK_NODE_HTML_BLOCK;
}

// The text of node's subtree, blocks on lines of their own.
std::string textUnder(cmark_node* node) {
  std::string out;
  cmark_iter* iter = cmark_iter_new(node);
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* at = cmark_iter_get_node(iter);
    const cmark_node_type type = cmark_node_get_type(at);
    if (event == CMARK_EVENT_ENTER && isLeafText(type)) {
      if (const char* literal = cmark_node_get_literal(at)) out += literal;
    } else if (event == CMARK_EVENT_ENTER && (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)) {
      out += '\n';
    } else if (event == CMARK_EVENT_EXIT && (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK &&
               !out.empty() && out.back() != '\n') {
      out += '\n';
    }
  }
  cmark_iter_free(iter);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Replaces node's children by its text, in the first form the node may hold: a text, a
// paragraph of it, or a list item of that. False, with nothing changed, when it holds none.
bool flattenChildren(cmark_node* node, const std::string& text) {
  cmark_node* textNode = cmark_node_new(CMARK_NODE_TEXT);
  cmark_node_set_literal(textNode, text.c_str());
  cmark_node* candidate = textNode;
  for (cmark_node_type wrapper : {CMARK_NODE_PARAGRAPH, CMARK_NODE_ITEM, CMARK_NODE_NONE}) {
    if (cmark_node_append_child(node, candidate)) {
      while (cmark_node_first_child(node) != candidate) cmark_node_free(cmark_node_first_child(node));
      return true;
    }
    if (wrapper == CMARK_NODE_NONE) break;
    cmark_node* outer = cmark_node_new(wrapper);
    cmark_node_append_child(outer, candidate);
    candidate = outer;
  }
  cmark_node_free(candidate);
  return false;
}

// Content nested deeper than kMaxMarkdownDepth (quotes in quotes, lists in lists...) becomes the
// text of the node at that depth: nothing after this, nor the HTML built from it, nests deeper.
void boundDepth(cmark_node* document) {
  std::vector<cmark_node*> deep;
  cmark_iter* iter = cmark_iter_new(document);
  std::size_t depth = 0;
  cmark_node* skipping = nullptr;
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter);
    const bool leaf = cmark_node_first_child(node) == nullptr;
    if (event == CMARK_EVENT_ENTER && !leaf) ++depth;
    if (event == CMARK_EVENT_EXIT) {
      --depth;
      if (node == skipping) skipping = nullptr;
      continue;
    }
    if (!skipping && !leaf && depth > kMaxMarkdownDepth) {
      deep.push_back(node);
      skipping = node;
    }
  }
  cmark_iter_free(iter);
  // Changed only now: the iterator does not allow it while it walks.
  while (!deep.empty()) {
    cmark_node* node = deep.back();
    deep.pop_back();
    if (flattenChildren(node, textUnder(node))) continue;
    // A table or a row holds only its own parts: its children are flattened instead.
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
      if (cmark_node_first_child(child)) deep.push_back(child);
    }
  }
}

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
  boundDepth(document.get());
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
