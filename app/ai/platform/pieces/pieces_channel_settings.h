// The building blocks of a channel's settings tabs: the titled card of one subject, the caption
// over an input, the row with a switch, the selectable chip, and the "Persona & mục tiêu" section.
// They draw what they are given and report changes through their actions; the page keeps the
// settings and saves them together.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/textview.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// A settings tab's card: the title (with a count beside it), the subtitle, then the children.
// Not the settings window's card of rows (ui::SettingsSectionCard): this one holds any views.
class SettingsSectionCard : public Gtk::Box {
 public:
  SettingsSectionCard(const std::string& title, const std::optional<std::string>& subtitle,
                      const std::optional<std::string>& countText, const std::vector<Gtk::Widget*>& children);

 protected:
  // Where the children go, below the title.
  Gtk::Box& body() { return *body_; }

 private:
  Gtk::Box* body_ = nullptr;
};

// The caption at 12 px, muted, over input.
class LabeledSettingField : public Gtk::Box {
 public:
  LabeledSettingField(const std::string& caption, Gtk::Widget& input);
};

// Glyph tile, title, subtitle and a switch. Disabled, the switch does nothing and the row is drawn
// at half opacity; a row that is not the last of its card has a hairline below it.
class SettingToggleRow : public Gtk::Box {
 public:
  SettingToggleRow(char32_t glyph, const std::string& title, const std::string& subtitle, bool value,
                   std::function<void(bool)> onChanged, bool enabled, bool last,
                   std::optional<ui::AppColor> activeColour = std::nullopt);
  ui::CompactSwitch& toggle() { return *switch_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool last_;
  ui::CompactSwitch* switch_ = nullptr;
};

// At most 300 px: a check or add glyph, the label and an optional second line (in the danger
// colour for a warning). A tap runs onTap.
class SettingOptionChip : public ui::HoverRegion {
 public:
  SettingOptionChip(const std::string& label, const std::optional<std::string>& second, bool selected,
                    std::function<void()> onTap, const ui::AppColor& colour, bool warning = false);
};

// "Persona & mục tiêu": the persona and the goals of the channel's AI, written into adv under
// "agent_persona" and "agent_goals" on every change (then markChanged runs). adv must outlive the
// section. The tab keys it by channelPersonaKey, so a fresh load starts both fields again.
class ChannelPersonaSection : public SettingsSectionCard {
 public:
  ChannelPersonaSection(Json& adv, std::function<void()> markChanged);
  Gtk::TextView& personaField() { return *persona_; }
  Gtk::TextView& goalsField() { return *goals_; }

 private:
  Gtk::TextView* persona_ = nullptr;
  Gtk::TextView* goals_ = nullptr;
};

// A multi-line field of minLines to maxLines (then it scrolls) starting with text, its hint over it
// while empty; changed gets the whole text after every change.
Gtk::Widget* settingsTextArea(Gtk::TextView*& view, const std::string& text, const std::string& hint, int minLines,
                              int maxLines, std::function<void(const std::string&)> changed);

// "p" and the page's load counter: the section's identity, new after every load of the settings.
std::string channelPersonaKey(int loadCounter);

}  // namespace qv::ai
