/*
 * Derives what the export slip list and the slip dialog show or send from the slip, row and plan
 * JSON, keeping no slip data between calls. The banner and the hint both apply to pending slips
 * only and rely on the same count of unpicked lines, so their progress agrees. Texts are built
 * from optional parts and fallbacks, so a missing field mostly just shortens them. For the
 * one-step confirmation the planned batches are filtered but otherwise passed on untouched.
 */
#include "app/sales/state/sales_slip_rules.h"

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;


// Skips parts that are blank after trimming but adds the others untrimmed, so callers can pass
// empty fields without leaving stray separators: "A", " " and "B" with " · " give "A · B".
std::string joinedSlipParts(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (trimmedText(part).empty()) continue;
    out += (out.empty() ? "" : separator) + part;
  }
  return out;
}

}  // namespace

const std::vector<SlipStateChoice>& exportSlipStates() {
  // Built once on first use and kept for the whole run, so the returned reference stays valid.
  static const std::vector<SlipStateChoice> states{
      {"pending", "Chờ chuẩn bị"}, {"confirmed", "Đã xuất"}, {"cancelled", "Đã huỷ"}};
  return states;
}

Json exportSlipsParams(const std::string& state, const std::string& query) {
  Json params = {{"state", state}};
  if (const std::string q = trimmedText(query); !q.empty()) params["q"] = q;
  params["limit"] = kExportSlipLimit;
  return params;
}

std::string slipStateLabel(const Json& slip) {
  const std::string label = jsonTextForm(member(slip, "state_label"));
  return label.empty() ? jsonTextForm(member(slip, "state")) : label;
}

bool slipIsPending(const Json& slip) { return jsonTextForm(member(slip, "state")) == kSlipPending; }

std::string slipLineId(const Json& line) { return jsonTextForm(member(line, "order_item_id")); }

int slipLineCount(const Json& slip) { return static_cast<int>(core::jsonMapList(member(slip, "lines")).size()); }

int unpickedLineCount(const Json& slip) {
  int unpicked = 0;
  for (const Json& line : core::jsonMapList(member(slip, "lines"))) unpicked += isTrue(member(line, "pick_confirmed")) ? 0 : 1;
  return unpicked;
}

std::string slipTimeText(const Json& slip) {
  const std::string shown = jsonTextForm(member(slip, "display_at"));
  return shown.empty() ? jsonTextForm(member(slip, "created_at")) : shown;
}

std::string slipRowDetail(const Json& row) {
  const std::string order = jsonTextForm(member(row, "order_uid"));
  const Decimal lines = Decimal::of(member(row, "line_count"));
  // Order 12, no customer, store A and 3 lines read "Đơn 12 · A · 3 dòng" before translation. An
  // empty order drops its whole phrase instead of leaving a bare prefix.
  return joinedSlipParts({order.empty() ? std::string() : translateText("Đơn {p}", {{"p", order}}),
                 jsonTextForm(member(row, "customer_name")), jsonTextForm(member(row, "store_name")),
                 translateText("{p} dòng", {{"p", formatSalesQuantity(lines)}})},
                " · ");
}

std::string slipHeaderDetail(const Json& slip) {
  std::vector<std::string> parts{translateText("Đơn {p}", {{"p", jsonTextForm(member(slip, "order_uid"))}})};
  if (const std::string name = jsonTextForm(member(slip, "customer_name")); !name.empty()) {
    const std::string phone = jsonTextForm(member(slip, "customer_phone"));
    // Name and phone form one part, held together by the narrow separator while the parts are set
    // apart by a wider one; a phone without a name is not shown.
    parts.push_back(phone.empty() ? name : name + " · " + phone);
  }
  // These prefixes stand as the warehouse writes them, in every language.
  if (const std::string store = jsonTextForm(member(slip, "store_name")); !store.empty()) parts.push_back("Kho " + store);
  if (const std::string staff = jsonTextForm(member(slip, "delivery_staff_name")); !staff.empty()) {
    parts.push_back("NV giao " + staff);
  }
  parts.push_back(slipTimeText(slip));
  return joinedSlipParts(parts, "  ·  ");
}

SlipBanner slipBanner(const Json& slip) {
  const int lines = slipLineCount(slip);
  if (!slipIsPending(slip) || lines == 0) return {};
  if (isTrue(member(slip, "can_confirm"))) {
    return {true, true, translateText("Đã đủ lô và tồn — có thể xác nhận xuất kho.")};
  }
  // With 5 lines of which 2 are unpicked the text shows 3/5. Both counts walk the same list, so
  // the result cannot be negative.
  const int picked = lines - unpickedLineCount(slip);
  return {true, false,
          translateText("Bước 1: xác nhận lô cho từng dòng ({p}/{length}) · Bước 2: xác nhận xuất kho.",
                        {{"p", std::to_string(picked)}, {"length", std::to_string(lines)}})};
}

std::string slipHint(const Json& slip) {
  if (!slipIsPending(slip)) return {};
  const Json& stockOk = member(slip, "stock_ok");
  // Only an explicit false counts as a shortage; a missing flag falls through to the next check.
  // The order of the checks is their priority: missing stock hides the unpicked lines, and those
  // hide the readiness message.
  if (stockOk.is_boolean() && !stockOk.get<bool>()) {
    return translateText("Thiếu tồn kho — cần nhập / chuyển kho trước khi xuất");
  }
  if (const int unpicked = unpickedLineCount(slip); unpicked > 0) {
    return "Còn " + std::to_string(unpicked) + " dòng chưa xác nhận lô";
  }
  const Json& ready = member(slip, "fulfillment_ready");
  if (ready.is_boolean() && !ready.get<bool>()) return translateText("Chưa đủ hàng để xuất (chờ sản xuất / bàn giao)");
  return {};
}

Json plannedPickLines(const Json& plan) {
  Json lines = Json::array();
  for (const Json& entry : core::jsonMapList(member(plan, "current_lines"))) {
    // The decimal is read only to filter. The qty value itself is copied as it came, so no
    // reformatting or rounding enters the request; LotChoice::confirmLines, in contrast, writes
    // its own decimals.
    if (Decimal::of(member(entry, "qty")) > Decimal()) {
      lines.push_back({{"lot_id", member(entry, "lot_id")}, {"qty", member(entry, "qty")}});
    }
  }
  return lines;
}

std::string noPlannedLotsText(const Json& plan) {
  const std::string reason = jsonTextForm(member(plan, "lots_empty_reason"));
  return reason.empty() ? translateText("Không có lô phù hợp — mở \"Chọn lô\" để xem") : reason;
}

std::string cutPlanText(const Json& cutPlan) {
  std::string out;
  for (const Json& piece : core::jsonMapList(cutPlan)) {
    out += (out.empty() ? "" : " + ") + formatSalesQuantity(Decimal::of(member(piece, "pieces"))) + "×" +
           formatSalesQuantity(Decimal::of(member(piece, "length")));
  }
  return out;
}

}  // namespace qv::sales
