#include "app/ui_kit/ui_kit_fonts.h"

#include <fontconfig/fontconfig.h>
#include <gio/gio.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

namespace qv::ui {
namespace {

std::mutex g_mutex;
std::set<std::string> g_registered;  // guarded by g_mutex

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

struct Job {
  std::string assetsDir;
  std::function<void(int)> done;
};

}  // namespace

void loadAppFontsAsync(const std::string& assetsDir, std::function<void(int)> done) {
  auto* job = new Job{assetsDir, std::move(done)};
  GTask* task = g_task_new(nullptr, nullptr,
                           [](GObject*, GAsyncResult* result, gpointer data) {
                             auto* job = static_cast<Job*>(data);
                             int added = static_cast<int>(g_task_propagate_int(G_TASK(result), nullptr));
                             if (added > 0) fontsChanged_on_main();
                             if (job->done) job->done(added);
                             delete job;
                           },
                           job);
  g_task_set_task_data(task, job, nullptr);
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    g_task_return_int(task, registerFiles_worker(static_cast<Job*>(data)->assetsDir));
  });
  g_object_unref(task);
}

int loadAppFonts(const std::string& assetsDir) {
  int added = registerFiles_worker(assetsDir);
  if (added > 0) fontsChanged_on_main();
  return added;
}

}  // namespace qv::ui
