// The conversation labels dialog: its suggestion rules, and the dialog in a real window over a
// real account whose worker asks the scripted server for the channel's presets and stores labels.
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "app/channels/care/care_labels.h"
#include "app/channels/care/care_ui_labels_dialog.h"
#include "app/channels/care/care_ui_pieces.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::care {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Presets come before labels known from usage. The checks also cover the helpers that add a label,
// clean typed text and read the server's presets.
TEST(LabelSuggestionsTest, PresetsThenUsageEachOnceWithoutTheChosenFirstTwentyFour) {
  // With "Vip" chosen, both "VIP" and "vip" fall out of the presets. "Sỉ" is taken from the
  // presets, its second appearance in the usage list is skipped, and "Đã mua" follows.
  EXPECT_EQ(labelSuggestions({"VIP", "Sỉ", "vip"}, {{"Sỉ", 9}, {"Đã mua", 4}}, {"Vip"}),
            (std::vector<std::string>{"Sỉ", "Đã mua"}))
      << "chosen ones left out ignoring case; the same text once";
  std::vector<std::string> thirty;
  // Thirty different labels go past the limit, so the last one shown is number 23, counting from
  // 0.
  for (int i = 0; i < 30; ++i) thirty.push_back("nhãn " + std::to_string(i));
  const auto shown = labelSuggestions(thirty, {}, {});
  ASSERT_EQ(shown.size(), 24u);
  EXPECT_EQ(shown.back(), "nhãn 23");
  // Adding compares exact text, unlike the suggestions: "vip" joins "VIP", while the second "VIP"
  // changes nothing.
  std::vector<std::string> chosen{"VIP"};
  addLabel(chosen, "vip");
  addLabel(chosen, "VIP");
  EXPECT_EQ(chosen, (std::vector<std::string>{"VIP", "vip"})) << "exact text: another case is another label";
  // A typed label loses the white space around it, line break included, and one of spaces alone
  // becomes empty.
  EXPECT_EQ(typedLabel("  VIP \n"), "VIP");
  EXPECT_EQ(typedLabel("   "), "");
  EXPECT_EQ(presetNames(Json::parse(R"([{"name": "A"}, {"name": "B"}])")), (std::vector<std::string>{"A", "B"}));
  // One entry without a name makes the whole list unreadable, and the result is nullopt. That
  // differs from a null answer, which reads as an empty list on the next line.
  EXPECT_FALSE(presetNames(Json::parse(R"([{"name": "A"}, {"color": "#fff"}])")));
  EXPECT_EQ(presetNames(nullptr), std::vector<std::string>{});
}

// Puts the dialog over a real account database and the scripted server. A test that saves calls
// storeRow first and passes openDialog a row with the same id, since the dialog is given its
// conversation directly.
class LabelsDialogTest : public shell::test::ShellUiTest {
 protected:
  // Writes the conversation to the database and waits for the result. An assertion that fails here
  // leaves only this helper, so the calling test goes on with its failure recorded.
  void storeRow(const std::string& id, int type, const std::optional<std::string>& labels) {
    // Doubles as the finished flag: no value while the write is pending, an empty text on success,
    // the message on failure.
    std::optional<std::string> error;
    fixture_.database().client().execute(
        "INSERT INTO conversations (id, type, title, last_msg_at, labels) VALUES (?, ?, ?, 5, ?)",
        {id, type, std::string("Nguyễn Thị Hoa"), db::nullableText(labels)},
        [&](db::DbOutcome<db::DbChange> outcome) { error = outcome.ok() ? "" : outcome.error(); }, {"conversations"});
    ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    ASSERT_EQ(*error, "");
  }
  // Builds the row in memory without touching the database. That is enough for a dialog that is
  // only looked at.
  store::ConversationRow row(const std::string& id, store::ConversationType type, std::optional<std::string> labels) {
    store::ConversationRow r;
    r.id = id;
    r.type = type;
    r.title = std::string("Nguyễn Thị Hoa");
    r.labels = std::move(labels);
    return r;
  }
  // Returns once the dialog is ready for checks. The empty box is shown first so that the dialog
  // has a visible window as its parent.
  ConversationLabelsDialog* openDialog(const store::ConversationRow& conversation) {
    show(*Gtk::make_managed<Gtk::Box>());
    auto* dialog = new ConversationLabelsDialog(&window(), scope(), conversation);
    dialog->present();
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settle();
      shell::test::finishLoads(fixture_);
      // A dialog that cannot be edited is ready at once; waiting for its suggestions could run
      // into the time limit.
      return !dialog->editable() || !dialog->loadingSuggestions();
    }));
    settle();
    return dialog;
  }
  // Runs a query and waits for its rows. A failed query and one that never answers both come back
  // as no rows, the second with a failure recorded as well.
  db::DbRows rows(const std::string& text, db::DbArgs args = {}) {
    std::optional<db::DbRows> out;
    fixture_.database().client().query(text, std::move(args), [&](db::DbOutcome<db::DbRows> r) {
      out = r.ok() ? r.take() : db::DbRows{};
    });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return out.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    return out.value_or(db::DbRows{});
  }
  // A dialog is a window of its own and works on the fixture's window and scope, so any dialog
  // still open is finished before the base class tears those down. The finished() check keeps one
  // a test has already closed from being finished twice.
  void TearDown() override {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<ConversationLabelsDialog*>(window); dialog && !dialog->finished()) dialog->finish(false);
    }
    // Lets the closing run through the main loop while the fixture still stands.
    settle();
    shell::test::ShellUiTest::TearDown();
  }
  bool hasNamed(Gtk::Widget& root, const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root)) {
      if (w->get_name() == name) return true;
    }
    return false;
  }
};

