// The content tabs of a channel's settings page in a real window against the scripted server: the
// quick replies with their editor and its upload through the real file chooser, the stages with
// their copy to other channels, the tags, and the website chat window's block.
#include <gtkmm/flowbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/popover.h>

#include <fstream>

#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "file_chooser/file_chooser_plugin.h"
#include "tests/app/channels/channel_settings_page_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "tests/support/ui/ui_engine_view.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::channelRule;

// The ids are text here because they are matched against the request and passed to open; the
// scripted details carry the same ids as numbers.
const char* kContent = "105";
const char* kWebsite = "104";

// The data covers the awkward forms: topic 5 is referred to once as a number and once as text,
// template b has the unknown key "uses", and template c has no content but two attachments. Tests
// rely on the positions a = 0, b = 1, c = 2.
Json contentDetail() {
  return {{"id", 105},
          {"name", "Kênh nội dung"},
          {"type", "zalo_oa"},
          {"quick_replies",
           {{{"id", "a"}, {"shortcut", "GIA1"}, {"category_id", 5}, {"content", "Dạ giá sản phẩm là 200k"}},
            {{"id", "b"}, {"shortcut", "SHIP"}, {"category_id", "5"}, {"content", "Phí giao hàng 30k"}, {"uses", 4}},
            {{"id", "c"}, {"shortcut", "BH"}, {"category_id", "6"}, {"content", ""},
             {"attachments", {{{"type", "image"}, {"name", "a.png"}}, {{"type", "video"}, {"name", "b.mp4"}}}}}}},
          {"quick_reply_categories",
           {{{"id", "5"}, {"name", "Giá & giao"}, {"color", "#0ea5e9"}}, {{"id", "6"}, {"name", "Bảo hành"}}}},
          {"stages", Json::array()},
          {"tags", Json::array()}};
}

