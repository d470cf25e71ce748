// The document list page, the new-document dialog, the versions dialog and the export in real
// windows over a real account against the scripted server: what the list sends for its scope,
// filters and search, its table from 900 px, the row actions, drops and the import's fields, the
// versions fetched once and applied, and exports saved under free names or refused.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <fstream>

#include "app/core/core_desktop_open.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_export.h"
#include "app/documents/documents_list.h"
#include "app/documents/documents_ui_export.h"
#include "app/documents/documents_ui_list.h"
#include "app/documents/documents_ui_new_document.h"
#include "app/documents/documents_ui_versions.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "file_drop/file_drop_plugin.h"
#include "tests/app/documents/documents_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_file_drop.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::documents {
namespace {

namespace fs = std::filesystem;
using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Several endpoints share this path and differ by the action in the body, so bodies() takes an
// action first and falls back to this path.
constexpr const char* kDocumentPath = "/api/v1/app/api-document";
// Upper limit in milliseconds that waitFor passes on. A wait ends as soon as its condition holds,
// so a large value costs time in failing runs, not in passing ones.
constexpr int kGuardMs = 15000;

Json success(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// The one type offered is "contract". The "other" that the import and the blank document send as
// document_type therefore does not come from this answer.
Json bootstrapRule() {
  const Json summary{{"can_use", true},
                     {"can_create", true},
                     {"stats", {{"total", 12}, {"draft", 4}, {"pending", 2}, {"approved", 3}, {"public", 2}, {"expired", 1}}},
                     {"types", Json::array({{{"value", "contract"}, {"label", "Hợp đồng"}}})},
                     {"statuses", Json::array({{{"value", "draft"}, {"label", "Nháp"}}})},
                     {"categories", Json::array()}};
  return Json{{"path", kDocumentPath}, {"action", "doc_bootstrap"}, {"status", 200}, {"body", success(summary)}};
}

class DocumentListTest : public shell::test::ShellUiTest {
 protected:
  void SetUp() override {
    ShellUiTest::SetUp();
    // The plugins and the opener are optionals so that they can be made after the base SetUp and
    // dropped before the base TearDown, while the window and the account still exist.
    plugins_.emplace();
    plugins_->add("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    opener_.emplace("xdg-open");
    // Openable folders are set through a free function, outside the fixture object. TearDown sets
    // an empty list again so that a later test in the same process does not inherit this temporary
    // folder.
    core::setOpenableFolders({fixture_.dir.path()});
    fixture_.server.script(Json::array({bootstrapRule()}));
    // The session's first summary came before the rule: read it again.
    bumpDocumentsRefresh(scope());
  }
  // Undoes SetUp in reverse order. Dialogs a test left open are closed first, while the plugins
  // and the account they may use are still there, and settle() lets the closing run before
  // anything is dropped.
  void TearDown() override {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<ui::SelfClosingWindow*>(top); dialog && !dialog->finished()) {
        // A delete event is what GTK sends when the user closes a window, so the dialog ends
        // through its own closing path instead of being destroyed from outside. Dialogs already
        // finished are skipped.
        GdkEventAny event{};
        event.type = GDK_DELETE;
        dialog->event(reinterpret_cast<GdkEvent*>(&event));
      }
    }
    settle();
    core::setOpenableFolders({});
    opener_.reset();
    plugins_.reset();
    ShellUiTest::TearDown();
  }
  // The window gets its size before the page is built, so the first layout already has the wanted
  // width. The page is managed, so its container owns it; page_ and host_ are plain pointers and
  // each call to open() replaces them.
  void open(int width = 1320) {
    sizeTo(width, 840);
    page_ = Gtk::make_managed<DocumentListPage>();
    host_ = &showInHost(page_);
  }
  void finishLoads() { settleLoads(); }
  // Reads the server's request log afresh on each call, so a count covers the whole test so far.
  // Tests therefore compare with an earlier count or wait for a running total. For the import,
  // which has its own path, they pass an empty action.
  std::vector<Json> bodies(const std::string& action, const std::string& path = kDocumentPath) {
    return qv::test::requestBodies(fixture_.server.requests(), path, action);
  }
  // The button labelled label in the shown window that reads title (a confirmation).
  Gtk::Widget* buttonBeside(const std::string& title, const std::string& label) {
    // The title picks the window, since another window may have a button with the same label.
    // Hidden windows are skipped, the last match wins, and the result is null when nothing fits,
    // so callers check it before clicking.
    Gtk::Widget* found = nullptr;
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (!top->get_mapped() || !findByText(top, title)) continue;
      for (Gtk::Button* button : mappedOfType<Gtk::Button>(*top)) {
        if (findByText(button, label)) found = button;
      }
    }
    return found;
  }
  bool waitFor(const std::function<bool()>& done) { return waitForLoads(done, kGuardMs); }
  // A mapped widget of that name in any window of the application.
  Gtk::Widget* named(const std::string& name) {
    // The first match wins. Since hidden widgets are not searched, null also serves the tests as
    // proof that something is not on screen.
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*top)) {
        if (w->get_name() == name) return w;
      }
    }
    return nullptr;
  }
  // The dialog may be mapped some time after the call that opens it, hence the wait. Finished
  // dialogs are passed over. The result of waitFor is not looked at: on a timeout dialog is still
  // null, which callers must check.
  NewDocumentDialog* newDocumentDialog() {
    NewDocumentDialog* dialog = nullptr;
    waitFor([&] {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (auto* d = dynamic_cast<NewDocumentDialog*>(w); d && !d->finished() && d->get_mapped()) dialog = d;
      }
      return dialog != nullptr;
    });
    return dialog;
  }
  NewDocumentDialog* openNewDocument() {
    createDocumentFromLibrary(*page_, scope());
    return newDocumentDialog();
  }
  std::string file(const std::string& name) {
    // The stream is a temporary, destroyed at the end of this statement, so the content is flushed
    // and the file closed before its path is handed out.
    std::ofstream(temp_.path() / name) << "content";
    return (temp_.path() / name).string();
  }

  // Null until open() runs. The test of full and empty pages relies on that to open the page in
  // its first round alone.
  ui::MessageBarHost* host_ = nullptr;
  DocumentListPage* page_ = nullptr;
  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_;
  qv::test::TempFolder temp_{"qv-document-list"};
};

