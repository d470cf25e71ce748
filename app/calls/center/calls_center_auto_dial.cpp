#include "app/calls/center/calls_center_auto_dial.h"

namespace qv::calls {

std::optional<Json> AutoDialState::current() const {
  if (!queue.is_array() || index < 0 || index >= static_cast<int>(queue.size())) return std::nullopt;
  return queue[static_cast<size_t>(index)];
}

}  // namespace qv::calls
