#include "app/approvals/signing/signing_stamp.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/general.h>
#include <gio/gio.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "app/core/core_desktop_pick.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/clock/platform_clock.h"

namespace qv::signing {

namespace {

const ui::AppColor& kStampRed = ui::signingColour::error;

// The decoded picture (a reference the caller owns) and its format name ("png", "jpeg"), or none.
GdkPixbuf* decodePicture(const std::string& bytes, std::string* format) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  GdkPixbuf* picture = nullptr;
  if (written && closed) {
    GdkPixbufFormat* kind = gdk_pixbuf_loader_get_format(loader);
    gchar* name = kind ? gdk_pixbuf_format_get_name(kind) : nullptr;
    if (format) *format = name ? name : "";
    g_free(name);
    if (GdkPixbuf* raw = gdk_pixbuf_loader_get_pixbuf(loader)) picture = GDK_PIXBUF(g_object_ref(raw));
  }
  if (error) g_error_free(error);
  g_object_unref(loader);
  return picture;
}

// Paints the normalised drawing scaled into its allocation, proportions kept.
class StrokesPreview : public Gtk::DrawingArea {
 public:
  explicit StrokesPreview(NormalizedStrokes strokes) : strokes_(std::move(strokes)) { set_size_request(120, 40); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    if (strokes_.width <= 0 || strokes_.height <= 0) return true;
    const double scale = std::min(w / strokes_.width, h / strokes_.height);
    cr->translate((w - strokes_.width * scale) / 2, (h - strokes_.height * scale) / 2);
    cr->scale(scale, scale);
    paintSignatureStrokes(cr, strokes_.strokes);
    return true;
  }

 private:
  NormalizedStrokes strokes_;
};

}  // namespace

std::optional<std::string> stampImageDataUrl(const std::string& bytes) {
  std::string format;
  GdkPixbuf* picture = decodePicture(bytes, &format);
  if (picture) g_object_unref(picture);
  if (!picture || (format != "png" && format != "jpeg")) return std::nullopt;
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string url = "data:image/" + format + ";base64," + encoded;
  g_free(encoded);
  return url;
}

std::string dataUrlBytes(const std::string& dataUrl) {
  const std::size_t comma = dataUrl.rfind(',');
  const std::string encoded = comma == std::string::npos ? dataUrl : dataUrl.substr(comma + 1);
  gsize length = 0;
  guchar* bytes = g_base64_decode(encoded.c_str(), &length);
  std::string out(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return out;
}

void pickStampImage(Gtk::Widget& context, std::function<void(std::optional<std::string>)> done) {
  // The form may close while the chooser or the read runs; the widget is then gone.
  auto alive = std::make_shared<bool>(true);
  context.add_destroy_notify_callback(new std::shared_ptr<bool>(alive), [](void* data) {
    auto* held = static_cast<std::shared_ptr<bool>*>(data);
    **held = false;
    delete held;
    return static_cast<void*>(nullptr);
  });
  Gtk::Widget* where = &context;
  core::pickSingleFile(core::translateText("Ảnh"), {"png", "jpg", "jpeg"},
                       [alive, where, done = std::move(done)](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
    GFile* file = g_file_new_for_path(path->c_str());
    struct Reading {
      std::shared_ptr<bool> alive;
      Gtk::Widget* where;
      std::function<void(std::optional<std::string>)> done;
    };
    g_file_load_contents_async(
        file, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
          gchar* contents = nullptr;
          gsize length = 0;
          GError* error = nullptr;
          std::optional<std::string> url;
          if (g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, &error)) {
            url = stampImageDataUrl(std::string(contents, length));
            g_free(contents);
          } else {
            g_warning("[signing] stamp picture not read: %s", error ? error->message : "");
          }
          if (error) g_error_free(error);
          g_object_unref(source);
          if (!*reading->alive) return;
          if (!url) ui::showSnack(*reading->where, core::translateText("Ảnh chữ ký phải là file PNG hoặc JPEG."));
          reading->done(std::move(url));
        },
        new Reading{alive, where, std::move(done)});
  });
}

Gtk::Widget* buildDataUrlPicture(const std::string& dataUrl, int height) {
  GdkPixbuf* raw = decodePicture(dataUrlBytes(dataUrl), nullptr);
  Glib::RefPtr<Gdk::Pixbuf> picture = raw ? Glib::wrap(raw, false) : Glib::RefPtr<Gdk::Pixbuf>();
  if (!picture || picture->get_height() <= 0) {
    auto* empty = Gtk::make_managed<Gtk::Box>();
    empty->set_size_request(-1, height);
    return empty;
  }
  const int width = std::max(1, picture->get_width() * height / picture->get_height());
  auto* image = Gtk::make_managed<Gtk::Image>(picture->scale_simple(width, height, Gdk::INTERP_BILINEAR));
  return image;
}

std::optional<std::string> commonNameOf(const std::string& subject) {
  static const std::regex pattern("CN=([^,]+)");
  std::smatch match;
  if (!std::regex_search(subject, match, pattern)) return std::nullopt;
  return match[1].str();
}

Gtk::Widget* buildStampPreview(SignatureImageMode mode, const SignatureStrokes& strokes,
                               const std::optional<std::string>& pickedImage, const std::optional<Json>& details) {
  auto* area = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& palette) {
    ui::BoxDecoration look;
    look.fill = palette.surface;
    look.border = palette.border;
    look.radius = 10;
    return look;
  });
  area->set_size_request(-1, 120);
  area->set_name("signing-stamp-preview");
  auto* stamp = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 2,
      [](const ui::AppPalette&) {
        ui::BoxDecoration look;
        look.fill = ui::status::white;
        look.border = kStampRed.withOpacity(0.6);
        look.radius = 4;
        return look;
      },
      ui::Padding{14, 6, 14, 6});
  stamp->set_halign(Gtk::ALIGN_CENTER);
  stamp->set_valign(Gtk::ALIGN_CENTER);

  Gtk::Widget* image = nullptr;
  if (mode == SignatureImageMode::image && pickedImage) {
    image = buildDataUrlPicture(*pickedImage, 40);
  } else if (mode == SignatureImageMode::draw && !strokes.empty()) {
    image = Gtk::make_managed<StrokesPreview>(normalizeStrokes(strokes));
  } else {
    image = ui::makeColouredIcon(ui::glyph::check, 20, ui::status::success);
  }
  image->set_halign(Gtk::ALIGN_CENTER);
  stamp->content().pack_start(*image, false, false);

  std::optional<std::string> name;
  if (details && details->is_object() && details->contains("subject") && (*details)["subject"].is_string()) {
    name = commonNameOf((*details)["subject"].get<std::string>());
  }
  auto* signer = ui::makeColouredText(name.value_or(core::translateText("Tên người ký")), 13, 600, kStampRed);
  signer->set_halign(Gtk::ALIGN_CENTER);
  stamp->content().pack_start(*signer, false, false);

  GDateTime* now = g_date_time_new_from_unix_local(clock().nowMillis() / 1000);
  gchar* day = g_date_time_format(now, "%d/%m/%Y");
  auto* date = ui::makeColouredText(core::translateText("Ký ngày {p}", {{"p", std::string(day)}}), 10.5, 400, kStampRed);
  g_free(day);
  g_date_time_unref(now);
  date->set_halign(Gtk::ALIGN_CENTER);
  stamp->content().pack_start(*date, false, false);
  area->content().pack_start(*stamp, true, true);
  return area;
}

}  // namespace qv::signing