TEST_F(DocumentListTest, TheFirstListIsMineAndASearchWaitsItsPauseAndSkipsTheCache) {
  open();
  ASSERT_FALSE(bodies("doc_list").empty());
  // Comparing the dumps checks the whole body, so an extra field, such as an empty q or status,
  // fails as well as a wrong value.
  EXPECT_EQ(bodies("doc_list").front().dump(), Json({{"show", "my_documents"}, {"per_page", 100}}).dump());
  EXPECT_TRUE(shownText("Hợp đồng: A/B"));
  auto* search = dynamic_cast<ui::SearchBox*>(named("document-list-search"));
  ASSERT_NE(search, nullptr);
  const std::size_t before = bodies("doc_list").size();
  // The spaces around the text are deliberate: the q expected below has none.
  ASSERT_TRUE(qv::test::typeText(search->entry(), " hợp đồng "));
  advance(270);
  finishLoads();
  EXPECT_EQ(bodies("doc_list").size(), before) << "nothing while the text stood still for less than 280 ms";
  // 270 ms plus 20 ms makes 290 ms since the last key, past the 280 ms pause, so exactly one more
  // request is due.
  advance(20);
  ASSERT_TRUE(waitFor([&] { return bodies("doc_list").size() == before + 1; }));
  EXPECT_EQ(bodies("doc_list").back().dump(),
            Json({{"show", "my_documents"}, {"q", "hợp đồng"}, {"per_page", 100}}).dump());
  // Cleared, the list shows its kept answer without asking; the same search asks again.
  search->entry().set_text("");
  // 300 ms is past the pause, so the unchanged count shows that the kept answer was used and not
  // that the request was still waiting.
  advance(300);
  finishLoads();
  EXPECT_EQ(bodies("doc_list").size(), before + 1);
  ASSERT_TRUE(qv::test::typeText(search->entry(), " hợp đồng "));
  advance(290);
  ASSERT_TRUE(waitFor([&] { return bodies("doc_list").size() == before + 2; }));
  EXPECT_EQ(bodies("doc_list").back().value("q", ""), "hợp đồng");
}

