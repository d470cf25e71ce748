// The documents module page and its folder browser in a real window over a real account against
// the scripted server: what the browse sends, the empty root, a locked folder, the side menu's
// width rule, the folder dialog, and uploads of real folder trees dropped through the drop plug-in.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/window.h>

#include <fstream>

#include "app/documents/documents_browse.h"
#include "app/documents/documents_new_document.h"
#include "app/documents/documents_ui_actions.h"
#include "app/documents/documents_ui_document_rows.h"
#include "app/documents/documents_ui_library.h"
#include "app/documents/documents_ui_module_page.h"
#include "app/documents/documents_ui_pieces.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "file_drop/file_drop_plugin.h"
#include "tests/app/documents/documents_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_file_drop.h"

namespace qv::documents {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Browsing, creating folders and documents, and making paths all go to this one address and differ
// by their action, so looking up recorded requests needs both.
constexpr const char* kDocumentPath = "/api/v1/app/api-document";
constexpr const char* kUploadPath = "/api/v1/app/document/upload";

// The wrapper the scripted answers use around their data, so a test states only the part it is
// about.
Json success(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// Helpers for driving the module page: tests find widgets by type, widget name or text among the
// mapped ones, act on them, and then read back what the server recorded. The page, its host and
// the account's scope live for one test.
class DocumentsLibraryTest : public shell::test::ShellUiTest {
 protected:
  void SetUp() override {
    ShellUiTest::SetUp();
    plugins_.emplace();
    plugins_->add("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
  }
  // The shell goes down first, while the plug-in host its window was dropped on still exists; the
  // host follows.
  void TearDown() override {
    ShellUiTest::TearDown();
    plugins_.reset();
  }
  // The window gets its size before the page is shown, since the page picks its layout by width.
  // The default of 1320 px is in the range that has the side menu.
  void open(int width = 1320) {
    sizeTo(width, 840);
    page_ = Gtk::make_managed<DocumentsModulePage>();
    host_ = &showInHost(page_);
  }
  void finishLoads() { settleLoads(); }
  // Bodies are matched by path and action. The action itself is not part of what is returned: a
  // browse at the root compares equal to an object with only "sort". Uploads carry no action, so
  // it is left empty for them.
  std::vector<Json> bodies(const std::string& path, const std::string& action = "") {
    return qv::test::requestBodies(fixture_.server.requests(), path, action);
  }
  std::vector<Json> browses() { return bodies(kDocumentPath, "folder_browse"); }
  // A fatal assertion cannot be used in a function that returns a value. The count is therefore
  // only an expectation, and at() throws if no library is mapped, instead of yielding an invalid
  // reference.
  DocumentLibrary& library() {
    auto found = mappedOfType<DocumentLibrary>(*host_);
    EXPECT_EQ(found.size(), 1u);
    return *found.at(0);
  }
  // Only mapped widgets are searched, so nullptr means "not shown" and the tests use it to check
  // absence. With several matches the first one is returned.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*host_)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // The ids are read as strings. A folder whose id is a JSON number would make value() throw
  // rather than simply not match.
  FolderCard* card(const std::string& id) {
    for (FolderCard* c : mappedOfType<FolderCard>(*host_)) {
      if (c->folder().value("id", "") == id) return c;
    }
    return nullptr;
  }
  // Waits for the loads after the click, so the new folder's widgets and its browse request can be
  // checked right away. A fatal failure here leaves only this helper, not the calling test.
  void openFolderCard(const std::string& id) {
    ASSERT_NE(card(id), nullptr) << id;
    ASSERT_TRUE(click(*card(id)));
    finishLoads();
  }
  // Returns the first mapped entry. It must return a reference, so a missing field is reported by
  // an exception.
  Gtk::Entry& searchEntry() {
    for (Gtk::Entry* entry : mappedOfType<Gtk::Entry>(*host_)) return *entry;
    throw std::runtime_error("no search field");
  }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  // Asks the scripted server until done holds: what it records reaches this loop as no event, so
  // the loop is woken every 20 ms to ask again.
  bool waitForServer(const std::function<bool()>& done) {
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil([&] {
      settle();
      return done();
    }, 15000);
    // The timer's slot returns true and would go on firing, so it is removed before returning,
    // whether the wait succeeded or timed out.
    tick.disconnect();
    return ok;
  }
  // Waits without waiting for the worker, whose held uploads stay pending.
  bool waitShown(const std::string& text) {
    return waitForServer([&] {
      qv::test::drainContext();
      return shows(text);
    });
  }
  // Finishes the loads in each round, so requests started by an earlier answer are followed
  // through too. Use waitShown instead while an upload is held on the server.
  bool waitForText(const std::string& text) {
    return qv::test::waitUntil([&] {
      finishLoads();
      return shows(text);
    }, 15000);
  }
  // The files dropped from the desktop onto the browser, through the drop plug-in.
  void drop(const std::vector<std::string>& paths) {
    // Takes the path a desktop drop takes, through the plug-in, so it also covers whether the
    // library accepts drops. Tests that call onLibraryDrop directly skip that part.
    ASSERT_TRUE(qv::test::dropFilesOn(*plugins_, library(), paths));
    finishLoads();
  }
  std::string makeFile(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before the path is handed out.
    std::ofstream(path) << "content of " << path.filename().string();
    return path.string();
  }
  // Gives nullptr when the button is not shown. Tests check that separately from its sensitivity,
  // as a refused upload leaves the button visible but insensitive.
  Gtk::Button* uploadButton() { return dynamic_cast<Gtk::Button*>(named("library-upload")); }

  ui::MessageBarHost* host_ = nullptr;
  DocumentsModulePage* page_ = nullptr;
  std::optional<qv::test::PluginHostView> plugins_;
  // A new fixture object is made for each test, so the files one test creates are not seen by
  // another.
  qv::test::TempFolder temp_{"qv-documents"};
};

TEST_F(DocumentsLibraryTest, TheFirstBrowseAsksForTheNewestAtTheRootOnly) {
  open();
  const auto sent = browses();
  ASSERT_FALSE(sent.empty());
  // The root is expressed by leaving "folder" out, not by sending an empty one. The first request
  // is checked, because the page may have asked for more by now.
  EXPECT_EQ(sent.front(), (Json{{"sort", "newest"}}));
  EXPECT_TRUE(shows("Hợp đồng"));
  EXPECT_TRUE(shows("Thư mục tài liệu"));
}

// Runs the same search twice, inside a folder and at the root, because the request differs: in a
// folder it carries the folder and a scope, at the root neither, which searches the whole library.
TEST_F(DocumentsLibraryTest, ASearchGoesOutOnceItStandsStillInTheFolderOrTheWholeLibrary) {
  open();
  openFolderCard("F");
  ASSERT_EQ(browses().back(), (Json{{"folder", "F"}, {"sort", "newest"}}));
  const std::size_t before = browses().size();
  ASSERT_TRUE(qv::test::typeText(searchEntry(), "hợp đồng"));
  // Time is moved by hand around the 280 ms delay: 270 ms must send nothing, and 20 ms more make
  // 290, which must send exactly one request for the whole text.
  advance(270);
  finishLoads();
  EXPECT_EQ(browses().size(), before) << "nothing while typing stands still for less than 280 ms";
  advance(20);
  finishLoads();
  ASSERT_EQ(browses().size(), before + 1);
  // The folder goes along with scope "folder", which limits the search to it.
  EXPECT_EQ(browses().back().dump(), Json({{"folder", "F"}, {"q", "hợp đồng"}, {"sort", "newest"}, {"scope", "folder"}}).dump());

  ASSERT_TRUE(click(*named("documents-menu-folders")));
  finishLoads();
  EXPECT_EQ(scope().read(folderBrowseStateProvider), FolderBrowseState{}) << "the root clears the search";
  EXPECT_EQ(searchEntry().get_text(), "");
  // Counted again after going to the root, because that navigation may itself have sent a browse.
  const std::size_t atRoot = browses().size();
  ASSERT_TRUE(qv::test::typeText(searchEntry(), "hợp đồng"));
  advance(300);
  finishLoads();
  ASSERT_EQ(browses().size(), atRoot + 1);
  // Neither "folder" nor "scope" is present here, unlike in the search inside F.
  EXPECT_EQ(browses().back().dump(), Json({{"q", "hợp đồng"}, {"sort", "newest"}}).dump());
}

TEST_F(DocumentsLibraryTest, OpeningAFolderKeepsTheSortAndDropsTheSearchAndAKindChosenTwiceClears) {
  open();
  FolderBrowseState state;
  state.sort = "size";
  // The state is set through its provider, not through the sort control, so the test depends only
  // on the browser reacting to a change of state.
  scope().set(folderBrowseStateProvider, state);
  finishLoads();
  openFolderCard("F");
  EXPECT_EQ(browses().back(), (Json{{"folder", "F"}, {"sort", "size"}}));
  ASSERT_TRUE(click(*named("library-type-pdf")));
  finishLoads();
  // Choosing a kind adds a scope just as a search does, while folder and sort stay as they were.
  EXPECT_EQ(browses().back(), (Json{{"folder", "F"}, {"sort", "size"}, {"type", "pdf"}, {"scope", "folder"}}));
  ASSERT_TRUE(click(*named("library-type-pdf")));
  finishLoads();
  // The answer of that state is still fresh in the cache: no request, the same parameters.
  EXPECT_EQ(scope().read(folderBrowseStateProvider).type, "");
  EXPECT_EQ(folderBrowseParams(scope().read(folderBrowseStateProvider)), (Json{{"folder", "F"}, {"sort", "size"}}));
}

TEST_F(DocumentsLibraryTest, AnEmptyRootInvitesANewFolderAndTakesNoUpload) {
  // The script has to be in place before open(), because showing the page sends the first browse.
  // It answers with empty lists, the case of a library without folders.
  fixture_.server.script(Json::array({{{"path", kDocumentPath}, {"action", "folder_browse"}, {"status", 200},
                                       {"body", success({{"breadcrumb", Json::array()}, {"folders", Json::array()},
                                                         {"files", Json::array()}})}}}));
  open();
  EXPECT_TRUE(shows("Chưa có thư mục nào — bấm \"Thư mục mới\" để bắt đầu"));
  ASSERT_NE(uploadButton(), nullptr);
  // The button is shown even at the root but is insensitive there, since files need a folder to go
  // into. Making a folder stays possible.
  EXPECT_FALSE(uploadButton()->get_sensitive());
  EXPECT_NE(named("library-new-folder"), nullptr);
}

TEST_F(DocumentsLibraryTest, ALockedFolderIsReadOnlyAndItsCardOffersOnlyOpenUnlockAndWeb) {
  open();
  ASSERT_NE(card("L"), nullptr);
  std::vector<std::string> labels;
  for (const MenuEntry& entry : folderActionMenuEntries(card("L")->folder())) labels.push_back(entry.label);
  // The full list is compared in order, so an extra action such as renaming or deleting on a
  // locked folder fails the test.
  EXPECT_EQ(labels, (std::vector<std::string>{"Mở", "Mở khoá", "Mở trên web"}));
  openFolderCard("L");
  // Inside the locked folder the new folder button is gone, whereas the upload button stays and is
  // only made insensitive.
  EXPECT_EQ(named("library-new-folder"), nullptr);
  ASSERT_NE(uploadButton(), nullptr);
  EXPECT_FALSE(uploadButton()->get_sensitive());
  EXPECT_FALSE(library().acceptsDrops());
  // Beyond the flag, a real drop is tried too, and the server must have received no upload after
  // the loads are finished.
  drop({makeFile(temp_.path() / "note.txt")});
  EXPECT_TRUE(bodies(kUploadPath).empty());
}

TEST_F(DocumentsLibraryTest, TheSideMenuShowsFrom900PxAndChipsBelow) {
  // One pixel under the limit, so together with the resize to 900 this pins the exact width at
  // which the layout changes.
  open(899);
  // The page chooses its layout once it knows its width.
  EXPECT_TRUE(qv::test::waitUntil([&] {
    settle();
    return named("documents-section-bar") != nullptr;
  }));
  EXPECT_EQ(named("documents-side-menu"), nullptr);
  // The same page is resized, not opened again, so the switch has to happen on a live page, and
  // the chips must go when the menu comes.
  sizeTo(900, 840);
  finishLoads();
  EXPECT_TRUE(qv::test::waitUntil([&] {
    settle();
    return named("documents-side-menu") != nullptr;
  }));
  EXPECT_EQ(named("documents-section-bar"), nullptr);
  EXPECT_TRUE(shows("12")) << "the library's count";
  EXPECT_TRUE(shows("THƯ MỤC"));
}

TEST_F(DocumentsLibraryTest, AFolderTreeDroppedIntoAFolderKeepsItsStructure) {
  open();
  openFolderCard("F");
  // The tree has a file at the top, one in a sub-folder and one in a hidden folder. The hidden
  // ".git" must be left out: neither its path nor its file may reach the server.
  const auto a = temp_.path() / "A";
  makeFile(a / "x.pdf");
  makeFile(a / "B" / "y.pdf");
  makeFile(a / ".git" / "HEAD");
  drop({a.string()});
  // The message counts two files and one folder: the folder that was dropped, without the
  // sub-folder A/B.
  ASSERT_TRUE(waitForText("Đã tải lên 2 file · 1 thư mục (giữ nguyên cấu trúc)"));
  const auto ensured = bodies(kDocumentPath, "ensure_paths");
  ASSERT_EQ(ensured.size(), 1u);
  // One request names the paths relative to the open folder, with a parent before its child, so
  // that A exists when A/B is made.
  EXPECT_EQ(ensured[0], (Json{{"parent", "F"}, {"paths", {"A", "A/B"}}}));
  const auto uploads = bodies(kUploadPath);
  ASSERT_EQ(uploads.size(), 2u);
  // The ids the server returned for the paths decide where the files go: x.pdf into 101 for A and
  // y.pdf into 102 for A/B. Files of different folders therefore travel in separate requests.
  EXPECT_EQ(uploads[0]["__fields"].value("folder", ""), "101");
  EXPECT_EQ(uploads[1]["__fields"].value("folder", ""), "102");
  for (const Json& upload : uploads) {
    EXPECT_EQ(upload["__fields"].value("visibility", ""), "public");
    EXPECT_EQ(upload["__fields"].value("on_conflict", ""), "keep");
    EXPECT_EQ(upload["__files"], 1);
  }
  // The count of running uploads must be back at zero, or the button would go on showing an
  // upload.
  EXPECT_EQ(library().uploadingCount(), 0);
}

// 45 files are split into requests of at most 20, so the sizes must be 20, 20 and 5, in that
// order. The closing message still adds them up to 45.
TEST_F(DocumentsLibraryTest, ManyFilesGoTwentyARequest) {
  open();
  openFolderCard("F");
  std::vector<std::string> files;
  for (int i = 0; i < 45; ++i) files.push_back(makeFile(temp_.path() / ("f" + std::to_string(i) + ".txt")));
  library().onLibraryDrop(files);
  ASSERT_TRUE(waitForText("Đã tải lên 45 file"));
  std::vector<int> sizes;
  for (const Json& upload : bodies(kUploadPath)) sizes.push_back(upload["__files"].get<int>());
  EXPECT_EQ(sizes, (std::vector<int>{20, 20, 5}));
  // Loose files go straight into the open folder, so there are no paths to create first.
  EXPECT_TRUE(bodies(kDocumentPath, "ensure_paths").empty());
}

// Stays at the root on purpose. Loose files have no folder to go to there, so the drop ends with a
// hint and neither kind of request is sent.
TEST_F(DocumentsLibraryTest, TheRootTakesFoldersOnly) {
  open();
  drop({makeFile(temp_.path() / "a.txt"), makeFile(temp_.path() / "b.txt")});
  ASSERT_TRUE(waitForText("Thư mục gốc chỉ chứa thư mục — mở một thư mục rồi thả file, hoặc kéo cả thư mục vào đây"));
  EXPECT_TRUE(bodies(kUploadPath).empty());
  EXPECT_TRUE(bodies(kDocumentPath, "ensure_paths").empty());
}

TEST_F(DocumentsLibraryTest, AFolderTheServerDidNotMakeIsNamedAndTheOthersStillGo) {
  // The scripted answer maps only A and leaves out A/B, though the request as a whole succeeds. A
  // missing entry in the map is what marks a folder as not made.
  fixture_.server.script(Json::array({{{"path", kDocumentPath}, {"action", "ensure_paths"}, {"status", 200},
                                       {"body", success({{"map", {{"A", "101"}}}})}}}));
  open();
  openFolderCard("F");
  const auto a = temp_.path() / "A";
  makeFile(a / "x.pdf");
  makeFile(a / "B" / "y.pdf");
  library().onLibraryDrop({a.string()});
  ASSERT_TRUE(waitForText("Không tạo được thư mục «A/B»"));
  // Only x.pdf in A is sent. The file of A/B is held back and not put into another folder instead.
  ASSERT_EQ(bodies(kUploadPath).size(), 1u);
  // The usual success text must not appear, as it would claim that the structure was kept.
  EXPECT_FALSE(shows("Đã tải lên 1 file · 1 thư mục (giữ nguyên cấu trúc)"));
}

TEST_F(DocumentsLibraryTest, OverlappingUploadsEachTakeBackOnlyTheirOwnFiles) {
  // The first upload request is held under one name and the next under another, so the test
  // decides in which order they finish while both are open.
  fixture_.server.script(Json::array({{{"path", kUploadPath}, {"hold", "first"}, {"times", 1}},
                                      {{"path", kUploadPath}, {"hold", "second"}, {"times", 1}}}));
  open();
  openFolderCard("F");
  library().onLibraryDrop({makeFile(temp_.path() / "one.txt")});
  // The second drop has to wait until the server holds the first request. Otherwise the two could
  // arrive in either order and "first" might hold the wrong upload.
  ASSERT_TRUE(waitForServer([&] { return bodies(kUploadPath).size() == 1; }));
  library().onLibraryDrop({makeFile(temp_.path() / "two.txt"), makeFile(temp_.path() / "three.txt")});
  ASSERT_TRUE(waitForServer([&] { return bodies(kUploadPath).size() == 2; }));
  // One file and then two more make 3. Releasing the first upload takes back its own single file,
  // 3 - 1 = 2, instead of resetting the shared count to zero.
  EXPECT_TRUE(waitShown("Đang tải 3 file…"));
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "first"}});
  ASSERT_TRUE(waitShown("Đang tải 2 file…")) << "the second upload still counts its own files";
  // The button must stay blocked as long as one upload is running, even though another has just
  // finished.
  EXPECT_FALSE(uploadButton()->get_sensitive());
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "second"}});
  ASSERT_TRUE(waitForText("Tải file lên"));
  EXPECT_EQ(library().uploadingCount(), 0);
}

