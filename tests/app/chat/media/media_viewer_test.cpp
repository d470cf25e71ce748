// The media viewer over a real account's gallery, and the attachment actions against the real
// file chooser, clipboard and URL launcher plug-ins of an engine view: the save dialog answered
// as a user would, a recording "xdg-open" first on PATH, and the clipboard read back by xclip.
#include <gdkmm/pixbuf.h>
#include <gdkmm/pixbufloader.h>
#include <glib/gstdio.h>
#include <gtkmm/box.h>
#include <quorvel/engine.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/chat/media/media_attachment_actions.h"
#include "app/chat/media/media_image_tile.h"
#include "app/chat/media/media_picture_load.h"
#include "app/chat/media/media_store.h"
#include "app/chat/media/media_viewer.h"
#include "app/chat/media/media_viewer_controls.h"
#include "app/chat/media/media_viewer_page.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "clipboard/clipboard_plugin.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_channel.h"
#include "file_chooser/file_chooser_plugin.h"
#include "tests/app/chat/media/media_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/temp/test_temp_folder.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using store::AttachmentState;
using qv::test::findByName;
using qv::test::findByText;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// fails with a message instead of the test breaking off.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using test::allOf;

// The open viewer, or none.
MediaViewer* openViewer() {
  // The viewer is the direct child of its own toplevel window. Hidden windows are passed over, so
  // a viewer whose window is no longer visible counts as closed even while GTK still lists it.
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* viewer = dynamic_cast<MediaViewer*>(window->get_child()); viewer && window->get_visible()) return viewer;
  }
  return nullptr;
}

// Gives the tests a signed-in account with pictures written to its folder and rows put straight
// into its database, so the viewer finds them through the same store as in the application.
class MediaViewerTest : public shell::test::ShellWindowTest {
 protected:
  MediaViewerTest() : shell::test::ShellWindowTest(900, 640) {}
  void TearDown() override {
    // A test that stopped early may leave the viewer open. It is closed and the main loop drained
    // first, so the base class does not take the account down under a viewer still reading from
    // it.
    if (MediaViewer* viewer = openViewer()) viewer->handleKey(GDK_KEY_Escape);
    qv::test::waitForIdle();
    shell::test::ShellWindowTest::TearDown();
  }

  fs::path mediaFolder() { return fixture().session->folders().tmpDir(); }
  // One flat colour fills the picture, so a test can recognise it on screen from a single pixel.
  std::string writePicture(const std::string& name, int w, int h, guint32 rgba) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, w, h);
    pixbuf->fill(rgba);
    const std::string path = (mediaFolder() / name).string();
    pixbuf->save(path, "png");
    return path;
  }
  // A message of conversation c1 at minute m past the fixture's start, with one picture whose
  // original is on this machine.
  store::AttachmentRow storePicture(const std::string& id, int minute, guint32 rgba) {
    // The message goes in before the attachment that names it: picture "g1" belongs to message
    // "m-g1".
    const std::string message = "m-" + id;
    // The minute sets the place in the gallery. Minute 3 is stored 180,000 ms ahead of the present
    // and so comes after minutes 1 and 2.
    sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at) VALUES "
        "(?, 'c1', '1', 1, 0, ?)",
        {message, nowMillis() + minute * 60'000});
    store::AttachmentRow a;
    a.id = id;
    a.messageId = message;
    a.conversationId = "c1";
    a.kind = store::AttachmentKind::image;
    a.width = 800;
    a.height = 600;
    a.localPath = writePicture(id + ".png", 800, 600, rgba);
    a.state = AttachmentState::done;
    storeAttachment(a);
    return a;
  }
  // Writes the row for conversation c1 whatever the struct says, and leaves out its width and
  // height. An unset name or path is stored as NULL, not as an empty string, so the code under
  // test sees a missing value.
  void storeAttachment(const store::AttachmentRow& a) {
    sql("INSERT INTO attachments (id, message_id, conversation_id, kind, name, local_path, state, thumb_state, "
        "local_bytes, thumb_bytes, pinned) VALUES (?, ?, 'c1', ?, ?, ?, ?, 0, 0, 0, 0)",
        {a.id, a.messageId, std::int64_t{static_cast<int>(a.kind)}, a.name ? db::DbValue(*a.name) : db::DbValue(),
         a.localPath ? db::DbValue(*a.localPath) : db::DbValue(), std::int64_t{static_cast<int>(a.state)}});
  }
  // The viewer once its gallery came and its page shows the original.
  MediaViewer* viewerShowingOriginal() {
    // Window, gallery and original may arrive in separate turns of the main loop, so the viewer is
    // looked up afresh on each try. The result is null when none opened in time, which callers
    // must check.
    MediaViewer* viewer = nullptr;
    waitFor([&] {
      viewer = openViewer();
      return viewer && viewer->currentPage() && viewer->currentPage()->showsOriginal();
    });
    return viewer;
  }
  // False for a button that is absent as well as for one that is disabled. A test that needs to
  // tell the two apart looks the name up itself.
  static bool enabled(Gtk::Widget* root, const std::string& name) {
    auto* button = dynamic_cast<ViewerIconButton*>(findByName(root, name));
    return button && button->enabled();
  }
};

