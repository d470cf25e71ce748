// The agents section and the agent editor in real windows over a real account: the buttons the
// right allows, the grid's columns, deleting only after "Xoá", the template dialog's empty
// confirm, the routing test without channels, and a new agent saved through the editor.
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "app/ai/platform/agents/agents_actions.h"
#include "app/ai/platform/agents/agents_editor.h"
#include "app/ai/platform/agents/agents_section.h"
#include "app/ai/platform/agents/ai_agents_section.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/ai/assist_window_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findByName;
using qv::test::findByText;


// Runs the section and its dialogs in a real window against scripted server answers, then checks
// the widgets found by text or name and the requests that were sent. Each test scripts the
// bootstrap answer built here before calling showSection, because the section asks for it once
// shown. The window, the server, the clock and the waiting helpers come from the shared base
// fixture. Work finishes in later turns of the main loop, so results are awaited with waitFor, and
// settle comes before checks that something is absent.
Json bootstrapRule(bool canManage, const Json& extra = Json::object()) {
  Json data{{"can_manage_agents", canManage},
            {"channels", Json::array()},
            {"knowledge_bases", Json::array()},
            {"roles", Json::parse(R"([{"value": "general", "label": "Đa năng"}, {"value": "sales", "label": "Bán hàng"}])")},
            {"tones", Json::parse(R"([{"value": "friendly", "label": "Thân thiện"}])")}};
  // A key in extra replaces the whole default value and is not merged into it, which is how a test
  // supplies its own knowledge bases.
  for (const auto& [key, value] : extra.items()) data[key] = value;
  return test::assistAnswer("bootstrap", data);
}

// The entry among the widgets named name.
Gtk::Entry* entryNamed(Gtk::Widget* root, const std::string& name) {
  // Several widgets can carry the same name, so the first one that really is an entry is taken;
  // null means there was none.
  for (Gtk::Widget* widget : qv::test::findAllByName(root, name)) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(widget)) return entry;
  }
  return nullptr;
}

// Puts the section into a 1200 by 760 window and holds the checks the tests share.
class AgentsSectionTest : public test::AssistWindowTest {
 protected:
  AgentsSectionTest() : test::AssistWindowTest(1200, 760) {}
  // Returns once the first agent's card is visible. That says nothing about the bootstrap answer,
  // so a test that depends on the right to manage must wait for it separately. The host is a
  // managed widget, deleted by the container it is added to, and the returned reference is good
  // only while the section lives in the window.
  AiAgentsSection& showSection() {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    auto* section = static_cast<AiAgentsSection*>(buildAiAgentsSection());
    host->add(*section);
    section->setScope(fixture().scope.get());
    show(*host);
    settle();
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a reference. A timeout is recorded and the test goes on.
    EXPECT_TRUE(waitFor([&] { return findByText(section, "Lan — tư vấn bán hàng") != nullptr; }));
    return *section;
  }
  // What the section shows by the right to manage agents; the agents and both tests always.
  void expectShown(AiAgentsSection& section, bool canManage) {
    // Comparing the presence with canManage checks both directions: the button must be there with
    // the right and missing without it. The caller must have waited for the bootstrap answer, or
    // the missing case would hold too early.
    EXPECT_EQ(findByText(&section, "Tạo agent") != nullptr, canManage);
    EXPECT_EQ(findByText(&section, "Từ mẫu") != nullptr, canManage);
    EXPECT_EQ(findByText(&section, "Sửa cấu hình") != nullptr, canManage);
    EXPECT_EQ(findByName(&section, "Đang bật") != nullptr, canManage);
    EXPECT_EQ(findByName(&section, "Thao tác") != nullptr, canManage);
    EXPECT_NE(findByText(&section, "Kiểm thử: agent nào trả lời?"), nullptr);
    EXPECT_NE(findByText(&section, "Chat thử với agent"), nullptr);
    EXPECT_NE(findByName(&section, "Mọi công cụ"), nullptr) << "tools_count 0";
    EXPECT_NE(findByName(&section, "3 công cụ"), nullptr);
    EXPECT_NE(findByName(&section, "Mọi kênh"), nullptr);
    EXPECT_NE(findByName(&section, "AI theo kênh"), nullptr);
    EXPECT_NE(findByName(&section, "128 lượt trả lời"), nullptr);
    EXPECT_NE(findByText(&section, "care_vip"), nullptr) << "a role the table does not know";
  }
  // Waits until a toplevel window of type W is mapped, so a dialog built but not yet shown does
  // not count. If several match, the last in the list is returned. On a timeout the result is
  // null, which the caller has to check.
  template <class W>
  W* shownWindow() {
    W* found = nullptr;
    waitFor([&] {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (auto* typed = dynamic_cast<W*>(w); typed && typed->get_mapped()) found = typed;
      }
      return found != nullptr;
    });
    return found;
  }
};

