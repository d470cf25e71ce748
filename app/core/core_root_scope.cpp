#include "app/core/core_root_scope.h"

#include "app/core/core_translate.h"

namespace qv::core {

void useTranslatedHolderErrors() {
  setNotOverriddenText([](const std::string& name) { return name + translateText(" phải được override"); });
}

Scope& rootScope() {
  static Scope* scope = [] {
    useTranslatedHolderErrors();
    return new Scope();  // lives as long as the process
  }();
  return *scope;
}

}  // namespace qv::core
