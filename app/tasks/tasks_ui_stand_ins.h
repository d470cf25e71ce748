// What later work fills in, standing in until then: the create dialogs (their frame and title).
#pragma once

#include <gtkmm/box.h>

#include <functional>

#include <optional>
#include <string>

namespace qv::tasks {

void showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>& projectId);
void showCreateProjectDialog(Gtk::Widget& context);

}  // namespace qv::tasks
