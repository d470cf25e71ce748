#include "qv_bundle_fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "quorvel/engine.h"

namespace {

std::mutex g_fonts_mutex;
GThread* g_prepare = nullptr;  // guarded by g_fonts_mutex; joined by the first registration after it

std::set<std::string> applicationFontFiles() {
  std::set<std::string> files;
  FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
      files.insert(reinterpret_cast<const char*>(file));
    }
  }
  return files;
}

// Adds the folder's font files that fontconfig does not hold yet; returns every one it holds.
gchar** addFolder(const gchar* assets_path) {
  GPtrArray* held = g_ptr_array_new();
  g_autofree gchar* folder = assets_path != nullptr ? g_build_filename(assets_path, "fonts", nullptr) : nullptr;
  if (GDir* dir = folder != nullptr ? g_dir_open(folder, 0, nullptr) : nullptr) {
    const std::set<std::string> known = applicationFontFiles();
    while (const gchar* name = g_dir_read_name(dir)) {
      if (!g_str_has_suffix(name, ".ttf") && !g_str_has_suffix(name, ".otf")) continue;
      gchar* file = g_build_filename(folder, name, nullptr);
      if (g_file_test(file, G_FILE_TEST_IS_REGULAR) &&
          (known.count(file) > 0 || FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file)))) {
        g_ptr_array_add(held, file);
      } else {
        g_free(file);
      }
    }
    g_dir_close(dir);
  }
  g_ptr_array_add(held, nullptr);
  return reinterpret_cast<gchar**>(g_ptr_array_free(held, FALSE));
}

// Fontconfig guards its own start, so a text laid out meanwhile waits for this one instead of
// reading the configuration again.
gpointer prepare_worker(gpointer data) {
  g_autofree gchar* assets_path = static_cast<gchar*>(data);
  FcInit();
  qv_startup_trace("engine: font configuration read");
  g_strfreev(addFolder(assets_path));
  qv_startup_trace("engine: bundle fonts registered");
  return nullptr;
}

}  // namespace

void qv_bundle_fonts_prepare(const gchar* assets_path) {
  std::lock_guard lock(g_fonts_mutex);
  if (g_prepare == nullptr) g_prepare = g_thread_new("font-config", prepare_worker, g_strdup(assets_path));
}

gchar** qv_bundle_fonts_register(const gchar* assets_path) {
  std::lock_guard lock(g_fonts_mutex);
  if (g_prepare != nullptr) g_thread_join(std::exchange(g_prepare, nullptr));
  return addFolder(assets_path);
}