// Shows what make builds inside a message bar host, in the account's scope.
class Host : public View {
 public:
  explicit Host(std::function<Gtk::Widget*()> make) : make_(std::move(make)) {}

 protected:
  Gtk::Widget* build() override {
    // The actions show their notices in a message bar host, so one is placed around the widget;
    // tests then search for the notice text from the host down.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    Gtk::Widget* made = make_();
    // Aligned to the start, the widget keeps its own size instead of being stretched over the
    // window.
    made->set_halign(Gtk::ALIGN_START);
    made->set_valign(Gtk::ALIGN_START);
    host->add(*made);
    return host;
  }

 private:
  std::function<Gtk::Widget*()> make_;
};

TEST_F(MediaViewerTest, APictureTileOpensTheViewerAloneWithOneOfOneAndEscapeClosesIt) {
  open();
  const store::AttachmentRow only = storePicture("p1", 1, 0x2F6FEDFF);
  auto& host = showView(Gtk::make_managed<Host>([&] {
    return Gtk::make_managed<ChatImageTile>(only, ChatImageTileOptions{});
  }));
  // The tile is found by its accessible name and activated through it, the way assistive
  // technology would do it.
  Gtk::Widget* tile = findByName(&host, "Xem ảnh");
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(runActivation(*tile));

  MediaViewer* viewer = viewerShowingOriginal();
  ASSERT_NE(viewer, nullptr);
  EXPECT_NE(findByText(viewer, "1 / 1"), nullptr);
  EXPECT_TRUE(allOf<GalleryStripThumb>(viewer).empty()) << "no strip for a single item";
  // Nowhere to go: no arrows on screen.
  for (const char* arrow : {"Ảnh trước (←)", "Ảnh sau (→)"}) {
    // An arrow may be missing from the tree or built but not mapped. Both count as not being on
    // screen.
    Gtk::Widget* button = findByName(viewer, arrow);
    EXPECT_TRUE(!button || !button->get_mapped()) << arrow;
  }
  // The original is here, so it can be opened elsewhere and shown in its folder.
  EXPECT_TRUE(enabled(viewer, "Mở bằng ứng dụng khác"));
  EXPECT_TRUE(enabled(viewer, "Hiện trong thư mục"));
  EXPECT_TRUE(enabled(viewer, "Đóng (Esc)"));

  // The viewer sits in a window of its own, so the key goes to that toplevel and not to the window
  // holding the tile.
  Gtk::Window* window = dynamic_cast<Gtk::Window*>(viewer->get_toplevel());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qv::test::pressKey(*window, GDK_KEY_Escape));
  EXPECT_TRUE(waitFor([] { return openViewer() == nullptr; }));
}

