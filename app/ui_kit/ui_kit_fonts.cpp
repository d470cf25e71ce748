#include "app/ui_kit/ui_kit_fonts.h"

#include <gio/gio.h>
#include <gtkmm/widget.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "app/ui_kit/ui_kit_text.h"
#include <quorvel/engine.h>

namespace qv::ui {
namespace {

std::mutex g_mutex;
std::set<std::string> g_registered;  // guarded by g_mutex

// How GTK sets up the Pango contexts of the interface thread's widgets. Pango keeps its font sets
// by all of these, so a map warmed with other settings would miss on the interface thread.
struct TextSettings {
  cairo_font_options_t* options = nullptr;  // owned; null: none
  double dpi = 96;
  PangoLanguage* language = nullptr;  // interned by Pango, valid on every thread
};

// The samples handed from the interface thread to the preload, in the order given.
class SampleQueue {
 public:
  ~SampleQueue() {
    if (settings_ && settings_->options) cairo_font_options_destroy(settings_->options);
  }
  // The settings of the first batch are kept; false once closed.
  bool push(TextSettings settings, std::vector<FontSample> samples) {
    std::lock_guard lock(mutex_);
    if (closed_) {
      if (settings.options) cairo_font_options_destroy(settings.options);
      return false;
    }
    if (!settings_) {
      settings_ = settings;
    } else if (settings.options) {
      cairo_font_options_destroy(settings.options);
    }
    batches_.push_back(std::move(samples));
    wake_.notify_one();
    return true;
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    wake_.notify_one();
  }
  // Preload side: the next batch, waiting for one; none once closed and drained.
  std::optional<std::vector<FontSample>> next_worker(TextSettings& settings) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return closed_ || !batches_.empty(); });
    if (batches_.empty()) return std::nullopt;
    settings = *settings_;
    std::vector<FontSample> batch = std::move(batches_.front());
    batches_.pop_front();
    return batch;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<TextSettings> settings_;
  std::deque<std::vector<FontSample>> batches_;
  bool closed_ = false;
};

// What the preload leaves: the files it added, and the map it laid the samples out in (owned;
// null when none were given).
struct Preloaded {
  int added = 0;
  PangoFontMap* map = nullptr;
};

// The preload started at the application's start: made on the engine's loader thread (joined
// before the entry point runs) or on the interface thread; read and taken on the interface thread.
struct Preload {
  Preload(std::string dir, std::shared_ptr<SampleQueue> queue, std::future<Preloaded> result)
      : assetsDir(std::move(dir)), samples(std::move(queue)), done(std::move(result)) {}
  Preload(Preload&&) = default;
  Preload& operator=(Preload&&) = default;
  // A process that ends before its first text still ends: the thread stops waiting for samples
  // before the future waits for the thread.
  ~Preload() {
    if (samples) samples->close();
  }

  std::string assetsDir;
  std::shared_ptr<SampleQueue> samples;
  std::future<Preloaded> done;
};
std::optional<Preload>& preload() {
  static std::optional<Preload> value;
  return value;
}

// Worker side: fontconfig calls only, no GTK. A file the host's start already added counts as
// added here too: the maps made before it still have to hear of it.
int registerFiles_worker(const std::string& assetsDir) {
  std::lock_guard lock(g_mutex);
  int added = 0;
  g_auto(GStrv) held = qv_bundle_fonts_register(assetsDir.c_str());
  for (gchar** file = held; *file != nullptr; ++file) {
    if (g_registered.insert(*file).second) ++added;
  }
  return added;
}

PangoContext* newContext_worker(PangoFontMap* map, const TextSettings& settings) {
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_font_options(context, settings.options);
  pango_cairo_context_set_resolution(context, settings.dpi);
  pango_context_set_language(context, settings.language);
  return context;
}

// Itemises, shapes and measures the sample: what a label's first size request does.
void layOut_worker(PangoContext* context, const FontSample& sample) {
  PangoLayout* layout = pango_layout_new(context);
  PangoAttrList* attributes = newFontAttributes(sample.sizePx, sample.weight, sample.family);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_text(layout, sample.text.c_str(), static_cast<int>(sample.text.size()));
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
}

