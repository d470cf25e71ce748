#include "app/core/core_language.h"

#include <glib.h>

#include "app/core/core_root_scope.h"

namespace qv::core {

std::string applyAppLanguage(const std::string& code) {
  g_autofree gchar* lower = g_ascii_strdown(code.c_str(), -1);
  const std::string language = g_str_has_prefix(lower, "en") ? "en" : "vi";
  rootScope().set(appLanguageProvider, language);
  return language;
}

std::string currentLanguageCode() { return rootScope().read(appLanguageProvider); }

}  // namespace qv::core
