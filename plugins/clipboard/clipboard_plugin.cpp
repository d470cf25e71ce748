#include "clipboard/clipboard_plugin.h"

#include <memory>
#include <string>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"

namespace {

using qv::Json;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/clipboard";

struct Pending {
  Reply reply;
};

void text_received_cb(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  if (text == nullptr) {
    pending->reply.success(nullptr);
  } else {
    pending->reply.success(std::string(text));
  }
}

void targets_received_cb(GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  bool image = atoms != nullptr && gtk_targets_include_image(atoms, count, FALSE);
  pending->reply.success(image);
}

// The local files among the clipboard's URIs (a file manager's copy), in order.
void uris_received_cb(GtkClipboard*, gchar** uris, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  Json paths = Json::array();
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path != nullptr) paths.push_back(std::string(path));
    g_free(path);
  }
  pending->reply.success(paths);
}

// The HTML a browser or an office program put on the clipboard. Most write UTF-8; some write
// UTF-16 with a byte-order mark, and some end the data with a NUL.
std::string htmlFromSelection(const guchar* data, gint length) {
  std::string raw(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  const bool littleEndian = raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE';
  const bool bigEndian = raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF';
  if (littleEndian || bigEndian) {
    gsize written = 0;
    gchar* converted = g_convert(raw.data() + 2, static_cast<gssize>((raw.size() - 2) & ~std::size_t{1}), "UTF-8",
                                 littleEndian ? "UTF-16LE" : "UTF-16BE", nullptr, &written, nullptr);
    raw = converted ? std::string(converted, written) : std::string();
    g_free(converted);
  } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    raw.erase(0, 3);
  }
  while (!raw.empty() && raw.back() == '\0') raw.pop_back();
  gchar* valid = g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size()));
  std::string text = valid;
  g_free(valid);
  return text;
}

void html_received_cb(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
  if (length < 0) {
    pending->reply.success(nullptr);
    return;
  }
  pending->reply.success(htmlFromSelection(gtk_selection_data_get_data(selection), length));
}

// What setHtml offers: the HTML under "text/html" and its plain text under the text targets,
// so a rich editor keeps the formatting and any other program gets the text.
struct OfferedHtml {
  std::string html;
  std::string text;
};

enum OfferedTarget : guint { kHtmlTarget = 1, kTextTarget = 2 };

void offered_get_cb(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  const auto* offered = static_cast<const OfferedHtml*>(data);
  if (info == kHtmlTarget) {
    gtk_selection_data_set(selection, gdk_atom_intern_static_string("text/html"), 8,
                           reinterpret_cast<const guchar*>(offered->html.data()), static_cast<gint>(offered->html.size()));
  } else {
    gtk_selection_data_set_text(selection, offered->text.c_str(), static_cast<gint>(offered->text.size()));
  }
}

void offered_clear_cb(GtkClipboard*, gpointer data) { delete static_cast<OfferedHtml*>(data); }

void setHtmlOn(GtkClipboard* clipboard, std::string html, std::string text) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add(list, gdk_atom_intern_static_string("text/html"), 0, kHtmlTarget);
  gtk_target_list_add_text_targets(list, kTextTarget);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  auto* offered = new OfferedHtml{std::move(html), std::move(text)};
  if (!gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count), offered_get_cb, offered_clear_cb,
                                   offered)) {
    delete offered;
  }
  gtk_clipboard_set_can_store(clipboard, targets, count);
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
}

struct PendingPng {
  Reply reply;
  GOutputStream* stream;
};

void png_encoded_cb(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingPng> pending(static_cast<PendingPng*>(data));
  GOutputStream* stream = pending->stream;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_stream_finish(result, &error)) {
    pending->reply.error("encode_failed",
                         std::string("the clipboard image could not be encoded: ") + error->message);
    g_error_free(error);
    g_object_unref(stream);
    return;
  }
  // Closing a memory stream does no input or output.
  g_output_stream_close(stream, nullptr, nullptr);
  GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(stream));
  gsize size = 0;
  auto* raw = static_cast<const guchar*>(g_bytes_get_data(bytes, &size));
  gchar* base64 = g_base64_encode(raw, size);
  pending->reply.success(Json{{"png", base64}});
  g_free(base64);
  g_bytes_unref(bytes);
  g_object_unref(stream);
}

