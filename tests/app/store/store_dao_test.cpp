// The data-access objects over a real database worker and an encrypted file.
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/store/store_test_support.h"

namespace qv::store::test {
namespace {

// Builds an image attachment with just the fields the tests vary. Height is copied from width, so
// a test that gives no width leaves both unset. Callers form ids as the server message id, a colon
// and an index, such as "S2:0".
IncomingAttachment attachmentOf(const std::string& id, OptInt size = {}, OptInt width = {}, OptText url = {}) {
  IncomingAttachment a;
  a.id = id;
  a.kind = AttachmentKind::image;
  a.size = size;
  a.width = width;
  a.height = width;
  a.url = url;
  return a;
}

// Opens two connections to one worker and so to one encrypted file. Tests write through one and
// read, watch or prune through the other, which shows that data and change notices cross between
// connections and not just within one. GoogleTest builds a new fixture for each test, so no rows
// carry over.
class StoreDaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker_ = startDatabaseWorker(dir_.file("chat.db"), generateDbKey());
    ui_ = connectChatDatabase(worker_->connectPort());
    sync_ = connectChatDatabase(worker_->connectPort());
  }
  // Both connections are released before the worker they were opened on is shut down.
  void TearDown() override {
    ui_.reset();
    sync_.reset();
    worker_->shutDown();
  }