TEST_F(DocumentListTest, CountCardsChooseTheScopeOrTheStatus) {
  open();
  // A status is set first so that the click on the public card has something to clear. The later
  // click on the draft card tests the other direction: it must move the scope from "public" to
  // "all" while setting the status.
  scope().set(documentListStatusProvider, std::string("draft"));
  finishLoads();
  ASSERT_NE(named("document-count-public"), nullptr);
  ASSERT_TRUE(click(*named("document-count-public")));
  finishLoads();
  EXPECT_EQ(scope().read(documentListScopeProvider), "public");
  EXPECT_EQ(scope().read(documentListStatusProvider), "");
  // Looks through the whole log and not just at the last entry, so the check does not depend on
  // which list request happened to arrive last.
  auto asked = [&](const Json& body) {
    return waitFor([&] {
      for (const Json& sent : bodies("doc_list")) {
        if (sent.dump() == body.dump()) return true;
      }
      return false;
    });
  };
  EXPECT_TRUE(asked(Json({{"show", "public"}, {"per_page", 100}})));
  ASSERT_TRUE(click(*named("document-count-draft")));
  finishLoads();
  EXPECT_EQ(scope().read(documentListScopeProvider), "all");
  EXPECT_EQ(scope().read(documentListStatusProvider), "draft");
  EXPECT_TRUE(asked(Json({{"show", "all"}, {"status", "draft"}, {"per_page", 100}})));
  EXPECT_TRUE(named("document-count-draft")->get_style_context()->has_class("qv-selected"));
  EXPECT_FALSE(named("document-count-total")->get_style_context()->has_class("qv-selected"));
}

// The empty key is the total card: it is selected for "my_documents" without a status, but not for
// "public" and not once a status is set. "public" follows the scope, while a status card follows
// the status whatever the scope, as "expired" within "public" shows.
TEST(DocumentCountCards, SelectionFollowsScopeAndStatus) {
  struct Case {
    std::string key, scope, status;
    bool selected;
  };
  for (const Case& c : std::vector<Case>{{"", "my_documents", "", true},
                                         {"", "public", "", false},
                                         {"public", "public", "", true},
                                         {"public", "all", "", false},
                                         {"draft", "all", "draft", true},
                                         {"", "all", "draft", false},
                                         {"expired", "public", "expired", true}}) {
    EXPECT_EQ(documentCountCardSelected(c.key, c.scope, c.status), c.selected) << c.key << "/" << c.scope << "/" << c.status;
  }
  // A dash stands for a count that is not known, either because there is no summary yet or because
  // the summary lacks that key. It must not read as 0, which would claim that there are no
  // documents.
  EXPECT_EQ(documentCountValue(std::nullopt, "total"), "\u2013");
  EXPECT_EQ(documentCountValue(Json{{"stats", {{"total", 12}}}}, "total"), "12");
  EXPECT_EQ(documentCountValue(Json{{"stats", {{"total", 12}}}}, "draft"), "\u2013");
}

