// The image viewer, the folder picker and opening and saving library files, in real windows over
// a real account against the scripted server (real downloads on loopback), with the real URL
// launcher plug-in and a recording opener.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "app/core/core_desktop_open.h"
#include "app/documents/documents_files.h"
#include "app/documents/files/documents_files_folder_picker.h"
#include "app/documents/files/documents_files_image_page.h"
#include "app/documents/files/documents_files_transfer.h"
#include "app/documents/files/documents_files_viewer.h"
#include "tests/app/documents/documents_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/temp/test_scoped_home.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::documents {
namespace {

namespace fs = std::filesystem;
using qv::test::findByName;
using qv::test::findByText;

// The limit in milliseconds handed to the waits of this file. A wait ends once its condition
// holds, so raising the value costs time only where a condition never comes true.
constexpr int kGuardMs = 20'000;

// A missing version or thumbnail leaves its key out of the object instead of storing null, which
// is how the tests below reach the cases without "?v=" and without a thumbnail request. With the
// defaults, libraryFile(11, "a.png") has version "2" and the thumbnail "/thumbs/11.webp".
Json libraryFile(int id, const std::string& name, std::optional<std::string> ver = "2", bool thumb = true) {
  Json file = {{"id", id}, {"name", name}, {"size_text", "1,6 KB"}};
  if (ver) file["ver"] = *ver;
  if (thumb) file["thumb"] = "/thumbs/" + std::to_string(id) + ".webp";
  return file;
}

// A plain screen in the main window, where the viewer and the picker open from.
class Screen : public View {
 public:
  Gtk::Box* page = nullptr;  // a document page under the screen's message bars

 protected:
  // Both widgets are managed, so their containers own them. The page pointer stays with the screen
  // only so that a test can name the widget an attached file is opened from.
  Gtk::Widget* build() override {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    page = Gtk::make_managed<Gtk::Box>();
    host->add(*page);
    return host;
  }
};

using qv::test::ScopedHome;

// The fixture puts the plug-in host, the recording opener and a screen on top of the shell's
// account and server. A test opens a viewer or calls a transfer function, then checks the widgets,
// the requests the server recorded or the opener's record.
class DocumentsFilesTest : public shell::test::ShellUiTest {
 protected:
  // A fatal assertion in the base SetUp only returns from that function. The wrapper makes it stop
  // here too, before fixture_ and the main window are used.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ShellUiTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    opener_.emplace("xdg-open");
    // Downloads are handed to the desktop from under the fixture's folder, so it is registered
    // before any file is opened. TearDown clears the list again, because it is state outside the
    // fixture object.
    core::setOpenableFolders({fixture_.dir.path()});
    screen_ = &showView(Gtk::make_managed<Screen>());
  }
  // Viewers are windows of their own, so any that a test left open are closed with Escape first.
  // The loop then settles while the plug-ins and the account still exist, and only afterwards are
  // those taken down.
  void TearDown() override {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* viewer = imageViewerOf(*top)) viewer->handleKey(GDK_KEY_Escape);
    }
    settle();
    core::setOpenableFolders({});
    opener_.reset();
    plugins_.reset();
    ShellUiTest::TearDown();
  }

  // The GET requests for library files so far, as path + "?" + the query's "v" when it has one.
  std::vector<std::string> fileRequests() {
    std::vector<std::string> out;
    for (const Json& r : fixture_.server.requests()) {
      const std::string path = r.value("path", "");
      if (r.value("method", "") != "GET" || path.rfind("/api/v1/app/document/file/", 0) != 0) continue;
      const Json query = r.value("query", Json::object());
      // The result is compared as a whole string, so the version is part of the identity: version
      // 2 of file 12 gives ".../12/preview?v=2", and a file without a version gives the bare path.
      out.push_back(path + (query.contains("v") ? "?v=" + query["v"].get<std::string>() : ""));
      // Query keys other than "v" are flagged rather than dropped. A query with "v" and one more
      // key has size 2, which exceeds 1, so "&other" is appended and an exact match with the
      // expected path fails.
      if (query.size() > (query.contains("v") ? 1u : 0u)) out.back() += "&other";
    }
    return out;
  }
  // Polls, because the request is sent some time after the action that causes it. The path must
  // equal an entry of fileRequests() in full, including its "?v=" part.
  bool requested(const std::string& path) {
    return qv::test::waitUntil(
        [&] {
          settle();
          const auto all = fileRequests();
          return std::find(all.begin(), all.end(), path) != all.end();
        },
        kGuardMs);
  }

  // Resets closed_ before opening, so a close seen later belongs to this viewer. Returns nullptr
  // when no window was made; otherwise it waits for the window to be mapped, since the tests send
  // it keys and pointer events.
  AttachmentViewer* open(std::vector<Json> files, std::size_t start) {
    closed_ = false;
    window_ = openImageViewerWindow(*screen_, scope(), std::move(files), start, [this] { closed_ = true; });
    if (!window_) return nullptr;
    qv::test::waitUntil([&] { return window_->get_mapped(); }, kGuardMs);
    settle();
    return imageViewerOf(*window_);
  }
  // The current page is checked for null in each round, so this can be called before the viewer
  // has a page. It gives false if the state is not reached within the limit.
  bool pageIs(AttachmentViewer& viewer, DocumentImagePage::State state) {
    return qv::test::waitUntil(
        [&] {
          settle();
          return viewer.currentPage() && viewer.currentPage()->state() == state;
        },
        kGuardMs);
  }
  bool waitToShow(Gtk::Widget* root, const std::string& text) {
    return qv::test::waitUntil([&] { settle(); return findByText(root, text) != nullptr; }, kGuardMs);
  }

  // Optional, so that SetUp can build the host after the shell is up and TearDown can drop it
  // before the shell goes.
  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_;
  Screen* screen_ = nullptr;
  // The window of the latest open(), not owned here. It is not cleared on closing, so closed_
  // tells whether it may still be used.
  Gtk::Window* window_ = nullptr;
  bool closed_ = false;
};

