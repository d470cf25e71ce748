#include "app/ui_kit/ui_kit_fonts.h"

#include <fontconfig/fontconfig.h>
#include <gio/gio.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace qv::ui {
namespace {

std::mutex g_mutex;
std::set<std::string> g_registered;  // guarded by g_mutex

// The preload started at the application's start; read and taken on the interface thread only.
struct Preload {
  std::string assetsDir;
  std::future<int> added;
};
std::optional<Preload>& preload() {
  static std::optional<Preload> value;
  return value;
}

std::vector<std::string> fontFiles(const std::string& assetsDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(assetsDir) / "fonts", ec)) {
    auto ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".ttf" || ext == ".otf")) out.push_back(entry.path().string());
  }
  return out;
}

// Worker side: fontconfig calls only, no GTK.
int registerFiles_worker(const std::string& assetsDir) {
  int added = 0;
  std::lock_guard lock(g_mutex);
  for (const auto& file : fontFiles(assetsDir)) {
    if (g_registered.count(file)) continue;
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()))) {
      g_registered.insert(file);
      ++added;
    }
  }
  return added;
}

void fontsChanged_on_main() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

}  // namespace

int loadAppFonts(const std::string& assetsDir) {
  int added = 0;
  if (auto& pending = preload(); pending && pending->assetsDir == assetsDir && pending->added.valid()) {
    added += pending->added.get();
  }
  added += registerFiles_worker(assetsDir);
  if (added > 0) fontsChanged_on_main();
  return added;
}

void preloadAppFonts(const std::string& assetsDir) {
  auto& pending = preload();
  if (pending) return;
  // The first registration also reads fontconfig's configuration and caches, off the first layout.
  pending = Preload{assetsDir, std::async(std::launch::async, [assetsDir] { return registerFiles_worker(assetsDir); })};
}

}  // namespace qv::ui
