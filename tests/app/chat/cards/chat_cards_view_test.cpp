// Message cards in real windows over a real account: every kind in both themes, the audit card's
// folded stock lines, and the actions: a task opens in the tasks section, an admin link is asked
// of the scripted server and opened through the real URL launcher plug-in with a stand-in
// "xdg-open" first on PATH that records its arguments; only http and https reach it.
#include <glib/gstdio.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <quorvel/engine.h>

#include <fstream>
#include <sstream>

#include "app/chat/cards/cards_actions.h"
#include "app/chat/cards/cards_view.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_channel.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::cards {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::localMillis;

store::MessageRow cardMessage(const std::string& id, const std::string& extra, const std::string& body = "") {
  store::MessageRow m;
  m.clientId = id;
  m.serverId = id;
  m.conversationId = "c1";
  m.senderId = "u2";
  m.createdAt = localMillis(2026, 3, 15, 9, 41);
  m.extra = extra;
  if (!body.empty()) m.body = body;
  return m;
}

// One message of every card kind.
std::vector<store::MessageRow> everyKind() {
  return {
      cardMessage("trigger", R"({"card": "trigger_notification", "trigger_key": "task_assigned", "sender_name": "Lan Anh",
                                 "related_type": "task", "related_id": "42"})",
                  "Công việc: Gọi lại khách\nHạn: 16/03\nTrạng thái: **Đang làm**"),
      cardMessage("approval", R"({"card": "task_approval_request", "obj_id": "7", "requester_name": "Minh",
                                  "obj_title": "Duyệt báo giá tháng 3", "status_name": "Chờ duyệt",
                                  "project_name": "Bán hàng"})"),
      cardMessage("approved", R"({"card": "task_approval", "approved": true, "approver_name": "Bình", "obj_id": "7",
                                  "obj_title": "Báo giá tháng 3"})"),
      cardMessage("rejected", R"({"card": "lead_approval", "approved": false, "approver_name": "Bình", "obj_id": "9",
                                  "obj_title": "Lead Công ty Hoa Sen", "reason": "Thiếu số điện thoại"})"),
      cardMessage("delivery", R"({"card": "delivery_assigned", "order_uid": "DH-1024", "source_label": "Đơn bán",
                                  "store_from_name": "Kho Quận 7", "store_to_name": "Cửa hàng Thủ Đức",
                                  "delivery_staff_name": "Trần Văn Tài", "recipient_name": "Chị Hoa",
                                  "recipient_phone": "0901 234 567", "shipping_address": "12 Lê Lợi, Quận 1",
                                  "detail_url": "/admin/deliveries/5"})"),
      cardMessage("order", R"({"card": "order", "order_uid": "A-88", "order_total": 1250000, "bill_type": "Bán lẻ",
                               "order_status": "Đã thanh toán", "items_count": 3, "payment_method": "Tiền mặt"})"),
      cardMessage("audit", R"({"card": "inventory_audit", "agency_name": "Chi nhánh 2", "auditor_name": "Hùng",
                               "deficit_count": 2, "surplus_count": 1, "items": [
        {"product_name": "Sản phẩm 1", "qty_system": 10, "qty_actual": 7, "delta": -3},
        {"product_name": "Sản phẩm 2", "qty_system": 4, "qty_actual": 6.5, "delta": 2.5},
        {"product_name": "Sản phẩm 3", "qty_system": 5, "qty_actual": 5},
        {"product_name": "Sản phẩm 4", "qty_system": 1, "qty_actual": 0, "delta": -1},
        {"product_name": "Sản phẩm 5", "qty_system": 8, "qty_actual": 8, "delta": 0},
        {"product_name": "Sản phẩm 6", "qty_system": 2, "qty_actual": 2, "delta": 0},
        {"product_name": "Sản phẩm 7", "qty_system": 3, "qty_actual": 3, "delta": 0}]})"),
      cardMessage("bill", R"({"card": "pos_bill_confirm", "order_uid": "B-17", "sender_name": "Quầy 1",
                              "needs_confirm": true})",
                  "Tổng: 450.000 ₫\nGhi chú: khách lấy hoá đơn"),
      cardMessage("campaign", R"({"card": "content_campaign", "trigger_name": "Bài viết chờ duyệt",
                                  "article_id": "3", "project_id": "p1", "campaign_id": "k2"})",
                  "Bài: 10 món quà Tết ý nghĩa"),
      cardMessage("report", R"({"card": "ai_report", "trigger_name": "Báo cáo doanh số tuần", "generated_at": "08:00",
                                "provider": "AI nội bộ", "project_id": "p1",
                                "content_md": "## Tổng quan\n\nDoanh số **tăng 12 %** so với tuần trước.\n\n- Miền Bắc: 420 triệu\n- Miền Nam: 610 triệu\n\n| Kênh | Đơn |\n|---|---|\n| Web | 120 |\n| Cửa hàng | 96 |\n\nGhi chú thêm.[^1]\n\n[^1]: Số liệu đến 07:00."})"),
      cardMessage("generic", "[]", "Hệ thống bảo trì lúc 22:00\nNgười phụ trách: Đội IT"),
  };
}

