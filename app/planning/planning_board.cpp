/*
 * Turns a project's "board" answer into status columns and decides where a card may go when the
 * workflow is sequential. The provider sends a new request when the refresh counter, the only-mine
 * choice, the search text or the session's client or database changes, and passes each answer on
 * with the counter it was read for. boardMoveTargets works out the codes a status may move to, and
 * boardMoveRefusal turns that result into either a pass or a text that tells the user why not.
 */
#include "app/planning/planning_board.h"

#include <functional>
#include <utility>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/planning/planning_project_page.h"
#include "app/server/server_api_client.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::flagOf;
using tasks::memberOf;

ProjectBoardData parseProjectBoard(const Json& answer) {
  ProjectBoardData board;
  board.sequential = flagOf(answer, "sequential");
  for (const Json& entry : tasks::mapListAt(answer, "columns")) {
    BoardColumn column;
    // The code keeps its JSON type, so a number 3 and a string "3" are unequal wherever
    // column.code is compared with a status. The target sets hold text forms instead.
    column.code = memberOf(entry, "code");
    column.name = jsonTextForm(memberOf(entry, "name"));
    column.argb = tasks::parseArgbColor(memberOf(entry, "color"), 0xFF94A3B8);
    column.isDone = flagOf(entry, "is_done");
    column.isCancelled = flagOf(entry, "is_cancelled");
    column.requireApproval = flagOf(entry, "require_approval");
    column.tasks = tasks::mapListAt(entry, "tasks");
    board.columns.push_back(std::move(column));
  }
  return board;
}

Json projectBoardRequest(const std::string& projectId, bool onlyMine, const std::string& search) {
  Json request{{"project_id", projectId}};
  if (onlyMine) request["mine"] = true;
  const std::string query = core::trimmedText(search);
  if (!query.empty()) request["q"] = query;
  return request;
}

const HolderFamily<BoardLoad> projectBoardProvider{
    "projectBoardProvider",
    [](Ref& ref, const std::string& projectId) {
      // Captured by value below, so an answer carries the counter of the computation that asked
      // for it, even when the counter has moved on since.
      const int refresh = ref.watch(tasks::taskRefreshProvider);
      const bool onlyMine = ref.watch(onlyMyTasksProvider);
      const std::string search = ref.watch(tasks::taskSearchProvider);
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      const Json request = projectBoardRequest(projectId, onlyMine, search);
      auto emit = ref.emitter<BoardLoad>();
      server::CachedReadOptions options;
      options.scope = refresh;
      // "q" is there only when the trimmed search has text, so a search of blanks alone still uses
      // the cache.
      options.useCache = !request.contains("q");
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, projectBoardProvider(projectId)),
          server::apiCacheKey("tasks.board", request),
          [api, request](server::OutcomeCallback done) {
            api->call(tasks::kTaskModulePath, "board", request, std::move(done));
          },
          [](const Json& answer) { return answer.is_object() ? answer : Json::object(); },
          [emit, refresh](server::CachedValue<Json> loaded) { emit(BoardLoad{tasks::taskLoadOf(std::move(loaded)), refresh}); },
          options);
      // The previous board stays on screen while the next one loads.
      return ref.previous<BoardLoad>().value_or(BoardLoad{});
    },
    WhenUnheard::stop};

std::optional<std::set<std::string>> boardMoveTargets(const std::vector<BoardColumn>& columns, const Json& status) {
  const BoardColumn* current = nullptr;
  for (const BoardColumn& column : columns) {
    if (column.code == status) {
      current = &column;
      break;
    }
  }
  if (!current) return std::nullopt;
  std::set<std::string> targets;
  if (current->isDone || current->isCancelled) return targets;
  const std::string statusText = jsonTextForm(status);
  std::vector<std::string> steps;
  for (const BoardColumn& column : columns) {
    if (!column.isCancelled) steps.push_back(jsonTextForm(column.code));
  }
  // The last step has no successor, so from there only the cancelled columns are added.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    if (steps[i] == statusText) {
      targets.insert(steps[i + 1]);
      break;
    }
  }
  for (const BoardColumn& column : columns) {
    if (column.isCancelled) targets.insert(jsonTextForm(column.code));
  }
  return targets;
}

bool boardAcceptsCard(const BoardColumn& column, const Json& status) { return column.code != status; }

std::optional<std::string> boardMoveRefusal(const ProjectBoardData& board, const Json& status,
                                            const BoardColumn& target) {
  if (!board.sequential) return std::nullopt;
  // A card's own column is not among its targets and would be refused here with a text;
  // boardAcceptsCard is the check for that case.
  const auto targets = boardMoveTargets(board.columns, status);
  if (!targets || targets->count(jsonTextForm(target.code))) return std::nullopt;
  // A column is sure to match below, because boardMoveTargets returned a set only after finding
  // the same status.
  std::string name = jsonTextForm(status);
  for (const BoardColumn& column : board.columns) {
    if (column.code == status) {
      name = column.name;
      break;
    }
  }
  if (targets->empty()) return "Đã ở trạng thái kết thúc «" + name + "» — không đổi được nữa";
  const BoardColumn* next = nullptr;
  // The targets mix the next step with the cancelled columns; leaving the cancelled ones out finds
  // the step to name in the text.
  for (const BoardColumn& column : board.columns) {
    if (!column.isCancelled && targets->count(jsonTextForm(column.code))) {
      next = &column;
      break;
    }
  }
  if (!next) return "«" + name + "» là bước cuối của quy trình";
  return core::translateText("Quy trình tuần tự: từ «{p}» chỉ được chuyển sang bước kế tiếp «{p2}»",
                             {{"p", name}, {"p2", next->name}});
}

}  // namespace qv::planning
