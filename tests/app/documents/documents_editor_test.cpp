// The document editor page in a real window over a real account against the scripted server:
// presence, the autosave 3 s after the last key on the manual clock, a version saved, a refetch
// that keeps the open editor, leaving the page, changes discarded after an autosave, the editor
// read-only while a version is saved, a pending autosave sent on leaving or closing, the contract
// placeholders and a Google Docs document opened through its web link.
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "app/core/core_close_writes.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_editor.h"
#include "app/documents/documents_open.h"
#include "app/documents/documents_ui_editor_page.h"
#include "app/documents/documents_ui_module_page.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::documents {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// The document requests examined here share this path and differ by the "action" in their body, so
// bodies() filters on both.
constexpr const char* kDocumentPath = "/api/v1/app/api-document";
// The saved content of the default document (fixtures/api-document/doc_detail.json).
constexpr const char* kSavedContent =
    "<h2>HỢP ĐỒNG LAO ĐỘNG</h2><p>Hôm nay, ngày 12/03/2026, tại văn phòng công ty.</p><p>Điều 1. Công việc và địa "
    "điểm làm việc.</p>";

// Drives the page as a user would and judges it mostly by the requests the server recorded. A test
// calls open(), then startEditing() if it types, moves the clock with advance(), and reads the
// requests with bodies() or count(). ASSERT checks inside these helpers end only the helper, not
// the test that called it.
class DocumentEditorTest : public shell::test::ShellUiTest {
 protected:
  // The documents section showing the editor of documentId.
  void open(const std::string& documentId, int width = 1320) {
    sizeTo(width, 840);
    // The document is chosen before the page exists, so the page starts on the editor and needs no
    // click in a list.
    openDocumentInEditor(scope(), documentId);
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* page = Gtk::make_managed<DocumentsModulePage>();
    page->setScope(&scope());
    host_->add(*page);
    show(*host_);
    finishLoads();
    // The page can be on screen before its document has arrived; session() and what is read from
    // it are ready to use only once detail() is set.
    ASSERT_TRUE(waitFor([&] { return editorPage() && editorPage()->session() && editorPage()->session()->detail(); }));
  }
  // Takes the section off the window for good (its pages are destroyed).
  void closeSection() {
    if (!host_) return;
    // Destroying the host takes the managed page with it, so host_ must be cleared at once: it
    // would point at a deleted object.
    gtk_widget_destroy(GTK_WIDGET(host_->gobj()));
    host_ = nullptr;
    settle();
  }
  void finishLoads() {
    // Repeated so that a load started by the answer to an earlier one is finished too.
    for (int i = 0; i < 3; ++i) {
      settle();
      shell::test::finishLoads(fixture_);
    }
    settle();
  }
  // Asks the scripted server until done holds: its records reach this loop as no event.
  bool waitFor(const std::function<bool()>& done) {
    // The timer wakes the main loop every 20 ms so that done is asked again. A request recorded by
    // the server wakes nothing here, and without the tick the wait could sleep past it.
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil([&] {
      settle();
      return done();
    }, 15000);
    // The slot always returns true, so the timer would go on firing after the wait if it were not
    // disconnected.
    tick.disconnect();
    return ok;
  }
  std::vector<Json> bodies(const std::string& action) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != kDocumentPath) continue;
      Json body = request.value("body", Json::object());
      // The is_object test must come first, since value() throws on JSON that is not an object.
      if (!body.is_object() || body.value("action", "") != action) continue;
      // Removes the fields that accompany the call, so that a test can compare the rest with a
      // whole expected object.
      for (const char* key : {"action", "tokenLoginApp", "id"}) body.erase(key);
      found.push_back(std::move(body));
    }
    return found;
  }
  std::size_t count(const std::string& action) { return bodies(action).size(); }
  DocumentEditorPage* editorPage() {
    auto found = mappedOfType<DocumentEditorPage>(*host_);
    // Only a mapped page counts, so this is null once the section shows something else.
    return found.empty() ? nullptr : found.front();
  }
  // Dereferences without a check: valid only while the editor page is shown and has a session, as
  // after open().
  DocumentEditSession& session() { return *editorPage()->session(); }
  Gtk::Widget* named(const std::string& name) {
    // Searches mapped widgets only, so a hidden button gives null just as an absent one does.
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*host_)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  void press(const std::string& name) {
    Gtk::Widget* widget = named(name);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(click(*widget)) << name;
    settle();
  }
  void startEditing() {
    press("document-editor-edit");
    // The editor is built after the press, and keys can only reach it once it is mapped.
    ASSERT_TRUE(waitFor([&] { return editorPage()->editor() != nullptr && editorPage()->editor()->get_mapped(); }));
  }
  Gtk::Widget& textArea() { return editorPage()->editor()->view().textArea(); }
  void typeInEditor(const std::string& text) {
    ASSERT_TRUE(qv::test::typeText(textArea(), text));
    settle();
  }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  // The button of an open dialog that reads label.
  Gtk::Widget* dialogButton(const std::string& label) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      // Skips the main window, so a label in the page itself is not taken for a dialog's button.
      if (window == &this->window() || !window->get_mapped()) continue;
      if (Gtk::Widget* found = findByText(window, label)) return found;
    }
    return nullptr;
  }

  // Owned by GTK as a managed widget; null before open() and after closeSection().
  ui::MessageBarHost* host_ = nullptr;
};