class CardViewTest : public shell::test::ShellWindowTest {
 protected:
  CardViewTest() : shell::test::ShellWindowTest(1720, 1000) {}

  // The cards in a grid of four columns inside a message bar host.
  Gtk::Widget& showCards(const std::vector<store::MessageRow>& messages) {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_row_spacing(14);
    grid->set_column_spacing(14);
    grid->set_margin_start(14);
    grid->set_margin_top(14);
    int i = 0;
    for (const auto& m : messages) {
      auto* card = Gtk::make_managed<MessageCardView>(m, false);
      card->set_valign(Gtk::ALIGN_START);
      card->set_size_request(400, -1);
      card->setScope(fixture().scope.get());
      grid->attach(*card, i % 4, i / 4);
      ++i;
    }
    host->add(*grid);
    show(*host);
    settle();
    return *host;
  }
};

class CardLookTest : public CardViewTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(CardLookTest, EveryKindIsDrawnAndTheAuditCardFoldsItsStockLines) {
  ui::installAppTheme(GetParam());
  open();
  Gtk::Widget& host = showCards(everyKind());
  EXPECT_NE(findByText(&host, "Tổng tiền: 1.250.000 ₫"), nullptr);
  for (const char* shown : {"Sản phẩm 1", "Sản phẩm 5", "… 2 dòng khác", "10 → 7  (-3)"}) {
    EXPECT_NE(findByText(&host, shown), nullptr) << shown;
  }
  EXPECT_EQ(findByText(&host, "Sản phẩm 6"), nullptr);
  EXPECT_EQ(findByText(&host, "Sản phẩm 7"), nullptr);
  EXPECT_NE(findByText(&host, "Thông báo"), nullptr);
  EXPECT_NE(findByName(&host, "Xem đầy đủ"), nullptr);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath(GetParam() == ui::Brightness::dark ? "cards-dark"
                                                                                                 : "cards-light"));
}

