// An open conversation over a real account in a real window, fed by the scripted server's socket:
// a message of 400,000 letters and a card whose report nests 50,000 quotes arrive, then a normal
// message. The huge ones show cut previews, the normal one follows at once, and the main loop
// keeps turning meanwhile.
#include <glib.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <string>

#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_links.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findAllByName;
using shell::test::localMillis;

// A shown label whose text starts with prefix (bubbles end their text with the time).
Gtk::Label* longLabelStartingWith(Gtk::Widget* root, const std::string& prefix) {
  if (!root || !root->get_visible()) return nullptr;
  if (auto* label = dynamic_cast<Gtk::Label*>(root); label && label->get_text().raw().rfind(prefix, 0) == 0) return label;
  auto* container = dynamic_cast<Gtk::Container*>(root);
  if (!container) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Label* found = longLabelStartingWith(child, prefix)) return found;
  }
  return nullptr;
}

template <class W>
std::vector<W*> allWidgetsOf(Gtk::Widget* root) {
  std::vector<W*> out;
  std::vector<Gtk::Widget*> pending{root};
  while (!pending.empty()) {
    Gtk::Widget* at = pending.back();
    pending.pop_back();
    if (!at || !at->get_visible()) continue;
    if (auto* w = dynamic_cast<W*>(at)) out.push_back(w);
    if (auto* container = dynamic_cast<Gtk::Container*>(at)) {
      for (Gtk::Widget* child : container->get_children()) pending.push_back(child);
    }
  }
  return out;
}

// The longest time the main loop went without running a 10 ms timeout, while it is installed.
class LoopStallMeter {
 public:
  LoopStallMeter() : last_(g_get_monotonic_time()) {
    source_ = g_timeout_add(10, [](gpointer data) -> gboolean {
      auto* self = static_cast<LoopStallMeter*>(data);
      const gint64 now = g_get_monotonic_time();
      self->longestMs_ = std::max(self->longestMs_, (now - self->last_) / 1000);
      self->last_ = now;
      return G_SOURCE_CONTINUE;
    }, this);
  }
  ~LoopStallMeter() { g_source_remove(source_); }
  gint64 longestMs() const { return longestMs_; }

 private:
  guint source_ = 0;
  gint64 last_;
  gint64 longestMs_ = 0;
};

class LongBodyTest : public shell::test::ShellWindowTest {
 protected:
  LongBodyTest() : shell::test::ShellWindowTest(720, 640) {}

  Json serverMessage(const std::string& id, const std::string& content, int minute) {
    char at[32];
    std::snprintf(at, sizeof at, "2026-03-15 10:%02d:00", minute);
    return {{"id", id}, {"conversation_id", "c1"}, {"sender_id", "u2"}, {"content", content},
            {"message_type", "text"}, {"created_at", at}};
  }
  bool stored(const std::string& serverId) {
    return !rows("SELECT client_id FROM messages WHERE server_id = ?", {serverId}).empty();
  }
};