TEST_F(DocumentEditorTest, EditingSendsPresenceOnAndTypingAutosavesOnce3SecondsAfterTheLastKey) {
  open("41");
  ASSERT_EQ(count("doc_editing"), 0u);
  startEditing();
  ASSERT_TRUE(waitFor([&] { return count("doc_editing") == 1; }));
  EXPECT_EQ(bodies("doc_editing")[0], (Json{{"document_id", "41"}, {"on", true}}));
  // Keys a second apart: the pause never reaches 3 s.
  for (const char* key : {"x", "y", "z", "w"}) {
    typeInEditor(key);
    // Each key comes 1 s after the one before, so the 3 s pause has to start again each time.
    advance(1000);
  }
  // The loop already let 1000 ms pass after the last key, so this makes 2990 ms, just short of the
  // pause; the 20 ms below make 3010.
  advance(1990);
  // Gives a request sent too early the time to reach the server, or the zero below would prove
  // nothing.
  finishLoads();
  EXPECT_EQ(count("doc_autosave"), 0u) << "no autosave while typing goes on";
  advance(20);
  ASSERT_TRUE(waitFor([&] { return count("doc_autosave") == 1; }));
  const Json sent = bodies("doc_autosave")[0];
  EXPECT_EQ(sent.value("document_id", ""), "41");
  // All four keys in one draft show that the earlier pauses sent nothing.
  EXPECT_NE(sent.value("content", "").find("xyzw"), std::string::npos) << sent.dump();
  // Twice the pause with no new key: a timer that started itself again would send a second draft
  // here.
  advance(6000);
  finishLoads();
  EXPECT_EQ(count("doc_autosave"), 1u) << "one request per pause";
}

TEST_F(DocumentEditorTest, ADocumentWithAutosaveOffNeverAutosaves) {
  open("44");
  startEditing();
  typeInEditor("abc");
  advance(10000);
  finishLoads();
  // The text did change, so the zero below comes from the document's setting and not from a lack
  // of edits.
  EXPECT_TRUE(session().dirty());
  EXPECT_EQ(count("doc_autosave"), 0u);
}

