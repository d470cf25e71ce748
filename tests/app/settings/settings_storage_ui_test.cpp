// The storage page and the local data page in a real window over a real account (encrypted
// database on disk, the sync worker against the scripted server): the usage card, the choices,
// the worker requests a switch sends, the largest files and their order, a conversation's
// clean-up that frees its files and keeps the rows it must, and the masked table preview.
#include <gtkmm/window.h>

#include <filesystem>
#include <fstream>

#include "app/server/server_worker_protocol.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_ui_database_page.h"
#include "app/settings/settings_ui_storage_lists.h"
#include "app/settings/settings_ui_storage_page.h"
#include "app/settings/settings_ui_storage_row.h"
#include "app/settings/settings_ui_storage_usage.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_local_data_tiles.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/settings/settings_recording_worker_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::settings {
namespace {

namespace fs = std::filesystem;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;

// Tests seed rows before the page is shown or while it is open, then poll with waitFor, because
// the page catches up with the database on its own time. Those that use open() look at what the
// page shows and does to the disk; the one that uses openRecording() looks at the worker requests
// instead.
class StoragePageTest : public test::RecordingWorkerWindowTest {
 protected:
  StoragePageTest() : test::RecordingWorkerWindowTest(900, 1400) {}

  // A downloaded file of size bytes in the media folder, and its attachment row.
  fs::path storeFile(const std::string& id, const std::string& conversation, const std::string& fileName,
                     std::int64_t bytes, bool uploaded = true, int pinned = 0) {
    // The path depends on fileName alone, not on id or conversation. Two calls with the same name
    // therefore give two attachment rows that point at one file, which is how the tests stage a
    // forwarded file.
    const fs::path path = fixture().session->folders().mediaRoot() / "ab" / "cd" / fileName;
    fs::create_directories(path.parent_path());
    // A file that is already there is left as it is, so on a repeated name bytes reaches only the
    // row. Callers pass the same size again to keep local_bytes equal to what is on disk.
    if (!fs::exists(path)) std::ofstream(path) << std::string(static_cast<std::size_t>(bytes), 'x');
    // The message ids derive from id, so "a1" gives "ma1" and "sa1". A repeated id would keep the
    // first message here, but the plain INSERT below takes no duplicates, so each call needs its
    // own id.
    sql("INSERT OR IGNORE INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, status, "
        "created_at, deleted) VALUES (?, ?, ?, 1, 'u2', 2, 3, 1, 0)",
        {"m" + id, "s" + id, conversation});
    // A file that is not uploaded gets a NULL remote_url, which marks the local copy as the only
    // one. local_path must be the full path, since the clean-up finds the file to delete through
    // this row.
    sql("INSERT INTO attachments (id, message_id, conversation_id, kind, name, remote_url, local_path, local_bytes, "
        "state, pinned) VALUES (?, ?, ?, 2, ?, ?, ?, ?, 3, ?)",
        {id, "m" + id, conversation, fileName, uploaded ? db::DbValue(std::string("https://s/") + id) : db::DbValue(),
         path.string(), bytes, std::int64_t{pinned}});
    return path;
  }

};

// With no settings row and no attachments the usage is zero and the cap falls back to 5.0 GB. The
// second half stores a cap that none of the offered choices equals.
TEST_F(StoragePageTest, NothingStoredShowsZeroAgainstTheDefaultCapAndAStoredCapMatchesNoChoice) {
  open();
  StoragePage& page = showView(Gtk::make_managed<StoragePage>(false));
  // The first build may come before the figures are read, so the usage text is polled. The checks
  // after it rely on that wait.
  ASSERT_TRUE(waitFor([&] { return findByText(&page, "Media 0 B / giới hạn 5.0 GB") != nullptr; }));
  EXPECT_NE(findByText(&page, "Đang dùng"), nullptr);
  EXPECT_NE(findByText(&page, "Chưa có dữ liệu media."), nullptr);
  ASSERT_EQ(mappedOfType<MediaUsageCard>(page).size(), 1u);
  EXPECT_DOUBLE_EQ(mappedOfType<MediaUsageCard>(page).front()->ratio(), 0);
  qv::test::waitForFrame(page);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("storage-page-empty-light"));

