#include "app/core/core_root_scope.h"

namespace qv::core {

Scope& rootScope() {
  static Scope* scope = new Scope();  // lives as long as the process
  return *scope;
}

}  // namespace qv::core