INSTANTIATE_TEST_SUITE_P(Themes, CardLookTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

TEST_F(CardViewTest, ACardWithoutAnActionTakesNoTaps) {
  open();
  Gtk::Widget& host = showCards({cardMessage("order", R"({"card": "order", "order_uid": "A-1"})")});
  EXPECT_EQ(qv::test::findByRole(&host, ATK_ROLE_PUSH_BUTTON), nullptr);
}

TEST_F(CardViewTest, ATaskCardOpensTheTaskInTheTasksSection) {
  open();
  Gtk::Widget& host = showCards({cardMessage("task", R"({"card": "trigger_notification", "related_type": "task",
                                                         "related_id": "42"})")});
  ASSERT_NE(findByName(&host, "Mở công việc"), nullptr);
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Mở công việc")));
  settle();
  EXPECT_EQ(fixture().scope->read(selectedTaskIdProvider), std::optional<std::string>("42"));
  EXPECT_EQ(fixture().scope->read(chat::currentSectionProvider), core::NavSection::tasks);
}

// The URL launcher plug-in of a hidden engine view, and a recording "xdg-open" first on PATH.
class CardLinkTest : public CardViewTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CardViewTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    const char* path = g_getenv("PATH");
    savedPath_ = path ? path : "";
    const std::string opener = bin_.path().string() + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record() << "'\n";
    g_chmod(opener.c_str(), 0755);
    g_setenv("PATH", (bin_.path().string() + ":" + savedPath_).c_str(), TRUE);
  }
  void TearDown() override {
    g_setenv("PATH", savedPath_.c_str(), TRUE);
    CardViewTest::TearDown();
    plugins_.reset();
  }
  std::string record() const { return (bin_.path() / "record").string(); }
  std::optional<std::string> recorded() const {
    std::ifstream in(record());
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The "web_link" requests' paths.
  std::vector<std::string> askedPaths() {
    std::vector<std::string> paths;
    for (const Json& r : fixture().server.requests()) {
      if (r.value("path", "") != "/api/v1/app/api-task" || !r.contains("body") || !r["body"].is_object()) continue;
      const Json& body = r["body"];
      if (body.value("action", "") != kWebLinkAction) continue;
      const Json params = body.contains("params") ? body["params"] : body;
      paths.push_back(params.value("path", ""));
    }
    return paths;
  }
  // Scripts the answer of "web_link": the envelope with data, or an error envelope.
  void answerWith(const Json& envelope) {
    Json rule = Json::object();
    rule["path"] = "/api/v1/app/api-task";
    rule["action"] = kWebLinkAction;
    rule["status"] = 200;
    rule["body"] = envelope;
    fixture().server.script(Json::array({rule}));
  }
  void answerWithUrl(const std::string& url) {
    Json data = Json::object();
    data["url"] = url;
    Json envelope = Json::object();
    envelope["status"] = "success";
    envelope["data"] = data;
    answerWith(envelope);
  }
  Gtk::Widget& showOrderNotice() {
    return showCards({cardMessage("notice", R"({"card": "trigger_notification", "related_type": "order",
                                                 "related_id": "42"})")});
  }

  std::optional<qv::test::PluginHostView> plugins_;
  qv::test::TempFolder bin_;
  std::string savedPath_;
};

TEST_F(CardLinkTest, AnAdminLinkIsAskedOfTheServerAndOpenedInTheBrowser) {
  open();
  answerWithUrl("https://admin.example.test/admin/orders/42");
  Gtk::Widget& host = showOrderNotice();
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem chi tiết")));
  ASSERT_TRUE(waitFor([&] { return recorded().has_value(); }));
  EXPECT_EQ(*recorded(), "1\nhttps://admin.example.test/admin/orders/42\n");
  EXPECT_EQ(askedPaths(), std::vector<std::string>{"/admin/orders/42"});
}

class UnsafeLinkTest : public CardLinkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeLinkTest, AnAddressThatIsNotAWebPageReachesNoOpener) {
  const std::string url = GetParam();
  open();
  answerWithUrl(url);
  Gtk::Widget& host = showOrderNotice();
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem chi tiết")));
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Không mở được liên kết: " + url) != nullptr; }));
  EXPECT_EQ(askedPaths(), std::vector<std::string>{"/admin/orders/42"});
  EXPECT_FALSE(recorded().has_value());
}

INSTANTIATE_TEST_SUITE_P(Schemes, UnsafeLinkTest, ::testing::Values("javascript:alert(1)", "file:///etc/passwd"));

TEST_F(CardLinkTest, AFailedAskShowsTheServersReason) {
  open();
  Json refusal = Json::object();
  refusal["status"] = "error";
  refusal["message"] = "Không có quyền";
  answerWith(refusal);
  Gtk::Widget& host = showOrderNotice();
  ASSERT_TRUE(qv::test::click(*findByName(&host, "Xem chi tiết")));
  ASSERT_TRUE(waitFor([&] { return !askedPaths().empty(); }));
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Không có quyền") != nullptr; }));
  EXPECT_FALSE(recorded().has_value());
}

}  // namespace
}  // namespace qv::cards