  // 3221225472 is 3 * 1024 * 1024 * 1024, hence the "3.0 GB" looked for below. The row is written
  // straight to the table while the page is open, so the page has to notice the change by itself.
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('media.cap_bytes', '3221225472')");
  StorageChoiceButton* cap = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (auto* button : mappedOfType<StorageChoiceButton>(page)) {
      // The button's accessible name is the value it currently shows, so finding "3.0 GB" also
      // proves that the stored cap was taken over.
      if (qv::test::accessibleName(*button) == "3.0 GB") cap = button;
    }
    return cap != nullptr;
  }));
  // A cap outside the list must leave every choice unchecked, not tick the nearest one.
  for (const auto& [label, checked] : cap->items()) EXPECT_FALSE(checked) << label;
  EXPECT_EQ(cap->items().front().first, "1 GB");
}

// The row with nothing waiting shows its quiet text, and its button opens a separate toplevel
// window that Escape closes.
TEST_F(StoragePageTest, TheLogRowOpensTheActivityLogAsADialog) {
  open();
  StoragePage& page = showView(Gtk::make_managed<StoragePage>(false));
  Gtk::Widget* logRow = nullptr;
  // The assignment inside the predicate keeps the widget found by the successful poll for the
  // lines below.
  ASSERT_TRUE(waitFor([&] { return (logRow = findByName(&page, "Nhật ký & kết nối")) != nullptr; }));
  EXPECT_NE(findByText(logRow, "Không có gì đang chờ. Xem lỗi nền, tình trạng kết nối tức thời, lần bắt kịp gần nhất."), nullptr);
  ASSERT_TRUE(qv::test::click(*findByName(logRow, "Mở")));
  // The dialog is looked up afresh on each call, so no pointer to a closed window is kept. The
  // test's own window is skipped, and an invisible window counts as closed.
  auto openDialog = [&]() -> Gtk::Window* {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_visible() && qv::test::accessibleName(*w) == "Nhật ký & kết nối") return w;
    }
    return nullptr;
  };
  ASSERT_TRUE(waitFor([&] { return openDialog() != nullptr; }));
  ASSERT_TRUE(qv::test::pressKey(*openDialog(), GDK_KEY_Escape));
  EXPECT_TRUE(waitFor([&] { return openDialog() == nullptr; }));
}

// Turning a download kind on stores the setting, then sends the clean-up followed by the backfill.
// Turning it off stores the setting and sends the clean-up alone.
TEST_F(StoragePageTest, ADownloadSwitchWritesThenAsksForCleanUpAndBackfillOnlyWhenTurnedOn) {
  openRecording();
  StoragePage& page = showView(Gtk::make_managed<StoragePage>(true));
  ui::CompactSwitch* video = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (auto* s : mappedOfType<ui::CompactSwitch>(page)) {
      if (qv::test::accessibleName(*s) == "Video") video = s;
    }
    return video != nullptr;
  }));
  ASSERT_TRUE(qv::test::click(*video));
  ASSERT_TRUE(waitFor([&] { return sentKinds().size() == 2; }));
  // The comparison is on an ordered vector, so the backfill arriving before the clean-up would
  // fail here.
  EXPECT_EQ(sentKinds(), (std::vector<std::string>{server::request_kind::kMediaCleanup,
                                                   server::request_kind::kAutoDownloadBackfill}));
  EXPECT_EQ(settingValue("autodl.video"), "1");
  // The one-way id means that the page expects no reply to these requests.
  for (const auto& e : received_->copy()) EXPECT_EQ(e.requestId, server::kOneWay);

  // The switch is searched for again and must already read as on. Clicking the old pointer could
  // hit a replaced widget, or one that has not yet followed the stored value and would turn on
  // again.
  ASSERT_TRUE(waitFor([&] {
    video = nullptr;
    for (auto* s : mappedOfType<ui::CompactSwitch>(page)) {
      if (qv::test::accessibleName(*s) == "Video" && s->value()) video = s;
    }
    return video != nullptr;
  }));
  ASSERT_TRUE(qv::test::click(*video));
  // Two requests came from turning on, and one more makes three. recorded requests are not cleared
  // between the two clicks.
  ASSERT_TRUE(waitFor([&] { return sentKinds().size() == 3; }));
  EXPECT_EQ(sentKinds().back(), server::request_kind::kMediaCleanup);
  EXPECT_EQ(settingValue("autodl.video"), "0");
  // Waiting for three cannot show that a fourth stays away, so the loop is given time to deliver a
  // late request before the count is checked again.
  settle();
  EXPECT_EQ(sentKinds().size(), 3u) << "no backfill after turning off";
}

