// The export slips' rules without a window: a slip's texts, what the one-step confirmation sends
// of the server's plan, and the batch choice of one line (first in, first out, ticking, typing,
// the over-pick limit and what is sent).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/sales/state/sales_slip_lots.h"
#include "app/sales/state/sales_slip_rules.h"

namespace qv::sales {
namespace {

// Meant for literals that parse: the result is dereferenced at once, so text that is not a decimal
// has no fallback here.
Decimal slipDec(const char* text) { return *Decimal::parse(text); }

// Ids follow position, B1 first, so an expected list shows which batch was filled. The amounts
// stay raw Json so that a case can pass null, text or a number unchanged.
Json slipLots(std::vector<Json> remaining) {
  Json out = Json::array();
  for (std::size_t i = 0; i < remaining.size(); ++i) {
    out.push_back({{"id", "B" + std::to_string(i + 1)}, {"remaining", remaining[i]}});
  }
  return out;
}

// Keeps the order fifoSplit returns and the entries with a zero take, so a comparison also catches
// a reordered or dropped batch.
std::vector<std::string> fifoTakes(Decimal need, const Json& plan) {
  std::vector<std::string> out;
  for (const auto& [id, take] : LotChoice::fifoSplit(need, plan)) out.push_back(id + "=" + take.text());
  return out;
}

// The need is used up in list order. For 10 over 4, 3 and 8, the first two are emptied and B3
// gives the remaining 3. In the last case 2.5 given as text counts, which leaves 3.5 of the 6 for
// B4.
TEST(SlipLots, FifoFillsTheFirstBatchesAndGivesTheRestNothing) {
  struct Case {
    const char* need;
    std::vector<Json> remaining;
    std::vector<std::string> expected;
  } cases[] = {
      {"10", {4, 3, 8}, {"B1=4", "B2=3", "B3=3"}},
      {"5", {4, 3, 8}, {"B1=4", "B2=1", "B3=0"}},
      {"0", {4, 3}, {"B1=0", "B2=0"}},
      // A batch without a readable remaining takes nothing.
      {"6", {nullptr, "x", "2.5", 9}, {"B1=0", "B2=0", "B3=2.5", "B4=3.5"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fifoTakes(slipDec(c.need), slipLots(c.remaining)), c.expected) << c.need;

  // Batches chosen outside the plan keep what they had.
  LotChoice choice;
  // This id is not among B1 to B3, so writing the split over the choice must leave its 2 alone. B3
  // is written with zero, which the field shows as empty text, not "0".
  choice.set("old", slipDec("2"));
  for (const auto& [id, take] : LotChoice::fifoSplit(slipDec("5"), slipLots({4, 3, 8}))) choice.set(id, take);
  EXPECT_EQ(choice.quantityOf("old"), slipDec("2"));
  EXPECT_EQ(choice.quantityOf("B3"), Decimal());
  EXPECT_EQ(lotFieldText(choice.quantityOf("B3")), "");
  EXPECT_EQ(lotFieldText(choice.quantityOf("B2")), "1");
}

// The batch holds 6 and the line needs 10. With 7 chosen elsewhere, 3 is still needed; with 2
// chosen, 8 is needed but the batch caps it at 6; with 12 chosen, the result stops at zero and
// does not go negative.
TEST(SlipLots, TickingTakesWhatIsStillNeededUpToTheBatch) {
  struct Case {
    const char* chosen;
    const char* expected;
  } cases[] = {{"7", "3"}, {"10", "0"}, {"2", "6"}, {"12", "0"}};
  for (const Case& c : cases) {
    LotChoice choice;
    choice.set("other", slipDec(c.chosen));
    EXPECT_EQ(choice.tickQuantity(slipDec("6"), slipDec("10")), slipDec(c.expected)) << c.chosen;
  }
}

// A comma works as the decimal point, 9 is cut to the batch's 6, and an empty field or a lone
// point counts as zero.
TEST(SlipLots, TypedTextReadsCommasAndIsHeldToTheBatch) {
  struct Case {
    const char* typed;
    const char* expected;
  } cases[] = {{"2,5", "2.5"}, {"9", "6"}, {"", "0"}, {".", "0"}, {"1.25", "1.25"}, {"6", "6"}};
  for (const Case& c : cases) EXPECT_EQ(typedLotQuantity(c.typed, slipDec("6")), slipDec(c.expected)) << c.typed;
}

TEST(SlipLots, AChoiceIsSentWithinTheOverPickLimitAndPartlyToo) {
  const auto choiceOf = [](std::vector<std::pair<const char*, const char*>> entries) {
    LotChoice choice;
    for (const auto& [id, quantity] : entries) choice.set(id, slipDec(quantity));
    return choice;
  };
  // The total is 10.0005 against a need of 10, an excess small enough to pass. The next choice
  // totals 10.002 and is refused, although its message shows the total as a plain 10.
  const LotChoice justOver = choiceOf({{"A", "6"}, {"B", "4.0005"}});
  EXPECT_FALSE(justOver.refusal(slipDec("10"), "m"));
  EXPECT_TRUE(justOver.meets(slipDec("10")));
  const LotChoice over = choiceOf({{"A", "6"}, {"B", "4.002"}});
  EXPECT_EQ(over.refusal(slipDec("10"), "m"), "Đang chọn vượt nhu cầu (10 / 10 m)");
  // Refusal and completeness are separate answers: 8 of 10 may be sent but does not meet the need.
  // The zero entry for A is left out of the lines, and a choice holding only zeros is refused like
  // an empty one.
  const LotChoice partial = choiceOf({{"A", "0"}, {"B", "8"}});
  EXPECT_FALSE(partial.refusal(slipDec("10"), "m"));
  EXPECT_FALSE(partial.meets(slipDec("10")));
  EXPECT_EQ(partial.confirmLines(), Json::parse(R"([{"lot_id":"B","qty":8}])"));
  EXPECT_EQ(choiceOf({{"A", "0"}}).refusal(slipDec("10"), "m"), "Chọn ít nhất một lô");
  EXPECT_EQ(LotChoice().refusal(slipDec("10"), "m"), "Chọn ít nhất một lô");
}

// A zero allocation stays as an entry with an empty field, yet is not sent. The text "2" goes out
// as the number 2.
TEST(SlipLots, ThePickerStartsFromTheServersAllocation) {
  const Json plan = {{"current_lines", {{{"lot_id", "L1"}, {"qty", "2"}}, {{"lot_id", "L2"}, {"qty", 0}}}}};
  const LotChoice choice = LotChoice::fromPlan(plan);
  ASSERT_EQ(choice.entries().size(), 2u);
  EXPECT_EQ(choice.quantityOf("L1"), slipDec("2"));
  EXPECT_EQ(lotFieldText(choice.quantityOf("L2")), "");
  EXPECT_EQ(choice.confirmLines(), Json::parse(R"([{"lot_id":"L1","qty":2}])"));
  // The first argument's unit_string wins; the second argument's unit is used when that is absent.
  EXPECT_EQ(planUnit({{"unit_string", "m"}}, {{"unit", "cây"}}), "m");
  EXPECT_EQ(planUnit(Json::object(), {{"unit", "cây"}}), "cây");
}

// Stores to transfer from are listed by store_name or name. Without a store name the text says
// just "kho", and a zero shortage gives no text even when import_needed is set.
TEST(SlipLots, TheShortageBoxNamesWhereGoodsCanComeFrom) {
  struct Case {
    Json figures;
    std::string expected;
  } cases[] = {
      {{{"shortage", 3}, {"order_store_name", "Kho A"}, {"transfer_stores", {{{"store_name", "Kho B"}}, {{"name", "Kho C"}}}}},
       "Thiếu 3 m tại Kho A — có thể chuyển từ Kho B, Kho C"},
      {{{"shortage", "1.5"}, {"store_name", "Kho A"}, {"import_needed", true}}, "Thiếu 1.5 m tại Kho A — cần nhập thêm"},
      {{{"shortage", 2}}, "Thiếu 2 m tại kho"},
      {{{"shortage", 0}, {"import_needed", true}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shortageText({{"stock_hints", c.figures}}, "m"), c.expected) << c.figures.dump();
  // The figures are also read from stock_actions when stock_hints is absent.
  EXPECT_EQ(shortageText({{"stock_actions", {{"shortage", 1}}}}, "m"), "Thiếu 1 m tại kho");
}

// Zero, unreadable and missing quantities are dropped. The lines that remain keep their Json
// types, so "2.5" stays text and lot id 7 stays a number, unlike confirmLines, which sends
// numbers.
TEST(SlipRules, TheOneStepConfirmationSendsThePlannedQuantitiesAsReceived) {
  const Json plan = Json::parse(R"({"current_lines": [
      {"lot_id": "A", "qty": 0}, {"lot_id": "B", "qty": "0"}, {"lot_id": "C", "qty": "abc"}, {"lot_id": "D"},
      {"lot_id": "E", "qty": "2.5"}, {"lot_id": 7, "qty": 3}]})");
  EXPECT_EQ(plannedPickLines(plan), Json::parse(R"([{"lot_id":"E","qty":"2.5"},{"lot_id":7,"qty":3}])"));
  EXPECT_EQ(noPlannedLotsText({{"lots_empty_reason", "Hết hàng"}}), "Hết hàng");
  EXPECT_EQ(noPlannedLotsText(Json::object()), "Không có lô phù hợp — mở \"Chọn lô\" để xem");
}

// A store name of one space counts as empty, and a missing line count reads as 0.
TEST(SlipRules, RowsAndTheDialogHeaderLeaveEmptyPartsOut) {
  EXPECT_EQ(slipRowDetail({{"order_uid", "DH1"}, {"customer_name", "An"}, {"store_name", " "}, {"line_count", 3}}),
            "Đơn DH1 · An · 3 dòng");
  EXPECT_EQ(slipRowDetail({{"order_uid", ""}, {"store_name", "Kho 1"}}), "Kho 1 · 0 dòng");
  EXPECT_EQ(slipTimeText({{"created_at", "c"}}), "c");
  EXPECT_EQ(slipTimeText({{"display_at", "d"}, {"created_at", "c"}}), "d");
  EXPECT_EQ(slipHeaderDetail({{"order_uid", "DH1"}, {"customer_name", "An"}, {"customer_phone", "090"},
                              {"store_name", "Tổng"}, {"delivery_staff_name", "Bình"}, {"display_at", "29/12"}}),
            "Đơn DH1  ·  An · 090  ·  Kho Tổng  ·  NV giao Bình  ·  29/12");
  // The order part stays even without a uid, so its trailing space and the two-space separator put
  // three spaces before the dot.
  EXPECT_EQ(slipHeaderDetail({{"customer_name", "An"}}), "Đơn   ·  An");
  // The search text is trimmed, and q is left out altogether when nothing remains.
  EXPECT_EQ(exportSlipsParams("pending", "  PX 1 "), Json::parse(R"({"state":"pending","q":"PX 1","limit":60})"));
  EXPECT_EQ(exportSlipsParams("cancelled", "  "), Json::parse(R"({"state":"cancelled","limit":60})"));
  EXPECT_EQ(cutPlanText(Json::parse(R"([{"pieces":3,"length":2.5},{"pieces":"1","length":"1.2"}])")), "3×2.5 + 1×1.2");
  EXPECT_EQ(cutPlanText(Json::array()), "");
}

// The hint puts missing stock ahead of unconfirmed lines, as the third case has both. One of one
// confirmed still shows the steps banner, because can_confirm is what switches it. A slip without
// lines, or one already confirmed, shows neither text.
TEST(SlipRules, TheBannerAndTheHintFollowTheSlip) {
  const Json picked = {{"order_item_id", "1"}, {"pick_confirmed", true}};
  const Json open = {{"order_item_id", "2"}};
  struct Case {
    Json slip;
    std::string banner;
    std::string hint;
  } cases[] = {
      {{{"state", "pending"}, {"lines", {picked, open}}},
       "Bước 1: xác nhận lô cho từng dòng (1/2) · Bước 2: xác nhận xuất kho.", "Còn 1 dòng chưa xác nhận lô"},
      {{{"state", "pending"}, {"can_confirm", true}, {"lines", {picked}}},
       "Đã đủ lô và tồn — có thể xác nhận xuất kho.", ""},
      {{{"state", "pending"}, {"stock_ok", false}, {"lines", {open}}},
       "Bước 1: xác nhận lô cho từng dòng (0/1) · Bước 2: xác nhận xuất kho.",
       "Thiếu tồn kho — cần nhập / chuyển kho trước khi xuất"},
      {{{"state", "pending"}, {"fulfillment_ready", false}, {"lines", {picked}}},
       "Bước 1: xác nhận lô cho từng dòng (1/1) · Bước 2: xác nhận xuất kho.",
       "Chưa đủ hàng để xuất (chờ sản xuất / bàn giao)"},
      {{{"state", "pending"}, {"lines", Json::array()}}, "", ""},
      {{{"state", "confirmed"}, {"stock_ok", false}, {"lines", {open}}}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slipBanner(c.slip).text, c.banner) << c.slip.dump();
    EXPECT_EQ(slipBanner(c.slip).shown, !c.banner.empty()) << c.slip.dump();
    EXPECT_EQ(slipHint(c.slip), c.hint) << c.slip.dump();
  }
  // Without a state_label the raw state is shown.
  EXPECT_EQ(slipStateLabel({{"state", "pending"}}), "pending");
  EXPECT_EQ(slipStateLabel({{"state", "pending"}, {"state_label", "Chờ"}}), "Chờ");
}

}  // namespace
}  // namespace qv::sales