void image_received_cb(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  if (pixbuf == nullptr) {
    pending->reply.success(nullptr);
    return;
  }
  // Encoded on a worker thread: a large image takes a while.
  GOutputStream* stream = g_memory_output_stream_new_resizable();
  gdk_pixbuf_save_to_stream_async(pixbuf, stream, "png", nullptr, png_encoded_cb,
                                  new PendingPng{pending->reply, stream}, nullptr);
}

struct PendingImage {
  Reply reply;
  qv::plugins::WeakObject clipboard{};
};

void image_decoded_cb(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingImage> pending(static_cast<PendingImage*>(data));
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream_finish(result, &error);
  if (pixbuf == nullptr) {
    pending->reply.error("bad_image", std::string("the image could not be read: ") +
                                          (error ? error->message : "unknown format"));
    g_clear_error(&error);
    return;
  }
  if (auto* clipboard = static_cast<GtkClipboard*>(pending->clipboard.get())) {
    gtk_clipboard_set_image(clipboard, pixbuf);
    pending->reply.success();
  } else {
    pending->reply.error("no_clipboard", "the clipboard is gone");
  }
  g_object_unref(pixbuf);
}

// The desktop's CLIPBOARD selection on the view's display. Every read is an asynchronous request
// to the selection owner; images cross the channel as base64 PNG, HTML (the "text/html" target)
// as UTF-8 text, null when the owner offers none. setHtml offers HTML with its plain text.
class Plugin {
 public:
  Plugin(QvMessenger* messenger, GtkWidget* view) : channel_(messenger, kChannel), view_(view) {
    channel_.on("getText", [this](const Json&, const Reply& reply) {
      gtk_clipboard_request_text(clipboard(), text_received_cb, new Pending{reply});
    });
    channel_.on("setText", [this](const Json& args, const Reply& reply) {
      std::string text = qv::plugins::stringArg(args, "text");
      gtk_clipboard_set_text(clipboard(), text.c_str(), static_cast<gint>(text.size()));
      reply.success();
    });
    channel_.on("setHtml", [this](const Json& args, const Reply& reply) {
      setHtmlOn(clipboard(), qv::plugins::stringArg(args, "html"), qv::plugins::stringArg(args, "text"));
      reply.success();
    });
    channel_.on("getHtml", [this](const Json&, const Reply& reply) {
      gtk_clipboard_request_contents(clipboard(), gdk_atom_intern_static_string("text/html"), html_received_cb,
                                     new Pending{reply});
    });
    channel_.on("getFiles", [this](const Json&, const Reply& reply) {
      gtk_clipboard_request_uris(clipboard(), uris_received_cb, new Pending{reply});
    });
    channel_.on("hasImage", [this](const Json&, const Reply& reply) {
      gtk_clipboard_request_targets(clipboard(), targets_received_cb, new Pending{reply});
    });
    channel_.on("getImage", [this](const Json&, const Reply& reply) {
      gtk_clipboard_request_image(clipboard(), image_received_cb, new Pending{reply});
    });
    channel_.on("setImage", [this](const Json& args, const Reply& reply) {
      std::string encoded = qv::plugins::stringArg(args, "png");
      gsize size = 0;
      guchar* decoded = g_base64_decode(encoded.c_str(), &size);
      if (size == 0) {
        g_free(decoded);
        reply.error("bad_image", "the image is empty or not base64");
        return;
      }
      GBytes* bytes = g_bytes_new_take(decoded, size);
      GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
      auto* pending = new PendingImage{reply};
      pending->clipboard.set(clipboard());
      // Decoded on a worker thread, then set from the interface thread.
      gdk_pixbuf_new_from_stream_async(stream, nullptr, image_decoded_cb, pending);
      g_object_unref(stream);
      g_bytes_unref(bytes);
    });
  }

 private:
  GtkClipboard* clipboard() const {
    return gtk_clipboard_get_for_display(qv::plugins::displayOf(static_cast<GtkWidget*>(view_.get())),
                                         GDK_SELECTION_CLIPBOARD);
  }

  qv::plugins::PluginChannel channel_;
  qv::plugins::WeakObject view_;
};

}  // namespace

void qv_clipboard_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