// Five attachment rows over four files cover the order by size, the merging of a forwarded file,
// and which files offer a delete button.
TEST_F(StoragePageTest, LargestFilesComeBySizeOnceEachAndKeepOnlyCopiesAndPinnedFiles) {
  open();
  sql("INSERT INTO conversations (id, type, title, last_msg_at) VALUES ('c1', 0, 'Lan Anh', 1), "
      "('c2', 1, 'Nhóm Kho', 2)");
  storeFile("a1", "c1", "small.pdf", 1000);
  storeFile("a2", "c1", "big.zip", 9000);
  storeFile("a3", "c2", "big.zip", 9000);  // the same file forwarded
  storeFile("a4", "c2", "kept.docx", 5000, true, 1);
  storeFile("a5", "c2", "draft.xlsx", 3000, false);
  StoragePage& page = showView(Gtk::make_managed<StoragePage>(false));
  LargestFilesSection* largest = nullptr;
  ASSERT_TRUE(waitFor([&] {
    auto sections = mappedOfType<LargestFilesSection>(page);
    largest = sections.empty() ? nullptr : sections.front();
    // Four and not five, because a2 and a3 share one path and are listed once.
    return largest && largest->files().size() == 4;
  }));
  std::vector<std::string> order;
  for (const auto& f : largest->files()) order.push_back(f.attachment.name.value_or(""));
  // The sizes run 9000, 5000, 3000, 1000. This differs from the order of insertion, so a list left
  // unsorted would fail.
  EXPECT_EQ(order, (std::vector<std::string>{"big.zip", "kept.docx", "draft.xlsx", "small.pdf"}));
  std::map<std::string, bool> deletable;
  for (auto* row : mappedOfType<ui::DownloadedFileRow>(page)) {
    // A file that must stay has no delete button at all: kept.docx is pinned, and draft.xlsx has
    // no remote copy to download again.
    deletable[qv::test::accessibleName(*row)] = row->deleteButton() != nullptr;
  }
  EXPECT_EQ(deletable, (std::map<std::string, bool>{
                           {"big.zip", true}, {"kept.docx", false}, {"draft.xlsx", false}, {"small.pdf", true}}));
  EXPECT_NE(findByText(&page, "Nhóm Kho"), nullptr);
  qv::test::waitForFrame(page);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("storage-page-files-light"));
}

// Each file of c1 stands for one case: a1 may go, a2 is also used by c2, a4 is pinned and a5 was
// never uploaded. Only the file of a1 may leave the disk.
TEST_F(StoragePageTest, ClearingAConversationFreesItsFilesAndKeepsRowsPinnedUnsentAndShared) {
  open();
  sql("INSERT INTO conversations (id, type, title, last_msg_at) VALUES ('c1', 0, 'Lan Anh', 1), ('c2', 0, 'Bình', 2)");
  const fs::path mine = storeFile("a1", "c1", "only.pdf", 4000);
  const fs::path shared = storeFile("a2", "c1", "shared.zip", 3000);
  storeFile("a3", "c2", "shared.zip", 3000);
  const fs::path pinned = storeFile("a4", "c1", "pinned.doc", 2000, true, 1);
  const fs::path unsent = storeFile("a5", "c1", "unsent.png", 1000, false);
  StoragePage& page = showView(Gtk::make_managed<StoragePage>(false));
  ConversationStorageRow* row = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (auto* r : mappedOfType<ConversationStorageRow>(page)) {
      if (r->usage().conversationId == "c1") row = r;
    }
    // The row can appear before its conversation's title is known, so the wait covers both.
    return row != nullptr && row->shownTitle() == "Lan Anh";
  }));
  // 4000 + 3000 + 2000 + 1000 = 10000. The figure is all that c1 holds, including the files that
  // the clean-up will keep.
  EXPECT_EQ(row->usage().bytes, 10000);
  ASSERT_TRUE(qv::test::click(*findByName(row, "Dọn")));
  Gtk::Widget* confirm = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The dialog's button has the same label as the row's, so it is searched for only inside the
      // window that has the confirmation's title.
      if (w->get_visible() && qv::test::accessibleName(*w) == "Dọn dữ liệu hội thoại?") confirm = findByName(w, "Dọn");
    }
    return confirm != nullptr;
  }));
  ASSERT_TRUE(qv::test::click(*confirm));
  ASSERT_TRUE(waitFor([&] { return !fs::exists(mine); }));
  // The rows are read once, with no further polling, so local_path has to be cleared by the time
  // the file is gone.
  const db::DbRows after = rows("SELECT id, local_path FROM attachments ORDER BY id");
  ASSERT_EQ(after.size(), 5u) << "every row stays";
  std::map<std::string, bool> hasFile;
  for (const auto& r : after) hasFile[r.text("id").value_or("")] = r.text("local_path").has_value();
  // a2 loses its path although shared.zip stays on disk: c1 lets go of the file, and a3 still
  // points at it.
  EXPECT_EQ(hasFile, (std::map<std::string, bool>{{"a1", false}, {"a2", false}, {"a3", true}, {"a4", true}, {"a5", true}}));
  EXPECT_TRUE(fs::exists(shared)) << "another conversation still uses it";
  EXPECT_TRUE(fs::exists(pinned));
  EXPECT_TRUE(fs::exists(unsent)) << "not uploaded yet: the only copy";
}