// Follows one viewer through keys, strip and a growing gallery. Each step starts from the page the
// last one left, so the steps cannot be reordered on their own.
TEST_F(MediaViewerTest, TheViewerPagesThroughTheGalleryAndKeepsItsItemWhenAPictureArrives) {
  open();
  storePicture("g1", 1, 0xE8710AFF);
  storePicture("g2", 2, 0x1F9D55FF);
  const store::AttachmentRow newest = storePicture("g3", 3, 0x8B5CF6FF);
  // An empty box is enough here: the actions only need a widget inside the account's scope to
  // start from.
  auto& host = showView(Gtk::make_managed<Host>([] { return Gtk::make_managed<Gtk::Box>(); }));
  auto actions = attachmentActionsAround(host, newest);
  ASSERT_NE(actions, nullptr);
  actions->open(host);

  MediaViewer* viewer = viewerShowingOriginal();
  ASSERT_NE(viewer, nullptr);
  // Pages are counted from 1 with the oldest first, while current() is an index from 0: "2 / 3"
  // below is items()[1], which is g2.
  EXPECT_NE(findByText(viewer, "3 / 3"), nullptr) << "the newest opens on the last page";
  EXPECT_EQ(allOf<GalleryStripThumb>(viewer).size(), 3u);
  EXPECT_TRUE(enabled(viewer, "Ảnh trước (←)"));
  EXPECT_FALSE(enabled(viewer, "Ảnh sau (→)"));
  Gtk::Window* window = dynamic_cast<Gtk::Window*>(viewer->get_toplevel());
  ASSERT_NE(window, nullptr);

  // Left goes to the next older one; Right on the last one does nothing.
  ASSERT_TRUE(qv::test::pressKey(*window, GDK_KEY_Left));
  settle();
  EXPECT_NE(findByText(viewer, "2 / 3"), nullptr);
  EXPECT_EQ(viewer->items()[viewer->current()].attachment.id, "g2");
  // From page 2 the first press reaches page 3 and the second must stay there. A gallery that
  // wrapped round would show "1 / 3".
  ASSERT_TRUE(qv::test::pressKey(*window, GDK_KEY_Right));
  ASSERT_TRUE(qv::test::pressKey(*window, GDK_KEY_Right));
  settle();
  EXPECT_NE(findByText(viewer, "3 / 3"), nullptr);
  // A strip tile goes to its page.
  ASSERT_TRUE(runActivation(*allOf<GalleryStripThumb>(viewer)[0]));
  settle();
  EXPECT_NE(findByText(viewer, "1 / 3"), nullptr);
  EXPECT_TRUE(allOf<GalleryStripThumb>(viewer)[0]->selected());

  // A newer picture grows the gallery; the item on screen stays.
  storePicture("g4", 4, 0xC2255CFF);
  EXPECT_TRUE(waitFor([&] { return findByText(viewer, "1 / 4") != nullptr; }));
  // The page number alone could be right with another picture on screen, so the id is checked as
  // well.
  EXPECT_EQ(viewer->items()[viewer->current()].attachment.id, "g1");
  ASSERT_TRUE(qv::test::pressKey(*window, GDK_KEY_Right));
  EXPECT_TRUE(waitFor([&] { return viewer->currentPage() && viewer->currentPage()->showsOriginal(); }));
  // The turn runs on the test's clock, so waiting for the original does not end it. The shift
  // starts at the right, above 0.5, and falls towards 0 as the page settles.
  EXPECT_GT(viewer->pageShift(), 0.5) << "the newer page comes in from the right";
  clock_->advance(MediaViewer::kPageMs / 2);
  settle();
  EXPECT_GT(viewer->pageShift(), 0);
  EXPECT_LT(viewer->pageShift(), 0.5);
  // Together with the half before it the clock is now one and a half turns on. The shift must rest
  // at exactly 0 and not run past it.
  clock_->advance(MediaViewer::kPageMs);  // the turn has ended and the strip's selection faded in
  settle();
  EXPECT_EQ(viewer->pageShift(), 0);
  const std::string shot = qv::test::screenshotPath("media-viewer-light");
  // The picture on screen is drawn large in the middle of the page: g2's green. A loaded machine
  // may draw the last frame of the turn a little later, so the window is captured until it shows.
  MediaViewerPage* page = viewer->currentPage();
  ASSERT_NE(page, nullptr);
  int x = 0, y = 0;
  // The capture covers the whole window, so the middle of the page has to be converted to window
  // coordinates before a pixel is picked.
  ASSERT_TRUE(page->translate_coordinates(*window, page->get_allocated_width() / 2, page->get_allocated_height() / 2, x, y));
  // No packed colour can be -1, so this value in the failure message means that no pixel was ever
  // read.
  int colour = -1;
  EXPECT_TRUE(waitFor([&] {
    if (!qv::test::saveScreenshot(*window, shot)) return false;
    auto picture = Gdk::Pixbuf::create_from_file(shot);
    if (!picture) return false;
    // Rows may be padded, so the offset uses the row stride and not width times channels. The
    // bytes 1F, 9D and 55 are then packed into 0x1F9D55, the fill colour without its alpha.
    const guint8* at = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
    colour = (int(at[0]) << 16) | (int(at[1]) << 8) | int(at[2]);
    return colour == 0x1F9D55;
  })) << "at " << x << "," << y << ": " << std::hex << colour;
}