// The helpers look widgets up at the moment of the call and keep no pointers to them, so they
// still work after a tab has been rebuilt. Gtest's ASSERT macros leave only the helper they stand
// in; the calling test carries on after such a failure.
class ChannelContentTabsTest : public test::ChannelSettingsPageTest {
 protected:
  void openScripted(const char* id, Json detail) {
    // The rule has to be in place before the page opens, because opening is what asks for the
    // detail. It matches on the id, so it answers for this channel only.
    fixture_.server.script(Json::array({channelRule("detail", std::move(detail), {{"match", {{"id", id}}}})}));
    open(id);
  }
  template <class T>
  T* shownOf() {
    // Returns the first mapped widget of the type, or null when none is on screen.
    for (T* found : mappedOfType<T>(*host_)) return found;
    return nullptr;
  }
  // Dereferences without a check, so the quick-reply tab must be the one showing.
  ChannelQuickReplyTab& qr() { return *shownOf<ChannelQuickReplyTab>(); }
  // The name-and-colour dialog of title, answered with name.
  void nameDialog(const std::string& title, const std::string& name) {
    ASSERT_TRUE(qv::test::waitUntil([&] { return dialogWith(title) != nullptr; }));
    // The dialog's first entry is taken to be the name. The colour is left as the dialog proposes
    // it, which the tags test relies on when it expects #3b82f6.
    mappedOfType<Gtk::Entry>(*dialogWith(title)).at(0)->set_text(name);
    answerDialog(title, "Xong");
  }
  Gtk::Window* editorWindow() {
    std::shared_ptr<QuickReplyTemplateEditor> editor = qr().editor();
    // An editor whose window is gone or no longer mapped counts as closed, so tests can wait for
    // null to learn that a save was accepted.
    return editor && editor->dialog() && editor->dialog()->get_mapped() ? editor->dialog() : nullptr;
  }
  // The way of opening is passed in because a new template starts from the add button and an edit
  // from a call with an index; the wait for the window is the same for both.
  void openEditor(const std::function<void()>& how) {
    how();
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return editorWindow() != nullptr; }));
  }
  // Needs an open editor, since the window is dereferenced. Without content the text view is left
  // as it is, while an empty string would clear it.
  void fillEditor(const std::string& shortcut, const std::optional<std::string>& content) {
    Gtk::Window& dialog = *editorWindow();
    for (Gtk::Entry* entry : mappedOfType<Gtk::Entry>(dialog)) {
      if (entry->get_name() == "quick-reply-shortcut") entry->set_text(shortcut);
    }
    if (content) {
      for (Gtk::TextView* view : mappedOfType<Gtk::TextView>(dialog)) {
        if (view->get_name() == "quick-reply-content") view->get_buffer()->set_text(*content);
      }
    }
  }
  // Returns once the press has been handled, whether the editor closed or refused. The caller has
  // to wait for the outcome it expects.
  void pressDone() {
    ASSERT_TRUE(click(*findByText(editorWindow(), "Xong")));
    settle();
  }
  std::string editorError() {
    Gtk::Window* dialog = editorWindow();
    // A closed editor and an open one without an error both give "", so an empty result alone
    // doesn't show that a save went through.
    if (!dialog) return "";
    for (Gtk::Label* label : mappedOfType<Gtk::Label>(*dialog)) {
      if (label->get_name() == "quick-reply-error") return label->get_text();
    }
    return "";
  }
  // Refers to the live settings and is fetched anew for each check, so it shows changes made by
  // the editor at once.
  Json& templates() { return model().settings()["quick_replies"]; }
  // Scrolls the page's body so that widget is in view, as a user would before pressing it.
  Gtk::Widget& reveal(const std::string& name) {
    auto& body = as<Gtk::ScrolledWindow>("channel-settings-body");
    Gtk::Widget& target = named(name);
    int x = 0, y = 0;
    // The position is taken relative to the scrolled child, which is what the adjustment counts
    // in. 40 pixels are left above the widget: one at y = 500 scrolls to 460, one at y = 25 would
    // give -15 and is held at 0.
    if (target.translate_coordinates(*body.get_child(), 0, 0, x, y)) {
      body.get_vadjustment()->set_value(std::max(0, y - 40));
    }
    settle();
    // Looked up by name again after settling, so the caller gets the widget that is on the page
    // now and not one that a rebuild has replaced.
    return named(name);
  }
};

TEST_F(ChannelContentTabsTest, TopicsCountTheirTemplatesAndDeletingOneDetachesThem) {
  openScripted(kContent, contentDetail());
  tab("qr");
  EXPECT_NE(findByText(&named("channel-qr-topic-0"), "2 mẫu"), nullptr) << "category_id 5 is topic \"5\"";
  EXPECT_NE(findByText(&named("channel-qr-topic-1"), "1 mẫu"), nullptr);
  EXPECT_EQ(qr().shown(), (std::vector<std::size_t>{0, 1, 2}));
  // Template c has no content, so its row shows the placeholder and the number of its files
  // instead.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(qr().list(), "(chỉ có tệp đính kèm)") != nullptr; }));
  EXPECT_NE(findByText(qr().list(), "2 tệp"), nullptr);

  // The search and the chips are the tab's own: the save stays as it was.
  ASSERT_TRUE(qv::test::typeText(qr().searchBox()->entry(), "giao hang"));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr().shown() == std::vector<std::size_t>{1}; }));
  // The search text is still "giao hang" here, and the only template of topic 6 doesn't contain
  // it. Search and topic must both match, so nothing is left; clearing the search afterwards
  // brings index 2 back with the topic still chosen.
  ASSERT_TRUE(click(*findByText(&named("channel-qr-topics"), "Bảo hành")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr().topicFilter() == std::optional<std::string>("6"); }));
  EXPECT_TRUE(qr().shown().empty());
  EXPECT_NE(findByText(host_, "Không có mẫu khớp."), nullptr);
  qr().searchBox()->entry().set_text("");
  settle();
  EXPECT_EQ(qr().shown(), (std::vector<std::size_t>{2}));
  ASSERT_TRUE(click(*findByText(&named("channel-qr-topics"), "Tất cả")));
  settle();
  EXPECT_FALSE(model().dirty());
  EXPECT_EQ(saveLabel(), "Đã lưu");

  // The call only asks. The topic goes and its templates are detached once the question is
  // answered, and from then on the form has something to save.
  qr().deleteQuickReplyTopic(0);
  answerDialog("Xác nhận", "Đồng ý");
  EXPECT_EQ(templates()[0]["category_id"], nullptr);
  EXPECT_EQ(templates()[1]["category_id"], nullptr);
  EXPECT_EQ(templates()[2]["category_id"], "6");
  EXPECT_EQ(model().settings()["quick_reply_categories"].size(), 1u);
  EXPECT_TRUE(model().dirty());
  EXPECT_EQ(saveLabel(), "Lưu cài đặt");
}

