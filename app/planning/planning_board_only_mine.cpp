/*
 * Defines the only-mine switch, off until something sets it.
 */
#include "app/planning/planning_board_only_mine.h"

namespace qv::planning {

const StateHolder<bool> onlyMyTasksProvider{"onlyMyTasksProvider", false};

}  // namespace qv::planning
