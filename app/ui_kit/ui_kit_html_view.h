// The read-only HTML view: sanitised HTML (platform/html) drawn into a text view with tags of our
// own for headings, paragraphs, emphasis, code, lists, links, tables (a grid of cells), quotes and
// footnotes, pictures fetched from the web or from the account's server (also inside cells), and
// the colours, weights, sizes and alignment that the sanitiser keeps of inline styles. On a dark
// background the colours that would be unreadable are dropped first. Nothing in the HTML runs; a tapped link reaches the handler only when it is an
// http, https, mailto or tel address.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/textview.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::ui {

class HtmlPicture;

using LinkHandler = std::function<void(const std::string& url)>;

// Opens an openable link with the desktop's opener; anything else is ignored.
void openSafeLink(const std::string& url);

// The drawn HTML. Without onLink, taps on links are not handled.
class RichHtmlBody : public Gtk::TextView {
 public:
  // With a textLimit, only the first that many bytes of text are shown (a preview of a long text:
  // its layout costs what it shows).
  RichHtmlBody(const std::string& html, const RichEditorTheme& theme, LinkHandler onLink = {},
               bool selectable = false, std::size_t textLimit = 0);

  // The body of html, or placeholder (an empty box of no size when none) for blank HTML.
  static Gtk::Widget* build(const std::string& html, const RichEditorTheme& theme, LinkHandler onLink,
                            Gtk::Widget* placeholder, bool selectable);

  // What the view shows, as text (for copying and for tests).
  std::string shownText();
  // Runs the link handler as a tap at the start of the first link with this text does; false
  // when there is no such link or no handler.
  bool activateLink(const std::string& linkText);
  // True when the HTML could not be drawn and its plain text is shown instead.
  bool showsPlainText() const { return plainFallback_; }
  // What a failed drawing falls back to: the plain text of html in the theme's text style, no
  // links (also called when drawing throws).
  void showPlainText(const std::string& html, std::size_t textLimit = 0);

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  struct Prepared {};
  // html already normalised (and softened on a dark theme).
  RichHtmlBody(Prepared, const std::string& html, const RichEditorTheme& theme, LinkHandler onLink, bool selectable,
               std::size_t textLimit);
  void setLineHeight(const RichEditorTheme& theme);
  void render(const std::string& html, std::size_t textLimit);
  bool activateAt(const Gtk::TextIter& iter);
  void drawQuoteBars(const Cairo::RefPtr<Cairo::Context>& cr);

  RichEditorTheme theme_;
  LinkHandler onLink_;
  std::map<Glib::RefPtr<Gtk::TextTag>, std::string> links_;
  std::vector<HtmlPicture*> pictures_;  // owned by the view, as children of the text
  bool plainFallback_ = false;
  bool selectable_ = false;
};

// Stored rich text shown where it is not edited: the body on the theme's background, selectable,
// links opened in the system browser. The theme is the given one, else light paper when paper is
// set, else the palette's; those two follow a switch of the application's theme.
class RichHtmlView : public Gtk::Box {
 public:
  explicit RichHtmlView(const std::string& html, Gtk::Widget* placeholder = nullptr, bool paper = false,
                        std::optional<RichEditorTheme> theme = std::nullopt);
  const RichEditorTheme& theme() const { return theme_; }
  // The drawn HTML, or nullptr while the placeholder (or nothing) stands for blank HTML.
  RichHtmlBody* body() const { return body_; }

 protected:
  void on_style_updated() override;

 private:
  RichEditorTheme themeInForce() const;
  void build();

  std::string html_;
  Gtk::Widget* placeholder_;
  bool paper_;
  std::optional<RichEditorTheme> given_;
  RichEditorTheme theme_;
  RichHtmlBody* body_ = nullptr;
};

}  // namespace qv::ui