// Starting in the middle of three files gives the page a neighbour on both sides, so prefetching
// and paging can be checked in both directions.
TEST_F(DocumentsFilesTest, TheViewerAsksBothNeighboursPreviewsAndPagesByKeys) {
  AttachmentViewer* viewer =
      open({libraryFile(11, "a.png"), libraryFile(12, "b.png"), libraryFile(13, "c.png")}, 1);
  ASSERT_NE(viewer, nullptr);
  // The page shown, and both neighbours fetched ahead.
  for (const char* path : {"/api/v1/app/document/file/12/preview?v=2", "/api/v1/app/document/file/11/preview?v=2",
                           "/api/v1/app/document/file/13/preview?v=2"}) {
    EXPECT_TRUE(requested(path)) << path;
  }
  EXPECT_TRUE(pageIs(*viewer, DocumentImagePage::State::picture));
  ASSERT_EQ(viewer->thumbs().size(), 3u);
  EXPECT_TRUE(viewer->thumbs()[1]->selected());
  // The counter is one-based: index 1 of three files reads "2 / 3".
  EXPECT_TRUE(waitToShow(window_, "2 / 3"));
  EXPECT_TRUE(waitToShow(window_, "b.png  ·  1,6 KB"));
  EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return viewer->thumbs()[0]->showsPicture(); }, kGuardMs));

  struct Step {
    guint key;
    // The index expected after the key, not a distance to move.
    int index;
  };
  // Past either end a key does nothing.
  const Step steps[] = {{GDK_KEY_Right, 2}, {GDK_KEY_Right, 2}, {GDK_KEY_Left, 1},
                        {GDK_KEY_Left, 0},  {GDK_KEY_Left, 0},  {GDK_KEY_Right, 1}};
  // Starting from index 1 the keys lead to 2, 2, 1, 0, 0, 1. The files were numbered from 11, so
  // index 2 must show the page with id "13"; the thumbnail selection has to follow as well.
  for (const Step& step : steps) {
    ASSERT_TRUE(qv::test::pressKey(*window_, step.key));
    advance(300);
    EXPECT_EQ(viewer->index(), step.index) << gdk_keyval_name(step.key);
    EXPECT_TRUE(viewer->thumbs()[step.index]->selected());
    EXPECT_EQ(viewer->currentPage()->key().id, std::to_string(11 + step.index));
  }
  // The key steps ended on index 1, so one click on the next button reaches index 2, the last
  // file, where the same button must turn disabled.
  auto* next = dynamic_cast<ui::ViewerIconButton*>(findByName(window_, "Ảnh sau (→)"));
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(qv::test::click(*next));
  advance(300);
  EXPECT_EQ(viewer->index(), 2);
  EXPECT_FALSE(next->enabled()) << "the last file has nowhere further to go";

  ASSERT_TRUE(qv::test::pressKey(*window_, GDK_KEY_Escape));
  EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return closed_; }, kGuardMs));
}