TEST_F(DocumentsLibraryTest, NewFolderDialogSendsTheTrimmedNameAtTheRoot) {
  open();
  ASSERT_TRUE(click(*named("library-new-folder")));
  settle();
  FolderDialog* dialog = nullptr;
  // The dialog is a toplevel window of its own and not inside host_, so it is looked for among all
  // toplevels. Finished dialogs are skipped, because one may still be listed.
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* d = dynamic_cast<FolderDialog*>(window); d && !d->finished()) dialog = d;
  }
  ASSERT_NE(dialog, nullptr);
  // Tried first with spaces only. The text is trimmed before it is checked, so this counts as
  // empty and the dialog remains usable for the second attempt.
  dialog->nameField().set_text("   ");
  dialog->save();
  settle();
  EXPECT_FALSE(dialog->finished()) << "a name of only spaces keeps the dialog open";
  dialog->nameField().set_text("  Báo giá  ");
  dialog->chooseColour("violet");
  // Return in the name field must save just as the button does.
  ASSERT_TRUE(qv::test::pressKey(dialog->nameField(), GDK_KEY_Return));
  ASSERT_TRUE(waitForText("Đã tạo thư mục \"Báo giá\""));
  const auto created = bodies(kDocumentPath, "folder_create");
  ASSERT_EQ(created.size(), 1u);
  // The outer spaces are gone, and the root is sent as an empty parent. The untouched description
  // goes along as an empty text.
  EXPECT_EQ(created[0], (Json{{"name", "Báo giá"}, {"parent", ""}, {"color", "violet"}, {"description", ""}}));
}