TEST_F(DocumentEditorTest, XongSavesAVersionAndLeavesEditMode) {
  open("41");
  startEditing();
  EXPECT_TRUE(shows("Xong")) << "nothing changed yet";
  press("document-editor-save");
  // The server records the request before the page handles the answer, so the end of editing has
  // to be awaited as well.
  ASSERT_TRUE(waitFor([&] { return count("doc_save") == 1 && !session().editing(); }));
  const Json saved = bodies("doc_save")[0];
  EXPECT_EQ(saved.value("document_id", ""), "41");
  EXPECT_EQ(saved.value("title", ""), "Hợp đồng lao động — Nguyễn Văn An");
  EXPECT_EQ(saved.value("create_version", false), true);
  EXPECT_TRUE(saved.contains("content"));
  EXPECT_TRUE(waitFor([&] { return shows("Đã lưu · phiên bản 4"); }));
  ASSERT_TRUE(waitFor([&] { return count("doc_editing") == 2; }));
  // The default is true, so a body without "on" fails as well.
  EXPECT_EQ(bodies("doc_editing")[1].value("on", true), false);
  EXPECT_EQ(editorPage()->editor(), nullptr) << "back in view mode";
}

TEST_F(DocumentEditorTest, ARefetchKeepsTheOpenEditorAndWhatWasTyped) {
  open("41");
  startEditing();
  typeInEditor("abc");
  // The pointer is compared later: a rebuilt editor with the same text would still lose the cursor
  // and the undo steps.
  editor::RichEditor* before = editorPage()->editor();
  const std::string typed = session().controller()->toHtml();
  // Opening the document has already read it, so the refetch is counted from here and not from
  // zero.
  const std::size_t reads = count("doc_detail");
  bumpDocumentsRefresh(scope());
  ASSERT_TRUE(waitFor([&] { return count("doc_detail") == reads + 1; }));
  // The request is recorded before its answer is applied; the checks below mean something only
  // after the answer is in.
  finishLoads();
  EXPECT_EQ(editorPage()->editor(), before);
  EXPECT_EQ(session().controller()->toHtml(), typed);
  EXPECT_TRUE(session().editing());
  EXPECT_TRUE(session().dirty());
}

TEST_F(DocumentEditorTest, ReloadTakesTheFreshContentIn) {
  open("42");
  const int generation = session().generation();
  Json fresh = Json::parse(R"({"id": 42, "title": "Báo cáo quý I", "content": "<p>Doanh thu quý I tăng 15%.</p>",
                              "can_edit": true})");
  // Scripts the answer to the next read, so the content can differ from what open() loaded.
  fixture_.server.script(Json::array({{{"path", kDocumentPath}, {"action", "doc_detail"}, {"status", 200},
                                       {"body", {{"status", "success"}, {"message", ""}, {"data", fresh}}}}}));
  editorPage()->runMoreAction("reload");
  ASSERT_TRUE(waitFor([&] { return session().detail() && session().savedContent() == "<p>Doanh thu quý I tăng 15%.</p>"; }));
  EXPECT_GT(session().generation(), generation) << "a new editor over the fresh content";
}

TEST_F(DocumentEditorTest, LeavingWhileEditingSendsPresenceOffOnce) {
  struct Case {
    const char* how;
    std::function<void(Scope&)> leave;
  };
  for (const Case& c : {Case{"another section", [](Scope& s) { s.set(documentsSectionProvider, core::DocView::library); }},
                        Case{"another document", [](Scope& s) { openDocumentInEditor(s, "42"); }}}) {
    SCOPED_TRACE(c.how);
    // Forgets the requests of the previous case, so the counts below start from zero.
    fixture_.server.reset();
    open("41");
    startEditing();
    ASSERT_TRUE(waitFor([&] { return count("doc_editing") == 1; }));
    c.leave(scope());
    finishLoads();
    ASSERT_TRUE(waitFor([&] { return count("doc_editing") == 2; }));
    // The id is still 41 even when document 42 has been opened by then: presence ends for the
    // document that was left.
    EXPECT_EQ(bodies("doc_editing")[1], (Json{{"document_id", "41"}, {"on", false}}));
    // Longer than the 3 s autosave pause, so a leftover timer or a second "off" would show up in
    // the counts.
    advance(5000);
    finishLoads();
    EXPECT_EQ(count("doc_editing"), 2u);
    EXPECT_EQ(count("doc_autosave"), 0u) << "nothing was changed";
    // The next turn calls open() again, which puts a new host into the same window.
    closeSection();
  }
}