TEST_F(AgentsSectionTest, AManagerSeesTheButtonsSwitchesMenusAndEditButtons) {
  server().script(Json::array({bootstrapRule(true)}));
  AiAgentsSection& section = showSection();
  // The button depends on the bootstrap answer, which may arrive after the agents, so it is
  // awaited before the rest is compared.
  ASSERT_TRUE(waitFor([&] { return findByText(&section, "Tạo agent") != nullptr; }));
  expectShown(section, true);
  screenshot("ai-agents-light");
}

TEST_F(AgentsSectionTest, AUserWithoutTheRightSeesOnlyTheTwoTests) {
  server().script(Json::array({bootstrapRule(false)}));
  AiAgentsSection& section = showSection();
  // Here no widget appears that could be waited for. The test waits for the request to go out and
  // then lets the answer be handled; otherwise the buttons would be missing merely because nothing
  // had arrived.
  ASSERT_TRUE(waitFor([&] { return !sent("bootstrap").empty(); }));
  settle();
  expectShown(section, false);
}

TEST_F(AgentsSectionTest, TheGridFollowsTheWidth) {
  server().script(Json::array({bootstrapRule(true)}));
  AiAgentsSection& section = showSection();
  // The window widths fall inside the ranges of agentColumns, whose steps are at 720 and 1080. A
  // resize takes effect in a later layout pass, hence the wait for the column count.
  for (const auto& [width, columns] : std::vector<std::pair<int, int>>{{1200, 3}, {900, 2}, {700, 1}}) {
    window().resize(width, 760);
    ASSERT_TRUE(waitFor([&] { return section.columns() == columns; })) << width;
  }
}

TEST_F(AgentsSectionTest, DeletingAsksAndSendsOnlyOnXoa) {
  server().script(Json::array({bootstrapRule(true)}));
  AiAgentsSection& section = showSection();
  const Json agent{{"id", 11}, {"name", "Lan — tư vấn bán hàng"}};
  // Cancelling must come first: the request log is still empty then, so any agent_delete found
  // would come from the cancelled dialog. Each round opens a new dialog.
  for (const bool confirm : {false, true}) {
    Gtk::Window* dialog = deleteAgent(section, agent);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog->get_mapped(); }));
    EXPECT_NE(findByText(dialog, "Xoá agent?"), nullptr);
    EXPECT_NE(findByText(dialog, "\"Lan — tư vấn bán hàng\" sẽ không còn được chọn để trả lời khách."), nullptr);
    Gtk::Widget* button = findByText(dialog, confirm ? "Xoá" : "Huỷ");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(qv::test::click(*button));
    // Gives a wrongly sent request time to show up before the check that there is none.
    settle();
    if (!confirm) {
      EXPECT_TRUE(sent("agent_delete").empty());
    } else {
      ASSERT_TRUE(waitFor([&] { return !sent("agent_delete").empty(); }));
      EXPECT_EQ(sent("agent_delete").front()["agent_id"], 11);
    }
  }
}

TEST_F(AgentsSectionTest, TheTemplateDialogConfirmedEmptyAsksForATemplateAndSendsNothing) {
  // The default base stands second, so the "6" expected at the end cannot come from taking the
  // first one.
  const Json bases = Json::parse(R"([{"id": 5, "name": "Chính sách"}, {"id": 6, "name": "Sản phẩm", "is_default": true}])");
  server().script(Json::array({bootstrapRule(true, {{"knowledge_bases", bases}})}));
  AiAgentsSection& section = showSection();
  ASSERT_TRUE(qv::test::click(*findByText(&section, "Từ mẫu")));
  ui::FormDialog* dialog = shownWindow<ui::FormDialog>();
  ASSERT_NE(dialog, nullptr);
  // Waits for the templates to be listed, so that the empty submit below is refused for want of a
  // choice and not for want of a list.
  ASSERT_TRUE(waitFor([&] { return findByText(dialog, "Tư vấn bán hàng") != nullptr; }));
  // The refused submit leaves the dialog open with its error, and the same dialog is then used for
  // the valid one.
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return dialog->error() == std::optional<std::string>("Chọn một mẫu"); }));
  EXPECT_TRUE(sent("agent_from_template").empty());
  // Picks the template through its accessible activation; its visible name leads to the value
  // "sales_basic" in the request.
  ASSERT_TRUE(runActivation(*findByName(dialog, "Tư vấn bán hàng")));
  settle();
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return !sent("agent_from_template").empty(); }));
  const Json body = sent("agent_from_template").front();
  EXPECT_EQ(body["template"], "sales_basic");
  EXPECT_EQ(body["kb_id"], "6") << "the default knowledge base is chosen at the start";
}

