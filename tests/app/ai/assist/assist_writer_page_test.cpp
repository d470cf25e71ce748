// The AI writer as the hub's "write" section in a real window over a real account against the
// scripted server: a request typed with real keys and written on the server, the result in the
// editor with its label, and "Bài mới (xoá nháp)" pressed with the pointer.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "app/ai/assist/writer/assist_writer_page.h"
#include "app/ai/platform/hub/ai_hub_page.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::ai {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Each test calls open() first, which builds the page and stores host_, the root that
// buttonWithTooltip() searches. Checks then read page.state() beside the widgets, so a key press
// or click is proved to have reached the state.
class AiWriterPageTest : public shell::test::ShellUiTest {
 protected:
  // The hub gets its scope before it is put in the window, and the section is switched only after
  // the first loads settle. The page is then looked up among the mapped widgets, so exactly one
  // writer must be on screen.
  AiWriterPage& open() {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    auto* hub = Gtk::make_managed<AiHubPage>();
    hub->setScope(&scope());
    host->add(*hub);
    show(*host);
    settleLoads();
    scope().set(aiHubSectionProvider, std::string("write"));
    settleLoads();
    std::vector<AiWriterPage*> pages = mappedOfType<AiWriterPage>(*host);
    EXPECT_EQ(pages.size(), 1u);
    host_ = host;
    return *pages.front();
  }
  // The walk starts at the widget itself and gives null for a null widget, so a label that was not
  // found fails at the caller's ASSERT_TRUE.
  template <class W>
  W* ancestorOf(Gtk::Widget* widget) {
    for (Gtk::Widget* at = widget; at; at = at->get_parent()) {
      if (auto* found = dynamic_cast<W*>(at)) return found;
    }
    return nullptr;
  }
  Gtk::Button* buttonWithTooltip(const std::string& tooltip) {
    for (Gtk::Button* button : mappedOfType<Gtk::Button>(*host_)) {
      if (button->get_tooltip_text() == tooltip) return button;
    }
    return nullptr;
  }
  Gtk::Widget* host_ = nullptr;
};

TEST_F(AiWriterPageTest, ARequestTypedAndWrittenFillsTheEditorAndANewArticleEmptiesIt) {
  AiWriterPage& page = open();
  ASSERT_TRUE(page.state());
  // Typing waits until the stored draft has been read, so that the restore cannot race with the
  // typed text.
  ASSERT_TRUE(qv::test::waitUntil([&] { return page.state()->draftRestored(); }));
  EXPECT_TRUE(findByText(host_, "CHỌN AI"));
  std::vector<ui::NoteField*> fields = mappedOfType<ui::NoteField>(page);
  ASSERT_FALSE(fields.empty());
  ASSERT_TRUE(qv::test::typeText(fields.front()->view(), "Bài giới thiệu dịch vụ"));
  EXPECT_EQ(page.state()->prompt(), "Bài giới thiệu dịch vụ");

  // The search finds the text inside the button, so the click target is the enclosing button.
  auto* write = ancestorOf<ui::RichDialogButton>(findByText(&page, "Viết bằng AI"));
  ASSERT_TRUE(write);
  ASSERT_TRUE(click(*write));
  // Both conditions are needed: streamed text can fill the editor while the write is still busy,
  // and an idle state alone says nothing about a result.
  ASSERT_TRUE(qv::test::waitUntil([&] { return !page.state()->busy() && !page.state()->editor().isEmpty(); }, 20000));
  settle();
  EXPECT_TRUE(findByText(&page, "OpenAI · gpt-4o-mini · 812 token"));
  EXPECT_NE(page.state()->editor().toHtml().find("<h2>Vì sao nên chọn gói trọn gói</h2>"), std::string::npos);
  screenshot("ai-writer-light");
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  screenshot("ai-writer-dark");
  ui::installAppTheme(ui::Brightness::light);

  Gtk::Button* fresh = buttonWithTooltip("Bài mới (xoá nháp)");
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(click(*fresh));
  settle();
  EXPECT_TRUE(page.state()->editor().isEmpty());
  // This is the same field object that was typed into, so the new article must clear it in place.
  EXPECT_EQ(fields.front()->text(), "");
}

TEST_F(AiWriterPageTest, OnlyArticlesHaveTheSeoTabWhosePanelEditsTheSeoMeta) {
  AiWriterPage& page = open();
  ASSERT_TRUE(qv::test::waitUntil([&] { return page.state()->draftRestored(); }));
  Gtk::Widget* seoTab = qv::test::findByName(&page, "SEO");
  ASSERT_TRUE(seoTab) << "an article has the SEO tab";
  page.state()->setKind("email");
  settle();
  EXPECT_FALSE(qv::test::findByName(&page, "SEO")) << "an e-mail has none";
  page.state()->setKind("rewrite");
  settle();
  // The tab is looked up again because the widget found earlier belonged to the tabs shown before
  // the kind changed twice.
  seoTab = qv::test::findByName(&page, "SEO");
  ASSERT_TRUE(seoTab);
  ASSERT_TRUE(click(*seoTab));
  settle();
  std::vector<Gtk::Entry*> fields;
  // The SEO panel is a toplevel of its own, not a child of the page, so it is picked by title; the
  // list also holds hidden windows, which are skipped.
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->get_title() != "Kiểm tra SEO" || !window->get_visible()) continue;
    for (Gtk::Entry* entry : mappedOfType<Gtk::Entry>(*window)) fields.push_back(entry);
  }
  ASSERT_EQ(fields.size(), 3u);
  ASSERT_TRUE(qv::test::typeText(*fields.front(), "Tiêu đề bài"));
  EXPECT_EQ(page.state()->seo().title(), "Tiêu đề bài");
  // Typing must also mark the title as edited, not just store its text.
  EXPECT_TRUE(page.state()->seo().titleEdited());
}

}  // namespace
}  // namespace qv::ai