// Registers the fonts, then lays out each batch of samples as it comes, until the queue closes.
// The map is made after the fonts are registered, so it knows them without being told.
Preloaded preload_worker(const std::string& assetsDir, std::shared_ptr<SampleQueue> samples) {
  Preloaded out;
  out.added = registerFiles_worker(assetsDir);
  qv_startup_trace("app: fonts registered");
  PangoContext* context = nullptr;
  TextSettings settings;
  while (std::optional<std::vector<FontSample>> batch = samples->next_worker(settings)) {
    if (context == nullptr) {
      out.map = pango_cairo_font_map_new();
      context = newContext_worker(out.map, settings);
    }
    for (const FontSample& sample : *batch) layOut_worker(context, sample);
    qv_startup_trace("app: fonts warmed");
  }
  if (context != nullptr) g_object_unref(context);
  return out;
}

void fontsChanged_on_main(PangoFontMap* map) {
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
}

TextSettings interfaceTextSettings_on_main() {
  TextSettings settings;
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return settings;
  // The settings object puts the desktop's font options on the screen when it is made.
  gtk_settings_get_for_screen(screen);
  if (const cairo_font_options_t* options = gdk_screen_get_font_options(screen)) {
    settings.options = cairo_font_options_copy(options);
  }
  const double resolution = gdk_screen_get_resolution(screen);
  if (resolution > 0) settings.dpi = resolution;
  settings.language = gtk_get_default_language();
  return settings;
}

// GTK keeps a widget's context under this key once the widget has asked for one; looked up
// rather than asked for, so that no widget makes a context it would not have made.
PangoContext* existingContext_on_main(GtkWidget* widget) {
  static const GQuark key = g_quark_from_static_string("gtk-pango-context");
  return static_cast<PangoContext*>(g_object_get_qdata(G_OBJECT(widget), key));
}

void moveContexts_on_main(GtkWidget* widget, gpointer map) {
  PangoContext* context = existingContext_on_main(widget);
  // A new map bumps the context's serial: layouts made in it lay their text out again.
  if (context != nullptr && pango_context_get_font_map(context) != map) {
    pango_context_set_font_map(context, PANGO_FONT_MAP(map));
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), moveContexts_on_main, map);
}

}  // namespace

void moveTextToDefaultFontMap(Gtk::Widget& tree) {
  moveContexts_on_main(tree.gobj(), pango_cairo_font_map_get_default());
}

int loadAppFonts(const std::string& assetsDir) {
  auto& pending = preload();
  if (!pending || pending->assetsDir != assetsDir || !pending->done.valid()) {
    const int added = registerFiles_worker(assetsDir);
    if (added > 0) fontsChanged_on_main(pango_cairo_font_map_get_default());
    return added;
  }
  // The preload registered every file of the folder before it made its map.
  pending->samples->close();
  Preloaded loaded = pending->done.get();
  PangoFontMap* previous = PANGO_FONT_MAP(g_object_ref(pango_cairo_font_map_get_default()));
  if (loaded.map != nullptr) {
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(loaded.map));
    g_object_unref(loaded.map);
  }
  // Text laid out before now, in the map it was laid out in, takes the new fonts.
  if (loaded.added > 0) fontsChanged_on_main(previous);
  g_object_unref(previous);
  return loaded.added;
}

void preloadAppFonts(const std::string& assetsDir) {
  auto& pending = preload();
  if (pending) return;
  auto samples = std::make_shared<SampleQueue>();
  // The first registration also reads fontconfig's configuration and caches, off the first layout.
  pending = Preload{assetsDir, samples,
                    std::async(std::launch::async, [assetsDir, samples] { return preload_worker(assetsDir, samples); })};
}

void warmAppFonts(std::vector<FontSample> samples) {
  auto& pending = preload();
  if (!pending || samples.empty()) return;
  TextSettings settings = interfaceTextSettings_on_main();
  pending->samples->push(settings, std::move(samples));
}

}  // namespace qv::ui