TEST_F(DocumentListTest, AFullPageSaysMoreMayBeHiddenAndAnEmptyOneWhatToDo) {
  // 100 is the per_page the list asks for, so this answer fills the page and more documents may
  // exist beyond it.
  Json hundred = Json::array();
  for (int i = 0; i < 100; ++i) hundred.push_back({{"id", "N" + std::to_string(i)}, {"title", "Tài liệu " + std::to_string(i)}});
  struct Case {
    std::string scope;
    Json documents;
    std::string text;
    bool create;
  };
  // The two empty answers differ by scope alone: "my_documents" invites the user to create or
  // import and has the create button, while "shared" says that nothing matches the filter and has
  // no button.
  for (const Case& c : std::vector<Case>{
           {"my_documents", hundred, "Đang hiện 100 tài liệu đầu tiên — lọc hoặc tìm để thu hẹp.", false},
           {"my_documents", Json::array(), "Tạo tài liệu mới hoặc nhập từ file Word / PDF.", true},
           {"shared", Json::array(), "Không có tài liệu phù hợp bộ lọc.", false}}) {
    fixture_.server.script(
        Json::array({bootstrapRule(), {{"path", kDocumentPath},
                                       {"action", "doc_list"},
                                       {"status", 200},
                                       {"body", success({{"documents", c.documents}})}}}));
    scope().set(documentListScopeProvider, c.scope);
    bumpDocumentsRefresh(scope());
    // In the first round the rule and the scope are in place before the page exists, so its first
    // load already gets them. Later rounds keep the page, and the refresh above makes it read the
    // list again.
    if (!host_) open();
    EXPECT_TRUE(waitFor([&] { return shownText(c.text) != nullptr; })) << c.text;
    EXPECT_EQ(named("document-list-empty-create") != nullptr, c.create) << c.text;
  }
  // Checked after the last round, whose list is empty and so not a full page.
  EXPECT_EQ(named("document-list-first-page"), nullptr);
}

TEST_F(DocumentListTest, TheTableHasItsHeaderFrom900PxOfBody) {
  for (const auto& [width, header] : std::vector<std::pair<int, bool>>{{899, false}, {900, true}}) {
    // The window is 48 px wider than the body: 899 needs 947 and 900 needs 948. The next line
    // checks the body's real width, so a change of margins fails there and not as a puzzling
    // header result.
    open(width + 48);
    ASSERT_TRUE(waitFor([&] { return page_->bodyWidth() == width; })) << page_->bodyWidth();
    finishLoads();
    EXPECT_EQ(named("document-table-header") != nullptr, header) << width;
    EXPECT_NE(named("document-table"), nullptr);
    // Takes the old page away before the next width, because named() searches all windows and
    // could otherwise find the header or table of the earlier page.
    host_->get_parent()->remove(*host_);
    settle();
  }
}

TEST_F(DocumentListTest, AGoogleDocOpensOnlyOnTheWebAndADeleteAsksFirst) {
  open();
  // content_source is what sets this document apart. Both view and edit ask the server for a web
  // link, edit with an extra flag, and neither may switch to the editor. The document below has no
  // content_source, and its edit opens the editor.
  const Json googleDoc{{"id", "D2"}, {"title", "Quy trình onboarding"}, {"content_source", "google_doc"}};
  runDocumentRowAction(*page_, scope(), "view", googleDoc);
  ASSERT_TRUE(waitFor([&] { return bodies("web_link").size() == 1; }));
  runDocumentRowAction(*page_, scope(), "edit", googleDoc);
  ASSERT_TRUE(waitFor([&] { return bodies("web_link").size() == 2; }));
  EXPECT_EQ(bodies("web_link")[0].dump(), Json({{"document_id", "D2"}}).dump());
  EXPECT_EQ(bodies("web_link")[1].dump(), Json({{"document_id", "D2"}, {"edit", true}}).dump());
  EXPECT_NE(scope().read(documentsSectionProvider), core::DocView::editor);

  runDocumentRowAction(*page_, scope(), "edit", Json{{"id", "D1"}, {"title", "Hợp đồng: A/B"}});
  settle();
  EXPECT_EQ(scope().read(documentsSectionProvider), core::DocView::editor);
  EXPECT_EQ(scope().read(openDocumentIdProvider), std::optional<std::string>("D1"));

  runDocumentRowAction(*page_, scope(), "delete", Json{{"id", "D1"}, {"title", "Hợp đồng: A/B"}});
  ASSERT_TRUE(waitFor([&] { return shownText("Xoá tài liệu?") != nullptr; }));
  EXPECT_NE(shownText("\"Hợp đồng: A/B\" sẽ chuyển vào thùng rác (quản trị có thể khôi phục)."), nullptr);
  EXPECT_TRUE(bodies("doc_delete").empty()) << "nothing before the answer";
  // The list's window is still open behind the question, so the button is looked up beside the
  // question's title.
  Gtk::Widget* confirm = buttonBeside("Xoá tài liệu?", "Xoá");
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(click(*confirm));
  ASSERT_TRUE(waitFor([&] { return bodies("doc_delete").size() == 1; }));
  EXPECT_EQ(bodies("doc_delete")[0].dump(), Json({{"document_id", "D1"}}).dump());
}