TEST_F(DocumentsLibraryTest, ANewDocumentIsCreatedBlankOrImportedFromThePickedFile) {
  // One answer gives the new document's id as a number, the other as text. Both must reach the
  // close hook as strings, "77" and "78".
  fixture_.server.script(Json::array(
      {{{"path", kDocumentPath}, {"action", "doc_create"}, {"status", 200}, {"body", success({{"document_id", 77}})}},
       {{"path", "/api/v1/app/document/import"}, {"status", 200}, {"body", success({{"document_id", "78"}})}}}));
  open();
  std::vector<std::optional<std::string>> closed;
  int redraws = 0;
  // These hooks take the place of the dialog, so the submission can be tested without a window.
  // The ids passed on closing are collected in order.
  NewDocumentDialogHooks hooks{[] { return true; }, [&] { ++redraws; },
                               [&](std::optional<std::string> id) { closed.push_back(std::move(id)); }};
  auto draft = std::make_shared<NewDocumentDraft>();
  draft->importMode = true;
  // Import mode without a picked file is refused at once, with the error left in the draft. The
  // next call does the same for a title of only spaces.
  submitNewDocument(scope(), draft, hooks);
  EXPECT_EQ(draft->error, std::optional<std::string>("Chọn file PDF / DOC / DOCX để import"));
  draft->importMode = false;
  draft->title = "   ";
  submitNewDocument(scope(), draft, hooks);
  EXPECT_EQ(draft->error, std::optional<std::string>("Nhập tên tài liệu"));
  // Lets any request that was started reach the server before checking that there was none.
  finishLoads();
  EXPECT_TRUE(bodies(kDocumentPath, "doc_create").empty());

  const std::string picked = makeFile(temp_.path() / "Bao cao.docx");
  // Picking a file does three things to the draft: the title becomes the file name without its
  // extension, "Bao cao.docx" giving "Bao cao", import mode is switched on and the old error is
  // cleared.
  takePickedImportFile(*draft, picked);
  EXPECT_EQ(draft->title, "Bao cao");
  EXPECT_TRUE(draft->importMode);
  EXPECT_FALSE(draft->error);
  submitNewDocument(scope(), draft, hooks);
  // The draft is marked busy before the call returns, while the answer comes later. It is shared,
  // so it can outlive the call that submitted it.
  EXPECT_TRUE(draft->busy);
  ASSERT_TRUE(qv::test::waitUntil([&] {
    finishLoads();
    return closed.size() == 1;
  }, 15000));
  EXPECT_EQ(closed[0], std::optional<std::string>("78"));
  const auto imports = bodies("/api/v1/app/document/import");
  ASSERT_EQ(imports.size(), 1u);
  const Json& fields = imports[0]["__fields"];
  EXPECT_EQ(fields.value("title", ""), "Bao cao");
  EXPECT_EQ(fields.value("document_type", ""), "other");
  EXPECT_EQ(fields.value("ai_cleanup", ""), "1");
  EXPECT_EQ(imports[0]["__files"], 1);

  // A picked file, then back to a blank document: the title shown, no file sent.
  auto blank = std::make_shared<NewDocumentDraft>();
  takePickedImportFile(*blank, picked);
  // The mode decides what is sent, not whether a file was picked: this draft still has its file,
  // but must go out as a blank document.
  blank->importMode = false;
  blank->title = "Tờ trình";
  submitNewDocument(scope(), blank, hooks);
  ASSERT_TRUE(qv::test::waitUntil([&] {
    finishLoads();
    return closed.size() == 2;
  }, 15000));
  EXPECT_EQ(closed[1], std::optional<std::string>("77"));
  EXPECT_EQ(bodies(kDocumentPath, "doc_create").back(), (Json{{"title", "Tờ trình"}, {"document_type", "other"}}));
  // The count is still one, from the earlier import.
  EXPECT_EQ(bodies("/api/v1/app/document/import").size(), 1u);
}

