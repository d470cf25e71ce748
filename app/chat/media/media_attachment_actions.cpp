/*
 * Carries out the actions on one attachment, most of them as a chain of callbacks that starts in
 * ensureLocalFile(). That step finds the file on disk or asks the media store for it, and the
 * action goes on only with a path. Disk reads, decoding and copying run on workers, while dialogs,
 * notices and plug-in calls run in the callbacks. Lambdas that need the object later hold a shared
 * pointer to it, so it must be owned by a shared_ptr before an action is called.
 */
#include "app/chat/media/media_attachment_actions.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include "app/chat/media/media_file_tile.h"
#include "app/chat/media/media_rules.h"
#include "app/chat/media/media_store.h"
#include "app/chat/media/media_viewer.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_mime.h"
#include "app/core/core_translate.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using core::translateText;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> readBytes(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::nullopt;
  std::string bytes(contents, length);
  // The bytes were copied with their length, so zero bytes inside a picture survive; the C buffer
  // is freed here.
  g_free(contents);
  return bytes;
}

// The PNG copy under a name no other copy has, private to the user; its path or none.
std::optional<std::string> writeCopy(const fs::path& folder, const std::string& png) {
  std::string name = (folder / "quorvel-copy-XXXXXX.png").string();
  // Replaces the XXXXXX inside name itself, so name holds the real path afterwards.
  const int fd = g_mkstemp_full(name.data(), O_RDWR, 0600);
  if (fd < 0) return std::nullopt;
  // Only the reserved name is needed, since the write below goes by path.
  close(fd);
  if (!g_file_set_contents(name.c_str(), png.data(), static_cast<gssize>(png.size()), nullptr)) {
    // Removes the empty file that reserved the name.
    g_remove(name.c_str());
    return std::nullopt;
  }
  return name;
}

constexpr std::int64_t kNoticeMs = 2'000;

}  // namespace

void showAttachmentNotice(Gtk::Widget& context, const std::string& text) {
  static Gtk::Widget* shown = nullptr;
  // The notice can be destroyed along with its window, which would leave the static pointer
  // dangling, so the guard is asked before the pointer is used.
  static WidgetGuard shownAlive;
  if (shown && shownAlive.alive()) gtk_widget_destroy(shown->gobj());
  shown = ui::showSnack(context, text);
  if (!shown) return;
  shownAlive = WidgetGuard(*shown);
  // The timer must end this notice and not a later one: the static may point to another bar by the
  // time it fires, so the lambda captures a local copy.
  Gtk::Widget* bar = shown;
  widgetTimer(*bar).start(kNoticeMs, [bar] { gtk_widget_destroy(bar->gobj()); });
}

std::shared_ptr<AttachmentActions> attachmentActionsAround(Gtk::Widget& context, store::AttachmentRow attachment) {
  Scope* scope = scopeAround(context);
  // Callers must expect null: there may be no scope around the widget, a disposed one, or one
  // without a session.
  if (!scope || scope->disposed()) return nullptr;
  session::AccountSession* session = scope->read(session::sessionProvider);
  if (!session) return nullptr;
  Gtk::Widget* where = &context;
  return std::make_shared<AttachmentActions>(scope->read(mediaStoreProvider), session->folders().tmpDir(),
                                             std::move(attachment), whileAlive(context, [where](const std::string& text) {
                                               showAttachmentNotice(*where, text);
                                             }));
}

void saveLocationDialog(const std::string& suggestedName, std::function<void(std::optional<std::string>)> done) {
  invokeMethod("quorvel/file_chooser", "getSavePath", Json{{"suggestedName", suggestedName}},
               [done = std::move(done)](const ChannelResult& result) {
                 if (!result.ok()) g_warning("[media] the save dialog did not open: %s", result.describe().c_str());
                 // A failed call and an answer without a string both reach the caller as none;
                 // only the failure is logged.
                 if (!result.ok() || !result.value.is_string()) return done(std::nullopt);
                 done(result.value.get<std::string>());
               });
}

std::optional<std::string> pngBytesOf(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  // The loader has to be closed before its last reference goes, even after a failed write. Both
  // results count, because data that was cut short may be noticed only at the close.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The frame is borrowed from the loader, so the loader is released only after the PNG has been
  // encoded.
  GdkPixbuf* frame = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::optional<std::string> png;
  gchar* buffer = nullptr;
  gsize size = 0;
  if (frame && gdk_pixbuf_save_to_buffer(frame, &buffer, &size, "png", nullptr, nullptr) && size > 0) {
    png = std::string(buffer, size);
  }
  g_free(buffer);
  g_object_unref(loader);
  return png;
}