// A neighbour's preload can keep a picture while a page still looks its file up: the page's answer
// then comes late, and a page that took it for an answer at once never drew its picture.
TEST_F(MediaViewerTest, APictureKeptByAnotherLoadWhileItsFileIsLookedUpAnswersAsLate) {
  open();
  storePicture("k1", 1, 0x1F9D55FF);
  const auto store = fixture().scope->read(mediaStoreProvider);
  std::optional<bool> cached;
  bool returned = false;
  bool answeredWithin = false;
  // The callback can run inside the call or long after it. It compares against returned, which
  // turns true only on the line after the call, so the test learns which of the two happened.
  loadChatImage(store, "k1", store::MediaVariant::original, 400, [&](const ImageCache::Image& image, bool kept) {
    EXPECT_TRUE(image);
    answeredWithin = !returned;
    cached = kept;
  });
  returned = true;
  // Nothing runs the main loop between the call and this put, so the picture enters the cache
  // while the first load is still waiting for its answer. That is the very moment the test is
  // about.
  ImageCache::instance().put(chatImageKey("k1", store::MediaVariant::original),
                             Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 8, 8));
  ASSERT_TRUE(waitFor([&] { return cached.has_value(); }));
  EXPECT_FALSE(answeredWithin);
  EXPECT_FALSE(*cached) << "an answer after the call is never the at-once one";

  std::optional<bool> again;
  // The same request again, now with the picture in the cache. There is no wait before the check,
  // because the answer has to be there when the call returns.
  loadChatImage(store, "k1", store::MediaVariant::original, 400, [&](const ImageCache::Image&, bool kept) { again = kept; });
  ASSERT_TRUE(again.has_value()) << "a kept picture answers within the call";
  EXPECT_TRUE(*again);
}

TEST_F(MediaViewerTest, AnOriginalThatCannotBeHadShowsWhyAndRetries) {
  open();
  store::AttachmentRow gone = storePicture("x1", 1, 0x000000FF);
  // The file went and there is no address to fetch it again: the worker fails it.
  sql("UPDATE attachments SET local_path = NULL, state = 0 WHERE id = 'x1'");
  // The row in hand is brought in line with the database row just changed. Otherwise the viewer
  // would be opened with a path that the store no longer knows.
  gone.localPath.reset();
  gone.state = AttachmentState::none;
  auto& host = showView(Gtk::make_managed<Host>([] { return Gtk::make_managed<Gtk::Box>(); }));
  showMediaViewer(host, gone);
  MediaViewer* viewer = nullptr;
  ASSERT_TRUE(waitFor([&] {
    viewer = openViewer();
    return viewer && viewer->currentPage() && viewer->currentPage()->failed();
  }));
  EXPECT_NE(findByText(viewer, "Không tải được ảnh gốc"), nullptr);
  // The button has to be gone altogether, not merely disabled, so it is looked up by name instead
  // of through enabled().
  EXPECT_EQ(findByName(viewer, "Mở bằng ứng dụng khác"), nullptr) << "no original on this machine";
  Gtk::Widget* again = findByName(viewer, "Thử lại");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(qv::test::click(*again));
  settle();
  // The page had already failed once, so failed() alone could not tell a second attempt from the
  // first. The counter proves that the click started one.
  EXPECT_EQ(viewer->currentPage()->retries(), 1);
  EXPECT_TRUE(waitFor([&] { return viewer->currentPage()->failed(); }));
}

