#include "app/chat/messages/messages_links.h"

#include <glib.h>
#include <glibmm/markup.h>

#include <regex>

#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

namespace {

const std::regex& linkPattern() {
  static const std::regex pattern(R"([hH][tT][tT][pP][sS]?://[^\s<>"'`]+)");
  return pattern;
}

std::string trimLinkPunctuation(std::string link) {
  const auto end = link.find_last_not_of(".,;:!?)]}>'\"");
  link.erase(end == std::string::npos ? 0 : end + 1);
  return link;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && g_ascii_strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

std::vector<TextSpan> linkSpans(const std::string& text) {
  std::vector<TextSpan> spans;
  std::size_t plainFrom = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), linkPattern()); it != std::sregex_iterator(); ++it) {
    const auto start = static_cast<std::size_t>(it->position());
    const std::string link = trimLinkPunctuation(it->str());
    if (link.find("://") == std::string::npos || link.size() <= link.find("://") + 3) continue;
    if (start > plainFrom) spans.push_back({text.substr(plainFrom, start - plainFrom), false});
    spans.push_back({link, true});
    plainFrom = start + link.size();
  }
  if (plainFrom < text.size()) spans.push_back({text.substr(plainFrom), false});
  return spans;
}

std::optional<std::string> firstLinkOf(const std::string& text) {
  for (const TextSpan& span : linkSpans(text)) {
    if (span.link) return span.text;
  }
  return std::nullopt;
}

void openWebLink(const std::string& text, std::function<void()> done) {
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
  if (!scheme || (g_strcmp0(scheme, "http") != 0 && g_strcmp0(scheme, "https") != 0)) {
    if (uri) g_uri_unref(uri);
    if (done) done();
    return;
  }
  g_autofree char* parsed = g_uri_to_string(uri);
  g_uri_unref(uri);
  core::openExternally(parsed, [done = std::move(done)](const std::string&) {
    if (done) done();
  });
}

bool openMailBodyLink(const std::string& text, std::function<void()> done) {
  if (startsWithNoCase(text, "http") || startsWithNoCase(text, "mailto:") || startsWithNoCase(text, "tel:")) {
    core::openExternally(text, [done = std::move(done)](const std::string&) {
      if (done) done();
    });
  } else if (done) {
    done();
  }
  return true;
}

LinkifiedText::LinkifiedText(const std::string& text, double sizePx, const ui::AppColor& textColour,
                             const ui::AppColor& linkColour) {
  ui::setFont(*this, sizePx, 400);
  std::string markup = "<span foreground=\"" + textColour.hex() + "\">";
  for (const TextSpan& span : linkSpans(text)) {
    if (!span.link) {
      markup += Glib::Markup::escape_text(span.text);
      continue;
    }
    // The href is the link's number: the label never opens anything by itself.
    markup += "<a href=\"" + std::to_string(links_.size()) + "\"><span foreground=\"" + linkColour.hex() +
              "\" underline=\"single\" underline_color=\"" + linkColour.hex() + "\">" +
              Glib::Markup::escape_text(span.text) + "</span></a>";
    links_.push_back(span.text);
  }
  set_markup(markup + "</span>");
  set_selectable(true);
  set_line_wrap(true);
  set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  set_xalign(0);
  set_can_focus(false);
  set_track_visited_links(false);
  signal_activate_link().connect(
      [this](const Glib::ustring& href) {
        tapLink(static_cast<std::size_t>(std::stoul(href.raw())));
        return true;
      },
      false);
}

void LinkifiedText::tapLink(std::size_t index) {
  if (index < links_.size()) openWebLink(links_[index]);
}

}  // namespace qv::chat