  // Inserts one message from "me" and waits for the result, so a later step can rely on the row
  // being there. The body is also stored folded, which is the text the search tests match against;
  // without a body there is no folded text either. A missing seq leaves the seq column empty,
  // while the constructor's required number falls back to 1. Returns the local id, which
  // updateByLocalId takes.
  std::int64_t insertMessage(ChatDatabase& db, const std::string& clientId, OptInt seq, OptText body = std::nullopt,
                             OptText serverId = std::nullopt, const std::string& conversation = "c1") {
    MessagesCompanion row = MessagesCompanion::insert(clientId, conversation, "me", MessageKind::text, seq.value_or(1),
                                                      body, body ? OptText(foldSearchText(*body)) : OptText(),
                                                      OptText(), MessageStatus::sending);
    row.seq = seq;
    row.serverId = serverId;
    return valueOf(await<std::int64_t>([&](auto done) { db.messagesDao().insert(row, done); }));
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the worker and
  // the connections that use the file in it.
  TempFolder dir_;
  std::unique_ptr<DatabaseWorkerHandle> worker_;
  std::unique_ptr<ChatDatabase> ui_, sync_;
};

// The 60 rows have seq 1000 to 1059, so the newest 50 are m59 down to m10 and index 0 is the
// newest. The rows go in through sync_ and the watch sits on ui_, so the second push has to cross
// connections.
TEST_F(StoreDaoTest, NewestFiftyFollowsWritesOfOtherClientsOnly) {
  for (int i = 0; i < 60; ++i) insertMessage(*sync_, "m" + std::to_string(i), 1000 + i);
  // Declared before the watch, so it is still alive when the watch, whose callback writes to it,
  // is destroyed.
  std::vector<std::vector<MessageRow>> pushes;
  db::DbWatch watch = ui_->messagesDao().watchPage("c1", 50, [&](db::DbOutcome<std::vector<MessageRow>> rows) {
    ASSERT_TRUE(rows.ok()) << rows.error();
    pushes.push_back(rows.value());
  });
  ASSERT_TRUE(pumpUntil([&] { return pushes.size() == 1; }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(pushes[0].size(), 50u);
  EXPECT_EQ(pushes[0][0].clientId, "m59");

  insertMessage(*sync_, "local", std::nullopt);  // no seq: sorts after every server message
  ASSERT_TRUE(pumpUntil([&] { return pushes.size() == 2; }, nullptr, kWaitGuardSeconds));
  // The row comes first although insertMessage gave it the fallback number 1, far below 1059: its
  // place comes from the sort key kUnsequenced.
  EXPECT_EQ(pushes[1][0].clientId, "local");
  EXPECT_EQ(pushes[1][0].sortKey, kUnsequenced);

  // A settings write must not wake a messages watch. The read on ui_ is a full round trip after
  // the write, giving an unwanted push the chance to arrive before the count is checked.
  valueOf(await<Count>([&](auto done) { sync_->settingsDao().write("x", "1", done); }));
  valueOf(await<OptText>([&](auto done) { ui_->settingsDao().read("x", done); }));
  EXPECT_EQ(pushes.size(), 2u);
}

TEST_F(StoreDaoTest, APageIsInDisplayOrderAndKeepsEveryColumnOfALongBody) {
  // Ties of seq go by server id, then by local id, newest first; a row without a server id comes
  // after those with one, and a row without seq after every sequenced one.
  const std::string huge(400'000, 'a');
  // The rows go in out of display order, so insertion order alone can't give the expected page.
  // "elsewhere" has the highest seq, 9, but belongs to c2 and must not appear or use up a place in
  // the limit.
  insertMessage(*sync_, "old", 1, std::string("một"), std::string("s1"));
  insertMessage(*sync_, "tieB", 5, std::string("hai"), std::string("s5b"));
  insertMessage(*sync_, "tieA", 5, std::string("ba"), std::string("s5a"));
  insertMessage(*sync_, "tieNone", 5, std::string("bốn"));
  insertMessage(*sync_, "tieNone2", 5, std::string("năm"));
  insertMessage(*sync_, "huge", 7, huge, std::string("s7"));
  insertMessage(*sync_, "unsent", std::nullopt, std::string("sáu"));
  insertMessage(*sync_, "elsewhere", 9, std::string("bảy"), std::string("s9"), "c2");
  // With seq 5 shared by four rows, "s5b" sorts above "s5a", then come the two without a server
  // id, where tieNone2 was inserted later and so has the higher local id. The limit of 3 cuts
  // inside this tie, which shows that the order is applied before the limit.
  const struct Case {
    int limit;
    std::vector<std::string> expected;
  } cases[] = {
      {50, {"unsent", "huge", "tieB", "tieA", "tieNone2", "tieNone", "old"}},
      {3, {"unsent", "huge", "tieB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::vector<MessageRow> page =
        valueOf(await<std::vector<MessageRow>>([&](auto done) { ui_->messagesDao().readPage("c1", c.limit, done); }));
    std::vector<std::string> ids;
    for (const MessageRow& m : page) ids.push_back(m.clientId);
    EXPECT_EQ(ids, c.expected);
    // Guards the access to page[1] below. That row is "huge" under both limits, because just
    // "unsent" stands before it.
    ASSERT_GE(page.size(), 2u);
    const MessageRow& read = page[1];
    const std::optional<MessageRow> one =
        valueOf(await<std::optional<MessageRow>>([&](auto done) { ui_->messagesDao().findByClientId("huge", done); }));
    ASSERT_TRUE(one.has_value());
    // The whole row is compared with a single-row read, so a column that the page query dropped or
    // cut short would show here even if the checks below don't name it.
    EXPECT_TRUE(read == *one) << "a page row differs from the same row read alone";
    EXPECT_EQ(read.body, huge);
    EXPECT_EQ(read.bodyNorm, foldSearchText(huge));
    EXPECT_EQ(read.serverId, std::string("s7"));
    EXPECT_EQ(read.seq, 7);
  }
}

// Takes the same two steps for typed text as a search does: build the match expression, then run
// it. Text without a searchable word gives no expression, and the result is then empty without
// asking the database.
std::vector<MessageSearchHit> searchFor(ChatDatabase& db, const std::string& typed) {
  std::optional<std::string> match = buildFtsQuery(typed);
  if (!match) return {};
  return valueOf(await<std::vector<MessageSearchHit>>([&](auto done) { db.messagesDao().searchFts(*match, done); }));
}

// Keeps the order of the hits, so comparing the ids also checks that newer messages come first.
std::vector<std::string> clientIdsOf(const std::vector<MessageSearchHit>& hits) {
  std::vector<std::string> ids;
  for (const auto& hit : hits) ids.push_back(hit.message.clientId);
  return ids;
}

// Folding lowers case and strips marks, "Đức!" becoming duc, and punctuation separates words.
// Quoting each word makes OR and NEAR plain text instead of FTS operators, and the star after the
// quotes matches word starts. A typed quote splits too, ab"cd giving two terms, so it can't close
// a term early. Input left without a word, such as blanks, symbols alone or invalid UTF-8, gives
// nullopt and not an empty expression.
TEST(BuildFtsQueryTest, EveryFoldedWordBecomesAQuotedPrefix) {
  struct Case {
    const char* typed;
    std::optional<std::string> expected;
  } cases[] = {
      {"Xin chào, Đức!", R"("xin"* "chao"* "duc"*)"},
      {"  báo   GIÁ ", R"("bao"* "gia"*)"},
      {"đơn-hàng_123", R"("don"* "hang"* "123"*)"},
      {"ab\"cd", R"("ab"* "cd"*)"},
      {"OR", R"("or"*)"},
      {"a OR b", R"("a"* "or"* "b"*)"},
      {"NEAR(x y)", R"("near"* "x"* "y"*)"},
      {"-chao", R"("chao"*)"},
      {"chao*", R"("chao"*)"},
      {"col:text", R"("col"* "text"*)"},
      {"日本語 🙂 mix", R"("日本語"* "mix"*)"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\"", std::nullopt},
      {"*", std::nullopt},
      {"-", std::nullopt},
      {"NEAR(", R"("near"*)"},
      {"(){}[]^:+", std::nullopt},
      {"\xff\xfe", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(buildFtsQuery(c.typed), c.expected);
  }
}

TEST_F(StoreDaoTest, SearchFtsFindsPrefixesOfAllWordsWithTheirTitles) {
  IncomingConversation conversation;
  conversation.id = "c1";
  conversation.title = std::string("Nhóm bán hàng");
  // Just c1 is stored as a conversation. The message "stranger" below points to one that isn't, so
  // the title lookup has to keep messages that have no matching conversation.
  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().upsertAll({toConversationCompanion(conversation)}, d); }));
  insertMessage(*ui_, "hello", 1, std::string("Xin chào các bạn"));
  insertMessage(*ui_, "quote", 2, std::string("Anh gửi báo giá nhé"));
  insertMessage(*ui_, "reversed", 3, std::string("giá này báo lại sau"));
  insertMessage(*ui_, "stranger", 4, std::string("xin chào"), std::nullopt, "not-stored");

  // The expression is "bao"* "gia"*, and both words must occur. "reversed" has them the other way
  // round and still matches; its seq 3 puts it ahead of "quote" with 2.
  std::vector<MessageSearchHit> hits = searchFor(*ui_, "bao gia");
  EXPECT_EQ(clientIdsOf(hits), (std::vector<std::string>{"reversed", "quote"})) << "all words in any order, newest first";
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].conversationTitle, "Nhóm bán hàng");
  EXPECT_EQ(hits[0].message.body, "giá này báo lại sau");

  // "ch" is an unfinished word: it matches "chào", stored folded as chao, in both messages.
  hits = searchFor(*ui_, "xin ch");
  EXPECT_EQ(clientIdsOf(hits), (std::vector<std::string>{"stranger", "hello"})) << "the last word as a prefix";
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].conversationTitle, std::nullopt) << "a conversation that is not stored has no title";
  // "hang" occurs in the stored title "Nhóm bán hàng" but in none of the bodies, so a hit could
  // only come from the title.
  EXPECT_TRUE(searchFor(*ui_, "hang").empty()) << "titles are not searched as messages";
  // "ao" ends chao and bao but starts no word in the stored bodies.
  EXPECT_TRUE(searchFor(*ui_, "ao").empty()) << "only the starts of words match";
}

