// Row and update records, conversions and the search form.
#include "app/store/store_incoming.h"
#include "app/store/store_records.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/store/store_test_support.h"

namespace qv::store::test {
namespace {

// Builds result rows in memory and checks how they become records, how records and companions
// become column maps, text and JSON, and how incoming data is converted and merged into a stored
// message. messageCells describes one complete message row, rowOf turns such pairs of label and
// value into a DbRow, and MessageRow::readRow makes the record from it. Tests that need a
// variation change the cells before reading or the record's fields afterwards. No database is
// opened here.
db::DbRow rowOf(std::vector<std::pair<std::string, db::DbValue>> cells) {
  std::vector<std::string> labels;
  std::vector<db::DbValue> values;
  for (auto& [label, value] : cells) {
    labels.push_back(label);
    values.push_back(value);
  }
  return db::DbRow(labels, values);
}

// The row is a message without a server id or sequence number; its sort_key of 4611686018427387904
// (2 to the power of 62) is what the table gives a message whose seq is null. A prefix of "m"
// makes labels such as "m.local_id", while an empty prefix adds no dot.
std::vector<std::pair<std::string, db::DbValue>> messageCells(const std::string& prefix = "") {
  const std::string p = prefix.empty() ? "" : prefix + ".";
  return {{p + "local_id", std::int64_t{7}}, {p + "sort_key", std::int64_t{4611686018427387904}},
          {p + "server_id", db::DbValue()}, {p + "client_id", std::string("c-7")},
          {p + "conversation_id", std::string("conv")}, {p + "seq", db::DbValue()},
          {p + "sender_id", std::string("u1")}, {p + "kind", std::int64_t{0}}, {p + "body", std::string("Xin chào")},
          {p + "body_norm", std::string("xin chao")}, {p + "reply_to", db::DbValue()}, {p + "reactions", db::DbValue()},
          {p + "status", std::int64_t{0}}, {p + "created_at", std::int64_t{1000}}, {p + "edited_at", db::DbValue()},
          {p + "deleted", std::int64_t{0}}, {p + "extra", db::DbValue()}, {p + "reply_preview", db::DbValue()}};
}

TEST(StoreRecords, ReadRowFollowsColumnTypesAndPrefixes) {
  MessageRow plain = MessageRow::readRow(rowOf(messageCells()));
  EXPECT_EQ(plain.localId, 7);
  EXPECT_EQ(plain.sortKey, 4611686018427387904);
  EXPECT_FALSE(plain.serverId.has_value());
  EXPECT_EQ(plain.kind, MessageKind::text);

  // With a prefix only the prefixed labels count; unprefixed ones are ignored.
  auto cells = messageCells("m");
  // If readRow fell back to the unprefixed label, localId would be 99 instead of 7 and the
  // comparison with plain would fail.
  cells.push_back({"local_id", std::int64_t{99}});
  MessageRow prefixed = MessageRow::readRow(rowOf(cells), "m");
  EXPECT_EQ(prefixed, plain);
  EXPECT_EQ(prefixed.hash(), plain.hash());
  // Read without its prefix, the row has only "m." labels, so the required columns are not found
  // and the read fails instead of returning defaults.
  EXPECT_THROW(MessageRow::readRow(rowOf(messageCells("m"))), db::DbError);
}

TEST(StoreRecords, ReadRowRefusesBadValues) {
  struct Case {
    const char* label;
    db::DbValue value;
    bool fails;
  };
  // Each case replaces one cell of an otherwise valid row, so a throw can only come from that
  // cell. Text is accepted for an integer column when the whole of it is a number: "12" passes,
  // "12x" does not.
  const Case cases[] = {
      {"status", std::int64_t{5}, true},     // MessageStatus has indexes 0 to 4
      {"status", std::int64_t{4}, false},
      {"deleted", std::int64_t{2}, false},   // any non-zero is true
      {"created_at", db::DbValue(), true},   // NULL in a non-null column
      {"created_at", std::string("12x"), true},
      {"created_at", std::string("12"), false},
      {"body", db::DbValue(), false},
  };
  for (const auto& c : cases) {
    auto cells = messageCells();
    for (auto& cell : cells) {
      // A label that matches no cell leaves the row valid, so a misspelt label in a case that
      // should pass would go unnoticed.
      if (cell.first == c.label) cell.second = c.value;
    }
    if (c.fails) {
      EXPECT_THROW(MessageRow::readRow(rowOf(cells)), db::DbError) << c.label << " " << db::describeValue(c.value);
    } else {
      EXPECT_NO_THROW(MessageRow::readRow(rowOf(cells))) << c.label << " " << db::describeValue(c.value);
    }
  }
  // The table above only shows that 2 is accepted for deleted; this second read shows that it
  // becomes true.
  auto cells = messageCells();
  for (auto& cell : cells) {
    if (cell.first == "deleted") cell.second = std::int64_t{2};
  }
  EXPECT_TRUE(MessageRow::readRow(rowOf(cells)).deleted);
}

TEST(StoreRecords, ColumnMapsWriteOnlyWhatIsThere) {
  MessageRow message = MessageRow::readRow(rowOf(messageCells()));
  // sort_key follows seq inside the database, so a row's column map must not carry it.
  for (const auto& [column, value] : message.toColumnMap()) {
    EXPECT_NE(column, "sort_key");
    EXPECT_NE(column, "server_id");  // null fields are left out
  }
  ConversationsCompanion clear;
  // A companion slot set to null is present and writes NULL, which is how a column is cleared. A
  // null field of a row is left out instead, and so is a slot that was never set.
  clear.draft = OptText();
  ASSERT_EQ(clear.toColumnMap().size(), 1u);
  EXPECT_EQ(clear.toColumnMap()[0].first, "draft");
  EXPECT_TRUE(db::isNull(clear.toColumnMap()[0].second));
  EXPECT_TRUE(ConversationsCompanion().toColumnMap().empty());

  ColumnMap outbox = OutboxCompanion::insert("c1", "conv", "{}", 5).toColumnMap();
  std::vector<std::string> columns;
  for (const auto& entry : outbox) columns.push_back(entry.first);
  // The vectors are compared in order, so this fixes both the set of columns and their sequence.
  EXPECT_EQ(columns, (std::vector<std::string>{"client_id", "conversation_id", "payload", "created_at"}));
}

TEST(StoreRecords, TextFormsAndJson) {
  EXPECT_EQ((SettingRow{"media.root", "1"}.toString()), "SettingRow(settingKey: media.root, settingValue: 1)");
  EXPECT_EQ((SettingRow{"k", ""}.toString()), "SettingRow(settingKey: k, settingValue: )");
  EXPECT_EQ(SettingsCompanion().toString(),
            "SettingsCompanion(settingKey: Value.absent(), settingValue: Value.absent(), rowid: Value.absent())");
  UsersCompanion user;
  // The text tells a slot set to null, Value(null), from one left alone, Value.absent(). Slots
  // print in a fixed order: id comes first although name is assigned before it.
  user.name = OptText();
  user.id = std::string("u");
  EXPECT_EQ(user.toString(), "UsersCompanion(id: Value(u), name: Value(null), avatarUrl: Value.absent(), "
                             "avatarPath: Value.absent(), updatedAt: Value.absent(), rowid: Value.absent())");
  MessageRow message = MessageRow::readRow(rowOf(messageCells()));
  // Searching backwards from position 0 can only match at the start, so this is a prefix check
  // that leaves the rest of the text open.
  EXPECT_EQ(message.toString().rfind("MessageRow(localId: 7, sortKey: 4611686018427387904, serverId: null", 0), 0u);
  EXPECT_NE(message.toString().find("kind: MessageKind.text"), std::string::npos);
  Json json = message.toJson();
  EXPECT_TRUE(json["serverId"].is_null());
  // Enums go into JSON as their index, while toString gives their name: the same kind is 0 here
  // and MessageKind.text above.
  EXPECT_EQ(json["kind"], 0);
  EXPECT_EQ(json["status"], 0);
  EXPECT_TRUE(json.contains("sortKey"));

  MessageRow other = message;
  other.deleted = true;
  EXPECT_FALSE(other == message);
  other = message;
  other.extra = std::string("");
  EXPECT_FALSE(other == message);  // an empty text is not null
}

// Folding lowers the case and removes marks, whether they are part of a letter or follow it as a
// combining character. The letter đ needs a mapping of its own, because Unicode does not decompose
// it into d and a mark. Digits and symbols pass unchanged.
TEST(StoreFold, FoldsVietnameseAndCombiningMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"Tiếng Việt Đẹp", "tieng viet dep"},
      {"e\u0301", "e"},
      {"XIN CHÀO", "xin chao"},
      {"Ưu đãi ỹ", "uu dai y"},
      {"plain ✓ 123", "plain ✓ 123"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(foldSearchText(input), expected) << input;
}

TEST(StoreMerge, ServerCopiesNeverUndeleteLowerStatusOrLoseNewerEdits) {
  MessageRow stored = MessageRow::readRow(rowOf(messageCells()));
  stored.editedAt = 500;
  stored.seq = 42;
  stored.replyPreview = std::string("{\"t\":\"a\"}");
  stored.status = MessageStatus::seen;

  IncomingMessage incoming;
  incoming.clientId = "c-7";
  incoming.conversationId = "conv";
  incoming.serverId = std::string("s7");
  incoming.senderId = "u1";
  incoming.body = std::string("Sửa cũ");
  incoming.editedAt = 100;  // older than the stored edit
  incoming.status = MessageStatus::sent;
  MessagesCompanion merged = mergeIncomingMessage(stored, toMessageCompanion(incoming));
  // The incoming edit time 100 is below the stored 500, so the stored body and edit time win. The
  // sequence number and reply preview survive because the incoming message brings none.
  EXPECT_EQ(merged.body.value, stored.body);
  EXPECT_EQ(merged.editedAt.value, stored.editedAt);
  EXPECT_EQ(merged.status.value, MessageStatus::seen);
  EXPECT_EQ(merged.seq.value, 42);
  EXPECT_EQ(merged.replyPreview.value, stored.replyPreview);
  // The fields that identify the row stay absent, so an update made from the merge does not
  // rewrite them.
  EXPECT_FALSE(merged.localId.present || merged.clientId.present || merged.conversationId.present);

  stored.deleted = true;
  stored.status = MessageStatus::failed;
  // This edit is newer, 900 against 500, yet the stored deletion still wins and both body and
  // bodyNorm come out null.
  incoming.editedAt = 900;
  merged = mergeIncomingMessage(stored, toMessageCompanion(incoming));
  EXPECT_TRUE(merged.deleted.value);
  EXPECT_FALSE(merged.body.value.has_value());
  EXPECT_FALSE(merged.bodyNorm.value.has_value());
  EXPECT_EQ(merged.status.value, MessageStatus::sent);  // a local failure is raised by the server's sent
}

TEST(StoreConversions, ConversationAndUserSlots) {
  IncomingConversation conversation;
  conversation.id = "c";
  ConversationsCompanion c = toConversationCompanion(conversation);
  EXPECT_TRUE(c.labels.present && !c.labels.value);       // no tags clears the labels
  EXPECT_TRUE(c.avatarPath.present && !c.avatarPath.value);  // no avatar forgets the cached file
  // Without settings in the incoming conversation these slots stay absent, so an update leaves the
  // stored choices alone.
  EXPECT_FALSE(c.mutedUntil.present || c.hiddenAt.present || c.pinnedAt.present);
  conversation.hasSettings = true;
  conversation.notificationsEnabled = false;
  c = toConversationCompanion(conversation);
  EXPECT_EQ(c.mutedUntil.value, 4611686018427387904);
  EXPECT_TRUE(c.hiddenAt.present);

  // For the "ext:" id a missing name leaves the slot absent and the stored name in place; for "u1"
  // it writes null.
  UsersCompanion outside = toUserCompanion({"ext:1", std::nullopt, std::nullopt});
  EXPECT_FALSE(outside.name.present);
  UsersCompanion staff = toUserCompanion({"u1", std::nullopt, std::nullopt});
  EXPECT_TRUE(staff.name.present && !staff.name.value);

  // A map that is not there differs even from an empty one.
  EXPECT_FALSE(mapsEqualOn(std::nullopt, {}));
  EXPECT_FALSE(mapsEqualOn(std::map<std::string, std::int64_t>{{"a", 1}}, {{"a", 2}}));
  EXPECT_TRUE(mapsEqualOn(std::map<std::string, std::int64_t>{{"a", 1}}, {{"a", 1}}));
  // Only the first bar separates; later ones stay in the second part.
  EXPECT_EQ(splitIntentTarget("m1|👍|x"), (std::pair<std::string, std::string>{"m1", "👍|x"}));
}

TEST(StoreClock, NowMillisRoundsDown) {
  ManualClock manual(-2);
  ScopedClock scoped(manual);
  manual.advanceMicros(500);  // 1.5 ms before the epoch
  // Integer division in C++ cuts towards zero and would turn -1500 microseconds into -1, so times
  // before the epoch need rounding down explicitly.
  EXPECT_EQ(storeNowMillis(), -2);
}

}  // namespace
}  // namespace qv::store::test