TEST_F(ChannelContentTabsTest, TheEditorRefusesThenSavesNormalisedAndAnEditKeepsItsPlace) {
  openScripted(kContent, contentDetail());
  tab("qr");
  // All three run in one editor that stays open, so each round has to set both fields. "gia1"
  // collides with template a once it is put in capitals.
  const struct {
    std::string shortcut;
    std::string content;
    std::string refusal;
  } refusals[] = {
      {"  ", "x", "Nhập ký tự tắt"},
      {"gia1", "x", "Ký tự tắt \"/GIA1\" đã có mẫu khác dùng"},
      {"moi", "   ", "Nhập nội dung hoặc đính kèm ít nhất 1 tệp"},
  };
  openEditor([&] { ASSERT_TRUE(click(named("channel-qr-add"))); });
  for (const auto& r : refusals) {
    fillEditor(r.shortcut, r.content);
    pressDone();
    // The three texts differ, so waiting for the exact one keeps an error left from the round
    // before from passing as this one.
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return editorError() == r.refusal; })) << r.shortcut << editorError();
  }
  EXPECT_FALSE(model().dirty()) << "a refused save changes nothing";
  fillEditor(" gia 2 ", " Dạ ");
  pressDone();
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return editorWindow() == nullptr; }));
  // The new template is appended after the three existing ones, as "GIA2" with its content
  // trimmed, and with a null topic because none was picked.
  ASSERT_EQ(templates().size(), 4u);
  EXPECT_EQ(templates()[3]["shortcut"], "GIA2");
  EXPECT_EQ(templates()[3]["content"], "Dạ");
  EXPECT_EQ(templates()[3]["category_id"], nullptr);
  EXPECT_TRUE(model().dirty());

  // Its own shortcut is not taken; the map stays at its place with its id and unknown keys.
  openEditor([&] { qr().addOrEditQuickReply(1); });
  fillEditor("ship", "Phí giao hàng 25k");
  pressDone();
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return editorWindow() == nullptr; }));
  // The whole map is compared, so a lost key or a changed id would show. The empty attachments are
  // the one key the edit adds.
  EXPECT_EQ(templates()[1], (Json{{"id", "b"}, {"shortcut", "SHIP"}, {"category_id", "5"}, {"content", "Phí giao hàng 25k"},
                                  {"uses", 4}, {"attachments", Json::array()}}));
  pressSave();
  waitSaved();
  EXPECT_EQ(bodiesOf("update").back()["quick_replies"].size(), 4u);
}