TEST_F(DocumentEditorTest, DiscardingAfterAnAutosaveSendsTheSavedContentBack) {
  open("41");
  startEditing();
  typeInEditor("abc");
  advance(3000);
  // The draft must have reached the server before the cancel; the request that undoes it is sent
  // only in that case.
  ASSERT_TRUE(waitFor([&] { return count("doc_autosave") == 1; }));
  press("document-editor-cancel");
  Gtk::Widget* discard = nullptr;
  // The dialog appears some time after the press, so the predicate looks again each time and keeps
  // the button it finds.
  ASSERT_TRUE(waitFor([&] { return (discard = dialogButton("Bỏ thay đổi")) != nullptr; }));
  ASSERT_TRUE(click(*discard));
  ASSERT_TRUE(waitFor([&] { return count("doc_autosave") == 2; }));
  // Discarding overwrites the server's draft with the saved content; otherwise the text "abc"
  // would stay there.
  EXPECT_EQ(bodies("doc_autosave")[1], (Json{{"document_id", "41"}, {"content", kSavedContent}}));
  EXPECT_FALSE(session().editing());
  EXPECT_FALSE(session().dirty());
  ASSERT_TRUE(waitFor([&] { return count("doc_editing") == 2; }));
  EXPECT_EQ(bodies("doc_editing")[1].value("on", true), false);
}

TEST_F(DocumentEditorTest, DiscardingWithoutAnAutosaveAsksAndSendsNoDraft) {
  open("41");
  startEditing();
  typeInEditor("abc");
  // The clock has not moved since the keys, so no draft has been sent.
  press("document-editor-cancel");
  Gtk::Widget* keep = nullptr;
  ASSERT_TRUE(waitFor([&] { return (keep = dialogButton("Tiếp tục sửa")) != nullptr; }));
  ASSERT_TRUE(click(*keep));
  settle();
  EXPECT_TRUE(session().editing()) << "the user keeps editing";
  EXPECT_TRUE(session().dirty());
  // Called on the session directly, without the dialog, after the first answer has shown that
  // editing can go on.
  session().discardChanges();
  finishLoads();
  EXPECT_EQ(count("doc_autosave"), 0u);
}

TEST_F(DocumentEditorTest, WhileAVersionIsSavedNothingCanBeTypedAndTheSentTitleIsKept) {
  open("41");
  startEditing();
  typeInEditor("abc");
  auto* title = dynamic_cast<Gtk::Entry*>(named("document-editor-title"));
  ASSERT_NE(title, nullptr);
  // The spaces at both ends are there to be trimmed: the saved title below has none.
  title->set_text("  Hợp đồng mới  ");
  settle();
  // Holds back the answer to one doc_save until the release below, which keeps the page in its
  // saving state while the test types.
  fixture_.server.script(Json::array({{{"path", kDocumentPath}, {"action", "doc_save"}, {"hold", "save"}, {"times", 1}}}));
  press("document-editor-save");
  ASSERT_TRUE(waitFor([&] { return count("doc_save") == 1; }));
  const std::string sent = bodies("doc_save")[0].value("content", "");
  EXPECT_FALSE(title->get_editable());
  // The result is deliberately not asserted, since a read-only editor may refuse the key. What
  // counts is the unchanged HTML below.
  qv::test::typeText(textArea(), "q");
  settle();
  EXPECT_EQ(session().controller()->toHtml(), sent) << "keys during the save change nothing";
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "save"}});
  ASSERT_TRUE(waitFor([&] { return !session().editing(); }));
  EXPECT_EQ(session().savedTitle(), "Hợp đồng mới");
  // The saved content is what was sent, so the next comparison for changes starts from the text
  // the server has.
  EXPECT_EQ(session().savedContent(), sent);
}

