// Storing server messages and conversations over what this machine already has.
#include "app/store/store_outbox_payload.h"
#include "app/store/store_queue_queries.h"
#include "tests/app/chat/sync/chat_sync_store_test_support.h"

namespace qv::chat::test {
namespace {

using store::AttachmentState;
using store::IncomingMessage;
using store::MessageKind;
using store::MessageStatus;

// A message typed here and not yet confirmed: no server id, status sending unless told.
void insertLocal(WriteContext& c, const std::string& clientId, const store::OptText& body, std::int64_t at,
                 MessageKind kind = MessageKind::text, const std::string& conversationId = "c1",
                 MessageStatus status = MessageStatus::sending) {
  auto row = store::MessagesCompanion::insert(clientId, conversationId, kSelf, kind, at, body,
                                              body ? store::OptText(store::foldSearchText(*body)) : store::OptText(),
                                              {}, status);
  row.seq = store::OptInt(at);
  store::MessagesDao::insertOn(c.db, row);
}

IncomingMessage withClientId(IncomingMessage m, const std::string& clientId) {
  m.clientId = clientId;
  return m;
}

TEST_F(ChatSyncStoreTest, SrvRowAndLaterClientIdRowMergeIntoTheClientIdRow) {
  IncomingMessage page = serverText("42", "chào", 1000, kSelf);
  page.attachments = {picture("42:0")};
  write([&](WriteContext& c) {
    insertLocal(c, "c-1", std::string("chào "), 900);  // the server trimmed its copy: no echo match
    upsertMessage(c, withClientId(serverText("41", "khác", 800, kSelf), "c-9"));  // an unrelated own row
    upsertMessage(c, page);  // no client id in its metadata: stored as "srv:42"
  });
  ASSERT_TRUE(message("srv:42"));

  IncomingMessage copy = withClientId(page, "c-1");
  copy.status = MessageStatus::delivered;
  bool inserted = true;
  write([&](WriteContext& c) { inserted = upsertMessage(c, copy); });

  EXPECT_FALSE(inserted);
  EXPECT_FALSE(message("srv:42"));
  auto merged = message("c-1");
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->serverId, std::string("42"));
  EXPECT_EQ(merged->status, MessageStatus::delivered);
  EXPECT_EQ(messagesOf("c1").size(), 2u);
  EXPECT_TRUE(attachmentsOf("srv:42").empty());
  ASSERT_EQ(attachmentsOf("c-1").size(), 1u);
  EXPECT_EQ(attachmentsOf("c-1")[0].id, "42:0");
}

// A file written here for an unsent message, as the composer stores it.
struct LocalFile {
  std::string name;
  std::int64_t size = 0;
};

// How far the outbox got with the message's files.
enum class Upload { noOutboxRow, allUploaded, onePending, unreadablePayload };

// A local message with its files and, unless told otherwise, its outbox row.
void insertLocalWithFiles(WriteContext& c, const std::string& clientId, const std::string& conversationId,
                          MessageKind kind, const store::OptText& body, MessageStatus status,
                          const std::vector<LocalFile>& files, Upload upload, std::int64_t at) {
  insertLocal(c, clientId, body, at, kind, conversationId, status);
  store::OutboxPayload payload;
  payload.kind = kind;
  payload.body = body;
  std::vector<store::AttachmentsCompanion> rows;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string id = clientId + "-file-" + std::to_string(i);
    store::AttachmentsCompanion file;
    file.id = id;
    file.messageId = clientId;
    file.conversationId = conversationId;
    file.kind = store::AttachmentKind::image;
    file.name = store::OptText(files[i].name);
    file.size = store::OptInt(files[i].size);
    file.localPath = store::OptText("/media/" + id + ".png");
    file.localBytes = files[i].size;
    file.state = AttachmentState::done;
    rows.push_back(file);
    const bool uploaded = upload == Upload::allUploaded || (upload == Upload::onePending && i + 1 < files.size());
    payload.attachments.push_back({id, std::nullopt, uploaded ? store::OptText("remote-" + id) : store::OptText()});
  }
  store::AttachmentsDao::upsertAllOn(c.db, rows);
  if (upload == Upload::noOutboxRow) return;
  const std::string text = upload == Upload::unreadablePayload ? "{\"kind\": " : payload.toJson().dump();
  store::queue_queries::insertOutboxRow(c.db, store::OutboxCompanion::insert(clientId, conversationId, text, at));
}

