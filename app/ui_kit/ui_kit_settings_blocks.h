// The building blocks of the settings pages besides the tile: the titled card of rows, the
// outlined button of a row, the monospace path text, the segmented chooser, and the filter pill
// that the member pickers line up.
#pragma once

#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

// The heading over a settings section card: 14.5 px, medium, in the
// text colour, flush with the card's edge, 8 px above it.
Gtk::Label* buildSettingsSectionHeading(const std::string& title);

// A title over a rounded, bordered box of rows with a divider between consecutive rows; 22 px of
// space below.
class SettingsSectionCard : public Gtk::Box {
 public:
  SettingsSectionCard(const std::string& title, std::vector<Gtk::Widget*> rows);
  int dividerCount() const { return dividers_; }

 private:
  int dividers_ = 0;
};

// The outlined button of a row; without onPressed it is disabled. destructive draws it in the
// danger colour (turning something off, signing out).
class SettingsButton : public Gtk::Button {
 public:
  SettingsButton(const std::string& label, std::function<void()> onPressed, bool destructive = false,
                 std::optional<char32_t> glyph = std::nullopt);
};

// A path, address or identifier in "Menlo", on one line cut with an ellipsis, or, when it wraps,
// on as many lines as it needs (broken after a "/" where it can). When copyable, a click puts the
// whole path on the clipboard and says so in the nearest message bar host.
class SettingsPathText : public Gtk::Bin {
 public:
  SettingsPathText(std::string path, bool copyable, bool wraps = false);
  const std::string& path() const { return path_; }
  // Copies the whole path, as a click does.
  void copy();

 private:
  std::string path_;
};

// The part of SegmentedChoice that does not depend on the value type: segments by index.
class SegmentedChoiceBox : public Gtk::Box {
 public:
  struct Segment {
    char32_t glyph;
    std::string label;
  };
  SegmentedChoiceBox(const std::vector<Segment>& segments, int selected, std::function<void(int)> onChosen);
  int selectedIndex() const { return selected_; }
  HoverRegion& segment(int index) { return *parts_.at(static_cast<std::size_t>(index)).region; }

 protected:
  // Shows another segment as selected; the fill moves over 150 ms.
  void select(int index);

 private:
  struct Part {
    HoverRegion* region;
    FillBox* fill;
    Gtk::Label* glyph;
    Gtk::Label* label;
  };
  std::vector<Part> parts_;
  int selected_;
};

// One segment per option side by side; a click on a segment reports its value, also when it is
// the selected one. The caller keeps the value: setValue (or a new build) shows the change.
template <class T>
class SegmentedChoice : public SegmentedChoiceBox {
 public:
  struct Option {
    T value;
    char32_t glyph;
    std::string label;  // translated
  };
  SegmentedChoice(T value, std::function<void(T)> onChanged, std::vector<Option> options)
      : SegmentedChoiceBox(segmentsOf(options), indexOf(options, value),
                           [onChanged = std::move(onChanged), options](int i) {
                             if (onChanged) onChanged(options[static_cast<std::size_t>(i)].value);
                           }),
        options_(std::move(options)) {}
  void setValue(const T& value) { select(indexOf(options_, value)); }

 private:
  static std::vector<Segment> segmentsOf(const std::vector<Option>& options) {
    std::vector<Segment> out;
    for (const Option& o : options) out.push_back({o.glyph, o.label});
    return out;
  }
  // -1 when no option carries the value: then no segment is selected.
  static int indexOf(const std::vector<Option>& options, const T& value) {
    auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.value == value; });
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
  }
  std::vector<Option> options_;
};

// One choice in a row of filters: a rounded pill in the accent when selected, else on the accent
// tint; a click runs onTap, and only the caller's next build changes selected.
class FilterPill : public HoverRegion {
 public:
  FilterPill(const std::string& label, bool selected, std::function<void()> onTap);
  bool selected() const { return selected_; }
  FillBox& fill() { return *fill_; }

 private:
  bool selected_;
  FillBox* fill_ = nullptr;
};

}  // namespace qv::ui