TEST_F(DocumentListTest, ADropTakesTheFirstWordOrPdfFileAndNamesTheDocumentAfterIt) {
  open();
  NewDocumentDialog* dialog = openNewDocument();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(named("new-document-create"), nullptr);
  // The picture comes first on purpose: the dialog must pass over it and take b.pdf, not refuse
  // the whole drop or look at the first file alone.
  ASSERT_TRUE(qv::test::dropFilesOn(*plugins_, *dialog->titleField().get_toplevel(), {file("a.png"), file("b.pdf")}));
  ASSERT_TRUE(waitFor([&] { return dialog->draft().pickedFile.has_value(); }));
  EXPECT_EQ(fs::path(*dialog->draft().pickedFile).filename(), "b.pdf");
  // The title field was empty, so it takes the file name without its extension: "b.pdf" gives "b".
  EXPECT_EQ(dialog->titleField().get_text(), "b");
  EXPECT_TRUE(dialog->draft().importMode);
  // "Giữ nguyên bản gốc" sends the import without the AI's clean-up.
  ASSERT_NE(shownText("Giữ nguyên bản gốc"), nullptr);
  ASSERT_TRUE(click(*shownText("Giữ nguyên bản gốc")));
  settle();
  EXPECT_FALSE(dialog->draft().aiCleanup);
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return !bodies("", "/api/v1/app/document/import").empty(); }));
  // The import is sent as form fields, which the log keeps under "__fields". Their values are
  // text, so the switched-off clean-up is "0" and not false.
  const Json sent = bodies("", "/api/v1/app/document/import").front().value("__fields", Json::object());
  EXPECT_EQ(sent.value("ai_cleanup", ""), "0");
  EXPECT_EQ(sent.value("title", ""), "b");
  EXPECT_EQ(sent.value("document_type", ""), "other");
  ASSERT_TRUE(waitFor([&] { return scope().read(openDocumentIdProvider) == std::optional<std::string>("D10"); }));
  EXPECT_EQ(scope().read(documentsSectionProvider), core::DocView::editor);
}