// The mapped action menu popped by a file's menu button, or nullptr.
Gtk::Menu* shownMenu() {
  for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
    if (!popup->get_mapped()) continue;
    // GTK puts a popup menu into a toplevel window as its child, so the menus are reached through
    // the toplevels and recognised by the child's type.
    if (auto* menu = dynamic_cast<Gtk::Menu*>(popup->get_child()); menu && menu->get_mapped()) return menu;
  }
  return nullptr;
}

// The button lies inside a row that opens its file when clicked. The click must be used up by the
// button, so both the menu and the absence of the opening message are checked.
TEST_F(DocumentsLibraryTest, AListRowsMenuButtonOpensItsMenuAndNotTheFile) {
  open();
  openFolderCard("F");
  // Switches to the list through the provider before looking for rows, since file rows are shown
  // only in that mode.
  scope().set(libraryGridModeProvider, false);
  finishLoads();
  const auto rows = mappedOfType<LibraryFileRow>(*host_);
  ASSERT_FALSE(rows.empty());
  Gtk::Widget* button = nullptr;
  for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*rows.at(0))) {
    if (w->get_name() == "file-row-menu") button = w;
  }
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(click(*button));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return shownMenu() != nullptr;
  }));
  EXPECT_NE(findByText(shownMenu(), "Ký số"), nullptr);
  EXPECT_FALSE(shows("Đang mở \"Hợp đồng mua bán.pdf\"…")) << "the click stays with the button";
  // An open menu holds the input and would disturb what follows, so it is closed before the test
  // ends.
  shownMenu()->popdown();
  settle();
}