TEST_F(StoreDaoTest, SearchFtsNeverFindsDeletedMessagesButFindsHiddenConversations) {
  // Both messages have the same body, so the search text can't tell them apart; the local id is
  // kept to mark just this one as deleted.
  std::int64_t gone = insertMessage(*ui_, "gone", 1, std::string("hẹn gặp lại"));
  insertMessage(*ui_, "kept", 2, std::string("hẹn gặp lại"), std::nullopt, "hidden");
  IncomingConversation hidden;
  hidden.id = "hidden";
  hidden.title = std::string("Đã ẩn");
  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().upsertAll({toConversationCompanion(hidden)}, d); }));
  // Hiding sets a time on the conversation and leaves its messages searchable, title included.
  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().setHiddenAt("hidden", 50, d); }));
  // Deleted with its search text still stored: the flag alone keeps it out.
  MessagesCompanion deleted;
  // Setting one field updates one column; the fields left absent keep their stored values.
  deleted.deleted = true;
  valueOf(await<Count>([&](auto d) { ui_->messagesDao().updateByLocalId(gone, deleted, d); }));

  std::vector<MessageSearchHit> hits = searchFor(*ui_, "hen gap");
  EXPECT_EQ(clientIdsOf(hits), std::vector<std::string>{"kept"});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].conversationTitle, "Đã ẩn");
}

