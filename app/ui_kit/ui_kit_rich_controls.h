// The buttons and choice controls of the editor's dialogs: each a painted tile (fill, border,
// corners) around a glyph and a label, coloured from RichEditorPalette when the theme changes.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_rich_palette.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

// A tile's paint for the palette in force; bottomBorder is the border's width along the bottom.
struct RichTileLook {
  RichTileLook() = default;
  RichTileLook(AppColor fill, AppColor border, AppColor content, double radius)
      : fill(fill), border(border), content(content), radius(radius) {}
  AppColor fill = status::clear, border = status::clear, content = status::clear;
  double radius = 0;
  double bottomBorder = 1;
  std::optional<AppColor> shadow;
};

class RichTile : public HoverRegion {
 public:
  RichTile(const std::string& label, AccessibleRole role, std::function<void()> onTap, std::optional<AppColor> accent);
  Gtk::Label* label() const { return label_; }

 protected:
  // Lays out glyph (at glyphPx) and gap before the label (at labelPx; none when 0) with the given padding.
  void build(std::optional<char32_t> glyph, double glyphPx, int gap, double labelPx, int padX, int height);
  virtual RichTileLook look(const RichEditorPalette& palette) const = 0;
  // Applies the look again (after a change of state).
  void restyle();
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;
  std::optional<AppColor> accent_;
  Gtk::Label* glyph_ = nullptr;
  Gtk::Label* label_ = nullptr;
  std::string text_;
};

enum class RichBtnKind { primary, outline, text, danger };

// Glyph (16 px), 7 px, label (13 px, 600); at least kDialogButtonHeight high, as every dialog's foot
// button. Without onPressed it is disabled.
class RichDialogButton : public RichTile {
 public:
  RichDialogButton(const std::string& label, RichBtnKind kind, std::function<void()> onPressed,
                   std::optional<char32_t> glyph = std::nullopt, std::optional<AppColor> accent = std::nullopt);
  RichBtnKind kind() const { return kind_; }

 protected:
  RichTileLook look(const RichEditorPalette& palette) const override;

 private:
  RichBtnKind kind_;
};

// 32 px high; selected: accent tint inside an accent border, label in the accent at 600.
class RichChoiceChip : public RichTile {
 public:
  RichChoiceChip(const std::string& label, bool selected, std::function<void()> onTap,
                 std::optional<AppColor> accent = std::nullopt);
  bool selected() const { return selected_; }

 protected:
  RichTileLook look(const RichEditorPalette& palette) const override;

 private:
  bool selected_;
};

// One key of a shortcut, 24 px high with a 2 px bottom border; fonts that draw key symbols.
class RichKeyCap : public RichTile {
 public:
  explicit RichKeyCap(const std::string& key);

 protected:
  RichTileLook look(const RichEditorPalette& palette) const override;
};

struct RichSegment {
  std::string value;
  std::string label;
  std::optional<char32_t> glyph;
};

// A row of segments; the current one is raised and ignores taps, a tap on another reports its value.
class RichSegmented : public Gtk::ScrolledWindow {
 public:
  RichSegmented(std::vector<RichSegment> segments, std::string value, std::function<void(std::string)> onChanged,
                std::optional<AppColor> accent = std::nullopt);
  const std::string& value() const { return value_; }
  void setValue(const std::string& value);

 private:
  class Segment;
  class Track;
  std::string value_;
  std::function<void(std::string)> onChanged_;
  std::vector<Segment*> segments_;
};

}  // namespace qv::ui