TEST_F(ChannelContentTabsTest, ChosenFilesAreUploadedAtOnceAndAnErrorShowsBesideTheAddedFile) {
  qv::test::PluginHostView plugins;
  // The editor opens the real chooser through this plugin, so it has to be registered before the
  // button is pressed.
  plugins.add("FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar);
  qv::test::TempFolder folder;
  const std::string first = (folder.path() / "bang-gia.png").string();
  // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
  // before the chooser reads the folder.
  std::ofstream(first, std::ios::binary) << "png bytes";
  openScripted(kContent, contentDetail());
  tab("qr");
  openEditor([&] { ASSERT_TRUE(click(named("channel-qr-add"))); });
  // The content is only spaces, so the save at the end can succeed only through the uploaded
  // attachment.
  fillEditor("file", "   ");
  ASSERT_TRUE(click(*findByText(editorWindow(), "Thêm ảnh / video / tệp")));
  GtkWidget* chooser = qv::test::waitForFileChooserDialog();
  ASSERT_NE(chooser, nullptr);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.path().c_str());
  // The chooser takes the selection once it has read the folder.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    GFile* file = g_file_new_for_path(first.c_str());
    gtk_file_chooser_select_file(GTK_FILE_CHOOSER(chooser), file, nullptr);
    g_object_unref(file);
    GSList* chosen = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    const guint count = g_slist_length(chosen);
    g_slist_free_full(chosen, g_free);
    return count == 1;
  }));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  // Only the png was chosen, so the .exe error comes from the server's scripted answer. One answer
  // carries both a file and an error, and the editor must show the error without dropping the
  // file.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr().editor() && qr().editor()->attachments().size() == 1; }));
  EXPECT_EQ(editorError(), "huong-dan.exe: định dạng không hỗ trợ");
  EXPECT_FALSE(qr().editor()->uploading());
  qr().editor()->uploadChosen({});
  settle();
  EXPECT_FALSE(qr().editor()->uploading()) << "a cancelled chooser shows no progress";
  EXPECT_EQ(editorError(), "huong-dan.exe: định dạng không hỗ trợ") << "and keeps the error shown";
  Json upload;
  for (const Json& request : fixture_.server.requests()) {
    // Other actions use the same path, so the files key is what marks the upload. The last match
    // is kept.
    if (request.value("path", "") == "/api/v1/app/api-channel" && request.contains("files")) upload = request;
  }
  ASSERT_TRUE(upload.is_object());
  EXPECT_EQ(upload["action"], "qr_upload");
  // The order of the form's parts is checked too: action must come before the file.
  EXPECT_EQ(upload["partOrder"].front(), "action") << upload.dump();
  ASSERT_EQ(upload["files"].size(), 1u);
  EXPECT_EQ(upload["files"][0]["field"], "files");
  EXPECT_EQ(upload["files"][0]["filename"], "bang-gia.png");

  // Only the file: the template saves with empty content.
  pressDone();
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return editorWindow() == nullptr; }));
  EXPECT_EQ(templates().back()["content"], "");
  // The url is the one from the upload answer and not the local path, so the saved template
  // doesn't depend on the temporary folder.
  EXPECT_EQ(templates().back()["attachments"][0]["url"], "/uploads/qr/bang-gia.png");
}

