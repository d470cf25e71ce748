// The conversation pane over a real account in a real window, with the real drop and clipboard
// plug-ins on a hidden engine view: files dropped on the pane and a picture pasted into the
// composer become messages at once, the draft typed just before the window closes is written
// before the close goes on, and the capture tools keep their settings.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkkeysyms.h>
#include <gtkmm/revealer.h>
#include <quorvel/engine.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/chat/messages/messages_capture_controls.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_file_handoff.h"
#include "app/core/core_desktop_clipboard.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/core/core_close_writes.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/store/store_incoming.h"
#include "clipboard/clipboard_plugin.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "engine/toolkit/toolkit_channel.h"
#include "file_drop/file_drop_plugin.h"
#include "tests/support/ui/ui_file_drop.h"
#include "tests/app/chat/messages/messages_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"

namespace qv::chat {
namespace {

using qv::test::findByName;

// Shows a ConversationView for conversation c1 in a test window, acts on it as a user or the
// desktop would, and reads the result back from the database and the widgets. SetUp puts the
// account, the plug-ins and the conversation row in place, and a test adds its own rows before the
// pane appears, so that the pane starts from them. Most effects arrive through the main loop, so a
// test polls with waitFor for what must happen. It calls settle before checking that something did
// not happen, since there is no event to wait for then.
int kindIndex(store::MessageKind kind) { return static_cast<int>(kind); }

// A small real PNG of width x height.
std::string writePng(const std::filesystem::path& path, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // A new pixbuf's pixels are uninitialised, so the fill is what makes the picture the same on
  // each run. The colour reads as RGBA, and its last byte has no effect here as the pixbuf has no
  // alpha channel.
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  // The first nullptr declines the error details, the second ends the list of save options. A
  // failure is therefore seen only in the returned flag; EXPECT lets the function go on to release
  // the pixbuf.
  EXPECT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  return path.string();
}

// Encodes the picture in memory, without a file, because the clipboard channel takes its PNG as
// text inside a JSON argument.
std::string pngBase64(int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0xcc6633ff);
  gchar* bytes = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &bytes, &size, "png", nullptr, nullptr));
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes), size);
  // Copies the text before the GLib buffers go: both the encoded string and the PNG bytes belong
  // to this function and need g_free.
  std::string text = encoded;
  g_free(encoded);
  g_free(bytes);
  g_object_unref(pixbuf);
  return text;
}

class PaneTest : public shell::test::ShellWindowTest {
 protected:
  PaneTest() : shell::test::ShellWindowTest(720, 640) {}

  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    fixture().server.script(test::quietChatScript());
    // The plug-ins sit on an engine view of their own window, as the host registers them.
    plugins_.emplace();
    plugins_->add("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
    plugins_->add("ClipboardPlugin", qv_clipboard_plugin_register_with_registrar);
    // The title given here is the name the drop hint shows later ("tới Lan Anh").
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c1', 0, 'Lan Anh', 1, 2)");
  }
  void TearDown() override {
    // The base class tears down while the plug-ins' engine view still exists; the reset then
    // destroys that view here instead of leaving it to the fixture's destructor.
    shell::test::ShellWindowTest::TearDown();
    plugins_.reset();
  }

  ConversationView& showPane() {
    auto& pane = showView(Gtk::make_managed<ConversationView>("c1"));
    // The composer may come later than the pane itself, so its mention button serves as the sign
    // that it is built. This is EXPECT because an ASSERT cannot be used in a function that returns
    // a value; after a timeout the pane is still returned.
    EXPECT_TRUE(waitFor([&] { return pane.composer() && findByName(pane.composer(), "Nhắc tên (@)"); }));
    return pane;
  }
  // A drag as GTK reports it on the view, at a point of the test window's content.
  void dragOver(int x, int y) { qv::test::dragFilesOver(*plugins_, x, y); }
  void drop(int x, int y, const std::vector<std::string>& paths) { qv::test::dropFiles(*plugins_, x, y, paths); }
  // Sets the provider directly instead of going through the reply command. No message row s1 is
  // inserted, so an "s1" found later in reply_to can only come from this target.
  void setReplyTarget() {
    store::MessageRow target;
    target.clientId = "m1";
    target.serverId = "s1";
    target.senderId = "u2";
    target.body = "Câu hỏi";
    fixture().scope->read(replyTargetProvider("c1"))->set(target);
  }
  std::filesystem::path tmpFolder() { return fixture().scope->read(session::chatActionsProvider)->paths().tmpFolder(); }