TEST_F(DocumentsFilesTest, TheStripOpensWithTheCurrentThumbnailCentred) {
  std::vector<Json> files;
  // The ids repeat through 11 to 14, so forty strip entries need only four files on the server,
  // while the names stay distinct.
  for (int i = 0; i < 40; ++i) files.push_back(libraryFile(11 + i % 4, "p" + std::to_string(i) + ".png"));
  AttachmentViewer* viewer = open(files, 20);
  ASSERT_NE(viewer, nullptr);
  advance(400);
  Gtk::ScrolledWindow* strip = viewer->strip();
  ASSERT_NE(strip, nullptr);
  const double width = strip->get_allocated_width();
  // Thumbnails are spaced 64 px apart, so the centre of number 20 lies at 20 * 64 + 32 = 1312.
  // Centring it scrolls to 1312 minus half the strip: a strip 800 px wide would stand at 912. One
  // pixel of tolerance covers rounding.
  EXPECT_NEAR(strip->get_hadjustment()->get_value(), 20 * 64 - width / 2 + 32, 1.0);
}

// With one file there is nothing to page to, so the strip is absent and both arrows are present
// but disabled. The failure text is shown on the page itself, and the viewer stays open.
TEST_F(DocumentsFilesTest, ASingleFileHasNoStripAndAFailedPreviewSaysSo) {
  AttachmentViewer* viewer = open({libraryFile(15, "hỏng.png", "1", false)}, 0);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(pageIs(*viewer, DocumentImagePage::State::failed));
  EXPECT_TRUE(waitToShow(window_, "Không xem được ảnh này — bấm «Mở bằng ứng dụng khác»."));
  EXPECT_EQ(viewer->strip(), nullptr);
  for (const char* arrow : {"Ảnh trước (←)", "Ảnh sau (→)"}) {
    auto* button = dynamic_cast<ui::ViewerIconButton*>(findByName(window_, arrow));
    ASSERT_NE(button, nullptr) << arrow;
    EXPECT_FALSE(button->enabled()) << arrow;
  }
  // Without "thumb" no thumbnail is asked for.
  for (const std::string& path : fileRequests()) EXPECT_EQ(path.find("/thumb"), std::string::npos) << path;
}