TEST_F(DocumentsLibraryTest, AGridTilesMenuShowsUnderThePointerAndOnTheMenuKey) {
  open();
  openFolderCard("F");
  const auto tiles = mappedOfType<FileTile>(*host_);
  ASSERT_GE(tiles.size(), 2u);
  FileTile& tile = *tiles.at(0);
  // The tile may have no menu button at all, so the pointer is checked before asking whether it is
  // mapped. Both cases count as not shown.
  auto mappedMenu = [](FileTile& t) { return t.menuButton() && t.menuButton()->get_mapped(); };
  EXPECT_FALSE(mappedMenu(tile));
  // Onto the name first, then over the picture where the button sits.
  ASSERT_TRUE(qv::test::movePointerTo(tile, tile.get_allocated_width() / 2, tile.get_allocated_height() - 8));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return mappedMenu(tile);
  }));
  // Moves within the same tile, from the name to the picture. If a child widget taking the pointer
  // counted as leaving the tile, the button would vanish just as the user reaches for it.
  ASSERT_TRUE(qv::test::movePointerTo(tile, tile.get_allocated_width() / 2, 30));
  settle();
  EXPECT_TRUE(mappedMenu(tile)) << "the picture keeps the tile hovered";
  ASSERT_TRUE(click(*tile.menuButton()));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return shownMenu() != nullptr;
  }));
  EXPECT_NE(findByText(shownMenu(), "Tải về"), nullptr);
  EXPECT_FALSE(shows("Đang mở \"Hợp đồng mua bán.pdf\"…"));
  shownMenu()->popdown();
  settle();

  // Off the tile the button goes; the keyboard on the tile shows it, and the menu key pops the menu.
  ASSERT_TRUE(qv::test::movePointerTo(*tiles.at(1), tiles.at(1)->get_allocated_width() / 2, 30));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return !mappedMenu(tile);
  }));
  tile.grab_focus();
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return mappedMenu(tile);
  }));
  // The menu key must reach the same menu as the button does, so a user without a pointer has the
  // file actions too.
  ASSERT_TRUE(qv::test::pressKey(tile, GDK_KEY_Menu));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return shownMenu() != nullptr;
  }));
  EXPECT_NE(findByText(shownMenu(), "Tải về"), nullptr);
  shownMenu()->popdown();
  settle();
}

