// The full sync's progress value: its line of text, its bar and its form on the port.
#include <gtest/gtest.h>

#include "app/chat/sync/chat_link_sync_progress.h"

namespace qv::chat {
namespace {

SyncProgress progressOf(SyncStage stage, std::int64_t done, std::int64_t total, std::int64_t messages = 0) {
  SyncProgress p;
  p.stage = stage;
  p.done = done;
  p.total = total;
  p.messages = messages;
  return p;
}

TEST(SyncProgress, DigitsAreGroupedByThreeFromTheRight) {
  for (const auto& [value, text] : std::vector<std::pair<std::int64_t, std::string>>{
           {0, "0"}, {999, "999"}, {1000, "1.000"}, {1200, "1.200"}, {1234567, "1.234.567"}, {-4500, "-4.500"}}) {
    EXPECT_EQ(groupDigits(value), text) << value;
  }
}

TEST(SyncProgress, EachStageHasItsLine) {
  EXPECT_EQ(progressOf(SyncStage::conversations, 0, 0).statusText(), "Đang tải danh sách hội thoại…");
  EXPECT_EQ(progressOf(SyncStage::conversations, 50, 1200).statusText(), "Đang tải danh sách hội thoại… 50/1.200");
  EXPECT_EQ(progressOf(SyncStage::messages, 3, 100, 12345).statusText(),
            "Đang tải tin nhắn… 3/100 hội thoại · 12.345 tin");
  EXPECT_EQ(progressOf(SyncStage::done, 100, 100, 4000).statusText(), "Đã đồng bộ 100 hội thoại · 4.000 tin");
  EXPECT_EQ(progressOf(SyncStage::cancelled, 7, 100).statusText(), "Đã dừng đồng bộ (7/100 hội thoại)");
  SyncProgress failed = progressOf(SyncStage::failed, 0, 0);
  EXPECT_EQ(failed.statusText(), "Đồng bộ chưa xong");
  failed.error = "Mất kết nối tới máy chủ — đã dừng, bấm đồng bộ lại sau.";
  EXPECT_EQ(failed.statusText(), *failed.error);
}

TEST(SyncProgress, TheBarIsDeterminateOnlyWhileMessagesAreReadAgainstATotal) {
  EXPECT_FALSE(progressOf(SyncStage::messages, 0, 0).fraction());
  EXPECT_FALSE(progressOf(SyncStage::conversations, 5, 10).fraction());
  EXPECT_DOUBLE_EQ(*progressOf(SyncStage::messages, 25, 100).fraction(), 0.25);
  // A re-queued conversation may make done pass total for a moment.
  EXPECT_DOUBLE_EQ(*progressOf(SyncStage::messages, 12, 10).fraction(), 1.0);
}

TEST(SyncProgress, CrossesThePortAsJsonAndReadsBrokenMapsAsTheStart) {
  SyncProgress p = progressOf(SyncStage::failed, 3, 9, 40);
  p.failed = 2;
  p.removed = 1;
  p.error = "x";
  EXPECT_EQ(SyncProgress::fromJson(p.toJson()), p);
  EXPECT_EQ(SyncProgress::fromJson(Json{{"stage", "nope"}, {"done", "3"}}), SyncProgress{});
  EXPECT_EQ(SyncProgress::fromJson(Json::array()), SyncProgress{});
}

TEST(SyncProgress, ErrorsReadAsTheServersRefusalOrAsTheNetwork) {
  EXPECT_EQ(syncErrorText(server::ApiFailure{"Không có quyền", 403}), "Không có quyền");
  EXPECT_EQ(syncErrorText(server::NetworkFailure{"timeout"}), "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
}

}  // namespace
}  // namespace qv::chat