// A group's labels are shown but cannot be changed: the dialog explains why and has neither an
// input nor a save button.
TEST_F(LabelsDialogTest, AGroupShowsTheNoteAndOnlyClose) {
  ConversationLabelsDialog* dialog = openDialog(row("g1", store::ConversationType::group, R"(["Nội bộ"])"));
  EXPECT_FALSE(dialog->editable());
  EXPECT_NE(findByText(dialog, "Máy chủ chỉ cho sửa nhãn ở hội thoại khách hàng (kênh Zalo, Facebook…)."), nullptr);
  EXPECT_NE(findByText(dialog, "Nội bộ"), nullptr);
  EXPECT_TRUE(hasNamed(*dialog, "labels-close"));
  EXPECT_FALSE(hasNamed(*dialog, "labels-save"));
  EXPECT_FALSE(hasNamed(*dialog, "labels-input"));
  ASSERT_TRUE(click(*findByText(dialog, "Đóng")));
  settle();
}

// Covers the whole path of a change: from the input to the chosen list, into the conversation's
// row and on to the server as an intent.
TEST_F(LabelsDialogTest, TypedAndSuggestedLabelsAreSavedWithATagsIntent) {
  storeRow("b1", 2, R"(["Mới"])");
  ConversationLabelsDialog* dialog = openDialog(row("b1", store::ConversationType::business, R"(["Mới"])"));
  ASSERT_TRUE(dialog->editable());
  // These come from the server's scripted presets, in their order.
  EXPECT_EQ(dialog->shownSuggestions(), (std::vector<std::string>{"VIP", "Khách sỉ", "Cần gọi lại"}));
  dialog->input().set_text(" VIP ");
  // Activating the entry is what pressing Enter does. The label is added trimmed, the input is
  // cleared for the next one, and the label leaves the suggestions.
  dialog->input().activate();
  settle();
  EXPECT_EQ(dialog->chosen(), (std::vector<std::string>{"Mới", "VIP"}));
  EXPECT_EQ(dialog->input().get_text(), "");
  EXPECT_EQ(dialog->shownSuggestions(), (std::vector<std::string>{"Khách sỉ", "Cần gọi lại"}));
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("labels-dialog-light")));
  dialog->save();
  // Saving finishes later through the database, so the row is polled. The column holds the labels
  // as compact JSON text, compared here with its order and spacing.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return rows("SELECT labels FROM conversations WHERE id = 'b1'").at(0).text("labels") == R"(["Mới","VIP"])";
  }));
  // The "tags" intent is queued with the row; the worker may have sent it on already.
  const Json tags = Json::array({"Mới", "VIP"});
  // Accepts either place, the server's request log or the queue in the database. Checking one
  // alone would make the result depend on how fast the worker runs.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("action", "") == "update_conversation_tags" && r.value("body", Json()).value("tags", Json()) == tags) {
        return true;
      }
    }
    const db::DbRows intents = rows("SELECT payload FROM pending_intents WHERE kind = 'tags' AND target = 'b1'");
    // The "null" stands in for a missing payload, so the parse gives a value that does not match
    // instead of throwing.
    return intents.size() == 1 && Json::parse(intents[0].text("payload").value_or("null")) == Json{{"tags", tags}};
  }));
}

// Taking off the last label must leave the column without a value, not with an empty list.
TEST_F(LabelsDialogTest, SavingNoLabelStoresNone) {
  storeRow("b2", 2, R"(["Mới"])");
  ConversationLabelsDialog* dialog = openDialog(row("b2", store::ConversationType::business, R"(["Mới"])"));
  // The first chip is the chosen label "Mới", and clicking it takes the label off.
  ASSERT_TRUE(click(*mappedOfType<CareFilterChip>(*dialog).at(0)));
  settle();
  EXPECT_TRUE(dialog->chosen().empty());
  EXPECT_NE(findByText(dialog, "Chưa có nhãn"), nullptr);
  dialog->save();
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    // Reads has_value() because text() gives nothing for a NULL column; a stored "[]" would keep
    // this waiting until it fails.
    return !rows("SELECT labels FROM conversations WHERE id = 'b2'").at(0).text("labels").has_value();
  }));
}

}  // namespace
}  // namespace qv::care
