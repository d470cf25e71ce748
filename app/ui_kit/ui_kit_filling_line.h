// One line of text that takes what its row has left beside neighbours of fixed width (a list
// row's title or preview), cut at the end with an ellipsis. It asks for the sizes GTK's label
// asks for and draws the same pixels, but it keeps its size while a new text fits the line height
// and ellipsis of its font: the text is then only drawn again, where a label makes GTK measure
// and lay out the whole row and the list around it. A list that rebinds recycled rows on every
// frame of a fast scroll pays for each new text only the shaping it is drawn with.
//
// Assistive technology reads it as a label: its text is its name and its text.
#pragma once

#include <glibmm/extraclassinit.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace qv::ui {

class FillingLine : public Glib::ExtraClassInit, public Gtk::Widget {
 public:
  FillingLine(const std::string& text, double sizePx, int weight);
  ~FillingLine() override;

  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  void setFont(double sizePx, int weight);
  // Whether the line as drawn at its width is cut short.
  bool cutShort();

  // Called when assistive technology first asks for the line.
  void accessibleMade() { accessibleMade_ = true; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;
  void on_direction_changed(Gtk::TextDirection previous) override;
  void on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) override;

 private:
  struct Size {
    int width = 0;  // pixels, around included
    int height = 0;
    bool operator==(const Size&) const = default;
  };
  // What one font keeps, in Pango units: the height of a line of plain letters and the width of
  // the ellipsis after a Latin letter, each once it was measured.
  struct KeptFont {
    double sizePx = 0;
    int weight = 0;
    std::optional<int> plainHeight;
    std::optional<int> latinEllipsis;
  };
  struct Around {
    GtkBorder margin{}, inner{};  // inner: border and padding
  };
  struct Boxes {
    Gdk::Rectangle border, content;
  };

  PangoLayout* layout() const;
  KeptFont& keptFont() const;
  Size measure() const;
  const Size& request() const;
  // A new text, font or style: drawn again, and measured again only when its size changed.
  void changed();
  void forgetFonts();
  const Around& aroundOf() const;
  static bool sameBoxes(const Around& a, const Around& b);
  Boxes boxes() const;
  void notifyAccessible();

  std::string text_;
  double sizePx_;
  int weight_;
  mutable PangoLayout* layout_ = nullptr;
  mutable std::vector<KeptFont> kept_;
  mutable std::optional<Size> requested_;
  mutable std::optional<Around> around_;
  int contentWidth_ = -1;  // Pango units, once allocated
  guint contextSerial_ = 0;  // of the Pango context the kept fonts were measured in
  bool accessibleMade_ = false;
};

// A filling line at sizePx and weight, coloured by cssColourClass (empty: inherit).
FillingLine* makeFillingLine(const std::string& text, double sizePx, int weight = 400,
                             const std::string& cssColourClass = {});

}  // namespace qv::ui
