// The small dialogs of the task detail: a text asked for in one field (or a few lines), a task
// template's name, a choice among the task types and the description's rich editor. Each hands
// its answer to done once, none when it was cancelled.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

using TextAnswer = std::function<void(std::optional<std::string> text)>;

struct TextAsk {
  std::string title = {};  // translated
  std::string initial = {};
  std::string hint = {};   // translated
  std::string label = {};  // translated; empty: none
  std::string confirmLabel = {};  // translated
  int lines = 1;      // 2 or more: a few lines, where Enter breaks the line
  int width = 380;
  char32_t glyph = 0;
};

// The field's text as typed (untrimmed); Enter in a one-line field confirms.
void askText(Gtk::Widget& context, TextAsk ask, TextAnswer done);

// The one-field prompt of the field editors: done gets the trimmed text.
void promptText(Gtk::Widget& context, const std::string& title, const std::string& initial, const std::string& hint,
                std::function<void(const std::string& text)> onConfirm);

// Asks for a task template's name, starting at initialName; done gets it trimmed, or none.
void saveTaskAsTemplate(Gtk::Widget& context, const std::string& title, const std::string& initialName,
                        TextAnswer done);

// The task types a user may choose (no system ones); done gets the chosen "value", or none.
void chooseTaskType(Gtk::Widget& context, const std::vector<Json>& options, const std::optional<Json>& bootstrap,
                    const std::string& current, TextAnswer done);

// The description in the rich editor; done gets the edited HTML, or none.
void editDescriptionHtml(Gtk::Widget& context, const std::string& html, TextAnswer done);

}  // namespace qv::tasks