// The attachment actions with the file chooser, clipboard and URL launcher plug-ins of a hidden
// engine view, and a recording "xdg-open" first on PATH.
class AttachmentActionsTest : public MediaViewerTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up would only return from the base. The macro ends this
    // function too, before it builds on a fixture that is not there.
    ASSERT_NO_FATAL_FAILURE(MediaViewerTest::SetUp());
    // The variable has to be set before the view is created. The tests need only the view's
    // messenger and its plug-ins, so no application library is named that exists.
    g_setenv("QV_APP_LIBRARY", "/nonexistent/libquorvel_app.so", TRUE);
    QvProject* project = qv_project_new();
    view_ = qv_view_new(project);
    g_object_unref(project);
    viewWindow_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_container_add(GTK_CONTAINER(viewWindow_), GTK_WIDGET(view_));
    gtk_widget_show_all(GTK_WIDGET(viewWindow_));
    const std::pair<const char*, void (*)(QvPluginRegistrar*)> plugins[] = {
        {"UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar},
        {"FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar},
        {"ClipboardPlugin", qv_clipboard_plugin_register_with_registrar},
    };
    // Each plug-in registers under its own name with its own registrar, whose reference is given
    // back once the registration is done.
    for (const auto& [name, registerPlugin] : plugins) {
      QvPluginRegistrar* registrar = qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(view_), name);
      registerPlugin(registrar);
      g_object_unref(registrar);
    }
    // From here on the actions' channel calls go to this view, where the plug-ins registered above
    // answer them.
    setChannelMessenger(qv_view_get_messenger(view_));
    opener_.emplace("xdg-open");
  }
  void TearDown() override {
    // The list of folders is shared by the whole process, so it is emptied to keep one test's
    // permission from reaching the next.
    core::setOpenableFolders({});
    opener_.reset();
    // The order matters: the account and any viewer go while the messenger still works, then the
    // messenger is unset, and only then is the view behind it destroyed. Destroying the view
    // sooner would leave the channels pointing at a dead messenger.
    MediaViewerTest::TearDown();
    setChannelMessenger(nullptr);
    gtk_widget_destroy(GTK_WIDGET(viewWindow_));
  }
  std::filesystem::path record() const { return opener_->record(); }
  // The host and, in it, the widget the actions tell their notices near.
  Gtk::Widget& showHost() {
    // context_ is filled when the host builds its content, so showHost() has to be called before a
    // test uses *context_.
    auto& host = showView(Gtk::make_managed<Host>([this] {
      context_ = Gtk::make_managed<Gtk::Box>();
      context_->set_size_request(400, 300);
      return context_;
    }));
    return host;
  }
  GtkWidget* saveDialog() { return qv::test::waitForFileChooserDialog(); }

  QvView* view_ = nullptr;
  GtkWindow* viewWindow_ = nullptr;
  std::optional<qv::test::RecordingProgram> opener_;
  Gtk::Widget* context_ = nullptr;
};

