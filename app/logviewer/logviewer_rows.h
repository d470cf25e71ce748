// The small pieces of the log viewer: the level options, a day header, one entry row and a
// toolbar button. Rows are rebindable, because the virtual list recycles them.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/logviewer/logviewer_model.h"
#include "app/logviewer/logviewer_paint.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::logviewer {

// The level's colour: danger for errors, the warning brown, muted at 70 % for information.
ui::AppColor logLevelColour(const Gtk::Widget& context, LogLevel level);
char32_t logLevelGlyph(LogLevel level);

// "Tất cả", "Lỗi", "Cảnh báo", "Thông tin" with their numbers; the chosen one is raised (surface
// fill, soft shadow, bolder label), moving between options over 150 ms.
class LogLevelFilterBar : public PaintedBox {
 public:
  explicit LogLevelFilterBar(std::function<void(std::optional<LogLevel>)> choose);
  void update(const LogLevelCounts& counts, std::optional<LogLevel> chosen);

 private:
  struct Option {
    std::optional<LogLevel> level;
    ui::FillBox* face = nullptr;
    Gtk::Label* label = nullptr;
    Gtk::Label* number = nullptr;
    Gtk::Button* button = nullptr;
    std::string text;
  };
  std::vector<Option> options_;
  std::optional<LogLevel> chosen_;
};

// A compact icon button with its tooltip (also its accessible name).
Gtk::Button* buildLogToolbarButton(char32_t glyph, const std::string& tooltip, std::function<void()> action);

class LogDayHeader : public Gtk::EventBox {
 public:
  LogDayHeader();
  void bind(const std::string& label, bool first);
  const Gtk::Label& label() const { return label_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool first_ = false;
  Gtk::Label label_;
};

class LogEntryRow : public Gtk::EventBox {
 public:
  LogEntryRow();
  // toggle runs on a click, only when the row is expandable.
  void bind(const LogEntry& entry, bool lastOfDay, bool expanded, std::function<void()> toggle);
  bool expandable() const { return expandable_; }
  bool expanded() const { return expanded_; }
  const Gtk::Label& message() const { return message_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  LogLevel level_ = LogLevel::info;
  bool lastOfDay_ = false;
  bool expandable_ = false;
  bool expanded_ = false;
  std::function<void()> toggle_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box line_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label glyph_, time_, message_, chevron_, stack_;
  PaintedBox chip_;
  Gtk::Label chipText_;
  PaintedBox stackBox_;
};

}  // namespace qv::logviewer