// Reads, converts and encodes on a worker, then hands the text to the plug-in. An unreadable file,
// an undecodable picture, a worker failure and a refusing clipboard all end in done(false).
void copyImageToClipboard(const std::string& path, const fs::path& tmpFolder, std::function<void(bool copied)> done) {
  core::runInBackground<std::optional<std::string>>(
      [path, tmpFolder]() -> std::optional<std::string> {
        std::optional<std::string> bytes = readBytes(path);
        std::optional<std::string> png = bytes ? pngBytesOf(*bytes) : std::nullopt;
        // If the copy in tmpFolder cannot be written, the clipboard is left as it was.
        if (!png || !writeCopy(tmpFolder, *png)) return std::nullopt;
        // JSON strings cannot carry raw bytes, so the PNG travels as base64: 3 bytes become 4
        // characters.
        gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png->data()), png->size());
        std::string text(encoded);
        g_free(encoded);
        return text;
      },
      [done](std::optional<std::string>& encoded) {
        if (!encoded) return done(false);
        invokeMethod("quorvel/clipboard", "setImage", Json{{"png", *encoded}},
                     [done](const ChannelResult& result) { done(result.ok()); });
      },
      [done](const std::string&) { done(false); });
}

AttachmentActions::AttachmentActions(std::shared_ptr<MediaStore> store, fs::path tmpFolder,
                                     store::AttachmentRow attachment, Notify notify)
    : store_(std::move(store)), tmpFolder_(std::move(tmpFolder)), attachment_(std::move(attachment)),
      notify_(std::move(notify)) {}

// Answers through done, after the disk check at the earliest. A failed download is told here, so
// callers just stop when the path is none.
void AttachmentActions::ensureLocalFile(std::function<void(std::optional<std::string> path)> done) {
  auto self = shared_from_this();
  // The worker gets its own copy of the path and does not touch the object.
  const std::optional<std::string> local = attachment_.localPath;
  // The stat runs on a worker: a slow or gone disk never holds the window.
  core::runInBackground<bool>(
      [local] {
        // With an error code, a missing file or an unreadable folder gives false instead of an
        // exception.
        std::error_code ignored;
        return local && fs::is_regular_file(*local, ignored);
      },
      [self, local, done](bool& present) {
        if (present) return done(*local);
        self->notify_(translateText("Đang tải file về máy…"));
        // The downloaded path goes to done only. attachment_ keeps its old localPath, so a later
        // call checks that path again and may return to the store.
        self->store_->ensureFile(self->attachment_.id, store::MediaVariant::original,
                                 [self, done](std::optional<std::string> path, const std::string&) {
                                   if (!path) self->notify_(translateText("Không tải được file — link có thể đã hết hạn."));
                                   done(std::move(path));
                                 });
      });
}

void AttachmentActions::open(Gtk::Widget& context) {
  // Pictures and videos go to the viewer straight away, without the local file being ensured
  // first.
  if (attachment_.kind == store::AttachmentKind::image || attachment_.kind == store::AttachmentKind::video) {
    return showMediaViewer(context, attachment_);
  }
  const std::string id = attachment_.id;
  ensureLocalFile([id](std::optional<std::string> path) {
    if (path) core::openFileExternally(*path, [](const std::string&) {}, id);
  });
}

// Runs in four steps: get the file, find a better extension if its name ends in .bin, ask for a
// target, copy on a worker. A cancelled dialog ends it without a notice.
void AttachmentActions::saveAs() {
  auto self = shared_from_this();
  ensureLocalFile([self](std::optional<std::string> path) {
    if (!path) return;
    const std::string source = *path;
    auto offer = [self, source](const std::optional<std::string>& real) {
      saveLocationDialog(suggestedSaveName(self->attachment_.name, source, real),
                         [self, source](std::optional<std::string> target) {
                           if (!target) return;
                           const std::string chosen = *target;
                           core::runInBackground<bool>(
                               [source, chosen] {
                                 std::error_code error;
                                 // Without overwrite_existing the copy would fail on an existing
                                 // target.
                                 fs::copy_file(source, chosen, fs::copy_options::overwrite_existing, error);
                                 return !error;
                               },
                               [self, chosen](bool& copied) {
                                 // The notice names the last part of the target only:
                                 // "/data/out/a.pdf" is told as "a.pdf".
                                 self->notify_(copied ? translateText("Đã lưu {basename}",
                                                                      {{"basename", fs::path(chosen).filename().string()}})
                                                      : translateText("Không lưu được file vào thư mục đã chọn"));
                               });
                         });
    };
    // Such a name says nothing of the file's type, so its content is looked at first. For
    // "a1.bin", 6 long, the last 4 characters from position 2 are compared; the length check keeps
    // shorter names from underflowing.
    if (source.size() >= 4 && source.compare(source.size() - 4, 4, ".bin") == 0) {
      core::sniffFileExtension(source, offer);
    } else {
      offer(std::nullopt);
    }
  });
}

void AttachmentActions::showInFolder() {
  ensureLocalFile([](std::optional<std::string> path) {
    if (path) openInDesktop(*path);
  });
}

void AttachmentActions::copyImage() {
  // Keeps tmpFolder_ and notify_ valid until the clipboard has answered, which can be after the
  // menu closed.
  auto self = shared_from_this();
  ensureLocalFile([self](std::optional<std::string> path) {
    if (!path) return;
    copyImageToClipboard(*path, self->tmpFolder_, [self](bool copied) {
      self->notify_(copied ? translateText("Đã sao chép ảnh") : translateText("Không sao chép được ảnh trên máy này"));
    });
  });
}

}  // namespace qv::chat