TEST_F(DocumentListTest, ADropWithoutADocumentFileAndABlankDocumentWithoutTitleAreRefused) {
  open();
  NewDocumentDialog* dialog = openNewDocument();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(qv::test::dropFilesOn(*plugins_, *dialog->titleField().get_toplevel(), {file("ảnh.png")}));
  ASSERT_TRUE(waitFor([&] { return shownText("Chỉ nhận file .pdf, .doc, .docx") != nullptr; }));
  EXPECT_FALSE(dialog->draft().pickedFile.has_value());
  // A file taken in import mode and kept while back in blank mode does not stand for a title.
  dialog->useFile(file("Báo cáo.DOCX"));
  EXPECT_EQ(dialog->titleField().get_text(), "Báo cáo");
  dialog->setImportMode(false);
  // Spaces alone count as no title. The picked file is still held, so this checks that neither a
  // blank document nor an import goes out.
  dialog->titleField().set_text("  ");
  settle();
  ASSERT_NE(named("new-document-create"), nullptr);
  ASSERT_TRUE(click(*named("new-document-create")));
  ASSERT_TRUE(waitFor([&] { return shownText("Nhập tên tài liệu") != nullptr; }));
  EXPECT_TRUE(bodies("doc_create").empty());
  EXPECT_TRUE(bodies("", "/api/v1/app/document/import").empty());
  // The same dialog stays usable after the refusal. The title is sent without the spaces around
  // it.
  dialog->titleField().set_text(" Hợp đồng dịch vụ ");
  ASSERT_TRUE(click(*named("new-document-create")));
  ASSERT_TRUE(waitFor([&] { return bodies("doc_create").size() == 1; }));
  EXPECT_EQ(bodies("doc_create")[0].dump(), Json({{"title", "Hợp đồng dịch vụ"}, {"document_type", "other"}}).dump());
  EXPECT_TRUE(bodies("", "/api/v1/app/document/import").empty()) << "a blank document sends no file";
}

TEST_F(DocumentListTest, VersionsAreFetchedOnceAndAnOlderOneIsApplied) {
  open();
  std::optional<bool> applied;
  showDocumentVersions(*page_, scope(), "D1", "Hợp đồng: A/B", true, [&](bool done) { applied = done; });
  // Opening asks for the list of versions and then for the content of the current one, number 3,
  // so one doc_version request is already in the log before any click.
  ASSERT_TRUE(waitFor([&] { return bodies("doc_version").size() == 1 && named("document-version-preview"); }));
  EXPECT_EQ(bodies("doc_versions")[0].dump(), Json({{"document_id", "D1"}}).dump());
  EXPECT_EQ(bodies("doc_version")[0].dump(), Json({{"document_id", "D1"}, {"version_number", 3}}).dump());
  EXPECT_NE(shownText("Đang xem phiên bản hiện tại"), nullptr);
  EXPECT_NE(shownText("Hiện tại"), nullptr);
  ASSERT_NE(named("document-version-apply"), nullptr);
  EXPECT_FALSE(named("document-version-apply")->get_sensitive()) << "the current version is not applied again";
  // Version 3 was fetched on opening, so neither click may add a request. The click on version 2
  // further down is the first to need one, which brings the total to 2.
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_NE(named("document-version-3"), nullptr);
    ASSERT_TRUE(click(*named("document-version-3")));
    finishLoads();
  }
  EXPECT_EQ(bodies("doc_version").size(), 1u) << "a version answered once is not asked again";
  ASSERT_TRUE(click(*named("document-version-2")));
  ASSERT_TRUE(waitFor([&] { return bodies("doc_version").size() == 2; }));
  EXPECT_NE(shownText("Áp dụng: phiên bản 2 thành phiên bản mới nhất (không tạo bản trùng)"), nullptr);
  EXPECT_TRUE(named("document-version-apply")->get_sensitive());
  ASSERT_TRUE(click(*named("document-version-apply")));
  ASSERT_TRUE(waitFor([&] { return shownText("Áp dụng phiên bản 2?") != nullptr; }));
  EXPECT_TRUE(bodies("doc_version_apply").empty());
  Gtk::Widget* confirm = buttonBeside("Áp dụng phiên bản 2?", "Áp dụng");
  ASSERT_NE(confirm, nullptr);
  // Read just before the confirming click, so the expected step of exactly one belongs to the
  // applying and not to anything earlier in the test.
  const int refresh = scope().read(documentsRefreshProvider);
  ASSERT_TRUE(click(*confirm));
  ASSERT_TRUE(waitFor([&] { return applied.has_value(); }));
  EXPECT_TRUE(*applied);
  EXPECT_EQ(bodies("doc_version_apply")[0].dump(), Json({{"document_id", "D1"}, {"version_number", 2}}).dump());
  EXPECT_EQ(scope().read(documentsRefreshProvider), refresh + 1);
}