TEST_F(AgentsSectionTest, WithoutChannelsTheRoutingTestOpensNothing) {
  // bootstrapRule leaves channels empty unless told otherwise, and that is the condition this test
  // needs.
  server().script(Json::array({bootstrapRule(true)}));
  AiAgentsSection& section = showSection();
  ASSERT_TRUE(qv::test::click(*findByText(&section, "Kiểm thử: agent nào trả lời?")));
  ASSERT_TRUE(waitFor([&] { return findByText(nullptr, "Chưa có kênh nào để kiểm thử") != nullptr; }));
}

TEST_F(AgentsSectionTest, ANewAgentOpensOnPersonaAndIsSavedWithoutAnId) {
  server().script(Json::array({bootstrapRule(true)}));
  AiAgentsSection& section = showSection();
  // A weak pointer lets the test watch the editor's lifetime without prolonging it. A shared one
  // would keep the editor alive and the last check could not succeed.
  std::weak_ptr<AgentEditor> editor;
  // The null agent makes this a new one. The editor works from the map passed here, not from the
  // section's scripted bootstrap.
  ui::FormDialog* dialog = showAgentEditor(section, nullptr, Json::parse(R"({"roles": [{"value": "general", "label": "Đa năng"}],
    "tones": [{"value": "friendly", "label": "Thân thiện"}]})"), {}, &editor);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(waitFor([&] { return dialog->get_mapped(); }));
  EXPECT_NE(findByText(dialog, "Tạo AI Agent"), nullptr);
  EXPECT_NE(findByText(dialog, "mọi tool · 0 KB"), nullptr);
  // The shared pointer from lock() is a temporary that ends with the statement, so it does not
  // hold the editor.
  EXPECT_EQ(editor.lock()->state.tab, 0);
  // Submitting without a name must fail and keep the dialog open, since the rest of the test goes
  // on in it.
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return dialog->error() == std::optional<std::string>("Nhập tên agent"); }));
  Gtk::Entry* name = entryNamed(dialog, "Tên agent");
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(qv::test::typeText(*name, "Lan"));
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Định tuyến")));
  // The routing fields are reachable only after the tab has switched, so they are looked up again
  // once the wait succeeds.
  ASSERT_TRUE(waitFor([&] { return entryNamed(dialog, "Từ khoá ý định (phân cách dấu phẩy)") != nullptr; }));
  Gtk::Entry* intents = entryNamed(dialog, "Từ khoá ý định (phân cách dấu phẩy)");
  ASSERT_NE(intents, nullptr);
  // The typed texts go through the same reading as in the rules tests: " a , ,b " is saved as a
  // and b, and "0,3" as the number 0.3.
  ASSERT_TRUE(qv::test::typeText(*intents, " a , ,b "));
  Gtk::Entry* temperature = entryNamed(dialog, "Temperature (0–2, tuỳ chọn)");
  ASSERT_NE(temperature, nullptr);
  ASSERT_TRUE(qv::test::typeText(*temperature, "0,3"));
  ASSERT_TRUE(qv::test::waitForFrame(*dialog));
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("ai-agent-editor-light"));
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return !sent("agent_save").empty(); }));
  const Json body = sent("agent_save").front();
  EXPECT_FALSE(body.contains("agent_id"));
  EXPECT_EQ(body["name"], "Lan") << "kept across the switch of tabs";
  EXPECT_EQ(body["role"], "general");
  EXPECT_EQ(body["tone"], "friendly");
  // Priority and sticky minutes were not touched, so this checks that the defaults reach the
  // request as numbers.
  EXPECT_EQ(body["priority"], 50);
  EXPECT_EQ(body["sticky_minutes"], 60);
  EXPECT_EQ(body["temperature_override"], 0.3);
  EXPECT_EQ(body["intents"], Json::array({"a", "b"}));
  // The editor's texts go 600 ms after the dialog closed.
  ASSERT_TRUE(waitFor([&] {
    // The dialog counts as closed when no mapped FormDialog is left among the toplevels; it may
    // still exist unmapped.
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (dynamic_cast<ui::FormDialog*>(w) && w->get_mapped()) return false;
    }
    return true;
  })) << "the dialog closes as saved";
  // The editor must outlive the closing. The delay runs on the test's clock, so 600 ms pass by
  // advancing it, not by sleeping, and the release is then awaited.
  EXPECT_FALSE(editor.expired());
  clock_->advance(600);
  EXPECT_TRUE(waitFor([&] { return editor.expired(); }));
}

}  // namespace
}  // namespace qv::ai