TEST_F(DocumentsFilesTest, AClickOnTheDarkMarginClosesTheViewerAndOneOnThePictureDoesNot) {
  // For a case on the picture x and y are placeholders, replaced by the middle of the picture once
  // its real size and position are known.
  struct Case {
    const char* what;
    bool onPicture;  // else (x, y) of the page area from its top left corner
    int x, y;
    bool closes;
  };
  // The last point is 10 px past the side margin, so it falls inside the area a picture may fill
  // but beside this one after fitting. It shows that the picture's own bounds decide, not just the
  // margin.
  const Case cases[] = {
      {"the picture", true, 0, 0, false},
      {"the side margin", false, 30, 30, true},
      {"the dark space beside the fitted picture", false, DocumentImagePage::kSideMargin + 10, 40, true},
  };
  for (const Case& c : cases) {
    AttachmentViewer* viewer = open({libraryFile(11, "a.png"), libraryFile(12, "b.png")}, 0);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(pageIs(*viewer, DocumentImagePage::State::picture));
    advance(300);
    DocumentImagePage* page = viewer->currentPage();
    // The page is only as large as the picture, so the clicks go to its parent, whose coordinates
    // also cover the dark space around it.
    Gtk::Widget* area = page->get_parent();
    int x = c.x;
    int y = c.y;
    if (c.onPicture) {
      // Writes the centre of the picture into x and y, expressed in the parent's coordinates.
      page->translate_coordinates(*area, page->get_allocated_width() / 2, page->get_allocated_height() / 2, x, y);
    }
    // A drag that starts and ends at the same point is a press and release without movement, which
    // is a click.
    ASSERT_TRUE(qv::test::dragPointer(*area, x, y, x, y)) << c.what;
    settle();
    EXPECT_EQ(closed_, c.closes) << c.what;
    // The click on the picture leaves the viewer open. It is closed here so that the next case
    // starts with a single viewer and a fresh closed_.
    if (!closed_) {
      ASSERT_TRUE(qv::test::pressKey(*window_, GDK_KEY_Escape));
      EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return closed_; }, kGuardMs));
    }
  }
}

// The name holds a slash, which must not turn into a sub-folder: "a/b.png" is saved as "a_b.png",
// and the second save takes "a_b (1).png" instead of overwriting the first.
TEST_F(DocumentsFilesTest, SavedTwiceGivesTwoFreeNamesAndShowsTheDownloadsFolder) {
  qv::test::TempFolder desktop("qv-docs-home");
  fs::create_directories(desktop.path() / "config");
  fs::create_directories(desktop.path() / "home");
  // Redirects the home and config folders to the temporary ones for the length of the test, so the
  // save does not touch the real Downloads folder. That folder is not created here; the save has
  // to make it.
  ScopedHome home(desktop.path() / "home", desktop.path() / "config");
  AttachmentViewer* viewer = open({libraryFile(14, "a/b.png", std::nullopt)}, 0);
  ASSERT_NE(viewer, nullptr);
  auto* save = findByName(window_, "Tải về");
  ASSERT_NE(save, nullptr);
  const fs::path downloads = desktop.path() / "home" / "Downloads";
  for (const char* name : {"a_b.png", "a_b (1).png"}) {
    // The old record has to go before the click. Otherwise the second round would find the first
    // round's record at once and check the folder before the second save was done.
    fs::remove(opener_->record());
    ASSERT_TRUE(qv::test::click(*save));
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return opener_->recorded().has_value(); }, kGuardMs)) << name;
    // The expected path is resolved with canonical, so symbolic links in the temporary path do not
    // matter. It needs an existing folder, which holds here because the opener has already been
    // started on it.
    EXPECT_EQ(*opener_->recorded(), "1\n" + fs::canonical(downloads).string() + "\n");
    EXPECT_TRUE(fs::exists(downloads / name)) << name;
    EXPECT_TRUE(waitToShow(window_, "Đã lưu vào thư mục Tải về"));
  }
  // Exactly two entries, so no partial or temporary download is left beside the saved files.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 2);
  // No version: no "?v=", and the file was fetched once for both saves.
  const auto all = fileRequests();
  EXPECT_EQ(std::count(all.begin(), all.end(), "/api/v1/app/document/file/14/download"), 1);
  EXPECT_TRUE(requested("/api/v1/app/document/file/14/preview"));
  EXPECT_TRUE(requested("/api/v1/app/document/file/14/thumb"));
  for (const std::string& path : fileRequests()) EXPECT_EQ(path.find('?'), std::string::npos) << path;
}