// Each character that file names cannot hold becomes one underscore and its neighbours stay, so
// "đồng: A/B" gives "đồng_ A_B". Runs of spaces and tabs shrink to one space, the ends are
// trimmed, and a title with nothing left becomes "tai-lieu".
TEST(DocumentExportNames, TitlesBecomeOneFileName) {
  for (const auto& [title, name] : std::vector<std::pair<std::string, std::string>>{
           {"Hợp đồng: A/B", "Hợp đồng_ A_B"},
           {"  Báo   cáo\tquý 4 ", "Báo cáo quý 4"},
           {"a*b?c\"d<e>f|g\\h", "a_b_c_d_e_f_g_h"},
           {"   ", "tai-lieu"},
           {"", "tai-lieu"}}) {
    EXPECT_EQ(exportFileTitle(title), name) << title;
  }
}

TEST(DocumentExportNames, FailuresReadTheirHttpStatusNotTheirText) {
  EXPECT_EQ(exportErrorText(server::ApiFailure{"x", 401}), "Phiên đăng nhập hết hạn — đăng nhập lại rồi thử lại.");
  EXPECT_EQ(exportErrorText(server::ApiFailure{"x", 403}), "Bạn không có quyền xuất tài liệu này.");
  EXPECT_EQ(exportErrorText(server::ApiFailure{"x", 404}),
            "Máy chủ chưa hỗ trợ xuất file cho app — cần cập nhật máy chủ.");
  // "4041" contains 404, but the status is 500, so the server's own text is shown. The next case
  // has 403 in its text and no status, and keeps its text as well; the last has a real 404 and
  // gets the fixed sentence.
  EXPECT_EQ(exportErrorText(server::ApiFailure{"Đơn 4041 không có", 500}), "Đơn 4041 không có");
  EXPECT_EQ(exportErrorText(server::StateFailure{"Lỗi 403 ở dòng 2"}), "Lỗi 403 ở dòng 2");
  EXPECT_EQ(exportErrorText(server::StateFailure{"bad response", 404}),
            "Máy chủ chưa hỗ trợ xuất file cho app — cần cập nhật máy chủ.");
}

TEST_F(DocumentListTest, ExportsGetFreeNamesAndABadBodyIsNeverSaved) {
  // Declared before home, so it is destroyed after it: the home setting is put back before the
  // folder it points to is removed.
  qv::test::TempFolder desktop("qv-export-home");
  fs::create_directories(desktop.path() / "config");
  fs::create_directories(desktop.path() / "home");
  qv::test::ScopedHome home(desktop.path() / "home", desktop.path() / "config");
  const fs::path downloads = desktop.path() / "home" / "Downloads";
  open();
  // Waits for the finished callback, so one export ends before the next begins and the numbering
  // of the saved files is predictable. The callback must come after a refusal too, or the D3 and
  // D4 exports below would time out.
  auto exportOnce = [&](const std::string& id, const std::string& format) {
    bool finished = false;
    exportToDownloads(*page_, scope(), id, "Hợp đồng: A/B", format, [&] { finished = true; });
    EXPECT_TRUE(waitFor([&] { return finished; })) << id << format;
  };
  exportOnce("D1", "pdf");
  ASSERT_TRUE(waitFor([&] { return shownText("Đã tải PDF về: Hợp đồng_ A_B.pdf") != nullptr; }));
  EXPECT_NE(shownText("Mở"), nullptr);
  // The same title and format again: the first file must stay as it is and the second takes " (2)"
  // before the extension.
  exportOnce("D1", "pdf");
  EXPECT_TRUE(fs::exists(downloads / "Hợp đồng_ A_B.pdf"));
  EXPECT_TRUE(fs::exists(downloads / "Hợp đồng_ A_B (2).pdf"));
  exportOnce("D3", "pdf");
  EXPECT_TRUE(waitFor([&] { return shownText("Tài liệu chưa có nội dung để xuất") != nullptr; }));
  exportOnce("D4", "docx");
  EXPECT_TRUE(waitFor([&] { return shownText("Máy chủ chưa xuất được file") != nullptr; }));
  // Counts every entry, whatever its name, so a partial or wrongly named file left by D3 or D4
  // would show up here.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 2)
      << "refused exports reach nothing in the downloads folder";
  int kept = 0;
  // Looks at the account's own folder, apart from the downloads. rfind with position 0 is a test
  // for a prefix. Both good exports of D1 leave a file there, while the refused bodies of D3 and
  // D4 must leave none.
  for (const auto& entry : fs::recursive_directory_iterator(fixture_.dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("export_D3", 0) != 0 && name.rfind("export_D4", 0) != 0) << name << " was kept";
    if (name.rfind("export_D1_", 0) == 0) ++kept;
  }
  EXPECT_EQ(kept, 2) << "each export downloads under a new name";
  // A refused download reads its status.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/document/export/*"}, {"status", 403}, {"body", "no"}}}), true);
  exportOnce("D1", "docx");
  // The lambda runs when the check fails, and lists the texts on screen so that the log shows
  // which message came instead.
  EXPECT_TRUE(waitFor([&] { return shownText("Bạn không có quyền xuất tài liệu này.") != nullptr; })) << [&] {
    std::string all;
    for (Gtk::Label* label : mappedOfType<Gtk::Label>(*host_)) all += label->get_text() + " | ";
    return all;
  }();
}

