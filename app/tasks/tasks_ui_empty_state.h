// The centred empty or failure view of the task screens, at most 360 px wide.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace qv::tasks {

// actionLabel empty: no button.
Gtk::Widget* buildTaskEmptyState(char32_t glyph, const std::string& title, const std::string& message,
                                 const std::string& actionLabel = {}, std::function<void()> action = {});

}  // namespace qv::tasks
