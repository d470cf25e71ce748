#include "app/core/core_keep_on_top.h"

#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_window_manager.h"

namespace qv::core {

void restoreKeepOnTop(const AppState& state) {
  rootScope().set(keepOnTopProvider, state.alwaysOnTop());
  if (state.alwaysOnTop()) window::call("setAlwaysOnTop", {{"isAlwaysOnTop", true}});
}

void setAlwaysOnTop(AppState& state, bool on) {
  rootScope().set(keepOnTopProvider, on);
  window::call("setAlwaysOnTop", {{"isAlwaysOnTop", on}});
  state.setAlwaysOnTop(on);
  state.save();
}

void toggleAlwaysOnTop(Scope& scope) {
  std::shared_ptr<AppState> state = scope.read(authStoreProvider);
  if (!state) return;
  // setAlwaysOnTop keeps the flag in the process's root scope, so it is read there too.
  setAlwaysOnTop(*state, !rootScope().read(keepOnTopProvider));
}

}  // namespace qv::core
