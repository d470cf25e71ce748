// The rail's item list from its inputs: which sections show, in which order, with which badge,
// dot and tooltip; and the phone bar's split into four buttons and the "Thêm" sheet.
#include <gtest/gtest.h>

#include "app/shell/shell_nav_items.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"

namespace qv::shell {
namespace {

using core::CallPhase;
using core::NavSection;

// Expected dot colours are spelled out as hex values, so a shade changed in the item builder fails
// the dot comparisons below.
const ui::AppColor kGreen = ui::AppColor::fromHex("#16A34A");
const ui::AppColor kAmber = ui::AppColor::fromHex("#F59E0B");
const ui::AppColor kBlue = ui::AppColor::fromHex("#1D5BFF");
const ui::AppColor kRed = ui::AppColor::fromHex("#E5484D");
const ui::AppColor kGrey = ui::AppColor::fromHex("#94A3B8");

// The inputs of an account that may use nothing beyond the basics.
NavInputs bare() {
  // Only the tasks summary is filled in; each test adds the one input it is about, so a section
  // that appears beyond the basic three comes from that input.
  NavInputs in;
  in.tasks = Json::object();
  return in;
}

// Builds on bare() and adds what brings in all ten items. An empty object is enough for sales,
// channels and marketing, while documents needs "can_use" and the call centre needs "module" to be
// true. The counts 4 and 7 differ, so a badge read from the wrong summary would show.
NavInputs everything() {
  NavInputs in = bare();
  in.sales = Json::object();
  in.care = Json{{"counts", {{"waiting", 4}}}};
  in.approvals = Json{{"total", 7}};
  in.documents = Json{{"can_use", true}};
  in.channels = Json::object();
  in.marketingAccess = Json::object();
  in.callCenter.permissions = Json{{"module", true}};
  return in;
}

// Reduces the items to their sections, keeping the order, so that one comparison covers a missing,
// an extra and a misplaced item.
std::vector<NavSection> sections(const std::vector<NavItem>& items) {
  std::vector<NavSection> out;
  for (const auto& item : items) out.push_back(item.section);
  return out;
}

// The result points into the caller's vector and is valid only while that vector lives unchanged;
// it is null when the section is not shown.
const NavItem* find(const std::vector<NavItem>& items, NavSection section) {
  for (const auto& item : items) {
    if (item.section == section) return &item;
  }
  return nullptr;
}

TEST(NavItems, WhichSectionsShowAndInWhichOrder) {
  struct Case {
    const char* name;
    NavInputs inputs;
    std::vector<NavSection> expected;
  };
  NavInputs salesOnly = bare();
  salesOnly.sales = Json{{"today", 3}};
  // One unsynced order must bring the sales item by itself, as the sales summary stays unset here.
  NavInputs queuedOrder = bare();
  queuedOrder.unsyncedOrders = 1;
  NavInputs toolsOnly = bare();
  toolsOnly.mktoolsAccess = Json{{"can_use", true}};
  NavInputs toolsRefused = bare();
  toolsRefused.mktoolsAccess = Json{{"can_use", false}};
  // The text "true" must not pass for the boolean, so this account gets no marketing item.
  NavInputs toolsText = bare();
  toolsText.mktoolsAccess = Json{{"can_use", "true"}};
  NavInputs documentsRefused = bare();
  documentsRefused.documents = Json{{"can_use", false}};
  // The documents summary is present but is an array, which has no "can_use" to look up; the
  // builder must drop the item rather than fail.
  NavInputs documentsNotObject = bare();
  documentsNotObject.documents = Json::array();
  // The number 1 is not the boolean true, and the separate enabled flag must not make up for it.
  NavInputs moduleOff = bare();
  moduleOff.callCenter.permissions = Json{{"module", 1}};
  moduleOff.callCenter.enabled = true;
  // Marketing access is present while the tools are refused: the refusal must not take away the
  // item that the access has granted.
  NavInputs marketingWithoutTools = bare();
  marketingWithoutTools.marketingAccess = Json::object();
  marketingWithoutTools.mktoolsAccess = Json{{"can_use", false}};

  const Case cases[] = {
      {"no access at all", bare(), {NavSection::chats, NavSection::tasks, NavSection::notifications}},
      {"tasks summary missing as well", NavInputs{}, {NavSection::chats, NavSection::tasks, NavSection::notifications}},
      {"everything",
       everything(),
       {NavSection::chats, NavSection::tasks, NavSection::sales, NavSection::care, NavSection::callcenter,
        NavSection::marketing, NavSection::channels, NavSection::documents, NavSection::approvals,
        NavSection::notifications}},
      {"sales summary answers", salesOnly, {NavSection::chats, NavSection::tasks, NavSection::sales, NavSection::notifications}},
      {"an order waits, no sales summary",
       queuedOrder,
       {NavSection::chats, NavSection::tasks, NavSection::sales, NavSection::notifications}},
      {"marketing tools only", toolsOnly, {NavSection::chats, NavSection::tasks, NavSection::marketing, NavSection::notifications}},
      {"marketing tools refused", toolsRefused, {NavSection::chats, NavSection::tasks, NavSection::notifications}},
      {"marketing tools \"can_use\" as text", toolsText, {NavSection::chats, NavSection::tasks, NavSection::notifications}},
      {"marketing access decides alone",
       marketingWithoutTools,
       {NavSection::chats, NavSection::tasks, NavSection::marketing, NavSection::notifications}},
      {"documents without can_use", documentsRefused, {NavSection::chats, NavSection::tasks, NavSection::notifications}},
      {"documents not a map", documentsNotObject, {NavSection::chats, NavSection::tasks, NavSection::notifications}},
      {"call centre module not true", moduleOff, {NavSection::chats, NavSection::tasks, NavSection::notifications}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sections(buildNavItems(c.inputs)), c.expected);
  }
}

TEST(NavItems, GlyphsLabelsTooltipsAndAlsoActive) {
  struct Row {
    NavSection section;
    char32_t glyph;
    const char* label;
    const char* tooltip;
  };
  // The rows stand in the order the items are built, since the loop below pairs them by index. The
  // call centre tooltip reads "Không nhận cuộc gọi" because everything() sets no agent status.
  const Row rows[] = {
      {NavSection::chats, 0xE003, "Tin nhắn", "Tin nhắn (⌘⇧1)"},
      {NavSection::tasks, 0xE006, "Công việc", "Dự án & công việc (⌘⇧5)"},
      {NavSection::sales, 0xE038, "Bán hàng", "Đơn hàng, POS, tồn kho, phiếu xuất, giao vận (⌘⇧7)"},
      {NavSection::care, 0xE0A9, "Chăm sóc KH", "Ticket khách gửi & khiếu nại (⌘⇧0)"},
      {NavSection::callcenter, 0xE039, "Tổng đài", "Tổng đài — Không nhận cuộc gọi (⌘⇧2)"},
      {NavSection::marketing, 0xE09C, "Marketing", "Quảng cáo, SEO, Analytics, Email / Zalo / SMS (⌘⇧9)"},
      {NavSection::channels, 0xE0AA, "Kênh", "Kênh kết nối & cài đặt AI (⌘⇧4)"},
      {NavSection::documents, 0xE02D, "Tài liệu", "Thư mục & thư viện tài liệu (⌘⇧6)"},
      {NavSection::approvals, 0xE002, "Phê duyệt", "Đề xuất, nghỉ phép, thu chi… chờ duyệt (⌘⇧8)"},
      {NavSection::notifications, 0xE004, "Thông báo", "Thông báo hệ thống (⌘⇧3)"},
  };
  const auto items = buildNavItems(everything());
  // Must stop the test on a mismatch: the loop runs over the items and would index past the end of
  // rows if there were more items than rows.
  ASSERT_EQ(items.size(), std::size(rows));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(rows[i].label);
    EXPECT_EQ(items[i].section, rows[i].section);
    EXPECT_EQ(items[i].glyph, rows[i].glyph);
    EXPECT_EQ(items[i].label, rows[i].label);
    EXPECT_EQ(items[i].tooltip, rows[i].tooltip);
    // Storage has no item of its own, so chats carries it as a second section that selects it; for
    // the other items the set must be empty.
    const std::set<NavSection> also =
        rows[i].section == NavSection::chats ? std::set<NavSection>{NavSection::storage} : std::set<NavSection>{};
    EXPECT_EQ(items[i].alsoActive, also);
  }
  // By the order checked above, index 0 is chats and index 1 is tasks. Storage must light the
  // first and not the second.
  EXPECT_TRUE(items[0].selectedFor(NavSection::storage));
  EXPECT_TRUE(items[0].selectedFor(NavSection::chats));
  EXPECT_FALSE(items[0].selectedFor(NavSection::tasks));
  EXPECT_FALSE(items[1].selectedFor(NavSection::storage));
}

TEST(NavItems, BadgesFromTheSummariesAndCounters) {
  struct Case {
    const char* name;
    // Applied to a fresh everything(), so a row replaces one input and leaves the rest. The row
    // "waiting tickets" changes nothing and reads the 4 set there.
    std::function<void(NavInputs&)> change;
    NavSection section;
    int badge;
  };
  // A count is taken only from a JSON number and loses its fraction, so 2.7 gives 2. Text, null, a
  // list in place of the map, or a count at the wrong level gives 0 instead of an error.
  const Case cases[] = {
      {"unread total", [](NavInputs& in) { in.unreadTotal = 12; }, NavSection::chats, 12},
      {"notification counter", [](NavInputs& in) { in.notificationCount = 5; }, NavSection::notifications, 5},
      {"overdue tasks", [](NavInputs& in) { in.tasks = Json{{"counts", {{"overdue", 3}}}}; }, NavSection::tasks, 3},
      {"overdue as a real number", [](NavInputs& in) { in.tasks = Json{{"counts", {{"overdue", 2.7}}}}; },
       NavSection::tasks, 2},
      {"overdue as text", [](NavInputs& in) { in.tasks = Json{{"counts", {{"overdue", "3"}}}}; }, NavSection::tasks, 0},
      {"counts as a list", [](NavInputs& in) { in.tasks = Json{{"counts", Json::array({3})}}; }, NavSection::tasks, 0},
      {"counts missing", [](NavInputs& in) { in.tasks = Json{{"overdue", 3}}; }, NavSection::tasks, 0},
      {"waiting tickets", [](NavInputs&) {}, NavSection::care, 4},
      {"waiting null", [](NavInputs& in) { in.care = Json{{"counts", {{"waiting", nullptr}}}}; }, NavSection::care, 0},
      {"approvals total", [](NavInputs& in) { in.approvals = Json{{"total", 150}}; }, NavSection::approvals, 150},
      {"approvals total as text", [](NavInputs& in) { in.approvals = Json{{"total", "150"}}; }, NavSection::approvals, 0},
      {"approvals summary a list", [](NavInputs& in) { in.approvals = Json::array(); }, NavSection::approvals, 0},
      {"sales never counts", [](NavInputs& in) { in.sales = Json{{"total", 9}}; }, NavSection::sales, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavInputs in = everything();
    c.change(in);
    const auto items = buildNavItems(in);
    const NavItem* item = find(items, c.section);
    // Also proves that a summary of the wrong shape, such as the approvals list, costs the item
    // its badge but not its place.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->badge, c.badge);
  }
  // The rail's button caps what it shows; the item keeps the whole count for the sheet.
  EXPECT_EQ(ui::countBadgeText(150), "99+");
}

TEST(NavItems, CallCentreTooltipAndDot) {
  struct Case {
    const char* status;
    // Empty means there is no current call, so the dot follows the status alone.
    std::optional<CallPhase> phase;
    ui::AppColor dot;
    const char* label;
  };
  const Case cases[] = {
      {"available", std::nullopt, kGreen, "Sẵn sàng"},
      {"wrap_up", std::nullopt, kGreen, "Sẵn sàng"},
      {"break", std::nullopt, kAmber, "Tạm nghỉ"},
      {"ringing", std::nullopt, kBlue, "Đang đổ chuông"},
      {"on_call", std::nullopt, kRed, "Đang gọi"},
      {"offline", std::nullopt, kGrey, "Không nhận cuộc gọi"},
      {"", std::nullopt, kGrey, "Không nhận cuộc gọi"},
      // A call in progress is red whatever the status; its wrap-up is not a call any more.
      {"available", CallPhase::inCall, kRed, "Sẵn sàng"},
      {"break", CallPhase::ringing, kRed, "Tạm nghỉ"},
      {"wrap_up", CallPhase::dialing, kRed, "Sẵn sàng"},
      {"break", CallPhase::wrapUp, kAmber, "Tạm nghỉ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + (c.phase ? " in a call" : ""));
    NavInputs in = everything();
    in.callCenter.agentStatus = c.status;
    // The call is attached only for rows with a phase. A wrapUp row therefore still has a current
    // call, and its amber dot shows that the phase is looked at, not just the presence of a call.
    if (c.phase) {
      calls::CallCenterCall call;
      call.phase = *c.phase;
      in.callCenter.currentCall = call;
    }
    const auto items = buildNavItems(in);
    const NavItem* item = find(items, NavSection::callcenter);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->dot, c.dot);
    // The text follows the agent status even during a call: status "break" with a ringing call
    // gives a red dot, yet the tooltip still says "Tạm nghỉ".
    EXPECT_EQ(item->tooltip, std::string("Tổng đài — ") + c.label + " (⌘⇧2)");
    EXPECT_EQ(callCenterStatusLabel(c.status).second, c.label);
  }
}

TEST(NavItems, SalesDotFollowsTheOfflineQueue) {
  EXPECT_EQ(unsyncedOrderCount({}), 0);
  // Whatever is not synced counts, failed orders included: of these four, "pending" and "failed"
  // make 2.
  EXPECT_EQ(unsyncedOrderCount({"synced", "pending", "failed", "synced"}), 2);

  NavInputs queued = bare();
  queued.unsyncedOrders = unsyncedOrderCount({"pending"});
  // The items outlive the pointer into them.
  const std::vector<NavItem> queuedItems = buildNavItems(queued);
  const NavItem* sales = find(queuedItems, NavSection::sales);
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(sales->dot, kAmber);

  NavInputs plain = bare();
  // Here the summary brings the item and the queue count is 0, so the item must show without a
  // dot.
  plain.sales = Json::object();
  plain.unsyncedOrders = unsyncedOrderCount({"synced"});
  const std::vector<NavItem> plainItems = buildNavItems(plain);
  sales = find(plainItems, NavSection::sales);
  ASSERT_NE(sales, nullptr);
  EXPECT_FALSE(sales->dot.has_value());

  NavInputs allSynced = bare();
  allSynced.unsyncedOrders = unsyncedOrderCount({"synced", "synced"});
  // The temporary vector is gone after this statement, which is fine because the pointer is
  // compared with null and not followed.
  EXPECT_EQ(find(buildNavItems(allSynced), NavSection::sales), nullptr);
}

// The call centre is skipped because it has a dot in every status, grey when offline. Sales is
// dotless here since everything() queues no order.
TEST(NavItems, OnlyTheOtherItemsHaveNoDot) {
  for (const auto& item : buildNavItems(everything())) {
    if (item.section == NavSection::callcenter) continue;
    EXPECT_FALSE(item.dot.has_value()) << core::enumName(item.section);
  }
}

TEST(NavItems, ModuleEnabledNeedsTheBooleanTrue) {
  struct Case {
    Json permissions;
    bool enabled;
  };
  // Only a map whose "module" is the boolean true enables the module; 1, "true", a missing key and
  // an array holding true all count as off.
  const Case cases[] = {
      {Json{{"module", true}}, true},      {Json{{"module", false}}, false}, {Json{{"module", 1}}, false},
      {Json{{"module", "true"}}, false},   {Json::object(), false},          {Json::array({true}), false},
      {Json{{"other", true}}, false},
  };
  for (const Case& c : cases) {
    CallCenterState state;
    state.permissions = c.permissions;
    EXPECT_EQ(moduleEnabled(state), c.enabled) << c.permissions.dump();
  }
}

TEST(PhoneBar, TheFifthItemOnwardsGoToTheSheet) {
  NavInputs in = everything();
  in.approvals = Json{{"total", 150}};
  in.notificationCount = 3;
  in.unreadTotal = 40;  // in the bar, not in "Thêm"
  const auto items = buildNavItems(in);
  const auto sheet = phoneSheetItems(items);
  // Of the ten items the first four (chats, tasks, sales, care) stay in the bar, and the other six
  // go to the sheet in their old order.
  EXPECT_EQ(sections(sheet), (std::vector<NavSection>{NavSection::callcenter, NavSection::marketing, NavSection::channels,
                                                       NavSection::documents, NavSection::approvals,
                                                       NavSection::notifications}));
  // Sum over the sheet's items only: 150 approvals + 3 notifications = 153. The 40 unread messages
  // and the 4 waiting tickets sit on buttons of the bar and must not be counted twice.
  EXPECT_EQ(phoneMoreBadge(items), 153);

  struct Case {
    NavSection current;
    bool selected;
  };
  // Notification settings is not an item but still selects "Thêm". Storage belongs to chats and
  // care has its own button, so neither does.
  const Case cases[] = {
      {NavSection::approvals, true},     {NavSection::notifications, true}, {NavSection::notificationSettings, true},
      {NavSection::chats, false},        {NavSection::storage, false},      {NavSection::care, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phoneMoreSelected(items, c.current), c.selected) << core::enumName(c.current);
  }
}

TEST(PhoneBar, FourOrFewerItemsLeaveTheSheetEmpty) {
  NavInputs in = bare();
  in.sales = Json::object();
  in.notificationCount = 8;
  const auto items = buildNavItems(in);
  // Exactly four is the edge: chats, tasks, sales and notifications all fit in the bar, and the
  // checks below mean nothing with a fifth item.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(phoneSheetItems(items).empty());
  // The 8 notifications show on their own button here, so "Thêm" must not repeat them.
  EXPECT_EQ(phoneMoreBadge(items), 0);
  EXPECT_FALSE(phoneMoreSelected(items, NavSection::notifications));
  // Notifications lost its place in the sheet to a button, but its settings page stays with "Thêm"
  // even when the sheet has no items.
  EXPECT_TRUE(phoneMoreSelected(items, NavSection::notificationSettings));
}

}  // namespace
}  // namespace qv::shell