TEST_F(StoreDaoTest, SearchFtsKeepsTheNewestHundred) {
  // With a limit of 100 this stores 105 matching rows, m0 to m104. The five oldest, m0 to m4, must
  // be the ones left out, so the last hit is m5.
  for (int i = 0; i < kMessageSearchLimit + 5; ++i) insertMessage(*ui_, "m" + std::to_string(i), 1000 + i, std::string("đơn hàng số ") + std::to_string(i));
  std::vector<MessageSearchHit> hits = searchFor(*ui_, "don");
  ASSERT_EQ(hits.size(), static_cast<std::size_t>(kMessageSearchLimit));
  EXPECT_EQ(hits.front().message.clientId, "m104");
  EXPECT_EQ(hits.back().message.clientId, "m5");
}

TEST_F(StoreDaoTest, HostileTextNeverBreaksTheMatchExpression) {
  // The body holds the operator words near, or, not and and as ordinary text, so a search that
  // treats them as words can find it.
  insertMessage(*ui_, "plain", 1, std::string("near or not, and chao"));
  const char* typed[] = {"\"", "\"\"", "*", "NEAR(", "NEAR(chao", "-", "-chao", "OR", "AND", "NOT", "chao OR",
                         "^chao", "body_norm:chao", "chao\"*", "(chao", "{chao}", "+", "'", "\\", "chao AND NOT x"};
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    std::optional<std::string> match = buildFtsQuery(text);
    // Inputs such as a lone star or minus contain no word, so there is no expression to run.
    if (!match) continue;
    // The outcome is inspected directly, so a rejected expression is reported with its error
    // beside the typed text from the trace.
    auto outcome = await<std::vector<MessageSearchHit>>([&](auto done) { ui_->messagesDao().searchFts(*match, done); });
    EXPECT_TRUE(outcome.ok()) << outcome.error();
  }
  EXPECT_EQ(clientIdsOf(searchFor(*ui_, "NEAR(chao")), std::vector<std::string>{"plain"});
  // This becomes "chao"* "or"* "nothing"*. The body has the first two but no word starting with
  // nothing; were OR an operator, chao alone would have matched.
  EXPECT_EQ(clientIdsOf(searchFor(*ui_, "chao OR nothing")), std::vector<std::string>{}) << "OR is a word, not a choice";
  EXPECT_EQ(clientIdsOf(searchFor(*ui_, "-not")), std::vector<std::string>{"plain"}) << "minus excludes nothing";
}

