#include "app/chat/messages/messages_links.h"

#include <glib.h>
#include <glibmm/markup.h>
#include <gtkmm/clipboard.h>

#include <algorithm>

#include <utility>


#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

namespace {

// Characters a link runs over: anything but white space, < > " ' and `.
bool inLink(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case '<': case '>': case '"': case '\'': case '`':
      return false;
    default:
      return true;
  }
}

// Where "http://" or "https://" (any letter case) followed by a link character starts at or
// after from, and the end of that run; npos when there is none. One pass, however long the text:
// a pattern engine recursing per character would overflow on a long address. It looks for the
// rare "://" and then at the scheme before it, so a long text without links is scanned at the
// speed of a memory search.
std::pair<std::size_t, std::size_t> nextLinkRun(const std::string& text, std::size_t from) {
  for (std::size_t colon = text.find("://", from); colon != std::string::npos; colon = text.find("://", colon + 1)) {
    const bool secure = colon >= 5 && (text[colon - 1] == 's' || text[colon - 1] == 'S');
    const std::size_t at = colon - (secure ? 5 : 4);
    if (colon < 4 || (secure && colon - 5 < from) || (!secure && at < from)) continue;
    if (g_ascii_strncasecmp(text.c_str() + at, "http", 4) != 0) continue;
    std::size_t end = colon + 3;
    while (end < text.size() && inLink(text[end])) ++end;
    if (end > colon + 3) return {at, end};
  }
  return {std::string::npos, std::string::npos};
}

std::string trimLinkPunctuation(std::string link) {
  const auto end = link.find_last_not_of(".,;:!?)]}>'\"");
  link.erase(end == std::string::npos ? 0 : end + 1);
  return link;
}

// A link found in a text: where it starts, its address without trailing punctuation, and where
// the run it was cut from ends (the next search goes on from there).
struct FoundLink {
  std::size_t start;
  std::string text;
  std::size_t runEnd;
};

// The first link at or after from; none when the text has no more.
std::optional<FoundLink> nextLink(const std::string& text, std::size_t from) {
  for (auto run = nextLinkRun(text, from); run.first != std::string::npos; run = nextLinkRun(text, run.second)) {
    std::string link = trimLinkPunctuation(text.substr(run.first, run.second - run.first));
    const std::size_t scheme = link.find("://");
    if (scheme != std::string::npos && link.size() > scheme + 3) return FoundLink{run.first, std::move(link), run.second};
  }
  return std::nullopt;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && g_ascii_strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

std::vector<TextSpan> linkSpans(const std::string& text) {
  std::vector<TextSpan> spans;
  std::size_t plainFrom = 0;
  for (auto link = nextLink(text, 0); link; link = nextLink(text, link->runEnd)) {
    if (link->start > plainFrom) spans.push_back({text.substr(plainFrom, link->start - plainFrom), false});
    plainFrom = link->start + link->text.size();
    spans.push_back({std::move(link->text), true});
  }
  if (plainFrom < text.size()) spans.push_back({text.substr(plainFrom), false});
  return spans;
}

namespace {

bool isHtmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::string linkedTextHtml(const std::string& text, std::size_t shownAtLeast) {
  std::string html;
  html.reserve(std::min(text.size(), shownAtLeast) + std::min(text.size(), shownAtLeast) / 8);
  const auto escaped = [&html](const std::string& piece, bool attribute) {
    for (char c : piece) {
      switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += attribute ? "&quot;" : "\""; break;
        case '\n': html += attribute ? "\n" : "<br>"; break;
        default: html.push_back(c);
      }
    }
  };
  std::size_t shown = 0;
  for (const TextSpan& span : linkSpans(text)) {
    if (shown >= shownAtLeast) break;
    if (!span.link) {
      std::size_t end = 0;
      while (end < span.text.size() && shown < shownAtLeast) {
        if (!isHtmlWhiteSpace(span.text[end])) ++shown;
        ++end;
      }
      // Not within a character.
      while (end < span.text.size() && (static_cast<unsigned char>(span.text[end]) & 0xC0) == 0x80) ++end;
      escaped(end < span.text.size() ? span.text.substr(0, end) : span.text, false);
      continue;
    }
    shown += span.text.size();
    html += "<a href=\"";
    escaped(span.text, true);
    html += "\">";
    escaped(span.text, false);
    html += "</a>";
  }
  return html;
}

std::optional<std::string> firstLinkOf(const std::string& text) {
  // Stops at the first link: a long body is neither scanned to its end nor copied into spans.
  if (auto link = nextLink(text, 0)) return std::move(link->text);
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
                             const ui::AppColor& linkColour, const std::string& roomMarkup)
    : Glib::ObjectBase("QvLinkifiedText"), ui::WrappingLabel("") {
  ui::setFont(*this, sizePx, 400);
  setText(text, textColour, linkColour, roomMarkup);
  set_selectable(true);
  set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  set_xalign(0);
  // Focusable, so that Ctrl+C reaches the selection.
  set_can_focus(true);
  set_track_visited_links(false);
  g_signal_connect(gobj(), "copy-clipboard", G_CALLBACK(+[](GtkLabel* label, gpointer self) {
                     const std::string selected = static_cast<LinkifiedText*>(self)->selectedText();
                     if (!selected.empty()) Gtk::Clipboard::get()->set_text(selected);
                     g_signal_stop_emission_by_name(label, "copy-clipboard");
                   }),
                   this);
  signal_activate_link().connect(
      [this](const Glib::ustring& href) {
        tapLink(static_cast<std::size_t>(std::stoul(href.raw())));
        return true;
      },
      false);
}

void LinkifiedText::setText(const std::string& text, const ui::AppColor& textColour, const ui::AppColor& linkColour,
                            const std::string& roomMarkup) {
  links_.clear();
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
  set_markup(markup + "</span>" + roomMarkup);
  // The label's text starts with the text itself; its selection offsets count characters.
  textChars_ = g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size()));
}

void LinkifiedText::tapLink(std::size_t index) {
  if (index < links_.size()) openWebLink(links_[index]);
}

}  // namespace qv::chat

namespace qv::chat {

std::string LinkifiedText::selectedText() {
  int start = 0, end = 0;
  if (!get_selection_bounds(start, end)) return {};
  const long last = std::min<long>(end, textChars_);
  if (last <= start) return {};
  const Glib::ustring shown = get_text();
  return shown.substr(static_cast<Glib::ustring::size_type>(start), static_cast<Glib::ustring::size_type>(last - start));
}

bool LinkifiedText::on_button_press_event(GdkEventButton* event) {
  // The label's own menu would take the right click from the message's menu.
  if (event->button == GDK_BUTTON_SECONDARY) return false;
  return Gtk::Label::on_button_press_event(event);
}

}  // namespace qv::chat
