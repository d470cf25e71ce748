#include "app/core/core_language.h"

#include <glib.h>

#include <atomic>

#include "app/core/core_root_scope.h"

namespace qv::core {
namespace {
// A copy of the language holder that workers may read: the holder lives on the interface thread.
std::atomic<bool> english{false};
}  // namespace

std::string applyAppLanguage(const std::string& code) {
  g_autofree gchar* lower = g_ascii_strdown(code.c_str(), -1);
  const std::string language = g_str_has_prefix(lower, "en") ? "en" : "vi";
  english.store(language == "en");
  rootScope().set(appLanguageProvider, language);
  return language;
}

std::string currentLanguageCode() { return rootScope().read(appLanguageProvider); }

namespace {
thread_local bool threadKeepsVietnamese = false;
}

bool englishInForce() { return !threadKeepsVietnamese && english.load(); }

void keepThreadInVietnamese() { threadKeepsVietnamese = true; }

}  // namespace qv::core
