// The outbox sender and the pending-intent queue inside the real sync worker, with a real
// encrypted database, the scripted server on loopback and a shared manual clock; the messages
// and conversation actions are written by the interface's own actions.
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/chat/sync/chat_sync_outbox_drain.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_conversation_actions.h"
#include "app/session/session_local_files.h"
#include "app/store/store_database.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/chat/sync/chat_sync_outbox_test_support.h"
#include "tests/server/test_server.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using test::OutboxTest;
using test::rule;
using test::kChatPath;
using server::test::kWaitGuardSeconds;
using server::test::pumpUntil;
using server::test::pollUntil;
using server::test::readLines;

// sendText returns only once its message is written, so the three writes have a fixed order across
// the two conversations. The local rows, sorted by local_id, are then compared index by index with
// the requests the server received, which ties the order of sending to the order of writing.
TEST_F(OutboxTest, MessagesOfTwoConversationsReachTheServerInTheOrderWrittenAndTakeTheServerCopy) {
  start();
  sendText("cA", "A1");
  sendText("cB", "B1");
  sendText("cA", "A2");
  // Two waits are needed: the third request can have reached the server while its outbox row is
  // still there, because the row goes only after the answer is recorded.
  ASSERT_TRUE(until([&] { return bodiesOf("send_message").size() >= 3; }));
  ASSERT_TRUE(until([&] { return rows("SELECT client_id FROM outbox").empty(); }));
  const auto sent = bodiesOf("send_message");
  const Json local = rows("SELECT client_id, body, server_id, status FROM messages ORDER BY local_id");
  ASSERT_EQ(local.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i]["content"], local[i]["body"]);
    // The whole metadata object is compared, so a further key beside client_id would fail the test
    // as well.
    EXPECT_EQ(sent[i]["metadata"], Json({{"client_id", local[i]["client_id"]}}));
    EXPECT_EQ(sent[i]["message_type"], "text");
    EXPECT_FALSE(sent[i].contains("reply_to"));
  }
  EXPECT_EQ(sent[0]["content"], "A1");
  EXPECT_EQ(sent[1]["content"], "B1");
  EXPECT_EQ(sent[2]["content"], "A2");
  EXPECT_TRUE(until([&] {
    const Json stored = rows("SELECT server_id FROM messages WHERE server_id IS NOT NULL");
    return stored.size() == 3;
  }));
}

// The rule answers five requests with HTTP 500, one for each attempt allowed. Time moves only when
// the test advances the clock, so no retry can run before its wait has been checked.
TEST_F(OutboxTest, FiveServerErrorsGiveTheMessageUpAfterBackingOffOneTwoFourAndEightSeconds) {
  server.script(Json::array({rule("send_message", 500, {{"status", "error"}}, 5)}));
  start();
  sendText("cA", "lỗi");
  for (int attempt = 1; attempt <= 4; ++attempt) {
    ASSERT_TRUE(until([&] { return outboxRow()["attempts"] == attempt; })) << attempt;
    // The shift doubles the wait: attempt 1 gives 1000 << 0 = 1000 ms, attempt 2 gives 2000,
    // attempt 3 gives 4000 and attempt 4 gives 8000. The exact comparison works because the manual
    // clock stands still between the worker's write and this read.
    EXPECT_EQ(outboxRow()["next_retry_at"], manual.nowMillis() + (1000 << (attempt - 1)));
    EXPECT_EQ(outboxRow()["state"], 0);
    manual.advance(1000 << (attempt - 1));
    // The retry timer is armed once the pass has ended; one that came late is due at once.
    ASSERT_TRUE(until([&] {
      // Advancing by zero leaves the time unchanged, so the next round can still expect its retry
      // time to be exactly now plus the back-off.
      manual.advance(0);
      return outboxRow()["attempts"] == attempt + 1;
    }));
  }
  // The last round of the loop waited for attempts to reach 5. The fifth failure sets state 1,
  // where the four before it kept state 0 and a new retry time.
  ASSERT_TRUE(until([&] { return outboxRow()["state"] == 1; }));
  EXPECT_EQ(outboxRow()["attempts"], 5);
  EXPECT_EQ(rows("SELECT status FROM messages")[0]["status"], 1);
  EXPECT_TRUE(logHolds("gửi lỗi, dừng sau 5 lượt (text): "));
  EXPECT_EQ(bodiesOf("send_message").size(), 5u);
}

