// Whether the project views show only the signed-in user's tasks (the project page's switch).
#pragma once

#include "engine/toolkit/toolkit_holder.h"

namespace qv::planning {

extern const StateHolder<bool> onlyMyTasksProvider;

}  // namespace qv::planning
