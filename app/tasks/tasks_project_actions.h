// The project page's server actions that hand something back: the Excel export (the file the
// server builds, decoded off the interface thread and written so that a failed write never
// destroys the file it replaces) and saving the project as a template.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// The name to propose for the export: the last segment of the answer's "filename" (a server's
// folder part never leads the save dialog elsewhere), else "du-an.xlsx".
std::string projectExcelFileName(const Json& answer);

struct ProjectExcelFile {
  std::string name;
  std::string bytes;
};
// What an export became: the file, or the text to show.
struct ProjectExcelResult {
  std::optional<ProjectExcelFile> file;
  std::string error;
};
// Asks "project_excel" {project_id} and decodes its "content_base64" in the background; empty
// content fails with "Máy chủ không trả file". done runs once, on the interface thread.
void fetchProjectExcel(Scope& scope, const std::string& projectId, std::function<void(ProjectExcelResult)> done);

// Writes bytes to a new file beside path, flushes it and moves it over path. Runs on a worker.
// Throws with the system's reason on failure, leaving whatever was at path as it was.
void writeFileReplacing_worker(const std::string& path, const std::string& bytes);
// The same in the background; done gets none once written, else the text to show.
void writeFileReplacing(const std::string& path, std::string bytes,
                        std::function<void(std::optional<std::string> error)> done);

// "save_project_template" {project_id, name}; done gets the text to show either way.
void saveProjectTemplate(Scope& scope, const std::string& projectId, const std::string& name,
                         std::function<void(std::string message)> done);

}  // namespace qv::tasks
