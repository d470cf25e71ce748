// A long rendered text shown cut to a height and fading out at its foot, with "Xem đầy đủ" under
// it that opens the whole text in a dialog; the dialog's "Chép" copies the raw text, not the HTML.
#pragma once

#include <gtkmm/bin.h>
#include <gtkmm/box.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// The first maxBytes of text cut at a character's start, with "…" when anything was cut: what a
// one-line or short preview of a text of any length lays out.
std::string textHead(const std::string& text, std::size_t maxBytes);

// The length of the head of a plain text (bytes, cut at a character's start) that reaches, set in
// the text font at fontPx in lines of width pixels, past the first lines: every letter those lines
// can show, however they wrap. Letters count at their own advance and white space at none, which
// is never wider than the laid out text; two more lines cover kerning and ligatures. It holds at
// most maxBytes other than white space: all that a view showing maxBytes, white space collapsed,
// would show. A preview lays out no more than it can show.
std::size_t plainTextBytesFilling(const Gtk::Widget& context, const std::string& text, double fontPx, int width,
                                  int lines, std::size_t maxBytes);

// What the preview and its dialog show: the raw text, and that text already rendered to HTML.
// previewHtml, when given, is what the preview renders instead: the HTML of the text's head, so
// that a preview of a huge text does not parse all of it.
struct LongText {
  std::string title;
  AppColor colour;
  std::shared_ptr<const std::string> raw;  // shared, not copied: a long text may be the body of a row
  // The raw text as HTML, made when it is shown whole: a long text is converted only if read. It
  // is handed the raw text, so the text is held once however often it is converted.
  std::function<std::string(const std::string& raw)> html;
  std::string previewHtml = {};
};

// Shows its child no taller than a cap; the cut-off foot fades out (opaque down to 85 % of the
// shown height, transparent at the bottom edge). A child that fits is drawn as it is.
class FadingHeightCap : public Gtk::Bin {
 public:
  explicit FadingHeightCap(int maxHeight);
  // True while the child is taller than the cap (the foot is cut off and faded).
  bool cutOff() const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;

 private:
  int expectedWidth() const;
  int childHeightFor(int width) const;
  int maxHeight_;
  bool placed_ = false;  // allocated once
};

class LongTextPreview : public Gtk::Box {
 public:
  // The preview lays out at most this much of the text (bytes): enough to fill its cap, and a
  // text of any length costs the window no more than that. Kept small: a text view mapped before
  // its first allocation wraps its lines at a width of one pixel, at a cost that grows with the
  // square of a line's length.
  static constexpr std::size_t kShownBytes = 1500;

  // The HTML selectable, at most maxHeight high, in theme (the palette's by default).
  explicit LongTextPreview(LongText text, int maxHeight = 280, std::optional<RichEditorTheme> theme = std::nullopt);
  const LongText& text() const { return text_; }
  FadingHeightCap& cap() { return *cap_; }

 private:
  LongText text_;
  FadingHeightCap* cap_ = nullptr;
};

// The whole text: the title with the AI glyph in the text's colour, the HTML scrollable in
// 720 x 520, "Chép" and "Đóng". "Chép" puts the raw text on the clipboard and shows "Đã chép"
// in the message bar of context's screen (while context exists); the dialog stays open. A click
// on the application's windows outside it closes it; losing the focus to another program does not.
class FullTextDialog : public SelfClosingWindow {
 public:
  FullTextDialog(Gtk::Window* parent, Gtk::Widget& context, LongText text);
  ~FullTextDialog() override;
  // What "Chép" does.
  void copyRaw();

 protected:
  void dismiss() override;
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  LongText text_;
  GtkWidget* context_ = nullptr;  // weak: cleared when the widget goes
  sigc::connection wholeText_;    // the whole of a long text, after its first screen
};

// Opens the dialog over context's window.
FullTextDialog* showFullTextDialog(Gtk::Widget& context, LongText text);

}  // namespace qv::ui