TEST_F(ChannelContentTabsTest, StagesGetKeysFromTheirNamesStopAtSixteenAndSaveInOrder) {
  open();
  tab("stages");
  // The same name is used twice: the first stage gets the plain key and the second must get "_2",
  // since the key is the stage's id.
  for (const char* expected : {"da_chot_don", "da_chot_don_2"}) {
    ASSERT_TRUE(click(named("channel-stages-add")));
    nameDialog("Thêm bước", "Đã chốt đơn");
    EXPECT_EQ(model().settings()["stages"].back()["id"], expected);
  }
  EXPECT_TRUE(model().stagesChanged());
  Json& stages = model().settings()["stages"];
  // Two stages come with the channel and two were added, so "da_chot_don" is at index 2 and its
  // copy at 3.
  ASSERT_EQ(stages.size(), 4u);
  // The third stage moves up: it becomes the second and every order follows the list.
  Gtk::Widget& third = named("channel-stage-2");
  Gtk::Button* up = nullptr;
  for (Gtk::Button* button : mappedOfType<Gtk::Button>(third)) {
    // The row holds several buttons, which are told apart by their tooltips.
    if (button->get_tooltip_text() == "Lên") up = button;
  }
  ASSERT_NE(up, nullptr);
  ASSERT_TRUE(click(*up));
  settle();
  EXPECT_EQ(stages[1]["id"], "da_chot_don");
  for (std::size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(stages[i]["order"], i);
  pressSave();
  waitSaved();
  // Changed stages travel in a request of their own, "stages_save", and not in the "update" body.
  // Their order must match the list there as well.
  ASSERT_FALSE(bodiesOf("stages_save").empty());
  const Json sent = bodiesOf("stages_save").back()["stages"];
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i]["order"], i);
  EXPECT_EQ(sent[1]["id"], "da_chot_don");

  // Sixteen stages: the add button says so and does nothing; one fewer brings it back.
  auto& tabView = *shownOf<ChannelStagesTab>();
  // Each newStage call sees the list as grown so far, so the repeated name still gets a different
  // key each time and the order keeps counting.
  tabView.applyStagesChange([](Json& s) {
    while (s.size() < 16) s.push_back(newStage(s, "Bước", "#94a3b8"));
  });
  settle();
  EXPECT_EQ(as<Gtk::Button>("channel-stages-add").get_label(), "Tối đa 16 bước");
  EXPECT_FALSE(named("channel-stages-add").get_sensitive());
  // Erasing one leaves fifteen, which must give the button back both its label and its use.
  tabView.applyStagesChange([](Json& s) { s.erase(s.begin()); });
  settle();
  EXPECT_EQ(as<Gtk::Button>("channel-stages-add").get_label(), "Thêm bước");
  EXPECT_TRUE(named("channel-stages-add").get_sensitive());
}

TEST_F(ChannelContentTabsTest, SyncingCopiesTheSavedStagesToTheChosenChannels) {
  open();
  tab("stages");
  markRequests();
  ASSERT_TRUE(click(named("channel-stages-sync")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return dialogWith("Đồng bộ status sang kênh") != nullptr; }));
  Gtk::Window* dialog = dialogWith("Đồng bộ status sang kênh");
  EXPECT_EQ(findByText(dialog, "Fanpage Cửa Hàng"), nullptr) << "not the channel itself";
  EXPECT_NE(findByText(dialog, "Đồng bộ (0)"), nullptr);
  for (const char* name : {"Website Chat", "Zalo Bán Hàng", "Telegram Hỗ Trợ"}) {
    // The dialog is looked up again for each name, so a pointer from before the last click is not
    // relied on.
    ASSERT_TRUE(click(*findByText(dialogWith("Đồng bộ status sang kênh"), name)));
    settle();
  }
  // The count is part of the button's label, so this answer also needs all three clicks to have
  // been counted.
  answerDialog("Đồng bộ status sang kênh", "Đồng bộ (3)");
  // Three channels were chosen but the server reports two, and the message must follow the server.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(host_, "Đã đồng bộ sang 2 kênh") != nullptr; }));
  const std::vector<Json> sent = test::channelBodies(fixture_.server, "stages_sync");
  ASSERT_EQ(sent.size(), 1u);
  // The targets are compared as an array, so their order counts as well as their number. The
  // channel's own id is sent apart from them.
  EXPECT_EQ(sent[0], (Json{{"id", "102"}, {"target_channel_ids", {"104", "101", "103"}}}));
  EXPECT_FALSE(model().dirty()) << "the copy is the server's; the form is untouched";
}

