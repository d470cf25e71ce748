/*
 * Makes, reorders and bulk-reads the checklist lines of a task that is still being written.
 */
#include "app/tasks/tasks_checklist_draft.h"

#include <sstream>

namespace qv::tasks {

std::shared_ptr<ChecklistDraftItem> newDraftLine(const std::string& title) {
  auto line = std::make_shared<ChecklistDraftItem>();
  line->title = title;
  return line;
}

void moveDraftLine(ChecklistDraftList& lines, std::size_t from, std::size_t to) {
  if (from >= lines.size() || to > lines.size()) return;
  auto line = lines[from];
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from));
  // Erasing shifts the later lines down by one: moving A in [A, B, C] from 0 to 2 inserts at 1 and
  // gives [B, A, C]. A target of from or from + 1 leaves the order as it was.
  const std::size_t at = from < to ? to - 1 : to;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

std::vector<std::string> quickAddTitles(const std::string& text) {
  std::vector<std::string> titles;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    titles.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
  }
  return titles;
}

}  // namespace qv::tasks