TEST_F(StoreDaoTest, MessageLookupsAndPruning) {
  insertMessage(*ui_, "e1", std::nullopt, std::string("hi"));
  insertMessage(*ui_, "e2", std::nullopt, std::string("hi"));
  // The incoming copy matches both unsent rows in conversation, sender and body, so these fields
  // can't decide between them.
  IncomingMessage copy;
  copy.conversationId = "c1";
  copy.senderId = "me";
  copy.body = std::string("hi");
  auto echo = valueOf(await<std::optional<MessageRow>>([&](auto done) { ui_->messagesDao().findUnsentEcho(copy, done); }));
  ASSERT_TRUE(echo.has_value());
  EXPECT_EQ(echo->clientId, "e1");  // the oldest

  // A message without a required column is refused before SQL, naming the column.
  MessagesCompanion incomplete;
  incomplete.clientId = std::string("x");
  // The refusal arrives through the callback as a failed outcome, and its text also prints the
  // companion with its absent fields, so a caller can see what was missing.
  auto refused = await<std::int64_t>([&](auto done) { ui_->messagesDao().insert(incomplete, done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("conversation_id"), std::string::npos) << refused.error();
  EXPECT_NE(refused.error().find("MessagesCompanion(localId: Value.absent()"), std::string::npos);

  insertMessage(*ui_, "s1", 10, std::nullopt, std::string("S1"));
  insertMessage(*ui_, "s2", 20, std::nullopt, std::string("S2"));
  insertMessage(*ui_, "s3", 30, std::nullopt, std::string("S3"));
  AttachmentsCompanion attachment = toAttachmentCompanion(attachmentOf("S2:0"), "s2", "c1");
  valueOf(await<Count>([&](auto done) { ui_->attachmentsDao().upsertAll({attachment}, done); }));
  // The page holds just S3 and the range reaches from -1 to 30, so s1 at 10 and s2 at 20 go. The
  // unsent e1 and e2 are in the same conversation but not in the count of 2, and neither is the
  // attachment deleted along with s2.
  Count pruned = valueOf(await<Count>([&](auto done) {
    ui_->messagesDao().pruneMissingFromPage("c1", {"S3"}, -1, 30, done);
  }));
  EXPECT_EQ(pruned, 2);
  EXPECT_TRUE(valueOf(await<std::vector<AttachmentRow>>([&](auto done) { ui_->attachmentsDao().forMessage("s2", done); })).empty());
  EXPECT_TRUE(valueOf(await<std::optional<MessageRow>>([&](auto done) { ui_->messagesDao().findByServerId("S3", done); })).has_value());
}

// A prune that fails part-way (here a row the file refuses to delete) leaves every message and
// every attachment row as it was: no message loses its files while it stays.
TEST_F(StoreDaoTest, APruneThatFailsPartWayDeletesNothing) {
  struct Case {
    const char* name;
    std::function<void(MessagesDao&, Done<Count>)> prune;
  };
  // Three ways to prune, with bounds wide enough to cover seq 10, 20 and 30, so each one reaches
  // the row that refuses to go.
  const Case cases[] = {
      {"missing from the page", [](MessagesDao& dao, Done<Count> done) { dao.deleteMissingInRange("c1", {}, -1, 100, done); }},
      {"below a seq", [](MessagesDao& dao, Done<Count> done) { dao.pruneBelowSeq("c1", 100, done); }},
      {"cleared before", [](MessagesDao& dao, Done<Count> done) { dao.pruneBefore("c1", 100, done); }},
  };
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The prefix keeps ids distinct between cases: the first case uses p1-1 with server id p1-S1,
    // the second p2-1 with p2-S1.
    const std::string prefix = "p" + std::to_string(++n) + "-";
    for (int i = 1; i <= 3; ++i) {
      const std::string clientId = prefix + std::to_string(i);
      insertMessage(*ui_, clientId, 10 * i, std::nullopt, prefix + "S" + std::to_string(i));
      AttachmentsCompanion file = toAttachmentCompanion(attachmentOf(prefix + "S" + std::to_string(i) + ":0"), clientId, "c1");
      valueOf(await<Count>([&](auto done) { ui_->attachmentsDao().upsertAll({file}, done); }));
    }
    const std::string refused = prefix + "3";
    // The trigger is part of the file's schema, so it also stops the prune that runs on the other
    // connection. SQLite's ABORT undoes the failing statement but keeps what earlier statements of
    // the same transaction did, so a prune that has already removed attachment rows must roll back
    // as a whole to pass.
    valueOf(await<db::DbChange>([&](auto done) {
      ui_->client().execute("CREATE TRIGGER keep_one BEFORE DELETE ON messages WHEN old.client_id = '" + refused +
                                "' BEGIN SELECT RAISE(ABORT, 'kept'); END",
                            {}, done);
    }));
    auto outcome = await<Count>([&](auto done) { test.prune(sync_->messagesDao(), done); });
    EXPECT_FALSE(outcome.ok());
    // The trigger has to go before the clean-up at the end of the loop, which deletes the
    // protected row, and before the next case creates a trigger of the same name.
    valueOf(await<db::DbChange>([&](auto done) { ui_->client().execute("DROP TRIGGER keep_one", {}, done); }));
    for (int i = 1; i <= 3; ++i) {
      const std::string clientId = prefix + std::to_string(i);
      SCOPED_TRACE(clientId);
      EXPECT_TRUE(valueOf(await<std::optional<MessageRow>>([&](auto done) { ui_->messagesDao().findByClientId(clientId, done); })));
      EXPECT_EQ(valueOf(await<std::vector<AttachmentRow>>([&](auto done) { ui_->attachmentsDao().forMessage(clientId, done); })).size(), 1u);
    }
    // The messages of this case go, so the next case starts from an empty conversation.
    valueOf(await<Count>([&](auto done) { ui_->messagesDao().pruneBelowSeq("c1", 1000, done); }));
  }
}

TEST_F(StoreDaoTest, AttachmentsReuseAndUsage) {
  // The two attachments share url "u1" and size 10 but belong to different messages and
  // conversations, which is what lets one take over the other's file.
  AttachmentsCompanion done1 = toAttachmentCompanion(attachmentOf("A:0", 10, 5, std::string("u1")), "m1", "c1");
  AttachmentsCompanion same = toAttachmentCompanion(attachmentOf("B:0", 10, {}, std::string("u1")), "m2", "c2");
  valueOf(await<Count>([&](auto d) { ui_->attachmentsDao().upsertAll({done1, same}, d); }));
  valueOf(await<Count>([&](auto d) { ui_->attachmentsDao().markDownloaded("A:0", MediaVariant::original, "/m/a", 100, d); }));

  std::vector<std::vector<AttachmentKindUsage>> usage;
  db::DbWatch watch = ui_->attachmentsDao().usageByKind(std::string("c1"), [&](auto outcome) { usage.push_back(outcome.value()); });
  ASSERT_TRUE(pumpUntil([&] { return usage.size() == 1; }, nullptr, kWaitGuardSeconds));
  // The usage counts the 100 bytes reported by markDownloaded, not the size of 10 the server gave,
  // and leaves out the attachment in c2.
  EXPECT_EQ(usage[0], (std::vector<AttachmentKindUsage>{{AttachmentKind::image, 100, 0, 1}}));

  EXPECT_EQ(valueOf(await<Count>([&](auto d) { ui_->attachmentsDao().reuseDownloadedCopies({}, d); })), 0);
  // Both ids are passed but one row changes: A:0 already has its file, and B:0 takes over its
  // path, state and byte count.
  EXPECT_EQ(valueOf(await<Count>([&](auto d) { sync_->attachmentsDao().reuseDownloadedCopies({"B:0", "A:0"}, d); })), 1);
  auto rows = valueOf(await<std::vector<AttachmentRow>>([&](auto d) { ui_->attachmentsDao().forMessage("m2", d); }));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].localPath, "/m/a");
  EXPECT_EQ(rows[0].state, AttachmentState::done);
  EXPECT_EQ(rows[0].localBytes, 100);
  // B:0 is in c2, so the figures for c1 stay the same, yet the watch reports again.
  ASSERT_TRUE(pumpUntil([&] { return usage.size() == 2; }, nullptr, kWaitGuardSeconds));  // announced as an attachments change

  // Re-storing the server copy keeps the local file and state.
  valueOf(await<Count>([&](auto d) { ui_->attachmentsDao().upsertAll({done1}, d); }));
  rows = valueOf(await<std::vector<AttachmentRow>>([&](auto d) { ui_->attachmentsDao().forMessage("m1", d); }));
  EXPECT_EQ(rows[0].localPath, "/m/a");
  EXPECT_EQ(rows[0].width, 5);
}