TEST_F(ChannelContentTabsTest, TagsAreAddedMovedAndDeletedAfterAsking) {
  openScripted(kContent, contentDetail());
  EXPECT_EQ(maybe("web-chat-look"), nullptr) << "a detail without a widget map shows no block";
  tab("tags");
  EXPECT_NE(findByText(host_, "Chưa có thẻ nào."), nullptr);
  for (const char* name : {"Đã chốt", "Hỏi giá"}) {
    ASSERT_TRUE(click(named("channel-tags-add")));
    nameDialog("Thêm thẻ", name);
  }
  Json& tags = model().settings()["tags"];
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0]["color"], "#3b82f6");
  // The ids come from the clock, and two quick additions can fall into the same millisecond; the
  // second then needs a suffix.
  EXPECT_NE(tags[0]["id"], tags[1]["id"]) << "ids made within one millisecond still differ";
  EXPECT_EQ(findByText(host_, "Chưa có thẻ nào."), nullptr);
  // A copy and not a reference, because after the move tags[0] is the other tag.
  const Json firstId = tags[0]["id"];
  Gtk::Button* down = nullptr;
  for (Gtk::Button* button : mappedOfType<Gtk::Button>(named("channel-tag-0"))) {
    if (button->get_tooltip_text() == "Xuống") down = button;
  }
  ASSERT_NE(down, nullptr);
  ASSERT_TRUE(click(*down));
  settle();
  EXPECT_EQ(tags[1]["id"], firstId);
  // After the move "Đã chốt" is at index 1, so its delete button is looked for in that row and the
  // question must name that tag.
  for (Gtk::Button* button : mappedOfType<Gtk::Button>(named("channel-tag-1"))) {
    if (button->get_tooltip_text() == "Xoá") {
      ASSERT_TRUE(click(*button));
    }
  }
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialogWith("Xoá thẻ \"Đã chốt\"? Hội thoại đã gắn thẻ này sẽ không còn hiện thẻ.") != nullptr; }));
  answerDialog("Xác nhận", "Đồng ý");
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0]["name"], "Hỏi giá");
}

TEST_F(ChannelContentTabsTest, AnEmptyWidgetShowsItsDefaultsAndAChosenColourIsSentAsItsKey) {
  openScripted(kWebsite, {{"id", 104}, {"name", "Website Chat"}, {"type", "website"}, {"widget", Json::object()},
                          {"embed_code", "<script src=\"https://chat.example/w.js\"></script>"}});
  tab("general");
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("web-chat-look") != nullptr; }));
  // Opening the tab adds the two empty maps to the settings. That must not count as an edit, which
  // the check on dirty below makes sure of.
  EXPECT_EQ(model().settings()["widget"], (Json{{"colors", Json::object()}, {"pre_chat", Json::object()}}));
  int defaults = 0;
  for (Gtk::Label* label : mappedOfType<Gtk::Label>(named("web-chat-look"))) defaults += label->get_text() == "#667eea";
  // One label for each of the seven colour keys, all showing the same default because none is
  // stored.
  EXPECT_EQ(defaults, 7);
  for (const char* detail : {"name", "phone", "email"}) {
    EXPECT_FALSE(switchOf(std::string("web-chat-pre-chat-") + detail).value()) << detail;
  }
  EXPECT_FALSE(model().dirty());

  // The button is scrolled into view first, since a click on a part that is out of sight would not
  // reach it.
  ASSERT_TRUE(click(reveal("web-chat-colour-staff_text")));
  Gtk::Widget* choice = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    Gtk::Popover* menu = shownOf<WebChatWindowSettings>()->colourMenu();
    // The menu may not exist yet in the first rounds, so a null one is read as having no entries.
    // The colour is found by its accessible name.
    for (Gtk::Widget* w : menu ? mappedOfType<Gtk::Widget>(*menu) : std::vector<Gtk::Widget*>{}) {
      if (accessibleName(*w) == "#0f172a") choice = w;
    }
    return choice != nullptr;
  }));
  ASSERT_TRUE(click(*choice));
  settle();
  // Only the chosen key is stored; the other six stay absent and go on following their defaults.
  EXPECT_EQ(model().settings()["widget"]["colors"], (Json{{"staff_text", "#0f172a"}}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(&named("web-chat-colour-staff_text"), "#0f172a"); }));
  reveal("web-chat-pre-chat-phone");
  ASSERT_TRUE(click(switchOf("web-chat-pre-chat-phone")));
  settle();
  EXPECT_EQ(model().settings()["widget"]["pre_chat"], (Json{{"phone", {{"required", true}}}}));
  ASSERT_TRUE(click(reveal("web-chat-launcher-bar")));
  settle();
  EXPECT_EQ(model().settings()["widget"]["launcher_style"], "bar");
  pressSave();
  waitSaved();
  const Json config = bodiesOf("update").back()["config"];
  EXPECT_EQ(config["widget"]["colors"], (Json{{"staff_text", "#0f172a"}}));
  EXPECT_EQ(config["theme_color"], nullptr) << "the theme follows header_bg only";

  auto* colours = dynamic_cast<WidthSwitch*>(named("web-chat-colours").get_parent());
  ASSERT_NE(colours, nullptr);
  // The limit is the same as for webChatColumns: 560 still gives the single column and 561 the
  // first width with two.
  EXPECT_EQ(colours->caseFor(560), 0);
  EXPECT_EQ(colours->caseFor(561), 1);
  // These are window widths and not the block's own. A child at column 1 of the first row is what
  // shows that there are two columns; the grid is looked up in each round because the switch may
  // have replaced it.
  for (const auto& [width, columns] : {std::pair{1320, 2}, std::pair{600, 1}}) {
    sizeTo(width, 840);
    ASSERT_TRUE(qv::test::waitUntil([&] {
      settle();
      auto* grid = dynamic_cast<Gtk::Grid*>(maybe("web-chat-colours"));
      return grid && (grid->get_child_at(1, 0) != nullptr) == (columns == 2);
    })) << width;
  }
  // Back to the wide window, so that the copy button is pressed in the same layout as the earlier
  // steps.
  sizeTo(1320, 840);
  advance(4500);  // the save's message bar has gone from over the page
  settle();
  ASSERT_TRUE(click(reveal("web-chat-copy")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(host_, "Đã sao chép mã nhúng") != nullptr; }));
}

