// The project board's data and rules without widgets: the "board" answer read per project, its
// columns, where a task may go under a sequential workflow, and why a drop is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/tasks/tasks_loaders.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

// One status column of a board, its tasks in the server's order.
struct BoardColumn {
  Json code;  // compared as it comes when a card is dropped
  std::string name;
  std::uint32_t argb = 0xFF94A3B8;
  bool isDone = false;
  bool isCancelled = false;
  bool requireApproval = false;
  std::vector<Json> tasks;
};

struct ProjectBoardData {
  std::vector<BoardColumn> columns;
  bool sequential = false;
};

// The columns of an answer; entries that are not objects are skipped.
ProjectBoardData parseProjectBoard(const Json& answer);

// The "board" request of a project: "mine" only when set, "q" only when the trimmed search has words.
Json projectBoardRequest(const std::string& projectId, bool onlyMine, const std::string& search);

// A board answer and the refresh counter it was read for, so a reload that brings the same
// board still counts as a new answer.
struct BoardLoad {
  tasks::MapLoad load;
  int refresh = 0;
  bool operator==(const BoardLoad&) const = default;
};

// By project id: the "board" answer under "tasks.board|..."; follows the refresh counter, the
// only-mine choice and the search text; a search skips the cache.
extern const HolderFamily<BoardLoad> projectBoardProvider;

// The codes (text forms) a task in status may move to under a sequential workflow: the next
// step and every cancelled column; empty from a done or cancelled column; none when no column
// has that status (no restriction).
std::optional<std::set<std::string>> boardMoveTargets(const std::vector<BoardColumn>& columns, const Json& status);

// Whether a card of this status may be dropped on the column at all (not its own column).
bool boardAcceptsCard(const BoardColumn& column, const Json& status);

// Why a sequential board refuses a task in status moving to target, or none when the move may
// go to the server.
std::optional<std::string> boardMoveRefusal(const ProjectBoardData& board, const Json& status,
                                            const BoardColumn& target);

}  // namespace qv::planning