TEST_F(DocumentEditorTest, APendingAutosaveIsSentWhenThePageOrTheWindowCloses) {
  struct Case {
    const char* how;
    bool window;
  };
  for (const Case& c : {Case{"the section is left", false}, Case{"the window closes", true}}) {
    SCOPED_TRACE(c.how);
    fixture_.server.reset();
    open("41");
    startEditing();
    typeInEditor("pending");
    // One second into the 3 s pause: the change is still waiting for its timer when the page or
    // window closes.
    advance(1000);
    EXPECT_EQ(count("doc_autosave"), 0u);
    if (c.window) {
      bool closed = false;
      // The callback runs when the closing writes are done, so the test waits for it before it
      // looks for the draft.
      core::runCloseWrites([&] { closed = true; });
      ASSERT_TRUE(waitFor([&] { return closed; }));
    } else {
      scope().set(documentsSectionProvider, core::DocView::library);
    }
    ASSERT_TRUE(waitFor([&] { return count("doc_autosave") == 1; }));
    EXPECT_NE(bodies("doc_autosave")[0].value("content", "").find("pending"), std::string::npos);
    // Passes the moment at which the original timer would have fired; a timer left running would
    // send the draft twice.
    advance(5000);
    finishLoads();
    EXPECT_EQ(count("doc_autosave"), 1u) << "sent once";
    // In the window case the editor is still open at this point and has to be left before the
    // section is destroyed.
    scope().set(documentsSectionProvider, core::DocView::library);
    finishLoads();
    closeSection();
  }
}

TEST_F(DocumentEditorTest, ContractsAndDocumentsHoldingPlaceholdersOfferThe44Placeholders) {
  const PlaceholderFields& fields = contractPlaceholderFields();
  ASSERT_EQ(fields.size(), 44u);
  EXPECT_EQ(fields.front().first, "signature_party_a");
  EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"contract_number", "Số hợp đồng"}));
  EXPECT_EQ(fields.back().first, "vat_email");
  struct Case {
    const char* id;
    bool offered;
  };
  // "Hợp Đồng lao động"; a report; a letter whose saved content holds "{{".
  for (const Case& c : {Case{"41", true}, Case{"42", false}, Case{"43", true}}) {
    SCOPED_TRACE(c.id);
    open(c.id);
    EXPECT_EQ(session().placeholders().size(), c.offered ? 44u : 0u);
    startEditing();
    if (!c.offered) {
      // Typed, not saved: the menu does not appear during this edit.
      typeInEditor("{{");
      // What decides is the saved content, not the text being typed, so "{{" in an open edit of
      // document 42 changes nothing.
      EXPECT_TRUE(session().placeholders().empty());
    }
    // Leaves the editor before closing the section, so the edit of this case ends before the next
    // one opens.
    scope().set(documentsSectionProvider, core::DocView::library);
    finishLoads();
    closeSection();
  }
}

TEST_F(DocumentEditorTest, AGoogleDocsDocumentOpensOnlyThroughItsWebLink) {
  open("45");
  EXPECT_EQ(named("document-editor-edit"), nullptr);
  EXPECT_EQ(named("document-editor-versions"), nullptr);
  EXPECT_EQ(named("document-editor-export"), nullptr);
  press("document-editor-google-doc");
  ASSERT_TRUE(waitFor([&] { return count("web_link") == 1; }));
  // The button asks for an editable link. The menu action below sends no "edit" key at all, and
  // the whole-object comparison would catch one set to false.
  EXPECT_EQ(bodies("web_link")[0], (Json{{"document_id", "45"}, {"edit", true}}));
  editorPage()->runMoreAction("web");
  ASSERT_TRUE(waitFor([&] { return count("web_link") == 2; }));
  EXPECT_EQ(bodies("web_link")[1], (Json{{"document_id", "45"}})) << "edit only while editing";
}

}  // namespace
}  // namespace qv::documents