TEST_F(DocumentsFilesTest, WithoutHomeASaveFailsWithItsText) {
  qv::test::TempFolder desktop("qv-docs-home");
  fs::create_directories(desktop.path() / "config");
  // No home folder is given, so HOME is unset while the config folder still exists. The save then
  // has no place to derive Downloads from.
  ScopedHome home(std::nullopt, desktop.path() / "config");
  // The outer optional tells whether the callback has run, the inner one carries its error.
  // Success is thus an outer value holding nullopt, which a single optional could not tell from no
  // answer yet.
  std::optional<std::optional<std::string>> answer;
  saveDocumentFile(scope(), libraryFile(14, "a/b.png"), [&](std::optional<std::string> error) { answer = error; });
  ASSERT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }, kGuardMs));
  EXPECT_EQ(*answer, std::optional<std::string>("Không biết thư mục Tải về: biến HOME chưa được đặt"));
  EXPECT_FALSE(opener_->recorded().has_value());
}

// Two rounds per case ask for the same thumbnail: both must get a local path, but only one request
// may reach the server. The version is part of the local name, so "5" gives "dthumb_12_5.webp",
// and no version leaves that part empty.
TEST_F(DocumentsFilesTest, AThumbnailIsFetchedOncePerVersion) {
  struct Case {
    std::optional<std::string> ver;
    std::string path;
    std::string localName;
  };
  const Case cases[] = {
      {std::nullopt, "/api/v1/app/document/file/12/thumb", "dthumb_12_.webp"},
      {"5", "/api/v1/app/document/file/12/thumb?v=5", "dthumb_12_5.webp"},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      std::optional<std::optional<std::string>> got;
      loadFileThumbnail(scope(), libraryFile(12, "b.png", c.ver), [&](std::optional<std::string> path) { got = path; });
      ASSERT_TRUE(qv::test::waitUntil([&] { return got.has_value(); }, kGuardMs));
      ASSERT_TRUE(got->has_value());
      EXPECT_EQ(fs::path(**got).filename(), c.localName);
    }
    const auto all = fileRequests();
    // The count compares full strings, so the request without a version is not counted for the
    // "?v=5" case or the other way round.
    EXPECT_EQ(std::count(all.begin(), all.end(), c.path), 1) << c.path;
  }
}

TEST_F(DocumentsFilesTest, OpeningAFileHandsItsDownloadToTheDesktop) {
  std::optional<std::optional<std::string>> answer;
  openDocumentFile(scope(), libraryFile(13, "c.png"), [&](std::optional<std::string> error) { answer = error; });
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return answer.has_value(); }, kGuardMs));
  EXPECT_EQ(*answer, std::nullopt);
  // Read without waiting: by the time the callback reports success, the opener must have run
  // already.
  ASSERT_TRUE(opener_->recorded().has_value());
  // The local name joins id, version and file name, here 13, 2 and "c.png". The version in it
  // keeps a newer file from being mistaken for the old download.
  EXPECT_NE(opener_->recorded()->find("dfile_13_2_c.png"), std::string::npos) << *opener_->recorded();
  // A file the server does not have: its failure, and nothing opened.
  fs::remove(opener_->record());
  answer.reset();
  openDocumentFile(scope(), libraryFile(99, "x.png"), [&](std::optional<std::string> error) { answer = error; });
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return answer.has_value(); }, kGuardMs));
  EXPECT_TRUE(answer->has_value());
  EXPECT_FALSE(opener_->recorded().has_value());
}

