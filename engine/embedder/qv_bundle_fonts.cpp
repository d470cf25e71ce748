#include "qv_bundle_fonts.h"

#include <fontconfig/fontconfig.h>

void qv_bundle_fonts_register_worker(const gchar* assets_path) {
  if (assets_path == nullptr) return;
  g_autofree gchar* folder = g_build_filename(assets_path, "fonts", nullptr);
  GDir* dir = g_dir_open(folder, 0, nullptr);
  if (dir == nullptr) return;
  while (const gchar* name = g_dir_read_name(dir)) {
    if (!g_str_has_suffix(name, ".ttf") && !g_str_has_suffix(name, ".otf")) continue;
    g_autofree gchar* file = g_build_filename(folder, name, nullptr);
    if (!g_file_test(file, G_FILE_TEST_IS_REGULAR)) continue;
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
  }
  g_dir_close(dir);
}
