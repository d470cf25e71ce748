// The read-only HTML view: sanitised HTML (platform/html) drawn into a text view with tags of our
// own for headings, paragraphs, emphasis, code, lists, links, tables (a grid of cells), quotes and
// footnotes. Nothing in the HTML runs; a tapped link reaches the handler only when it is an http,
// https, mailto or tel address.
#pragma once

#include <gtkmm/textview.h>

#include <functional>
#include <cstddef>
#include <map>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/html/platform_html.h"

namespace qv::ui {

struct HtmlViewStyle {
  AppColor text, muted, accent, codeBackground, border;
  double baseSize = 13.5;

  // The palette's colours at base size 13.5.
  static HtmlViewStyle of(const AppPalette& palette);
};

using LinkHandler = std::function<void(const std::string& url)>;

// Opens an openable link with the desktop's opener; anything else is ignored.
void openSafeLink(const std::string& url);

class HtmlContentView : public Gtk::TextView {
 public:
  // Without onLink, taps on links are not handled. With a textLimit, only the first that many
  // bytes of text are shown (a preview of a long text: its layout costs what it shows).
  HtmlContentView(const std::string& html, const HtmlViewStyle& style, LinkHandler onLink = openSafeLink,
                  bool selectable = true, std::size_t textLimit = 0);

  // What the view shows, as text (for copying and for tests).
  std::string shownText();
  // Runs the link handler as a tap at the start of the first link with this text does; false
  // when there is no such link or no handler.
  bool activateLink(const std::string& linkText);

 protected:
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  bool activateAt(const Gtk::TextIter& iter);

  LinkHandler onLink_;
  std::map<Glib::RefPtr<Gtk::TextTag>, std::string> links_;
};

// True when the HTML shows nothing once sanitised (no text beyond white space, no picture).
bool isBlankHtml(const std::string& html);

// An HtmlContentView, or fallback (an empty box of no size when none) for blank HTML.
Gtk::Widget* buildHtmlContent(const std::string& html, const HtmlViewStyle& style, LinkHandler onLink,
                              Gtk::Widget* fallback, bool selectable);

}  // namespace qv::ui