TEST_F(DocumentsFilesTest, AnAttachedFileIsDownloadedOnceAndAFailureShowsUnderItsPage) {
  // The download URL comes without a leading slash, yet the recorded request path has one, so the
  // URL is resolved against the server's root.
  const Json attached = {{"download_url", "api/v1/app/document/file/13/download"}, {"index", 0}, {"name", "hợp đồng.png"}};
  for (int round = 0; round < 2; ++round) {
    if (fs::exists(opener_->record())) fs::remove(opener_->record());
    openAttachedFile(*screen_->page, scope(), "42", attached);
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return opener_->recorded().has_value(); }, kGuardMs));
    // The local name is built from the document id, the file's index and its name: "42", 0 and
    // "hợp đồng.png". The second round opens this copy again, which is why the download count
    // below stays at one.
    EXPECT_NE(opener_->recorded()->find("doc_42_0_hợp đồng.png"), std::string::npos) << *opener_->recorded();
  }
  const auto all = fileRequests();
  EXPECT_EQ(std::count(all.begin(), all.end(), "/api/v1/app/document/file/13/download"), 1);
  // This call has no callback to report through, so the failure is looked for as a notification in
  // the main window, where the message bar above the given page shows it.
  openAttachedFile(*screen_->page, scope(), "42", Json{{"download_url", "api/v1/app/document/file/99/download"},
                                                       {"index", 1}, {"name", "mất.pdf"}});
  EXPECT_TRUE(qv::test::waitUntil(
      [&] {
        settle();
        return qv::test::findByRole(&window(), ATK_ROLE_NOTIFICATION) != nullptr;
      },
      kGuardMs));
}

TEST_F(DocumentsFilesTest, ViewerPicture) {
  AttachmentViewer* viewer = open({libraryFile(11, "Ảnh công trình tầng 1.png"), libraryFile(12, "Mặt bằng.png"),
                                   libraryFile(13, "Nghiệm thu.png"), libraryFile(14, "Hiện trạng.png")},
                                  1);
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(pageIs(*viewer, DocumentImagePage::State::picture));
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        settle();
        // All four thumbnails must have their pictures before the screenshot, or it would depend
        // on how fast they load.
        return std::all_of(viewer->thumbs().begin(), viewer->thumbs().end(),
                           [](ui::GalleryStripThumb* t) { return t->showsPicture(); });
      },
      kGuardMs));
  advance(400);
  qv::test::waitForFrame(*window_);
  EXPECT_TRUE(qv::test::saveScreenshot(*window_, qv::test::screenshotPath("documents-viewer-light")));
}

// ---- The folder picker.

std::vector<Json> folderTree() {
  // The entries cover the shapes a folder can arrive in: a text id among numeric ones, a missing
  // depth, a locked folder with an unlocked one below it, and a colour that is not one of the
  // named keys.
  return {
      {{"id", 1}, {"name", "Hợp đồng"}, {"depth", 0}, {"color", "blue"}},
      {{"id", 2}, {"name", "Lưu trữ (khoá)"}, {"depth", 1}, {"is_locked", true}, {"color", "slate"}},
      {{"id", 3}, {"name", "Năm 2026"}, {"depth", 2}, {"color", "green"}},
      {{"id", "4"}, {"name", "Quý IV"}, {"depth", 3}, {"color", "#FF0000"}},
      {{"id", 5}, {"name", "Hoá đơn"}, {"color", "rose"}},
  };
}

// Reuses the screen and waits of the viewer tests. Its own open() hides the inherited one, so in
// these tests open() means the picker.
class FolderPickerTest : public DocumentsFilesTest {
 protected:
  // The answer is cleared first so that a later value comes from this dialog. The callback fills
  // the outer optional in both outcomes: with an id when a folder is chosen, with nullopt when the
  // dialog is cancelled.
  FolderPickerDialog* open(std::vector<Json> folders) {
    answer_.reset();
    dialog_ = openFolderPicker(*screen_, "Lưu vào thư mục tài liệu", std::move(folders),
                               [this](std::optional<std::string> id) { answer_ = id; });
    qv::test::waitUntil([&] { return dialog_->get_mapped(); }, kGuardMs);
    settle();
    return dialog_;
  }
  // Matches ids as text, so the folder sent with the number 1 is found as "1". open() must have
  // run first, since the rows are read from dialog_.
  FolderPickerRow* row(const std::string& id) {
    for (FolderPickerRow* r : dialog_->rows()) {
      if (r->id() == id) return r;
    }
    return nullptr;
  }

