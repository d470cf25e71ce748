// The small pieces of the task and project forms, also used by other screens: the
// blank-or-template switch, a line of people, the bordered picker field, the drop-down of
// coloured options and the segmented selector. They show what they are given and report choices.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/menu.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::tasks {

// A row of segments on the accent tint; the selected one is raised. A tap reports the segment's
// index, also for the selected one. The base of the two switches below.
class TintedSegments : public Gtk::Box {
 public:
  enum class Look { sourceToggle, segmented };
  TintedSegments(const std::vector<std::string>& labels, int selected, Look look, std::function<void(int)> onTap);
  int selectedIndex() const { return selected_; }
  ui::HoverRegion& segment(int index) { return *parts_.at(static_cast<std::size_t>(index)).region; }
  std::size_t size() const { return parts_.size(); }

 private:
  struct Part {
    ui::HoverRegion* region;
    ui::FillBox* fill;
    Gtk::Label* label;
  };
  std::vector<Part> parts_;
  int selected_;
};

// "Dự án trống" (false) or "Từ mẫu" (true).
class ProjectSourceToggle : public TintedSegments {
 public:
  ProjectSourceToggle(bool fromTemplate, std::function<void(bool)> onChanged);
};

// Segments in the options' order, value then label; a tap reports the segment's value.
template <class T>
class SegmentedSelect : public TintedSegments {
 public:
  using Options = std::vector<std::pair<T, std::string>>;
  SegmentedSelect(const T& value, Options options, std::function<void(T)> onChanged)
      : TintedSegments(labelsOf(options), indexOf(options, value), Look::segmented,
                       [options, onChanged = std::move(onChanged)](int i) {
                         if (onChanged) onChanged(options[static_cast<std::size_t>(i)].first);
                       }) {}

 private:
  static std::vector<std::string> labelsOf(const Options& options) {
    std::vector<std::string> labels;
    for (const auto& option : options) labels.push_back(option.second);
    return labels;
  }
  static int indexOf(const Options& options, const T& value) {
    auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == value; });
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
  }
};

// The content of a people field: emptyText in muted when there is nobody, else the first four
// avatars and every "name" joined by ", " on at most two lines.
class PeopleNamesText : public Gtk::Box {
 public:
  PeopleNamesText(const std::vector<Json>& people, const std::string& emptyText);
  int avatarCount() const { return avatars_; }
  const std::string& shownText() const { return text_; }

 private:
  int avatars_ = 0;
  std::string text_;
};

// The small clear mark inside a tappable piece, a tap target of its own: it takes its click, and
// the piece around it may be rebuilt by what it does.
Gtk::Widget* buildClearMark(double glyphPx, std::function<void()> onClear);

struct FormPickerFieldOptions {
  std::optional<char32_t> leadingIcon;
  std::function<void()> onClear;  // given: a clear button in place of the chevron
  bool enabled = true;
  std::string accessibleName;
};

// A bordered box around child: a tap runs onTap while enabled; disabled it sits on the accent
// tint and ignores taps, but its clear button still works.
class FormPickerField : public ui::HoverRegion {
 public:
  FormPickerField(Gtk::Widget* child, std::function<void()> onTap, FormPickerFieldOptions options = {});
  bool enabled() const { return enabled_; }
  Gtk::Widget* clearButton() const { return clear_; }

 private:
  bool enabled_;
  Gtk::Widget* clear_ = nullptr;
};

struct FormDropdownOption {
  std::string label;  // translated
  std::optional<ui::AppColor> colour;
};

// The part of FormOptionDropdown that does not depend on the value type: options by index.
class FormOptionDropdownBox : public Gtk::Box {
 public:
  // current -1: the hint shows.
  FormOptionDropdownBox(std::vector<FormDropdownOption> options, int current, const std::string& hint,
                        std::function<void(int)> onChosen);
  ~FormOptionDropdownBox() override;
  FormPickerField& field() { return *field_; }
  // The open menu, or none.
  Gtk::Menu* menu() const { return menu_.get(); }
  void toggleMenu();

 private:
  std::vector<FormDropdownOption> options_;
  int current_;
  std::function<void(int)> onChosen_;
  FormPickerField* field_ = nullptr;
  std::unique_ptr<Gtk::Menu> menu_;
};

// A picker field showing the first option whose value equals value (its colour dot and label), or
// hint; a tap opens the options under it, each with its dot and a check on the current one.
template <class T>
class FormOptionDropdown : public FormOptionDropdownBox {
 public:
  struct Option {
    T value;
    std::string label;  // translated
    std::optional<ui::AppColor> colour;
  };
  FormOptionDropdown(const T& value, std::vector<Option> options, std::function<void(T)> onChanged,
                     const std::string& hint)
      : FormOptionDropdown(std::optional<T>(value), std::move(options), std::move(onChanged), hint) {}
  // Without a value the hint shows, whatever the options hold.
  FormOptionDropdown(const std::optional<T>& value, std::vector<Option> options, std::function<void(T)> onChanged,
                     const std::string& hint)
      : FormOptionDropdownBox(shownOf(options), value ? indexOf(options, *value) : -1, hint,
                              [options, onChanged = std::move(onChanged)](int i) {
                                if (onChanged) onChanged(options[static_cast<std::size_t>(i)].value);
                              }) {}

 private:
  static std::vector<FormDropdownOption> shownOf(const std::vector<Option>& options) {
    std::vector<FormDropdownOption> shown;
    for (const Option& o : options) shown.push_back({o.label, o.colour});
    return shown;
  }
  static int indexOf(const std::vector<Option>& options, const T& value) {
    auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.value == value; });
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
  }
};

}  // namespace qv::tasks