TEST_F(AttachmentActionsTest, SaveAsOffersTheRealExtensionOfABinFileAndCopiesItWhereTheUserChose) {
  open();
  // The content begins like a PDF while the stored file ends in .bin and the name has no
  // extension. The "scan.pdf" offered below can therefore only come from the bytes.
  const std::string pdf = "%PDF-1.4\n% a scanned page\n";
  const std::string stored = (mediaFolder() / "a9f3.bin").string();
  std::ofstream(stored, std::ios::binary) << pdf;
  store::AttachmentRow scan;
  scan.id = "s1";
  scan.messageId = "m-s1";
  scan.conversationId = "c1";
  scan.kind = store::AttachmentKind::file;
  scan.name = "scan";
  scan.localPath = stored;
  scan.state = AttachmentState::done;
  storeAttachment(scan);
  Gtk::Widget& host = showHost();
  auto actions = attachmentActionsAround(*context_, scan);
  ASSERT_NE(actions, nullptr);
  actions->saveAs();

  GtkWidget* dialog = saveDialog();
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // GTK hands over a copy of the name, which the caller has to free.
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "scan.pdf");
  g_free(name);
  qv::test::TempFolder target;
  const fs::path chosen = target.path() / "scan.pdf";
  GFile* file = g_file_new_for_path(chosen.c_str());
  ASSERT_TRUE(gtk_file_chooser_set_file(chooser, file, nullptr));
  g_object_unref(file);
  // Stands for the user pressing Save. The file must be set before it, as the response makes the
  // chooser report its current choice.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // The notice tells that the copy is finished. Reading the target earlier could find it missing
  // or half written.
  EXPECT_TRUE(waitFor([&] { return findByText(&host, "Đã lưu scan.pdf") != nullptr; }));
  EXPECT_EQ(readAll(chosen), pdf);
}

TEST_F(AttachmentActionsTest, ShowInFolderOpensTheFolderThatHoldsTheFile) {
  open();
  // The folder has to be allowed before the action runs, and TearDown withdraws it again.
  core::setOpenableFolders({mediaFolder()});
  store::AttachmentRow here = storePicture("f1", 1, 0x2F6FEDFF);
  showHost();
  auto actions = attachmentActionsAround(*context_, here);
  ASSERT_NE(actions, nullptr);
  actions->showInFolder();
  EXPECT_TRUE(waitFor([&] { return fs::exists(record()); }));
  // What is opened is the folder holding the picture, not the picture itself.
  EXPECT_EQ(readAll(record()), "1\n" + fs::path(*here.localPath).parent_path().string() + "\n");
}

TEST_F(AttachmentActionsTest, CopyImagePutsAPngOnTheClipboardThatAnotherClientReads) {
  open();
  store::AttachmentRow picture = storePicture("c1p", 1, 0x1F9D55FF);
  Gtk::Widget& host = showHost();
  auto actions = attachmentActionsAround(*context_, picture);
  ASSERT_NE(actions, nullptr);
  actions->copyImage();
  // Copying ends some time after the call, so the notice is awaited before another program asks
  // for the clipboard.
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Đã sao chép ảnh") != nullptr; }));

  // Another X client asks for image/png while this process serves the selection.
  const char* argv[] = {"xclip", "-selection", "clipboard", "-t", "image/png", "-o", nullptr};
  GError* error = nullptr;
  GSubprocess* xclip = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  ASSERT_NE(xclip, nullptr) << (error ? error->message : "");
  std::optional<std::string> png;
  // The read must not block. This process owns the selection and answers xclip from its main loop,
  // so waiting here without running the loop would leave both sides waiting for each other. The
  // result goes into png, which has to outlive the callback.
  g_subprocess_communicate_async(
      xclip, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GBytes* out = nullptr;
        auto* into = static_cast<std::optional<std::string>*>(data);
        // A failed read or missing output becomes an empty string. The wait below then ends at
        // once and the size check reports the failure, instead of the test running into its time
        // limit.
        if (g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &out, nullptr, nullptr) && out) {
          gsize size = 0;
          const char* bytes = static_cast<const char*>(g_bytes_get_data(out, &size));
          *into = std::string(bytes, size);
        } else {
          *into = std::string();
        }
        if (out) g_bytes_unref(out);
      },
      &png);
  ASSERT_TRUE(waitFor([&] { return png.has_value(); }));
  g_object_unref(xclip);
  ASSERT_GE(png->size(), 8u);
  // These eight bytes open every PNG file, so the clipboard holds an encoded picture and not raw
  // pixels or a path.
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  auto loader = Gdk::PixbufLoader::create("png");
  loader->write(reinterpret_cast<const guint8*>(png->data()), png->size());
  // Closing tells the loader that the data is complete, and the picture is read only after that.
  // Its width of 800 shows that the original was copied at full size.
  loader->close();
  EXPECT_EQ(loader->get_pixbuf()->get_width(), 800);
}

}  // namespace
}  // namespace qv::chat
