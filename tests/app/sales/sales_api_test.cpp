// The order state label and colour every sales screen shows (the state table's colours written out
// as the server's documents give them), and the web link's address.
#include <gtest/gtest.h>

#include "app/sales/state/sales_api.h"
#include "app/sales/views/sales_views_order_state.h"

namespace qv::sales {
namespace {

TEST(OrderStateLabel, TheNameWinsThenTheSummarysStateThenTheCode) {
  // The bare "x" sits between the two states on purpose: the lookup must step over an entry that
  // is not an object and still find custom_1 behind it.
  const Json summary = Json::parse(R"({"states": [{"uid": "pending", "name": "Chờ xác nhận"}, "x",
                                                  {"uid": "custom_1", "name": "Đang đóng gói"}]})");
  struct Case {
    std::optional<Json> summary;
    const char* code;
    // Absent means the label comes from the summary or the code. An empty string counts as a given
    // name and is shown as it is, so the two must not be merged.
    std::optional<std::string> name;
    OrderStateLabel shown;
  };
  // The colour follows the code and not the label: pending keeps #0EA5E9 under three different
  // labels. A code the summary does not list, or a summary whose states are text and not a list,
  // shows the code itself.
  const Case cases[] = {
      {summary, "pending", std::nullopt, {"Chờ xác nhận", ui::AppColor::fromHex("#0EA5E9")}},
      {summary, "pending", "Mới", {"Mới", ui::AppColor::fromHex("#0EA5E9")}},
      {summary, "pending", "", {"", ui::AppColor::fromHex("#0EA5E9")}},
      {summary, "custom_1", std::nullopt, {"Đang đóng gói", ui::AppColor::fromHex("#64748B")}},
      {std::nullopt, "complete", std::nullopt, {"complete", ui::AppColor::fromHex("#16A34A")}},
      {summary, "on_delivery", std::nullopt, {"on_delivery", ui::AppColor::fromHex("#0E8A73")}},
      {Json::parse(R"({"states": "none"})"), "cancelled", std::nullopt, {"cancelled", ui::AppColor::fromHex("#E5484D")}},
      {summary, "preorder", std::nullopt, {"preorder", ui::AppColor::fromHex("#DB2777")}},
      {summary, "print_delivery", std::nullopt, {"print_delivery", ui::AppColor::fromHex("#8B5CF6")}},
      {summary, "not_print_delivery", std::nullopt, {"not_print_delivery", ui::AppColor::fromHex("#F59E0B")}},
      {summary, "confirmed", std::nullopt, {"confirmed", ui::AppColor::fromHex("#2563EB")}},
  };
  for (const Case& c : cases) EXPECT_EQ(orderStateLabel(c.summary, c.code, c.name), c.shown) << c.code;
}

TEST(SalesWebLink, TheAddressIsTheAnswersUrlAsTextOrNothing) {
  // A null url, a missing url and a null answer each give an empty string instead of throwing; the
  // number 12 becomes the text "12".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"url": "https://shop.example.test/admin/order/5"})", "https://shop.example.test/admin/order/5"},
      {R"({"url": null})", ""},
      {R"({})", ""},
      {R"(null)", ""},
      {R"({"url": 12})", "12"},
  };
  for (const auto& [answer, url] : cases) EXPECT_EQ(salesWebLinkUrl(Json::parse(answer)), url) << answer;
}

}  // namespace
}  // namespace qv::sales