// The server's copy of an own message without a client id, with files named and sized.
IncomingMessage ownCopy(const std::string& serverId, const std::string& conversationId, MessageKind kind,
                        const store::OptText& body, const std::vector<LocalFile>& files,
                        const std::string& sender = kSelf) {
  IncomingMessage copy = serverText(serverId, "", 5000, sender, conversationId);
  copy.kind = kind;
  copy.body = body;
  for (std::size_t i = 0; i < files.size(); ++i) {
    store::IncomingAttachment a = picture(serverId + ":" + std::to_string(i));
    a.name = files[i].name;
    a.size = files[i].size;
    copy.attachments.push_back(a);
  }
  return copy;
}

TEST_F(ChatSyncStoreTest, AnOwnCopyWithoutClientIdTakesOnlyALocalRowThatCannotLoseItsFiles) {
  const std::vector<LocalFile> two = {{"a.png", 100}, {"b.png", 200}};
  struct Case {
    const char* name;
    MessageKind kind;
    store::OptText localBody, serverBody;
    MessageStatus status;
    std::vector<LocalFile> localFiles;
    Upload upload;
    std::vector<LocalFile> serverFiles;
    std::string sender;
    bool matches;
  };
  const auto text = MessageKind::text;
  const auto image = MessageKind::image;
  const auto sending = MessageStatus::sending;
  const auto failed = MessageStatus::failed;
  const Case cases[] = {
      {"same text", text, std::string("hẹn 9h"), std::string("hẹn 9h"), sending, {}, Upload::allUploaded, {}, kSelf, true},
      {"other text", text, std::string("hẹn 9h"), std::string("hẹn 10h"), sending, {}, Upload::allUploaded, {}, kSelf, false},
      {"text copy without body", text, std::string("hẹn 9h"), std::nullopt, sending, {}, Upload::allUploaded, {}, kSelf, false},
      {"another sender", text, std::string("hẹn 9h"), std::string("hẹn 9h"), sending, {}, Upload::allUploaded, {}, "u1", false},
      {"failed text", text, std::string("hẹn 9h"), std::string("hẹn 9h"), failed, {}, Upload::allUploaded, {}, kSelf, false},
      {"pictures uploaded, same files", image, std::nullopt, std::string("[2 ảnh]"), sending, two, Upload::allUploaded, two,
       kSelf, true},
      {"pictures out of the outbox, same files", image, std::nullopt, std::nullopt, MessageStatus::sent, two,
       Upload::noOutboxRow, two, kSelf, true},
      {"a picture still to upload", image, std::nullopt, std::nullopt, sending, two, Upload::onePending, two, kSelf, false},
      {"unreadable outbox payload", image, std::nullopt, std::nullopt, sending, two, Upload::unreadablePayload, two, kSelf,
       false},
      {"another file name", image, std::nullopt, std::nullopt, sending, two, Upload::allUploaded,
       {{"a.png", 100}, {"c.png", 200}}, kSelf, false},
      {"another file size", image, std::nullopt, std::nullopt, sending, two, Upload::allUploaded,
       {{"a.png", 100}, {"b.png", 201}}, kSelf, false},
      {"one file more on the server", image, std::nullopt, std::nullopt, sending, two, Upload::allUploaded,
       {{"a.png", 100}, {"b.png", 200}, {"d.png", 300}}, kSelf, false},
      {"the files in another order", image, std::nullopt, std::nullopt, sending, two, Upload::allUploaded,
       {{"b.png", 200}, {"a.png", 100}}, kSelf, false},
      {"failed pictures", image, std::nullopt, std::nullopt, failed, two, Upload::allUploaded, two, kSelf, false},
  };
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A conversation of its own, so the case finds only its own local row.
    const std::string conversationId = "echo-" + std::to_string(++n);
    const std::string local = "local-" + std::to_string(n);
    const std::string serverId = "s" + std::to_string(n);
    bool inserted = false;
    write([&](WriteContext& c) {
      insertLocalWithFiles(c, local, conversationId, test.kind, test.localBody, test.status, test.localFiles,
                           test.upload, 1000);
      inserted = upsertMessage(c, ownCopy(serverId, conversationId, test.kind, test.serverBody, test.serverFiles,
                                          test.sender));
    });
    EXPECT_EQ(inserted, !test.matches);
    EXPECT_EQ(message(local)->serverId.has_value(), test.matches);
    EXPECT_EQ(message("srv:" + serverId).has_value(), !test.matches);
    const auto files = attachmentsOf(local);
    EXPECT_EQ(files.size(), test.localFiles.size());
    if (files.size() != test.localFiles.size()) continue;  // the other cases still run
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Taken over: the server's row carries the local file. Passed over: the local row stays as written.
      const std::string id = test.matches ? serverId + ":" + std::to_string(i) : local + "-file-" + std::to_string(i);
      EXPECT_EQ(files[i].id, id);
      EXPECT_EQ(files[i].localPath, store::OptText("/media/" + local + "-file-" + std::to_string(i) + ".png"));
    }
    if (!test.matches) {
      EXPECT_EQ(message(local)->status, test.status);
      for (const auto& file : attachmentsOf("srv:" + serverId)) EXPECT_FALSE(file.localPath) << file.id;
    }
  }
}