TEST_F(StoreDaoTest, ConversationSettersAndMembers) {
  IncomingConversation incoming;
  incoming.id = "c1";
  incoming.title = std::string("Nhóm");
  incoming.tags = {"vip"};
  incoming.lastMsgAt = 5;
  IncomingConversation older = incoming;
  older.id = "c0";
  // Without a last message time this conversation must sort behind c1, and not count as the
  // newest.
  older.lastMsgAt.reset();
  valueOf(await<Count>([&](auto d) {
    ui_->conversationsDao().upsertAll({toConversationCompanion(incoming), toConversationCompanion(older)}, d);
  }));
  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().setDraft("c1", std::string("nháp"), d); }));
  ManualClock manual(1000);
  {
    ScopedClock scoped(manual);
    valueOf(await<Count>([&](auto d) { ui_->conversationsDao().setPinnedKeepTime("c1", true, d); }));
    // The first pin is at 1000 and the second at 1050. Pinning something already pinned keeps the
    // first time, so the check below expects 1000.
    manual.advance(50);
    valueOf(await<Count>([&](auto d) { ui_->conversationsDao().setPinnedKeepTime("c1", true, d); }));
  }
  auto recent = valueOf(await<std::vector<ConversationRow>>([&](auto d) { ui_->conversationsDao().recent(10, d); }));
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].id, "c1");  // rows without a time come last
  EXPECT_EQ(recent[0].pinnedAt, 1000);
  EXPECT_EQ(recent[0].draft, "nháp");
  EXPECT_EQ(recent[0].labels, "[\"vip\"]");
  // A limit of 0 means no rows, not an unlimited list.
  EXPECT_TRUE(valueOf(await<std::vector<ConversationRow>>([&](auto d) { ui_->conversationsDao().recent(0, d); })).empty());

  // A re-sync without the settings object keeps the draft and the pin.
  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().upsertAll({toConversationCompanion(incoming)}, d); }));
  recent = valueOf(await<std::vector<ConversationRow>>([&](auto d) { ui_->conversationsDao().recent(1, d); }));
  EXPECT_EQ(recent[0].draft, "nháp");

  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().upsertUsers({toUserCompanion({"u1", std::string("An"), {}})}, d); }));
  // u2 was never stored as a user, yet its membership is kept and returned: members don't depend
  // on a user row.
  valueOf(await<Count>([&](auto d) { ui_->conversationsDao().replaceMembers("c1", {{"u1", 2}, {"u2", 0}}, d); }));
  auto grouped = valueOf(await<std::map<std::string, std::map<std::string, std::int64_t>>>(
      [&](auto d) { ui_->conversationsDao().membersByConversation({"c1"}, d); }));
  EXPECT_TRUE(mapsEqualOn(grouped["c1"], {{"u1", 2}, {"u2", 0}}));
}