  qv::test::TempFolder files_;
  std::optional<qv::test::PluginHostView> plugins_;
};

// The PDF is named first in the drop and the picture second, yet the picture must become the first
// message. That reversal is what shows the sorting.
TEST_F(PaneTest, DroppedFilesSendThePicturesFirstWithTheReplyAndTheHintFollowsTheDrag) {
  ConversationView& pane = showPane();
  setReplyTarget();
  settle();
  const std::string pdf = files_.write("báo giá.pdf", "%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n").string();
  const std::string png = writePng(files_.path() / "ảnh.png", 24, 16);

  dragOver(200, 200);
  ASSERT_TRUE(waitFor([&] { return pane.dragging(); }));
  Gtk::Widget* hint = qv::test::findByText(&pane, "Thả để gửi");
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(qv::test::findByText(&pane, "tới Lan Anh"), nullptr);
  // The hint's text sits inside a Revealer. get_child_revealed turns true only once the transition
  // has ended, so the screenshot does not catch a half-faded hint.
  auto* fade = dynamic_cast<Gtk::Revealer*>(hint->get_ancestor(GTK_TYPE_REVEALER));
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(waitFor([&] { return fade->get_child_revealed(); }));
  qv::test::waitForFrame(*fade);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-drop-light"));
  dragOver(200, 5000);  // outside the pane
  ASSERT_TRUE(waitFor([&] { return !pane.dragging(); }));
  // Faded out, it leaves the pane to the history under it.
  EXPECT_TRUE(waitFor([&] { return qv::test::findByText(&pane, "Thả để gửi") == nullptr; }));
  // Enters the pane again so that a drag is under way when the files are dropped; otherwise the
  // later check that dragging has ended would hold without the drop doing anything.
  dragOver(200, 200);
  ASSERT_TRUE(waitFor([&] { return pane.dragging(); }));

  drop(200, 200, {pdf, png});
  ASSERT_TRUE(waitFor([&] { return rows("SELECT client_id FROM outbox").size() == 2; }));
  EXPECT_FALSE(pane.dragging());
  // Row order stands for the order of insertion, which is how the test tells the first message
  // from the second.
  const db::DbRows messages = rows("SELECT client_id, kind, reply_to FROM messages ORDER BY rowid");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].integer("kind"), kindIndex(store::MessageKind::image));
  EXPECT_EQ(messages[0].text("reply_to"), "s1") << "the reply goes with the first message only";
  EXPECT_EQ(messages[1].integer("kind"), kindIndex(store::MessageKind::file));
  EXPECT_EQ(messages[1].text("reply_to"), std::nullopt);
  // Sorted by name, not by message: "báo giá.pdf" comes before "ảnh.png" because the byte of "b"
  // is lower than the first UTF-8 byte of "ả". So attachments[0] belongs to messages[1].
  const db::DbRows attachments = rows("SELECT message_id, name, width FROM attachments ORDER BY name");
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(attachments[0].text("name"), "báo giá.pdf");
  EXPECT_EQ(attachments[0].text("message_id"), messages[1].text("client_id"));
  EXPECT_EQ(attachments[1].text("name"), "ảnh.png");
  EXPECT_EQ(attachments[1].integer("width"), 24);
  EXPECT_FALSE(fixture().scope->read(replyTargetProvider("c1"))->value().has_value()) << "the preview closes";

  // A drop outside the pane, or of nothing it can send (a folder), sends nothing.
  drop(200, 5000, {png});
  // The path is the temporary folder itself, dropped at a point inside the pane, so only the kind
  // of the path can keep it from being sent. The count must stay at the two messages from before.
  drop(200, 200, {files_.path().string()});
  settle();
  EXPECT_EQ(rows("SELECT client_id FROM messages").size(), 2u);
}