TEST_F(DocumentsLibraryTest, SmallTilesShowNoExtension) {
  open();
  // The extension is left out where it would not fit: 38 px is below the size from which it is
  // drawn, 60 px is above it.
  auto* small = Gtk::make_managed<FileThumbnail>(Json{{"ext", "pdf"}}, 38);
  auto* large = Gtk::make_managed<FileThumbnail>(Json{{"ext", "pdf"}}, 60);
  EXPECT_FALSE(small->showsExtension());
  EXPECT_TRUE(large->showsExtension());
  // The thumbnails were never put into a container that would own them, so they are deleted by
  // hand.
  delete small;
  delete large;
}

}  // namespace
}  // namespace qv::documents

namespace qv::documents {
namespace {

class DocumentRowsTest : public shell::test::ShellUiTest {};

TEST_F(DocumentRowsTest, RowsShowStatusSharingAndDateAsSent) {
  // The two documents differ in what decides the labels. The first is active but also expired, and
  // the expiry must win: "Hết hạn" is shown. The second has nobody it is shared with, so it reads
  // "Riêng tư" in place of a count.
  const Json expired{{"title", "Hợp đồng thuê"}, {"uid", "HD-001"}, {"status", "active"}, {"status_name", "Hiệu lực"},
                     {"is_expired", true}, {"shared_count", 3}, {"owner", {{"name", "Lan Anh"}, {"avatar", "a.png"}}},
                     {"created_at", "2026-03-05T10:00:00"}, {"can_manage", true}, {"type_name", "Hợp đồng"}};
  const Json privateOne{{"title", "Ghi chú"}, {"status", "unknown"}, {"status_name", "Khác"}, {"shared_count", 0}};
  std::vector<std::string> heard;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->pack_start(*Gtk::make_managed<DocumentRow>(expired, true, [&](const std::string& key) { heard.push_back(key); }),
                     false, false);
  column->pack_start(*Gtk::make_managed<DocumentRow>(privateOne, false, [](const std::string&) {}), false, false);
  column->pack_start(*Gtk::make_managed<DocumentCard>(expired, [](const std::string&) {}), false, false);
  // The card is built along with the rows so that it is laid out and shown once as well; no check
  // below is about it.
  column->pack_start(*Gtk::make_managed<StatCard>("Tổng", "12", ui::glyph::preview, 0x2563EB, true, [] {}), false, false);
  column->show_all();
  show(*column);
  settle();
  EXPECT_NE(findByText(column, "Hết hạn"), nullptr);
  EXPECT_NE(findByText(column, "Chia sẻ 3 người"), nullptr);
  EXPECT_NE(findByText(column, "Riêng tư"), nullptr);
  // The timestamp is shown as day, month and year without its time: "2026-03-05T10:00:00" becomes
  // "05/03/2026".
  EXPECT_NE(findByText(column, "05/03/2026"), nullptr);
  EXPECT_NE(findByText(column, "Khác"), nullptr);
  // A status the application does not know still gets a colour, and its label is taken from the
  // name the server sent.
  EXPECT_EQ(documentStatusColour("unknown"), 0x64748Bu);
  EXPECT_EQ(documentStatusColour("expired"), 0xB91C1Cu);
  std::vector<std::string> keys;
  for (const MenuEntry& entry : documentActionMenuEntries(expired)) keys.push_back(entry.key);
  // The order counts too, with deletion last. Without "can_manage" the second document has one
  // action fewer.
  EXPECT_EQ(keys, (std::vector<std::string>{"view", "edit", "web", "delete"}));
  EXPECT_EQ(documentActionMenuEntries(privateOne).size(), 3u);
  ASSERT_TRUE(click(*mappedOfType<DocumentRow>(*column).at(0)));
  // A click on the row itself reports the same key as the menu's "view" entry, so one handler can
  // serve both.
  EXPECT_EQ(heard, std::vector<std::string>{"view"});
}

TEST_F(DocumentRowsTest, ThePathBarLinksTheRootAndOuterFoldersOnly) {
  std::vector<std::string> opened;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // A path with a single folder has just the root link and the current folder. The second bar has
  // no folders and shows its given text instead.
  column->pack_start(*buildFolderBreadcrumb({Json{{"id", 3}, {"name", "Hợp đồng"}}},
                                            [&](const std::string& id) { opened.push_back(id); }, "Gốc"),
                     false, false);
  column->pack_start(*buildFolderBreadcrumb({}, [&](const std::string& id) { opened.push_back(id); }, "Chưa có đường dẫn"),
                     false, false);
  column->show_all();
  show(*column);
  settle();
  ASSERT_NE(findByText(column, "Thư mục gốc"), nullptr);
  ASSERT_NE(findByText(column, "Hợp đồng"), nullptr);
  EXPECT_NE(findByText(column, "Chưa có đường dẫn"), nullptr);
  ASSERT_TRUE(click(*findByText(column, "Hợp đồng")));
  ASSERT_TRUE(click(*findByText(column, "Thư mục gốc")));
  // Both texts were clicked but only one id was heard: the empty string, which stands for the
  // root.
  EXPECT_EQ(opened, std::vector<std::string>{""}) << "the current folder is plain text";
}

// A right missing from the file counts as not granted, so an empty object leaves only opening and
// saving.
TEST_F(DocumentRowsTest, FileMenusFollowTheFilesRights) {
  auto keys = [](const Json& file) {
    std::vector<std::string> out;
    for (const MenuEntry& entry : fileActionMenuEntries(file)) out.push_back(entry.key + ":" + entry.label);
    return out;
  };
  // The visibility entry names the state it switches to: a confidential file offers "Công khai",
  // and one with no visibility given offers "Bí mật".
  EXPECT_EQ(keys(Json{{"visibility", "confidential"}, {"can_edit", true}, {"signable", true}, {"can_delete", true}}),
            (std::vector<std::string>{"open:Mở", "sign:Ký số", "save:Tải về", "visibility:Công khai", "delete:Xoá"}));
  EXPECT_EQ(keys(Json{{"can_edit", true}}), (std::vector<std::string>{"open:Mở", "save:Tải về", "visibility:Bí mật"}));
  EXPECT_EQ(keys(Json::object()), (std::vector<std::string>{"open:Mở", "save:Tải về"}));
}

}  // namespace
}  // namespace qv::documents