TEST_F(LongBodyTest, AHugeMessageAndADeepCardLeaveTheConversationAnswering) {
  open();
  sql("INSERT INTO conversations (id, type, title, last_msg_at, last_read_seq, unread_count, member_count) "
      "VALUES ('c1', 0, 'Lan Anh', 1, 1, 0, 2)");
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
      "deleted) VALUES ('m1', 's1', 'c1', 1, 'u2', 0, 'Chào bạn', 3, ?, 0)",
      {localMillis(2026, 3, 15, 9, 0)});
  auto& pane = showView(Gtk::make_managed<ConversationView>("c1"));
  ASSERT_TRUE(waitFor([&] { return pane.messageList() && pane.messageList()->messages().size() == 1; }));
  MessageListView& view = *pane.messageList();
  // Both ends: a socket the server took but the worker had not yet seen come up may still be
  // dropped for a fresh attempt, and the events emitted to it with it.
  ASSERT_TRUE(waitFor([&] {
    return fixture().server.connectedSockets() == 1 && qv::chat::test::socketConnected(fixture().session->worker());
  }));

  const std::string huge(400000, 'a');
  Json card = serverMessage("s3", "Báo cáo tuần", 2);
  card["metadata"] = {{"type", "ai_report"}, {"trigger_name", "Báo cáo sâu"},
                      {"content_md", std::string(50000, '>') + " đáy của báo cáo"}};
  ASSERT_EQ(fixture().server.emit("new_message", Json::array({serverMessage("s2", huge, 1)})), 1);
  ASSERT_EQ(fixture().server.emit("new_message", Json::array({card})), 1);
  ASSERT_EQ(fixture().server.emit("new_message", Json::array({serverMessage("s4", "Tin bình thường", 3)})), 1);
  ASSERT_TRUE(waitFor([&] {
    clock_->advance(50);  // the sync worker's event batch
    return stored("s4");
  }));

  // Stored now: what is left is the window's own work.
  LoopStallMeter meter;
  EXPECT_TRUE(qv::test::waitUntil(
      [&] {
        View::rebuildDirtyViews();
        return longLabelStartingWith(&view, "Tin bình thường") != nullptr;
      },
      1000))
      << "the normal message did not show within a second";
  settle();
  // Generous on purpose: a loaded machine may hold the loop for a second, while laying the whole
  // body out froze it for tens of seconds. The bounded previews are checked below.
  EXPECT_LT(meter.longestMs(), 5000) << "the main loop stood still";

  // Each preview lays out a bounded part of its text; the deep report keeps its words.
  const auto previewOf = [&](const std::string& serverId) -> std::string {
    const auto& shown = view.messages();
    std::size_t index = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i]->serverId == serverId) index = shown.size() - i;
    }
    if (index == 0) return "not listed";
    view.list()->scrollToIndex(index);
    std::vector<ui::LongTextPreview*> previews;
    if (!waitFor([&] {
          previews = allWidgetsOf<ui::LongTextPreview>(view.list()->widgetFor(index));
          return previews.size() == 1 && !findAllByName(previews[0], "Xem đầy đủ").empty();
        })) {
      return "no preview";
    }
    std::vector<ui::RichHtmlBody*> html = allWidgetsOf<ui::RichHtmlBody>(previews[0]);
    return html.size() == 1 ? html[0]->shownText() : "no text";
  };
  const std::string hugeShown = previewOf("s2");
  EXPECT_LE(hugeShown.size(), ui::LongTextPreview::kShownBytes);
  EXPECT_EQ(hugeShown.rfind("aaaa", 0), 0u) << hugeShown.substr(0, 40);
  qv::test::waitForFrame(window());
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-huge-message"));
  const std::string reportShown = previewOf("s3");
  EXPECT_NE(reportShown.find("đáy của báo cáo"), std::string::npos) << reportShown.substr(0, 200);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-deep-report"));
}

// A preview is handed the HTML of only the head of a long body; it shows what the HTML of the
// whole body would show it: the same text (white space collapsed as the view does, multi-byte
// letters at the cut) and a link that reaches past the cut with its whole address.
TEST_F(LongBodyTest, APreviewOfTheHeadsHtmlShowsWhatTheWholeTextsHtmlShows) {
  const std::size_t shown = ui::LongTextPreview::kShownBytes;
  const std::string link = "https://tai-lieu.vn/" + std::string(200, 'x');
  const auto repeated = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"letters only", std::string(5000, 'a')},
      {"runs of white space", repeated("chữ   \n\n  \t", 400)},
      {"multi-byte letters at the cut", std::string(shown - 1, 'a') + repeated("ữ", 50)},
      {"a link across the cut", std::string(shown - 100, 'b') + " " + link + " sau"},
      {"shorter than the cut", "ngắn https://a.vn/x thôi"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> opened;
    const auto render = [&](const std::string& html) {
      ui::RichHtmlBody body(html, ui::RichEditorTheme::of(window()),
                            [&](const std::string& address) { opened.push_back(address); }, true, shown);
      body.activateLink("https://");
      return body.shownText();
    };
    const std::string whole = render(linkedTextHtml(c.text));
    const std::string head = render(linkedTextHtml(c.text, shown));
    EXPECT_EQ(head, whole) << c.name;
    if (c.text.find(link) != std::string::npos) {
      EXPECT_EQ(opened, std::vector<std::string>(2, link)) << c.name;
    }
  }
  EXPECT_LT(linkedTextHtml(std::string(5000, 'a'), shown).size(), 2000u) << "the head's HTML is not bounded";
}

}  // namespace
}  // namespace qv::chat
