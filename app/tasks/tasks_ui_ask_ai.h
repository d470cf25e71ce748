// Asking the company's AI about one task or one project, in a modal dialog over the screen it was
// opened from: a mode, an optional question or note, the AI that answers, and the answer, which
// can be copied and, for a task, added to its checklist or posted as its progress comment; for a
// project a scheduled report can be set up.
#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// What the opener does with the answer: done once, with none on success or the failure's text.
using AskAiDone = std::function<void(std::optional<std::string> failure)>;
using AskAiAddToChecklist = std::function<void(std::vector<std::string> titles, AskAiDone done)>;
using AskAiPostComment = std::function<void(std::string text, AskAiDone done)>;

// The task or project asked about. A task's opener may hand over what it does with an answer:
// without addToChecklist there is no "add" action, without postComment no "post" one.
struct AskAiTarget {
  bool isProject = false;
  Json id;           // sent unchanged as "task_id" or "project_id"
  std::string name;  // the task's title or the project's name
  AskAiAddToChecklist addToChecklist;
  AskAiPostComment postComment;

  static AskAiTarget task(std::string taskId, std::string title) {
    return AskAiTarget{false, Json(std::move(taskId)), std::move(title), {}, {}};
  }
  static AskAiTarget project(std::int64_t projectId, std::string name) {
    return AskAiTarget{true, Json(projectId), std::move(name), {}, {}};
  }
};

// Opens the dialog over from's window, reading the account of the views around from.
void showAskAiDialog(Gtk::Widget& from, AskAiTarget target);

}  // namespace qv::tasks