namespace qv::documents {
namespace {

// The folder with its sub-folder and files, in the grid and in the list, in each theme, and the
// new folder's dialog.
class DocumentsPicturesTest : public DocumentsLibraryTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(DocumentsPicturesTest, TheFolderInTheGridAndTheList) {
  const std::string theme = GetParam() == ui::Brightness::dark ? "dark" : "light";
  // The theme is installed before the page is built, so the widgets are created with its colours.
  ui::installAppTheme(GetParam());
  open(1320);
  // The folder's content must be loaded and visible before the picture is taken, or the image
  // would show a loading state.
  openFolderCard("F");
  ASSERT_NE(findByText(host_, "Hợp đồng mua bán.pdf"), nullptr);
  qv::test::waitForFrame(window());
  screenshot("documents-library-grid-" + theme);
  scope().set(libraryGridModeProvider, false);
  finishLoads();
  ASSERT_FALSE(mappedOfType<LibraryFileRow>(*host_).empty());
  qv::test::waitForFrame(window());
  screenshot("documents-library-list-" + theme);
  // The dialog is pictured in the light theme only, so the dark run ends here.
  if (GetParam() != ui::Brightness::light) return;
  ASSERT_TRUE(click(*named("library-new-folder")));
  FolderDialog* dialog = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // Being listed is not enough for a picture: the dialog must also be mapped, so the loop asks
      // for that until the window is on screen.
      if (auto* d = dynamic_cast<FolderDialog*>(w); d && !d->finished() && d->get_mapped()) dialog = d;
    }
    return dialog != nullptr;
  }));
  dialog->nameField().set_text("Báo giá 2027");
  dialog->chooseColour("violet");
  settle();
  qv::test::waitForFrame(*dialog);
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("folder-dialog-light"));
  // Saving sends the new folder, and the wait lets the answer arrive before the fixture is taken
  // down.
  dialog->save();
  finishLoads();
}

// Runs the test once per theme; the theme also goes into the screenshot names, so the two runs do
// not overwrite each other's files.
INSTANTIATE_TEST_SUITE_P(Themes, DocumentsPicturesTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::documents
