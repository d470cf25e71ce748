#include "engine/toolkit/toolkit_idle.h"

#include <gdk/gdk.h>

#include "platform/errors/platform_errors.h"

namespace qv {

static_assert(kBeforeFramePriority == G_PRIORITY_HIGH_IDLE + 10);
static_assert(kBeforeFramePriority < GDK_PRIORITY_REDRAW);

void IdleCall::schedule(std::function<void()> fn) {
  fn_ = std::move(fn);
  if (source_ == 0) source_ = g_idle_add_full(kBeforeFramePriority, &IdleCall::run, this, nullptr);
}

void IdleCall::cancel() {
  if (source_ != 0) g_source_remove(source_);
  source_ = 0;
  fn_ = nullptr;
}

int IdleCall::run(void* self) {
  auto* call = static_cast<IdleCall*>(self);
  call->source_ = 0;
  // fn may destroy this IdleCall; nothing of it is touched after the call.
  auto fn = std::move(call->fn_);
  call->fn_ = nullptr;
  if (fn) runGuarded(fn);
  return G_SOURCE_REMOVE;
}

}  // namespace qv