TEST_F(ChatSyncStoreTest, AnOwnCopyPassesOverAPictureStillUploadingForALaterOneWithTheSameFiles) {
  const std::vector<LocalFile> one = {{"a.png", 100}};
  write([&](WriteContext& c) {
    insertLocalWithFiles(c, "older", "c1", MessageKind::image, std::nullopt, MessageStatus::sending, one,
                         Upload::onePending, 1000);
    insertLocalWithFiles(c, "newer", "c1", MessageKind::image, std::nullopt, MessageStatus::sending, one,
                         Upload::allUploaded, 2000);
    upsertMessage(c, ownCopy("s1", "c1", MessageKind::image, std::nullopt, one));
  });
  EXPECT_FALSE(message("older")->serverId);
  EXPECT_EQ(attachmentsOf("older").size(), 1u);
  EXPECT_EQ(message("newer")->serverId, std::string("s1"));
  EXPECT_FALSE(message("srv:s1"));
}

TEST_F(ChatSyncStoreTest, ResyncKeepsDownloadedFilesDimensionsAndTheStoredOrder) {
  IncomingMessage first = serverText("50", "ảnh", 1000);
  first.kind = MessageKind::image;
  store::IncomingAttachment a = picture("50:0", std::string(kBaseUrl) + "/t/50.jpg");
  a.width = 640;
  a.height = 480;
  first.attachments = {a};
  write([&](WriteContext& c) {
    upsertMessage(c, first);
    store::AttachmentsDao::markDownloadedOn(c.db, "50:0", store::MediaVariant::original, "/media/ab/cd/x.jpg", 1234);
    store::AttachmentsDao::markDownloadedOn(c.db, "50:0", store::MediaVariant::thumb, "/thumbs/00/50:0.jpg", 99);
  });

  // The same message read again: no dimensions, and no usable time (the time of reading).
  IncomingMessage again = first;
  again.attachments[0].width.reset();
  again.attachments[0].height.reset();
  again.timeKnown = false;
  again.createdAt = again.seq.emplace(999'999);
  write([&](WriteContext& c) { upsertMessage(c, again); });

  auto rows = attachmentsOf("srv:50");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].localPath, std::string("/media/ab/cd/x.jpg"));
  EXPECT_EQ(rows[0].state, AttachmentState::done);
  EXPECT_EQ(rows[0].thumbPath, std::string("/thumbs/00/50:0.jpg"));
  EXPECT_EQ(rows[0].thumbState, AttachmentState::done);
  EXPECT_EQ(rows[0].width, store::OptInt(640));
  EXPECT_EQ(message("srv:50")->seq, store::OptInt(1000));
  EXPECT_EQ(message("srv:50")->createdAt, 1000);

  // A copy with a real time moves it.
  again.timeKnown = true;
  write([&](WriteContext& c) { upsertMessage(c, again); });
  EXPECT_EQ(message("srv:50")->seq, store::OptInt(999'999));
}

TEST_F(ChatSyncStoreTest, MergeRulesOfAStoredMessage) {
  IncomingMessage base = serverText("60", "gốc", 1000);
  base.editedAt = 5000;
  base.status = MessageStatus::failed;
  write([&](WriteContext& c) { upsertMessage(c, base); });

  IncomingMessage olderEdit = base;
  olderEdit.body = "bản cũ";
  olderEdit.editedAt = 4000;
  olderEdit.status = MessageStatus::sent;
  write([&](WriteContext& c) { upsertMessage(c, olderEdit); });
  EXPECT_EQ(message("srv:60")->body, std::string("gốc"));
  EXPECT_EQ(message("srv:60")->status, MessageStatus::sent);

  IncomingMessage seen = base;
  seen.status = MessageStatus::seen;
  IncomingMessage delivered = base;
  delivered.status = MessageStatus::delivered;
  write([&](WriteContext& c) {
    upsertMessage(c, seen);
    upsertMessage(c, delivered);
  });
  EXPECT_EQ(message("srv:60")->status, MessageStatus::seen);

  IncomingMessage recalled = base;
  recalled.deleted = true;
  write([&](WriteContext& c) {
    upsertMessage(c, recalled);
    upsertMessage(c, base);  // says not deleted
  });
  EXPECT_TRUE(message("srv:60")->deleted);
  EXPECT_FALSE(message("srv:60")->body);
  EXPECT_FALSE(message("srv:60")->bodyNorm);
}

TEST_F(ChatSyncStoreTest, ServerCopyOfASentPictureTakesOverTheLocalFile) {
  write([&](WriteContext& c) {
    insertLocal(c, "c-7", std::nullopt, 1000, MessageKind::image);
    store::AttachmentsCompanion local;
    local.id = std::string("local-att-1");
    local.messageId = std::string("c-7");
    local.conversationId = std::string("c1");
    local.kind = store::AttachmentKind::image;
    local.name = store::OptText("anh.jpg");
    local.localPath = store::OptText("/home/me/anh.jpg");
    local.localBytes = store::Int{2048};
    local.state = AttachmentState::done;
    store::AttachmentsDao::upsertAllOn(c.db, {local});
  });

  IncomingMessage copy = withClientId(serverText("70", "", 1100, kSelf), "c-7");
  copy.kind = MessageKind::image;
  copy.body.reset();
  copy.attachments = {picture("70:0", std::string(kBaseUrl) + "/chat-backup/t/70.jpg")};
  StoreEffects effects = write([&](WriteContext& c) { upsertMessage(c, copy); });

  auto rows = attachmentsOf("c-7");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "70:0");
  EXPECT_EQ(rows[0].localPath, std::string("/home/me/anh.jpg"));
  EXPECT_EQ(rows[0].localBytes, 2048);
  EXPECT_EQ(rows[0].state, AttachmentState::done);
  EXPECT_EQ(effects.newThumbIds, std::vector<std::string>{"70:0"});
  ASSERT_EQ(effects.autoDownloadCandidates.size(), 1u);
  EXPECT_EQ(effects.autoDownloadCandidates[0].id, "70:0");
}