TEST_F(PaneTest, CtrlVWithAPictureWritesAPasteFileAndSendsOneImageMessage) {
  ConversationView& pane = showPane();
  std::optional<ChannelResult> set;
  // The channel answers through a callback, so the optional stays empty until the clipboard really
  // holds the picture. Pressing Ctrl+V earlier could paste whatever was there before.
  invokeMethod("quorvel/clipboard", "setImage", Json{{"png", pngBase64(30, 20)}},
               [&](const ChannelResult& result) { set = result; });
  ASSERT_TRUE(waitFor([&] { return set.has_value(); }));
  ASSERT_TRUE(set->ok()) << set->describe();
  MessageComposer& composer = *pane.composer();
  composer.field().grab_focus();
  ASSERT_TRUE(qv::test::pressKey(composer.field(), GDK_KEY_v, GDK_CONTROL_MASK));
  ASSERT_TRUE(waitFor([&] { return rows("SELECT client_id FROM outbox").size() == 1; }));
  // Works the expected name out again from the store's clock after the paste. This matches only
  // while the clock still gives a time that leads to the same name as at the moment of pasting.
  const std::filesystem::path pasted = tmpFolder() / core::pastedPictureName(store::storeNowMillis());
  EXPECT_TRUE(std::filesystem::exists(pasted)) << pasted;
  const db::DbRows messages = rows("SELECT client_id, kind FROM messages");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].integer("kind"), kindIndex(store::MessageKind::image));
  const db::DbRows attachments = rows("SELECT mime, width, height FROM attachments");
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0].text("mime"), "image/png");
  // 30 is the width of the picture put on the clipboard, so the size was read from the pasted
  // picture itself.
  EXPECT_EQ(attachments[0].integer("width"), 30);
  EXPECT_EQ(composer.text(), "") << "nothing goes into the field";
}

TEST_F(PaneTest, CtrlVWithTextLeavesItToTheField) {
  ConversationView& pane = showPane();
  std::optional<ChannelResult> set;
  invokeMethod("quorvel/clipboard", "setText", Json{{"text", "xin chào"}}, [&](const ChannelResult& r) { set = r; });
  ASSERT_TRUE(waitFor([&] { return set.has_value(); }));
  MessageComposer& composer = *pane.composer();
  composer.field().grab_focus();
  ASSERT_TRUE(qv::test::pressKey(composer.field(), GDK_KEY_v, GDK_CONTROL_MASK));
  EXPECT_TRUE(waitFor([&] { return composer.text() == "xin chào"; }));
  // Gives a wrongly started picture paste time to write its row; without it the empty table would
  // prove little.
  settle();
  EXPECT_TRUE(rows("SELECT client_id FROM messages").empty());
}

TEST_F(PaneTest, TheWindowClosesOnlyAfterTheDraftTypedJustNowIsWritten) {
  ConversationView& pane = showPane();
  MessageComposer& composer = *pane.composer();
  composer.field().grab_focus();
  ASSERT_TRUE(qv::test::typeText(composer.field(), "Nháp vừa gõ"));
  // Only lets pending work run and does not wait for the draft to reach the table, so the close
  // writes below must see to that.
  settle();
  bool closed = false;
  std::optional<std::string> draftAtClose;
  // What the root runs when the window-manager plug-in holds a close.
  core::runCloseWrites([&] {
    closed = true;
    // Reads the draft inside the callback, at the moment the close may go on. Read after the wait,
    // a draft written too late would pass as well. A NULL draft comes back as nullopt and fails
    // the comparison.
    draftAtClose = rows("SELECT draft FROM conversations WHERE id = 'c1'")[0].text("draft");
  });
  ASSERT_TRUE(waitFor([&] { return closed; }));
  EXPECT_EQ(draftAtClose, std::optional<std::string>("Nháp vừa gõ"));
}

TEST_F(PaneTest, AnEmptyConversationIsPaintedOverABlackHostAndSaysItHasNoMessages) {
  Gtk::Box* host = qv::test::makeBlackBackdrop();
  auto* pane = Gtk::make_managed<ConversationView>("c1");
  // This test does not use showView for the pane, so it hands over the scope itself before the
  // pane is packed into the black host.
  pane->setScope(fixture().scope.get());
  host->pack_start(*pane, true, true);
  show(*host);
  settle();
  ASSERT_TRUE(waitFor([&] { return qv::test::findByText(pane, "Chưa có tin nhắn nào") != nullptr; }));
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-empty-light"));
  // Points of the history's area left and right of the middle, and under the header's title.
  int x = 0, y = 0;
  // The list's origin is turned into window coordinates, because the pixels are read from the
  // window.
  ASSERT_TRUE(pane->messageList()->translate_coordinates(window(), 0, 0, x, y));
  const int w = pane->messageList()->get_allocated_width(), h = pane->messageList()->get_allocated_height();
  for (auto [px, py] : {std::pair{x + 12, y + h / 2}, std::pair{x + w - 12, y + h - 20}, std::pair{x + w / 2, y + 90}}) {
    const auto rgb = qv::test::pixelAt(window(), px, py);
    // The three channels must add up to more than 480, an average above 160. The black host
    // showing through gives 0, while a light grey of 240 per channel gives 720.
    EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 3 * 160) << "at " << px << "," << py << ": " << rgb[0] << " " << rgb[1] << " "
                                                 << rgb[2];
  }
}