  FolderPickerDialog* dialog_ = nullptr;
  std::optional<std::optional<std::string>> answer_;
};

TEST_F(FolderPickerTest, RowsAreIndentedByDepthInOneList) {
  open(folderTree());
  // The inset is 10 px plus 18 px per level: depth 2 gives 10 + 36 = 46. Folder 5 has no depth and
  // counts as level 0.
  const std::pair<std::string, int> cases[] = {{"1", 10}, {"2", 28}, {"3", 46}, {"4", 64}, {"5", 10}};
  for (const auto& [id, inset] : cases) {
    FolderPickerRow* r = row(id);
    ASSERT_NE(r, nullptr) << id;
    int x = 0;
    int y = 0;
    // Maps the glyph's own left edge into the list's coordinates, so the whole inset is measured,
    // whichever widgets between them add to it.
    r->glyph().translate_coordinates(dialog_->list(), 0, 0, x, y);
    EXPECT_EQ(x, inset) << id;
  }
  EXPECT_EQ(folderGlyphColour("#FF0000"), folderGlyphColour("amber")) << "an unknown key is amber";
  EXPECT_FALSE(dialog_->confirm().is_sensitive());
  ASSERT_TRUE(qv::test::click(*row("1")));
  EXPECT_EQ(dialog_->selectedId(), std::optional<std::string>("1"));
  EXPECT_TRUE(dialog_->confirm().is_sensitive());
  qv::test::waitForFrame(*dialog_);
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog_, qv::test::screenshotPath("folder-picker-light")));
  ASSERT_TRUE(qv::test::click(dialog_->confirm()));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return answer_.has_value(); }, kGuardMs));
  EXPECT_EQ(*answer_, std::optional<std::string>("1"));
}

// Folder 3 lies below the locked folder 2, so the test shows that a lock applies to its own row
// and is not inherited. A double click on an open row answers without the confirm button.
TEST_F(FolderPickerTest, ALockedRowIgnoresClicksAndDoubleClicksButItsSubFolderAnswersAtOnce) {
  open(folderTree());
  ASSERT_TRUE(qv::test::click(*row("2")));
  EXPECT_EQ(dialog_->selectedId(), std::nullopt);
  ASSERT_TRUE(qv::test::doubleClick(*row("2")));
  // Gives a wrong answer the chance to arrive before its absence is checked.
  settle();
  EXPECT_FALSE(answer_.has_value()) << "a locked folder is never the answer";
  EXPECT_FALSE(dialog_->confirm().is_sensitive());
  ASSERT_TRUE(qv::test::doubleClick(*row("3")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return answer_.has_value(); }, kGuardMs));
  EXPECT_EQ(*answer_, std::optional<std::string>("3"));
}

TEST_F(FolderPickerTest, WithoutFoldersTheHintShowsAndNothingCanBeSaved) {
  open({});
  EXPECT_TRUE(waitToShow(dialog_, "Chưa có thư mục nào — tạo ở \"Thư mục tài liệu\"."));
  EXPECT_FALSE(dialog_->confirm().is_sensitive());
  ASSERT_TRUE(qv::test::click(*findByText(dialog_, "Huỷ")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return answer_.has_value(); }, kGuardMs));
  // Cancelling does call back, with no id, so the caller can tell that the dialog is finished.
  EXPECT_EQ(*answer_, std::nullopt);
}

}  // namespace
}  // namespace qv::documents