TEST_F(ChatSyncStoreTest, FailedBackupThumbnailBecomesEligibleAgain) {
  IncomingMessage m = serverText("80", "", 1000);
  m.kind = MessageKind::image;
  m.attachments = {picture("80:0", std::string(kBaseUrl) + "/chat-backup/t/80.jpg"),
                   picture("80:1", std::string(kBaseUrl) + "/t/80b.jpg")};
  write([&](WriteContext& c) {
    upsertMessage(c, m);
    store::AttachmentsCompanion failed;
    for (const char* id : {"80:0", "80:1"}) {
      failed.id = std::string(id);
      failed.messageId = std::string("srv:80");
      failed.conversationId = std::string("c1");
      failed.kind = store::AttachmentKind::image;
      failed.thumbState = AttachmentState::failed;
      store::AttachmentsDao::upsertAllOn(c.db, {failed});
    }
  });
  write([&](WriteContext& c) { upsertMessage(c, m); });
  auto rows = attachmentsOf("srv:80");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.thumbState, row.id == "80:0" ? AttachmentState::none : AttachmentState::failed) << row.id;
  }
}

TEST_F(ChatSyncStoreTest, NewMessagesMoveTheConversationOnce) {
  write([&](WriteContext& c) { storeConversations(c, {groupOf("c1")}); });
  IncomingMessage incoming = serverText("90", "xin   chào\n bạn", 5000);
  incoming.sender = store::IncomingUser{"u1", std::string("An"), std::nullopt};
  StoreEffects effects = write([&](WriteContext& c) {
    applyIncomingMessage(c, incoming, true);
    applyIncomingMessage(c, incoming, true);  // a repeat delivery
    applyIncomingMessage(c, withClientId(serverText("91", "của tôi", 6000, kSelf), "c-own"), true);
    applyIncomingMessage(c, serverText("89", "cũ hơn", 4000), false);
    applyIncomingMessage(c, serverText("88", "cũ hơn nữa", 3000), true);
  });
  auto row = conversation("c1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->unreadCount, 2);  // "90" once and "88"; never the own message
  EXPECT_EQ(row->lastMsgId, std::string("c-own"));
  EXPECT_EQ(row->lastMsgPreview, std::string("của tôi"));
  EXPECT_EQ(row->lastMsgAt, store::OptInt(6000));
  EXPECT_TRUE(effects.avatarUserIds.count("u1"));
  EXPECT_TRUE(effects.missingConversationIds.empty());

  // The later copy of the same last message rewrites its preview even at the same time.
  IncomingMessage recalled = withClientId(serverText("91", "của tôi", 6000, kSelf), "c-own");
  recalled.deleted = true;
  write([&](WriteContext& c) { applyIncomingMessage(c, recalled, true); });
  EXPECT_EQ(conversation("c1")->lastMsgPreview, std::string("Tin nhắn đã được thu hồi"));

  // A message of a conversation not stored is kept; its conversation is fetched afterwards.
  effects = write([&](WriteContext& c) { applyIncomingMessage(c, serverText("95", "hi", 7000, "u2", "c9"), true); });
  EXPECT_EQ(effects.missingConversationIds, std::set<std::string>{"c9"});
  EXPECT_EQ(messagesOf("c9").size(), 1u);
  EXPECT_FALSE(conversation("c9"));
}

TEST_F(ChatSyncStoreTest, PreviewTextOfEachKind) {
  const std::string longText(200, 'a');
  const std::string vietnamese = std::string(119, 'x') + "ảnh thêm";
  struct Case {
    MessageKind kind;
    store::OptText body;
    bool deleted;
    store::OptText firstName;
    std::string preview;
  };
  const Case cases[] = {
      {MessageKind::image, std::string("x"), true, {}, "Tin nhắn đã được thu hồi"},
      {MessageKind::image, {}, false, {}, "[Hình ảnh]"},
      {MessageKind::file, {}, false, {}, "[File]"},
      {MessageKind::file, {}, false, std::string("bao-gia.pdf"), "[File] bao-gia.pdf"},
      {MessageKind::video, {}, false, {}, "[Video]"},
      {MessageKind::sticker, {}, false, {}, "[Sticker]"},
      {MessageKind::call, std::string("1|1|0|gọi"), false, {}, "Cuộc gọi video (Zalo)"},
      {MessageKind::call, std::string("0|0|1|"), false, {}, "Cuộc gọi nhỡ"},
      {MessageKind::text, std::string("  một\t\n hai   ba "), false, {}, "một hai ba"},
      {MessageKind::system, {}, false, {}, ""},
      {MessageKind::text, longText, false, {}, std::string(120, 'a') + "…"},
      {MessageKind::text, vietnamese, false, {}, std::string(119, 'x') + "ả…"},
      {MessageKind::text, std::string(120, 'b') + "   ", false, {}, std::string(120, 'b')},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(messagePreviewText(test.kind, test.body, test.deleted, test.firstName), test.preview)
        << store::enumName(test.kind) << " " << test.body.value_or("-");
  }
}

TEST_F(ChatSyncStoreTest, ConversationListKeepsWhatOnlyThisMachineKnows) {
  store::IncomingConversation c = groupOf("c1", {"boss", "u1", "cust", "u1"});
  c.creatorId = std::string("boss");
  c.externalIds = {"cust"};
  c.tags = {"VIP"};
  c.unreadCount = 3;
  c.pinned = true;
  StoreEffects effects = write([&](WriteContext& ctx) { storeConversations(ctx, {c}); });
  auto first = conversation("c1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->labels, std::string("[\"VIP\"]"));
  EXPECT_EQ(first->unreadCount, 3);
  ASSERT_TRUE(first->pinnedAt);
  EXPECT_EQ(effects.avatarUserIds, (std::set<std::string>{"boss", "cust", "u1"}));
  EXPECT_EQ(effects.avatarConversationIds, std::set<std::string>{"c1"});
  auto members = read<std::map<std::string, store::ConversationsDao::MemberRoles>>(
      [](db::DbConnection& db) { return store::ConversationsDao::membersByConversationOn(db, {"c1"}); });
  EXPECT_EQ(members["c1"], (store::ConversationsDao::MemberRoles{{"boss", 2}, {"cust", 1}, {"u1", 0}}));

  // Without tags or an unread count: labels cleared, the count kept, the first pin time kept.
  c.tags.clear();
  c.unreadCount.reset();
  c.participants.clear();
  write([&](WriteContext& ctx) { storeConversations(ctx, {c}); });
  auto second = conversation("c1");
  EXPECT_FALSE(second->labels);
  EXPECT_EQ(second->unreadCount, 3);
  EXPECT_EQ(second->pinnedAt, first->pinnedAt);
  members = read<std::map<std::string, store::ConversationsDao::MemberRoles>>(
      [](db::DbConnection& db) { return store::ConversationsDao::membersByConversationOn(db, {"c1"}); });
  EXPECT_EQ(members["c1"].size(), 3u);  // no participants: members untouched
}

TEST_F(ChatSyncStoreTest, ClearTimeRemovesOnlyConfirmedMessagesUpToIt) {
  write([&](WriteContext& ctx) {
    storeConversations(ctx, {groupOf("c1")});
    writeMessagePage(ctx, {serverText("1", "a", 1000), serverText("2", "b", 3000)});
    insertLocal(ctx, "local", std::string("chưa gửi"), 1500);
  });
  store::IncomingConversation c = groupOf("c1");
  c.hasSettings = true;
  c.clearedAt = 2000;
  write([&](WriteContext& ctx) { storeConversations(ctx, {c}); });
  std::vector<std::string> left;
  for (const auto& row : messagesOf("c1")) left.push_back(row.clientId);
  EXPECT_EQ(left, (std::vector<std::string>{"srv:2", "local"}));  // newest first
}

TEST_F(ChatSyncStoreTest, PendingIntentsWinOverTheServerCopy) {
  store::IncomingConversation c = groupOf("c1");
  c.unreadCount = 5;
  c.pinned = false;
  c.tags = {"cũ"};
  write([&](WriteContext& ctx) { storeConversations(ctx, {c, groupOf("c2"), groupOf("c3"), groupOf("c4")}); });
  enqueueIntent("pin", "c1", {{"pinned", true}});
  enqueueIntent("mark_read", "c1", {{"seq", 7000}});
  enqueueIntent("tags", "c1", {{"tags", Json::array({"mới", 2})}});
  enqueueIntent("mute", "c1", {{"muted", true}});
  enqueueIntent("hide", "c2", {{"hidden", true}, {"at", 4000}});
  enqueueIntent("clear", "c3", {{"at", 6000}});
  enqueueIntent("mark_unread", "c4", Json::object());

  StoreEffects effects = write([&](WriteContext& ctx) { storeConversations(ctx, {c, groupOf("c2"), groupOf("c3"), groupOf("c4")}); });
  EXPECT_TRUE(effects.warnings.empty());
  auto c1 = conversation("c1");
  EXPECT_TRUE(c1->pinnedAt);
  EXPECT_EQ(c1->unreadCount, 0);
  EXPECT_EQ(c1->lastReadSeq, 7000);
  EXPECT_EQ(c1->labels, std::string("[\"mới\",\"2\"]"));
  EXPECT_EQ(c1->mutedUntil, store::OptInt(store::kMutedForever));
  EXPECT_EQ(conversation("c2")->hiddenAt, store::OptInt(4000));
  EXPECT_EQ(conversation("c3")->clearedAt, store::OptInt(6000));
  EXPECT_EQ(conversation("c3")->hiddenAt, store::OptInt(6000));
  EXPECT_EQ(conversation("c4")->unreadCount, 1);
}

TEST_F(ChatSyncStoreTest, UnreadableIntentIsSkippedAndTheRestApplied) {
  write([&](WriteContext& ctx) { storeConversations(ctx, {groupOf("c1"), groupOf("c2"), groupOf("c3")}); });
  enqueueIntent("pin", "c1", {{"pinned", true}});
  enqueueIntent("mark_read", "c2", Json::object());
  damageIntentPayload("mark_read", "c2", "{not json");
  enqueueIntent("tags", "c3", {{"tags", "VIP"}});  // not a list

  StoreEffects effects = write([&](WriteContext& ctx) { storeConversations(ctx, {groupOf("c1"), groupOf("c2"), groupOf("c3")}); });
  EXPECT_TRUE(conversation("c1")->pinnedAt);
  ASSERT_EQ(effects.warnings.size(), 2u);
  std::string all = effects.warnings[0] + "\n" + effects.warnings[1];
  EXPECT_NE(all.find("mark_read của c2"), std::string::npos) << all;
  EXPECT_NE(all.find("tags của c3"), std::string::npos) << all;
}

TEST_F(ChatSyncStoreTest, PendingReactionTogglesOutliveAPageReload) {
  IncomingMessage m = serverText("100", "đẹp", 1000);
  m.reactions = std::map<std::string, std::vector<std::string>>{{"👍", {kSelf, "u1"}}, {"❤️", {kSelf}}};
  IncomingMessage other = serverText("101", "ok", 1100);
  enqueueIntent("reaction", "100|👍", {{"add", false}});
  enqueueIntent("reaction", "100|😂", {{"add", true}});
  enqueueIntent("reaction", "101|👍", Json::object());
  damageIntentPayload("reaction", "101|👍", "[");

  StoreEffects effects = write([&](WriteContext& ctx) { writeMessagePage(ctx, {m, other}); });
  auto reactions = decodeStringListMap(message("srv:100")->reactions);
  EXPECT_EQ(reactions, (std::map<std::string, std::vector<std::string>>{
                           {"👍", {"u1"}}, {"❤️", {kSelf}}, {"😂", {kSelf}}}));
  EXPECT_FALSE(message("srv:101")->reactions);
  EXPECT_EQ(effects.warnings.size(), 1u);

  // Removing the last user of an emoji drops the emoji; no one left gives no reactions.
  enqueueIntent("reaction", "100|❤️", {{"add", false}});
  enqueueIntent("reaction", "100|😂", {{"add", false}});
  m.reactions = std::map<std::string, std::vector<std::string>>{{"❤️", {kSelf}}};
  write([&](WriteContext& ctx) { writeMessagePage(ctx, {m}); });
  EXPECT_FALSE(message("srv:100")->reactions);
}

TEST_F(ChatSyncStoreTest, DecodeStringListMapReadsOnlyLists) {
  using Map = std::map<std::string, std::vector<std::string>>;
  EXPECT_EQ(decodeStringListMap(std::nullopt), Map{});
  EXPECT_EQ(decodeStringListMap(std::string("not json")), Map{});
  EXPECT_EQ(decodeStringListMap(std::string("[1]")), Map{});
  EXPECT_EQ(decodeStringListMap(std::string(R"({"a":["x",7],"b":"y","c":[]})")), (Map{{"a", {"x", "7"}}, {"c", {}}}));
}

TEST_F(ChatSyncStoreTest, ConversationCursorOnlyMovesForward) {
  auto cursor = [&] {
    auto row = read<std::optional<store::SyncCursorRow>>(
        [](db::DbConnection& db) { return store::SettingsDao::readCursorOn(db, "conversations"); });
    return row ? row->cursor : store::OptText();
  };
  auto page = [](std::vector<store::OptInt> times) {
    std::vector<store::IncomingConversation> list;
    for (std::size_t i = 0; i < times.size(); ++i) {
      list.push_back(groupOf("c" + std::to_string(i)));
      list.back().updatedAt = times[i];
    }
    return list;
  };
  write([&](WriteContext& ctx) { storeConversationPage(ctx, page({std::nullopt})); });
  EXPECT_FALSE(cursor());
  write([&](WriteContext& ctx) { storeConversationPage(ctx, page({5000, 9000, std::nullopt})); });
  EXPECT_EQ(cursor(), std::string("9000"));
  write([&](WriteContext& ctx) { storeConversationPage(ctx, page({7000})); });
  EXPECT_EQ(cursor(), std::string("9000"));
  write([&](WriteContext& ctx) { store::SettingsDao::setCursorOn(ctx.db, "conversations", std::string("abc")); });
  write([&](WriteContext& ctx) { storeConversationPage(ctx, page({100})); });
  EXPECT_EQ(cursor(), std::string("100"));
}

}  // namespace
}  // namespace qv::chat::test
