// The checklist of a task being written: its lines as shared objects, so the views that edit a
// line keep it while lines move, and the rules of moving and quick-adding lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/tasks/tasks_work_spec.h"

namespace qv::tasks {

using ChecklistDraftList = std::vector<std::shared_ptr<ChecklistDraftItem>>;

// A new line of this title with every other field at its default.
std::shared_ptr<ChecklistDraftItem> newDraftLine(const std::string& title);
// Moves the line at from to the slot before line to (0 .. size; size is the end).
void moveDraftLine(ChecklistDraftList& lines, std::size_t from, std::size_t to);
// The titles a quick add makes: one per line of text, trimmed, blank ones left out.
std::vector<std::string> quickAddTitles(const std::string& text);

}  // namespace qv::tasks