TEST_F(StoreDaoTest, IntentsKeepTheirOrderWithinOneMillisecond) {
  // The clock stands still at 5000, so the two enqueues would get equal times. The second is moved
  // on to 5001, although it is of another kind, which keeps the order definite.
  ManualClock manual(5000);
  ScopedClock scoped(manual);
  std::int64_t first = valueOf(await<std::int64_t>([&](auto d) { ui_->intentsDao().enqueue("pin", "c1", {{"pinned", true}}, d); }));
  std::int64_t second = valueOf(await<std::int64_t>([&](auto d) { ui_->intentsDao().enqueue("mute", "c1", {{"muted", true}}, d); }));
  EXPECT_EQ(first, 5000);
  EXPECT_EQ(second, 5001);

  auto pending = valueOf(await<std::vector<IntentRow>>([&](auto d) { sync_->intentsDao().pendingConversationIntents({"c1"}, d); }));
  ASSERT_EQ(pending.size(), 2u);
  // A newer enqueue in the same millisecond replaces the row: the consumer's stale copy stays.
  IntentRow seen = pending[0].kind == "pin" ? pending[0] : pending[1];
  valueOf(await<std::int64_t>([&](auto d) { ui_->intentsDao().enqueue("pin", "c1", {{"pinned", false}}, d); }));
  // The stored row no longer matches the copy, so nothing is removed. Otherwise finishing the old
  // pin would also discard the newer unpin.
  EXPECT_EQ(valueOf(await<Count>([&](auto d) { sync_->intentsDao().removeIfUnchanged(seen, d); })), 0);

  // The stale copy's failure leaves the newer intent as it was queued; only the row sent is marked.
  EXPECT_EQ(valueOf(await<Count>([&](auto d) { sync_->intentsDao().markFailed(seen, 1, 9999, std::string("net:down"), d); })), 0);
  EXPECT_EQ(valueOf(await<Count>([&](auto d) { sync_->intentsDao().remove(seen, d); })), 0);
  pending = valueOf(await<std::vector<IntentRow>>([&](auto d) { sync_->intentsDao().pendingConversationIntents({"c1"}, d); }));
  // Still two: the new pin took the old one's place and the mute was left alone.
  ASSERT_EQ(pending.size(), 2u);
  const IntentRow newer = pending[0].kind == "pin" ? pending[0] : pending[1];
  EXPECT_EQ(newer.attempts, 0);
  EXPECT_FALSE(newer.nextRetryAt.has_value());
  EXPECT_EQ(valueOf(await<Count>([&](auto d) { sync_->intentsDao().markFailed(newer, 1, 9999, std::string("net:down"), d); })), 1);
  valueOf(await<std::int64_t>([&](auto d) { ui_->intentsDao().enqueue("reaction", "S1|👍", {{"add", true}}, d); }));
  // One row is released, the pin that failed with "net:down"; the mute and the reaction have not
  // failed.
  EXPECT_EQ(valueOf(await<Count>([&](auto d) { sync_->intentsDao().retryNetworkFailuresNow(d); })), 1);
  // An empty list of conversations gives no intents rather than those of all conversations.
  EXPECT_TRUE(valueOf(await<std::vector<IntentRow>>([&](auto d) { ui_->intentsDao().pendingConversationIntents({}, d); })).empty());
  EXPECT_EQ(valueOf(await<std::vector<IntentRow>>([&](auto d) { ui_->intentsDao().pendingReactionIntents(d); })).size(), 1u);
}