TEST_F(PaneTest, PageUpInTheMessageFieldScrollsTheHistoryWhileTheFieldKeepsTheFocus) {
  // Sixty messages one minute apart: seq 1 is created at 1,060,000 ms and seq 60 at 4,600,000 ms,
  // so order by time and order by seq agree.
  for (int seq = 1; seq <= 60; ++seq) {
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
        "deleted) VALUES (?, ?, 'c1', ?, 'u2', 0, ?, 3, ?, 0)",
        {"m" + std::to_string(seq), "s" + std::to_string(seq), std::int64_t{seq}, "Tin " + std::to_string(seq),
         std::int64_t{1'000'000 + seq * 60'000}});
  }
  ConversationView& pane = showPane();
  MessageListView& list = *pane.messageList();
  // Only 50 of the 60 rows are listed at first. The list must also rest at its end, or the first
  // Page Up would be measured from a position that is still moving.
  ASSERT_TRUE(waitFor([&] { return list.messages().size() == 50 && list.list()->isAtEnd(); }));
  auto adj = list.list()->verticalAdjustment();
  const double page = adj->get_page_size();
  MessageComposer& composer = *pane.composer();
  composer.field().grab_focus();
  ASSERT_TRUE(qv::test::typeText(composer.field(), "Chào"));
  double before = adj->get_value();
  ASSERT_TRUE(qv::test::pressKey(composer.field(), GDK_KEY_Page_Up));
  settle();
  // Asks for at least 0.6 of a page rather than an exact step: with a page of 500 pixels, the
  // value must fall by 300 or more.
  EXPECT_LE(adj->get_value(), before - page * 0.6);
  EXPECT_TRUE(composer.field().has_focus());
  before = adj->get_value();
  ASSERT_TRUE(qv::test::pressKey(composer.field(), GDK_KEY_Page_Up));
  settle();
  EXPECT_LE(adj->get_value(), before - page * 0.6);
  // The starting value is taken anew before each key, so each press has to move the list by
  // itself.
  before = adj->get_value();
  ASSERT_TRUE(qv::test::pressKey(composer.field(), GDK_KEY_Page_Down));
  settle();
  EXPECT_GE(adj->get_value(), before + page * 0.6);
  EXPECT_TRUE(composer.field().has_focus());
  EXPECT_EQ(composer.text(), "Chào") << "the keys leave the field's text alone";
}

TEST_F(PaneTest, TheCaptureToolsKeepTheirModeAndHideSetting) {
  // Both stored values differ from what the test sets later, so each later check needs a real
  // write: fullScreen becomes region and 0 becomes 1.
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('capture.mode', 'fullScreen'), ('capture.hide_app', '0')");
  ConversationView& pane = showPane();
  MessageComposer& composer = *pane.composer();
  ASSERT_TRUE(waitFor([&] { return composer.captureSettings().mode.value() == core::CaptureMode::fullScreen; }));
  EXPECT_FALSE(composer.captureSettings().hideApp.value());
  // The tool's accessible name carries the current mode, so finding it shows that the loaded
  // setting reached the button and not only the settings object.
  ASSERT_TRUE(waitFor([&] { return findByName(&composer, "Chụp màn hình — Chụp toàn màn hình") != nullptr; }));

  composer.captureTools()->setCaptureMode(core::CaptureMode::region);
  composer.captureTools()->setCaptureHideApp(true);
  EXPECT_TRUE(waitFor([&] { return settingValue(kCaptureModeKey) == std::optional<std::string>("region"); }));
  EXPECT_TRUE(waitFor([&] { return settingValue(kCaptureHideAppKey) == std::optional<std::string>("1"); }));
  EXPECT_TRUE(waitFor([&] { return findByName(&composer, "Chụp màn hình — Chụp vùng chọn") != nullptr; }));
}

}  // namespace
}  // namespace qv::chat
