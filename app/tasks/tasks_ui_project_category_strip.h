// The line under a project page's header that moves along the project's split into items
// ("Hạng mục"): a project's items with their progress, or, on an item, the way back to the project
// it belongs to. It shows the project map as the page holds it and calls no server action.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// The "children" that are not switched off ("is_off" true), in the server's order.
std::vector<Json> visibleProjectItems(const Json& project);

class ProjectCategoryStrip : public Gtk::Box {
 public:
  // onOpen gets the id of the project to open; onItems opens the dialog of the project's items.
  ProjectCategoryStrip(const Json& project, std::function<void(const std::string& id)> onOpen,
                       std::function<void()> onItems);
  // Whether the strip shows anything: the project has a parent or visible items.
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace qv::tasks