TEST_F(StoreDaoTest, SettingsCursorsOutboxAndCache) {
  std::vector<OptText> values;
  db::DbWatch watch = ui_->settingsDao().watchValue("media.root", [&](auto v) { values.push_back(v.value()); });
  // The first push reports the current state, here no value, before anything is written. Each of
  // the two writes then adds one push, which makes three.
  ASSERT_TRUE(pumpUntil([&] { return values.size() == 1; }, nullptr, kWaitGuardSeconds));
  EXPECT_FALSE(values[0].has_value());
  valueOf(await<Count>([&](auto d) { sync_->settingsDao().write("media.root", "/a", d); }));
  valueOf(await<Count>([&](auto d) { sync_->settingsDao().write("media.root", "/b", d); }));
  ASSERT_TRUE(pumpUntil([&] { return values.size() == 3; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(values[2], "/b");

  valueOf(await<Count>([&](auto d) { ui_->settingsDao().setCursor("conversations", std::string("77"), d); }));
  auto cursor = valueOf(await<std::optional<SyncCursorRow>>([&](auto d) { ui_->settingsDao().readCursor("conversations", d); }));
  EXPECT_EQ(cursor->cursor, "77");

  std::vector<Count> counts;
  db::DbWatch pending = ui_->outboxDao().watchPendingCount([&](auto n) { counts.push_back(n.value()); });
  valueOf(await<std::int64_t>([&](auto d) { sync_->outboxDao().insert(OutboxCompanion::insert("m", "c", "{}", 1), d); }));
  ASSERT_TRUE(pumpUntil([&] { return counts.size() == 2; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(counts, (std::vector<Count>{0, 1}));
  // A second outbox row for "m" is refused though its last value differs. The outcome is read
  // without valueOf because failure is the expected result.
  EXPECT_FALSE(await<std::int64_t>([&](auto d) { sync_->outboxDao().insert(OutboxCompanion::insert("m", "c", "{}", 2), d); }).ok());

  valueOf(await<Count>([&](auto d) { ui_->apiCacheDao().put("k", "{\"a\":1}", d); }));
  auto cached = valueOf(await<std::optional<ApiCacheRow>>([&](auto d) { ui_->apiCacheDao().get("k", d); }));
  EXPECT_EQ(cached->body, "{\"a\":1}");
  valueOf(await<Count>([&](auto d) { ui_->apiCacheDao().remove("k", d); }));
  EXPECT_FALSE(valueOf(await<std::optional<ApiCacheRow>>([&](auto d) { ui_->apiCacheDao().get("k", d); })).has_value());
}

TEST_F(StoreDaoTest, ATransactionOfOneDatabaseIsAllOrNothing) {
  std::optional<std::string> result;
  // The nested callbacks use this plain pointer; ui_ stays alive until TearDown, well after the
  // wait below has seen the result.
  ChatDatabase* db = ui_.get();
  // The second write starts in the callback of the first, and finish is called once both are done.
  // Ending with the text "stop" hands that text to the result callback and undoes the two writes.
  ui_->transaction([db](auto finish) {
    db->settingsDao().write("a", "1", [db, finish](auto) {
      db->settingsDao().write("b", "2", [finish](auto) { finish("stop"); });
    });
  }, [&](std::string error) { result = error; });
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(*result, "stop");
  // Reading through the other connection shows what reached the database itself: the first write
  // had succeeded, yet it is gone too.
  EXPECT_FALSE(valueOf(await<OptText>([&](auto d) { sync_->settingsDao().read("a", d); })).has_value());
}

}  // namespace
}  // namespace qv::store::test