// The secrets come in two forms: a settings row whose key names a secret, and a field inside a
// cached JSON body.
TEST_F(StoragePageTest, TheLocalDataPageListsTablesInCatalogueOrderAndMasksSecrets) {
  open();
  ui::installAppTheme(ui::Brightness::dark);
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('notif.settings', '{\"sound\":true}'), "
      "('auth_token', 'abc.def')");
  sql("INSERT INTO api_cache (cache_key, body, updated_at, used_at) VALUES ('k', '{\"session\":\"s1\",\"n\":2}', 1, 1)");
  DatabasePage& page = showView(Gtk::make_managed<DatabasePage>());
  ASSERT_TRUE(waitFor([&] { return page.stats() != nullptr; }));
  std::vector<std::string> names;
  for (auto* tile : mappedOfType<ui::LocalTableTile>(page)) names.push_back(tile->table());
  // A name that is not listed gives names.size(), so the check below against the size proves that
  // messages_fts is there.
  const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_NE(at("messages_fts"), static_cast<long>(names.size()));
  // rfind with position 0 can match only at the start, so this tests for a prefix. SQLite keeps a
  // full-text table's own data in side tables named this way, and the list must leave them out.
  for (const auto& n : names) EXPECT_EQ(n.rfind("messages_fts_", 0), std::string::npos) << n;
  EXPECT_LT(at("messages_fts"), at("api_cache"));
  EXPECT_LT(at("api_cache"), at("pending_intents")) << "outside the catalogue: after it, by name";
  EXPECT_EQ(names.front(), "conversations");

  page.select("settings");
  TablePreview* preview = nullptr;
  ASSERT_TRUE(waitFor([&] {
    auto previews = mappedOfType<TablePreview>(page);
    preview = previews.empty() ? nullptr : previews.front();
    return preview && !preview->cells().empty();
  }));
  std::map<std::string, std::string> values;
  // Lines of two cells are read as key and value, which lets the checks go by key and not by row
  // order.
  for (const auto& line : preview->cells()) {
    if (line.size() == 2) values[line[0]] = line[1];
  }
  // The keys stay readable; a stored JSON value reads as pairs; a secret key's value is masked.
  EXPECT_EQ(values["notif.settings"], "sound: có");
  EXPECT_EQ(values["auth_token"], kMaskedText);
  bool notifShown = false;
  for (const auto& line : preview->cells()) {
    for (const auto& cell : line) {
      if (cell == "sound: có") notifShown = true;
      // This goes over every cell, including lines that the map above skipped.
      EXPECT_EQ(cell.find("abc.def"), std::string::npos) << "a token never shows";
    }
  }
  EXPECT_TRUE(notifShown);
  qv::test::waitForFrame(page);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("database-page-preview-dark"));

  page.select("api_cache");
  ASSERT_TRUE(waitFor([&] {
    auto previews = mappedOfType<TablePreview>(page);
    // The table name is part of the condition because the settings preview may still be on screen,
    // and its filled cells would end the wait too early.
    return !previews.empty() && previews.front()->table() == "api_cache" && !previews.front()->cells().empty();
  }));
  const auto cells = mappedOfType<TablePreview>(page).front()->cells();
  // Here "session" is a key within the body, so its value s1 has to be masked inside the JSON
  // text.
  for (const auto& cell : cells.front()) EXPECT_EQ(cell.find("s1"), std::string::npos) << cell;
  // The light theme is put back so that the dark one does not carry over into later tests.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::settings