// The order of the set-up matters: the socket is up, then dropped, and the worker must have
// noticed the loss before the message is written. A send that failed while the socket still
// counted as connected could be treated as an ordinary failed attempt.
TEST_F(OutboxTest, AFailureWhileTheSocketIsDownHoldsTheMessageUncountedUntilTheSocketReturns) {
  start();
  ASSERT_TRUE(until([&] { return socketConnected(); }));
  // The rule hangs up on one send only. The second send gets the server's normal answer, which is
  // why two requests end as one message in the chat model.
  server.script(Json::array({Json{{"path", kChatPath}, {"action", "send_message"}, {"hangUp", true}, {"times", 1}}}));
  ASSERT_GT(server.dropSockets(), 0);
  ASSERT_TRUE(until([&] { return !socketConnected(); }));
  sendText("cA", "giữ lại");
  // The recorded error is the sign that the first send has failed. Without this wait, attempts 0
  // would look the same on a row that has not been tried yet.
  ASSERT_TRUE(until([&] { return !rows("SELECT attempts FROM outbox WHERE last_error IS NOT NULL").empty(); }));
  const Json held = outboxRow();
  EXPECT_EQ(held["attempts"], 0);
  // A held message waits a flat 30 s instead of the 1000 ms that a first counted failure gets.
  EXPECT_EQ(held["next_retry_at"], manual.nowMillis() + 30'000);
  EXPECT_EQ(held["last_error"].get<std::string>().rfind("net:", 0), 0u) << held.dump();
  EXPECT_TRUE(logHolds("Mất mạng — tin được giữ lại, sẽ tự gửi"));

  // The socket's own back-off brings it back well before the 30 s retry.
  for (int i = 0; i < 5 && !pollUntil([&] { return socketConnected(); }, nullptr, 2); ++i) manual.advance(5'000);
  ASSERT_TRUE(socketConnected());
  ASSERT_TRUE(until([&] { return rows("SELECT client_id FROM outbox").empty(); }));
  EXPECT_EQ(bodiesOf("send_message").size(), 2u);
  EXPECT_EQ(server.chatModel()["messages"]["cA"].size(), 1u);
}

// Writes of these kinds to the outbox fail (triggers stand in for a failing disk) until
// mendOutbox; mending writes another table, so it kicks no queue.
class BrokenOutboxTest : public OutboxTest {
 protected:
  // Sets up the fault table with its flag on and adds one trigger for each kind of write named.
  // The words go straight into the SQL as trigger event and as part of the trigger name, so they
  // must be keywords such as DELETE or UPDATE. INSERT is left out by both tests, so sendText can
  // still queue a message. It can run once per database, since the table must not exist yet.
  void breakOutbox(const std::vector<std::string>& writes) {
    execute("CREATE TABLE disk_fault (broken INTEGER)");
    execute("INSERT INTO disk_fault VALUES (1)");
    for (const auto& write : writes) {
      // RAISE(ABORT) undoes the failing statement and hands its text to the caller; the tests look
      // for that text in last_error and in the log.
      execute("CREATE TRIGGER outbox_broken_" + write + " BEFORE " + write +
              " ON outbox WHEN (SELECT broken FROM disk_fault) = 1 BEGIN SELECT RAISE(ABORT, 'ổ đĩa lỗi'); END");
    }
  }
  // The triggers read the flag at every write, so clearing it turns all of them off without
  // dropping any.
  void mendOutbox() { execute("UPDATE disk_fault SET broken = 0"); }
};

// The server takes the message, but the local write that records it fails once: the row waits on
// the back-off instead of staying due with no timer, is sent again with the same client id and
// ends sent, never failed.
TEST_F(BrokenOutboxTest, AFailedWriteAfterTheServerTookTheMessageRetriesOnTheBackOffAndEndsSent) {
  start();
  // Only DELETE fails here: the worker cannot remove the sent row, but it can still update it with
  // a retry time and an error.
  breakOutbox({"DELETE"});
  sendText("cA", "một lần");
  const std::string clientId = rows("SELECT client_id FROM messages")[0]["client_id"];
  // rows() shows NULL as an empty string, so a value other than "" means that a retry time has
  // been written.
  ASSERT_TRUE(until([&] { return outboxRow()["next_retry_at"] != ""; }));
  const Json waiting = outboxRow();
  EXPECT_EQ(waiting["state"], 0);
  // The attempt is not counted, because the failure was in the local write and not at the server.
  // The wait is nevertheless the 1000 ms of the first back-off step.
  EXPECT_EQ(waiting["attempts"], 0);
  EXPECT_EQ(waiting["next_retry_at"], manual.nowMillis() + 1000);
  EXPECT_NE(waiting["last_error"].get<std::string>().find("ổ đĩa lỗi"), std::string::npos) << waiting.dump();
  EXPECT_EQ(rows("SELECT status FROM messages")[0]["status"], static_cast<int>(store::MessageStatus::sending));
  EXPECT_EQ(sendsOf(clientId), 1);

  // Mending comes after the checks of the waiting row. The clock has not moved since, so the retry
  // is still 1000 ms away and cannot have disturbed them.
  mendOutbox();
  // The worker may start its back-off timer only after the row is written: the clock goes on
  // until the retry has run, which it would never do without a timer.
  ASSERT_TRUE(until([&] {
    // Small steps let a timer that was armed late still come due: from an armed timer, 20 steps of
    // 50 ms cover the 1000 ms wait.
    manual.advance(50);
    return rows("SELECT client_id FROM outbox").empty();
  }));
  // The server counts both requests but keeps one copy, since the second carries the same client
  // id.
  EXPECT_EQ(sendsOf(clientId), 2);
  const Json copies = server.chatModel()["messages"]["cA"];
  ASSERT_EQ(copies.size(), 1u);
  // The local row is looked up by the id of the server's only copy. One result with status sent
  // shows that the repeated send was joined to the original message and made no second one.
  const std::string serverId = copies[0]["id"];
  EXPECT_EQ(rows("SELECT status FROM messages WHERE server_id = '" + serverId + "'"),
            Json::array({{{"status", static_cast<int>(store::MessageStatus::sent)}}}));
}

// When even the retry time cannot be written, the pass breaks off; the drain still looks again
// later instead of waiting for a change of the table that may never come.
TEST_F(BrokenOutboxTest, APassThatBrokeOffOnTheDatabaseIsTakenUpAgainLater) {
  start();
  // A first connection kicks the queues too; it is over before the fault.
  ASSERT_TRUE(until([&] { return socketConnected(); }));
  // With UPDATE failing too, neither the removal of the row nor a retry time can be stored, so the
  // row gives the worker no time at which to look again.
  breakOutbox({"DELETE", "UPDATE"});
  sendText("cA", "một lần");
  const std::string clientId = rows("SELECT client_id FROM messages")[0]["client_id"];
  ASSERT_TRUE(until([&] { return sendsOf(clientId) == 1; }));
  // The worker's error reporter logs the failure once the pass has broken off.
  ASSERT_TRUE(logHolds("ổ đĩa lỗi"));
  // Empty means NULL here: the row is still due, and all that is missing is a new pass over the
  // queue.
  EXPECT_EQ(outboxRow()["next_retry_at"], "");
  mendOutbox();
  // The drain's timer is armed just after the log line; one armed late is taken by the next step.
  // Each step stays short of a request's time-out.
  bool resent = false;
  // The loop stops at the first resend, so the clock moves no further than needed. Three steps
  // allow for a timer that was armed after an earlier step had already passed.
  for (int i = 0; i < 3 && !resent; ++i) {
    manual.advance(QueueDrain::kBrokenPassRetryMs);
    resent = pollUntil([&] { return sendsOf(clientId) == 2; }, nullptr, 2);
  }
  ASSERT_TRUE(resent) << sendsOf(clientId);
  ASSERT_TRUE(until([&] { return rows("SELECT client_id FROM outbox").empty(); }));
  EXPECT_EQ(rows("SELECT status FROM messages")[0]["status"], static_cast<int>(store::MessageStatus::sent));
}

// One starting state of a message and its outbox row, with the state expected after resend. The
// name becomes part of the test's name, where googletest accepts no spaces or punctuation.
struct ResendCase {
  const char* name;
  int status;           // of the message
  int outboxState;      // -1: no outbox row
  int statusAfter;
  const char* rowAfter;  // attempts, state and last_error of the row afterwards; "" without one
};

class ResendTest : public OutboxTest, public ::testing::WithParamInterface<ResendCase> {};

TEST_P(ResendTest, OnlyAMessageWithAnOutboxRowIsQueuedAgain) {
  const ResendCase& c = GetParam();
  // Nothing is answered, so what resend wrote stays to be read.
  server.script(Json::array({{{"path", "*"}, {"silent", true}}}));
  start();
  // Plain SQL gives each case an exact starting state. A case without an outbox row gets a server
  // id, the others have NULL; the client id k1 links the message to its row and is what resend is
  // called with.
  execute("INSERT INTO messages (server_id, client_id, conversation_id, sender_id, kind, status, created_at) VALUES (" +
          std::string(c.outboxState < 0 ? "'s1'" : "NULL") + ", 'k1', 'cA', 'u7', 0, " + std::to_string(c.status) +
          ", 1000)");
  if (c.outboxState >= 0) {
    // The row starts with five attempts, an error and a retry time 60 s ahead. The clock is not
    // advanced, so if these values are cleared afterwards, resend did it and not a retry that came
    // due.
    execute("INSERT INTO outbox (client_id, conversation_id, payload, attempts, next_retry_at, state, last_error, "
            "created_at) VALUES ('k1', 'cA', '{\"kind\":\"text\",\"body\":\"x\",\"reply_to\":null,\"attachments\":[]}', 5, " + std::to_string(manual.nowMillis() + 60'000) + ", " +
            std::to_string(c.outboxState) + ", 'HTTP 500', 1000)");
  }
  // awaitAction also expects an empty error, so calling resend on a message without an outbox row
  // must end quietly and change nothing.
  awaitAction([&](auto done) { chatActions->resend("k1", done); });
  EXPECT_EQ(rows("SELECT status FROM messages")[0]["status"], c.statusAfter);
  const Json row = rows("SELECT attempts, state, last_error, next_retry_at FROM outbox");
  // A missing row is compared as an empty string, which lets one expected text cover both kinds of
  // case.
  EXPECT_EQ(row.empty() ? "" : row[0].dump(), c.rowAfter);
}

constexpr int kSending = static_cast<int>(store::MessageStatus::sending);
constexpr int kFailed = static_cast<int>(store::MessageStatus::failed);
constexpr int kSent = static_cast<int>(store::MessageStatus::sent);
// The row after resend as dump() prints it: the keys come out in alphabetical order, not in that
// of the SELECT, and the cleared columns show as "".
constexpr const char* kRequeued = R"({"attempts":0,"last_error":"","next_retry_at":"","state":0})";

// The two cases without a row must keep their status. The two with a row, one given up and one
// still waiting, must end in the same fresh state.
INSTANTIATE_TEST_SUITE_P(Messages, ResendTest,
                         ::testing::Values(ResendCase{"sentWithoutRow", kSent, -1, kSent, ""},
                                           ResendCase{"failedWithoutRow", kFailed, -1, kFailed, ""},
                                           ResendCase{"failedRow", kFailed, 1, kSending, kRequeued},
                                           ResendCase{"waitingRow", kSending, 0, kSending, kRequeued}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both actions run before start(), so no worker can deliver the first intent in between. The
// second replaces it in the table, and a single request with is_pinned false goes out.
TEST_F(OutboxTest, PinThenUnpinBeforeTheQueueRunsTellsTheServerOnlyTheLastState) {
  session::ConversationActions actions(*database);
  awaitAction([&](auto done) { actions.setPinned("c1", true, done); });
  awaitAction([&](auto done) { actions.setPinned("c1", false, done); });
  start();
  ASSERT_TRUE(until([&] { return rows("SELECT kind FROM pending_intents").empty(); }));
  const auto sent = bodiesOf("update_conversation_settings");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["conversation_id"], "c1");
  EXPECT_EQ(sent[0]["is_pinned"], false);
  // The request names only the setting that changed; the others are left out altogether instead of
  // being sent as null or false.
  for (const char* key : {"notifications_enabled", "marked_unread", "is_hidden", "clear_history"}) {
    EXPECT_FALSE(sent[0].contains(key)) << key;
  }
}

// The refusal comes with HTTP 200, so it has to be recognised from the body. The rule covers three
// requests, one for each intent, and afterwards the queue is empty whichever way an intent ended.
TEST_F(OutboxTest, AnUnknownActionAnswerCountsAsDoneForPinAndMuteButDiscardsMarkUnread) {
  server.script(Json::array({rule("update_conversation_settings", 200,
                                  {{"status", "error"}, {"message", "Unknown action: update_conversation_settings"}}, 3)}));
  session::ConversationActions actions(*database);
  awaitAction([&](auto done) { actions.setPinned("c1", true, done); });
  awaitAction([&](auto done) { actions.setMuted("c2", true, done); });
  // Each action has a conversation of its own, so the log lines checked below can be told apart by
  // kind and id.
  awaitAction([&](auto done) { actions.markUnread("c3", done); });
  start();
  ASSERT_TRUE(until([&] { return bodiesOf("update_conversation_settings").size() >= 3; }));
  ASSERT_TRUE(until([&] { return rows("SELECT kind FROM pending_intents").empty(); }));
  EXPECT_TRUE(logHolds("mark_unread c3: server từ chối, bỏ ý định: "));
  // The check for absent lines comes last, when the queue is empty and the discard has been
  // logged. Made earlier, it could pass just because the worker had not got that far.
  for (const auto& line : readLines(account.appLog())) {
    EXPECT_EQ(line.find("pin c1"), std::string::npos) << line;
    EXPECT_EQ(line.find("mute c2"), std::string::npos) << line;
  }
}

// The worker is never started here, so the intents stay in the table and can be read next to the
// changed conversation row.
TEST_F(OutboxTest, LocalActionsChangeTheRowAndQueueTheirIntentTogether) {
  // The last message is dated 600 s ahead of the clock. hidden_at and cleared_at are expected to
  // take this time and not the current one, since a mark set at the current time would lie before
  // that message.
  const std::int64_t future = manual.nowMillis() + 600'000;
  execute("INSERT INTO conversations (id, type, unread_count, last_msg_at) VALUES ('c1', 0, 3, " +
          std::to_string(future) + ")");
  execute("INSERT INTO messages (server_id, client_id, conversation_id, sender_id, kind, status, created_at) "
          "VALUES ('s1', 'k1', 'c1', 'u9', 0, 2, " + std::to_string(manual.nowMillis() - 1000) + ")");
  // This message has no server id and status 0, while the one before came with an id. Both are
  // equally old, so when only k2 survives the clearing, its age cannot be the reason.
  execute("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at) "
          "VALUES ('k2', 'c1', 'u7', 0, 0, " + std::to_string(manual.nowMillis() - 1000) + ")");
  session::ConversationActions actions(*database);

  awaitAction([&](auto done) { actions.setMuted("c1", true, done); });
  EXPECT_EQ(rows("SELECT muted_until FROM conversations")[0]["muted_until"], 4611686018427387904);
  awaitAction([&](auto done) { actions.setMuted("c1", false, done); });
  // NULL is tested inside the SQL because rows() would show both NULL and an empty text as "".
  EXPECT_EQ(rows("SELECT muted_until IS NULL AS n FROM conversations")[0]["n"], 1);

  awaitAction([&](auto done) { actions.markUnread("c1", done); });
  // The conversation already had 3 unread messages, so marking it unread must not change the
  // count.
  EXPECT_EQ(rows("SELECT unread_count FROM conversations")[0]["unread_count"], 3);

  awaitAction([&](auto done) { actions.clearHistory("c1", done); });
  const Json row = rows("SELECT hidden_at, cleared_at, unread_count FROM conversations")[0];
  EXPECT_EQ(row["hidden_at"], future);
  EXPECT_EQ(row["cleared_at"], future);
  EXPECT_EQ(row["unread_count"], 0);
  EXPECT_EQ(rows("SELECT client_id FROM messages"), Json::parse(R"([{"client_id": "k2"}])"));
  // Four actions leave two intents: the unmute has taken the place of the mute, and no mark-unread
  // intent remains once the history is cleared. The payload of the clear carries the same time as
  // the row.
  EXPECT_EQ(rows("SELECT kind, payload FROM pending_intents ORDER BY created_at"),
            Json::parse("[{\"kind\": \"mute\", \"payload\": \"{\\\"muted\\\":false}\"}, {\"kind\": \"clear\", \"payload\": "
                        "\"{\\\"at\\\":" + std::to_string(future) + "}\"}]"));

  // The flag false takes the hiding back: the column returns to NULL and the queued intent carries
  // a null time.
  awaitAction([&](auto done) { actions.hide("c1", false, done); });
  EXPECT_EQ(rows("SELECT hidden_at IS NULL AS n FROM conversations")[0]["n"], 1);
  EXPECT_EQ(rows("SELECT payload FROM pending_intents WHERE kind = 'hide'")[0]["payload"], "{\"at\":null,\"hidden\":false}");
}

// A PNG header of the given size: enough for the picture-size sniffer.
std::string pngOf(std::uint32_t width, std::uint32_t height) {
  // The length has to be given because the literal contains zero bytes; built without it, the
  // string would end at the first one. The 16 bytes are the 8-byte signature, the 4-byte chunk
  // length and the 4-byte chunk name.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  for (std::uint32_t value : {width, height}) {
    // PNG stores its sizes with the highest byte first: a width of 640 is 0x280 and is written as
    // 00 00 02 80.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
  // Here too the length keeps the zero bytes. Neither a checksum nor image data follows, so this
  // is no picture that a full decoder could read.
  bytes.append("\x08\x02\0\0\0", 5);
  return bytes;
}

// Four picks in the order picture, PDF, picture, picture become two messages: the first holds all
// three pictures and the caption, the second the PDF, although the PDF was picked before two of
// them.
TEST_F(OutboxTest, PicturesTravelTogetherWithTheCaptionAndEachOtherFileAlone) {
  execute("INSERT INTO conversations (id, type) VALUES ('c1', 0)");
  // A send with a failing upload keeps the rows as written while the test reads them.
  server.script(Json::array({{{"path", "*"}, {"silent", true}}}));
  start();
  const qv::test::TempFolder picked{"qv-picked"};
  const auto write = [&](const std::string& name, const std::string& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before its path is handed on.
    std::ofstream(picked.path() / name, std::ios::binary) << bytes;
    return (picked.path() / name).string();
  };
  const std::string a = write("a.png", pngOf(640, 480));
  const std::string b = write("b.png", pngOf(32, 16));
  const std::string pdf = write("Báo giá.pdf", "%PDF-1.4 tài liệu");
  // The optional tells a callback that has not run yet from one that reported success with an
  // empty string.
  std::optional<std::string> error;
  session::sendPickedFiles(*chatActions, "c1", {a, pdf, b, a}, std::nullopt, std::string("Ảnh và báo giá"),
                           [&](std::string e) { error = std::move(e); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(*error, "");

  const Json messages = rows("SELECT client_id, kind, body FROM messages ORDER BY local_id");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["kind"], static_cast<int>(store::MessageKind::image));
  EXPECT_EQ(messages[0]["body"], "Ảnh và báo giá");
  EXPECT_EQ(messages[1]["kind"], static_cast<int>(store::MessageKind::file));
  EXPECT_EQ(messages[1]["body"], "");
  const Json pictures = rows("SELECT id, width, height, local_path, thumb_path, state FROM attachments WHERE "
                             "message_id = '" + messages[0]["client_id"].get<std::string>() + "' ORDER BY rowid");
  // Sorted by rowid, the attachments keep the order of the picks: index 0 is a.png, 1 is b.png and
  // 2 is a.png again.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0]["width"], 640);
  EXPECT_EQ(pictures[1]["height"], 16);
  // The same file twice: one stored copy, two rows of their own.
  EXPECT_EQ(pictures[0]["local_path"], pictures[2]["local_path"]);
  EXPECT_NE(pictures[0]["id"], pictures[2]["id"]);
  // The picture is drawn from its original; no thumbnail path names that only copy.
  EXPECT_EQ(pictures[0]["thumb_path"], "");
  EXPECT_EQ(pictures[0]["state"], static_cast<int>(store::AttachmentState::done));
  EXPECT_EQ(rows("SELECT thumb_state FROM attachments WHERE kind = " +
                 std::to_string(static_cast<int>(store::AttachmentKind::image)) + " LIMIT 1")[0]["thumb_state"],
            static_cast<int>(store::AttachmentState::none));
  EXPECT_EQ(pictures[0]["id"].get<std::string>().rfind("local-", 0), 0u);
  // The PDF's message was written last, so the conversation shows its file name and not the
  // caption of the pictures.
  EXPECT_EQ(rows("SELECT last_msg_preview FROM conversations WHERE id = 'c1'")[0]["last_msg_preview"],
            "[File] Báo giá.pdf");
  // The outbox holds one row per message, not per file: four picks give two rows.
  EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM outbox")[0]["n"], 2);
}

TEST_F(OutboxTest, WithoutPicturesTheFirstFileCarriesTheCaptionAndReplyAndTextSharesTheInsert) {
  execute("INSERT INTO conversations (id, type) VALUES ('c1', 0)");
  server.script(Json::array({{{"path", "*"}, {"silent", true}}}));
  start();
  const qv::test::TempFolder picked{"qv-picked"};
  const std::string content = "%PDF-1.4 hợp đồng";
  std::ofstream(picked.path() / "Hợp đồng.pdf", std::ios::binary) << content;
  std::ofstream(picked.path() / "ghi chú.txt", std::ios::binary) << "ghi chú";
  std::optional<std::string> error;
  session::sendPickedFiles(*chatActions, "c1",
                           {(picked.path() / "Hợp đồng.pdf").string(), (picked.path() / "ghi chú.txt").string()},
                           std::string("s7"), std::string("Hai tệp"), [&](std::string e) { error = std::move(e); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(*error, "");

  const Json messages = rows("SELECT client_id, kind, body, body_norm, reply_to, status FROM messages ORDER BY local_id");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["body"], "Hai tệp");
  // The normalised body is in lower case and without Vietnamese marks: "Hai tệp" becomes "hai
  // tep".
  EXPECT_EQ(messages[0]["body_norm"], "hai tep");
  EXPECT_EQ(messages[0]["reply_to"], "s7");
  EXPECT_EQ(messages[1]["body"], "");
  EXPECT_EQ(messages[1]["reply_to"], "") << "only the first message carries the reply";
  EXPECT_EQ(messages[1]["status"], static_cast<int>(store::MessageStatus::sending));
  // The rowid breaks ties: on a clock that stands still, both rows can have the same created_at.
  const Json payloads = rows("SELECT payload FROM outbox ORDER BY created_at, rowid");
  ASSERT_EQ(payloads.size(), 2u);
  const Json first = Json::parse(payloads[0]["payload"].get<std::string>());
  EXPECT_EQ(first.value("reply_to", Json()), "s7");
  EXPECT_EQ(first.value("body", Json()), "Hai tệp");
  // The default is null, so this holds whether the payload stores a null reply or has no such key.
  EXPECT_TRUE(Json::parse(payloads[1]["payload"].get<std::string>()).value("reply_to", Json()).is_null());

  // The copy is named by the content's SHA-256; files other than pictures have no thumbnail.
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(content.data()), static_cast<gssize>(content.size()));
  // The returned text belongs to the checksum object, so it is copied into a std::string before
  // the object is freed.
  const std::string sha = g_checksum_get_string(sum);
  g_checksum_free(sum);
  const Json contract = rows("SELECT id, sha256, local_path, thumb_path, thumb_state, local_bytes FROM attachments "
                             "WHERE name = 'Hợp đồng.pdf'");
  ASSERT_EQ(contract.size(), 1u);
  EXPECT_EQ(contract[0]["sha256"], sha);
  EXPECT_EQ(fs::path(contract[0]["local_path"].get<std::string>()).filename(), sha + ".pdf");
  EXPECT_EQ(contract[0]["thumb_path"], "");
  EXPECT_EQ(contract[0]["thumb_state"], static_cast<int>(store::AttachmentState::none));
  EXPECT_EQ(contract[0]["local_bytes"], static_cast<int>(content.size()));
  // The queued payload refers to the file by the id of its attachment row, so the two must have
  // been written with the same id.
  EXPECT_EQ(first["attachments"][0].value("local_id", ""), contract[0]["id"]);
  EXPECT_EQ(rows("SELECT last_msg_preview FROM conversations WHERE id = 'c1'")[0]["last_msg_preview"],
            "[File] ghi chú.txt");

  // A text goes through the same insert: its preview is one line, like every other message's.
  sendText("c1", "Dòng một\nDòng hai");
  EXPECT_EQ(rows("SELECT last_msg_preview FROM conversations WHERE id = 'c1'")[0]["last_msg_preview"],
            "Dòng một Dòng hai");
}

// The first file is good and only the second is missing. The call is all or nothing, so the
// picture must not be sent alone either.
TEST_F(OutboxTest, AMissingFileWritesNoMessageOfTheCall) {
  start();
  const qv::test::TempFolder picked{"qv-picked"};
  std::ofstream(picked.path() / "a.png", std::ios::binary) << pngOf(1, 1);
  std::optional<std::string> error;
  session::sendPickedFiles(*chatActions, "c1", {(picked.path() / "a.png").string(), (picked.path() / "gone.pdf").string()},
                           std::nullopt, std::nullopt, [&](std::string e) { error = std::move(e); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_NE(*error, "");
  EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM messages")[0]["n"], 0);
}

// Every regular file below folder.
std::vector<fs::path> filesBelow(const fs::path& folder) {
  std::vector<fs::path> out;
  // The folder may not have been created if nothing was ever stored, and the iterator would throw
  // on a missing path.
  if (!fs::exists(folder)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) out.push_back(entry.path());
  }
  return out;
}

// Unlike a missing file, a folder passes a plain check for existence, so the call has to fail when
// it treats the path as a file.
TEST_F(OutboxTest, AFolderDroppedAsAFileFailsTheCallAndLeavesNothingInTheMediaStore) {
  start();
  const qv::test::TempFolder picked{"qv-picked"};
  fs::create_directories(picked.path() / "Ảnh chuyến đi");
  std::optional<std::string> error;
  session::sendPickedFiles(*chatActions, "c1", {(picked.path() / "Ảnh chuyến đi").string()}, std::nullopt,
                           std::nullopt, [&](std::string e) { error = std::move(e); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_NE(*error, "");
  EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM messages")[0]["n"], 0);
  EXPECT_EQ(filesBelow(account.paths.mediaRoot), std::vector<fs::path>{}) << "no unfinished copy stays";
}

TEST_F(OutboxTest, ASourceThatReadsOnlyOnceIsStoredWholeUnderTheHashOfTheStoredCopy) {
  execute("INSERT INTO conversations (id, type) VALUES ('c1', 0)");
  server.script(Json::array({{{"path", "*"}, {"silent", true}}}));
  start();
  // A pipe gives its bytes to the first read only: a hash taken apart from the copy sees another content.
  const qv::test::TempFolder picked{"qv-picked"};
  const fs::path pipe = picked.path() / "nhật ký.txt";
  // The pipe must exist before the writer starts; otherwise the stream would create a regular file
  // under that name, which can be read many times.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string content = "dòng một\ndòng hai\n";
  // Opening a pipe for writing blocks until someone opens it for reading. On the main thread that
  // would hang the test before sendPickedFiles could start.
  std::thread writer([&] {
    std::ofstream(pipe, std::ios::binary) << content;
  });
  std::optional<std::string> error;
  session::sendPickedFiles(*chatActions, "c1", {pipe.string()}, std::nullopt, std::nullopt,
                           [&](std::string e) { error = std::move(e); });
  // The result is kept and asserted only after the join. A failed ASSERT at this point would leave
  // the test with a joinable thread, whose destructor ends the whole program.
  const bool finished = pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds);
  // Whatever happened, the writer gets a reader and ends.
  const int unblock = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  // The reading end opened above stays open until the writer has finished; closed sooner, it could
  // leave the write without a reader and raise SIGPIPE.
  writer.join();
  if (unblock >= 0) ::close(unblock);
  ASSERT_TRUE(finished);
  ASSERT_EQ(*error, "");

  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(content.data()), static_cast<gssize>(content.size()));
  const std::string sha = g_checksum_get_string(sum);
  g_checksum_free(sum);
  const Json stored = rows("SELECT sha256, local_path, local_bytes FROM attachments");
  ASSERT_EQ(stored.size(), 1u);
  // The expected hash comes from the text in memory, so it matches only if the application hashed
  // the bytes that it took from the single read.
  EXPECT_EQ(stored[0]["sha256"], sha);
  EXPECT_EQ(stored[0]["local_bytes"], static_cast<int>(content.size()));
  const fs::path copy = stored[0]["local_path"].get<std::string>();
  EXPECT_EQ(copy.filename(), sha + ".txt");
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
  // The stored copy must be the only file in the media store, so a temporary file left behind
  // would fail here.
  EXPECT_EQ(filesBelow(account.paths.mediaRoot), std::vector<fs::path>{copy});
}

}  // namespace
}  // namespace qv::chat