TEST_F(ChannelContentTabsTest, AnEmptyCodeCannotBeCopied) {
  // This detail has no embed_code key at all. The block must still appear, with a placeholder for
  // the code and a copy button that cannot be pressed.
  openScripted(kWebsite, {{"id", 104}, {"name", "Website Chat"}, {"type", "website"}, {"widget", Json::object()}});
  tab("general");
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("web-chat-copy") != nullptr; }));
  EXPECT_FALSE(named("web-chat-copy").get_sensitive());
  EXPECT_NE(findByText(&named("web-chat-embed"), "(chưa có mã)"), nullptr);
}

}  // namespace
}  // namespace qv::channels

namespace qv::channels {
namespace {

TEST_F(ChannelContentTabsTest, Screenshots) {
  sizeTo(1320, 840);
  openScripted(kContent, contentDetail());
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme is set before the tab is opened and drawn, so both pictures of a round show the
    // same one.
    ui::installAppTheme(theme);
    const std::string suffix = theme == ui::Brightness::light ? "-light" : "-dark";
    tab("qr");
    // The file count of the last template stands for a filled list; a picture taken earlier could
    // show it half empty.
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return findByText(qr().list(), "2 tệp") != nullptr; }));
    screenshot("channel-settings-qr" + suffix);
    tab("stages");
    screenshot("channel-settings-stages" + suffix);
  }
  // The theme applies to the whole application, so light is put back for the tests that run after
  // this one in the same process.
  ui::installAppTheme(ui::Brightness::light);
}

TEST_F(ChannelContentTabsTest, WebsiteScreenshots) {
  sizeTo(1320, 840);
  openScripted(kWebsite, {{"id", 104}, {"name", "Website Chat"}, {"type", "website"}, {"widget", Json::object()},
                          {"embed_code", "<script src=\"https://chat.example/w.js\"></script>"}});
  tab("general");
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return maybe("web-chat-look") != nullptr; }));
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    settle();
    // Scrolling is done again for each theme, so both pictures show the same part of the page.
    reveal("web-chat-look");
    screenshot(std::string("channel-settings-website") + (theme == ui::Brightness::light ? "-light" : "-dark"));
  }
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::channels