// The page and the dialog as pictures, in each theme.
class DocumentListPicturesTest : public DocumentListTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(DocumentListPicturesTest, TheListAndTheNewDocumentDialog) {
  const std::string theme = GetParam() == ui::Brightness::dark ? "dark" : "light";
  // Installed before the page is built, so the first frame already has the theme's colours.
  ui::installAppTheme(GetParam());
  open(1320);
  ASSERT_NE(shownText("Hợp đồng: A/B"), nullptr);
  qv::test::waitForFrame(window());
  screenshot("document-list-" + theme);
  // The dark run ends after the list. The grid and the dialogs are pictured in the light theme
  // alone.
  if (GetParam() != ui::Brightness::light) return;
  scope().set(documentListGridProvider, true);
  finishLoads();
  ASSERT_NE(named("document-grid"), nullptr);
  qv::test::waitForFrame(window());
  screenshot("document-list-grid-light");
  // Back to the table, so the remaining steps start from the same view as the first picture.
  scope().set(documentListGridProvider, false);
  finishLoads();
  // The versions dialog with the list beside the preview, then above it in a narrow window.
  for (const int width : {600, 1320}) {
    sizeTo(width, 840);
    showDocumentVersions(*page_, scope(), "D1", "Hợp đồng: A/B", true, [](bool) {});
    ASSERT_TRUE(waitFor([&] { return named("document-version-preview") != nullptr; }));
    advance(300);
    settle();
    Gtk::Window* versions = nullptr;
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top->get_mapped() && findByText(top, "Phiên bản tài liệu")) versions = top;
    }
    ASSERT_NE(versions, nullptr);
    qv::test::waitForFrame(*versions);
    qv::test::saveScreenshot(*versions, qv::test::screenshotPath("versions-dialog-" + std::to_string(width) + "-light"));
    // Closes this round's dialog, so that the next round cannot find its preview or its title in
    // an old window.
    qv::test::pressKey(*versions, GDK_KEY_Escape);
    settle();
  }
  NewDocumentDialog* dialog = openNewDocument();
  ASSERT_NE(dialog, nullptr);
  dialog->setImportMode(true);
  // The frame fades in on the clock.
  advance(300);
  settle();
  qv::test::waitForFrame(*dialog);
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("new-document-light"));
  // Ends the dialog without a result, so no document is created.
  dialog->finish(std::nullopt);
  settle();
}

INSTANTIATE_TEST_SUITE_P(Themes, DocumentListPicturesTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::documents
