// Where the project page reaches what others build: the body of each project view, and the
// dialogs it opens (the feature page, the project's items, asking AI, the recurring AI report).
#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/json/platform_json.h"

namespace qv::planning {

// The body of the project page for a view: "board", "timeline", "calendar", anything else the
// task list. A new managed widget.
Gtk::Widget* buildProjectView(const std::string& view, std::int64_t projectId);

// The dialogs the project page opens; by default those of the tasks area.
struct ProjectPageHooks {
  // A feature item whose page is in the program (its "view" is true).
  std::function<void(Gtk::Widget& from, std::int64_t projectId, const Json& featureItem)> featureDialog;
  // The project's items ("Hạng mục") with their progress and the form for a new one.
  std::function<void(Gtk::Widget& from, std::int64_t projectId)> subProjectForm;
  // Asking AI about the project: progress report, risks, next week's plan or a free question.
  std::function<void(Gtk::Widget& from, std::int64_t projectId, const std::string& name)> askAi;
  // A recurring AI report about the project, posted to the messages.
  std::function<void(Gtk::Widget& from, std::int64_t projectId, const std::string& name)> aiReportSchedule;
};
// The hooks in force; tests and the application's start may point them elsewhere.
ProjectPageHooks& projectPageHooks();

}  // namespace qv::planning
