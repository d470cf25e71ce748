/*
 * Turns a call into the short lines that its panel shows. The trunk line is chosen by the call's
 * phase, while the bridge line comes from an ordered series of tests on phase, dialStatus and via,
 * of which the first match wins. Running clocks are worked out from the nowMillis passed in.
 * Nothing is kept between calls, so a clock moves on only when the caller asks again with a later
 * time.
 */
#include "app/calls/center/calls_center_panel_texts.h"

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

// Cut to whole seconds: 65900 ms gives 65, shown as "01:05". A start later than now shows "00:00",
// because formatCallClock lifts negatives to 0.
std::string clockSince(std::int64_t since, std::int64_t nowMillis) { return formatCallClock((nowMillis - since) / 1000); }

}  // namespace

// Name "Lan", phone "0901" and a card whose customer has count_order 3 give "0901 · 3 đơn hàng".
std::string callerSubLine(const CallCenterCall& call) {
  std::string line;
  const auto add = [&line](const std::string& piece) { line += (line.empty() ? "" : " · ") + piece; };
  // displayName falls back to the phone, so without this comparison a nameless caller's number
  // would appear twice.
  if (!call.phone.empty() && call.displayName() != call.phone) add(call.phone);
  // Without a card nothing is said about the customer: "Khách mới" needs a card whose customer is
  // absent or not a map.
  if (call.crmCard) {
    const auto customer = call.crmCard->find("customer");
    if (customer != call.crmCard->end() && customer->is_object()) {
      if (const auto orders = memberText(*customer, "count_order")) add(*orders + " đơn hàng");
    } else {
      add(core::translateText("Khách mới"));
    }
  }
  return line;
}

StatusLine trunkStatusLine(const CallCenterCall& call, std::int64_t nowMillis) {
  switch (call.phase) {
    case CallPhase::ringing: return {core::translateText("Cuộc gọi đến · Tổng đài"), StatusTone::accent};
    case CallPhase::connecting: return {core::translateText("Đang kết nối…"), StatusTone::muted};
    case CallPhase::dialing:
      // An inbound call passes here too, when the agent has picked up but the customer is not yet
      // on the line.
      return {call.direction == "inbound" ? core::translateText("Đã nhận máy — chờ khách trên line")
                                          : core::translateText("Đang gọi…"),
              StatusTone::muted};
    case CallPhase::inCall:
      return {core::translateText("Đang đàm thoại · {p}",
                                  {{"p", call.answeredAt ? clockSince(*call.answeredAt, nowMillis) : ""}}),
              StatusTone::success};
    case CallPhase::wrapUp: return {"", StatusTone::muted};
  }
  return {};
}

std::string bridgeDeviceLabel(const CallCenterCall& call) {
  const std::string name = call.deviceName ? core::trimmedText(*call.deviceName) : std::string();
  return name.empty() ? core::translateText("điện thoại Android") : name;
}

std::string bridgeRouteChip(const CallCenterCall& call) {
  if (call.via == "pc") return core::translateText("Qua máy tính");
  return core::translateText("SIM · {device}", {{"device", bridgeDeviceLabel(call)}});
}

StatusLine bridgeStatusLine(const CallCenterCall& call, std::int64_t nowMillis) {
  // Tested first, so dialStatus has no say while the call is still being created.
  if (call.phase == CallPhase::connecting) return {core::translateText("Đang tạo cuộc gọi…"), StatusTone::muted};
  if (call.dialStatus == "launch_failed") {
    return {core::translateText("Không mở được ứng dụng gọi điện của máy tính — hãy gọi tay số này"),
            StatusTone::danger};
  }
  if (call.dialStatus == "ended") {
    // answered is optional; comparing it with true puts an unknown answer together with a no.
    if (call.answered == true) {
      // Uses the stored talkSeconds and not nowMillis, so the clock stands still once the call has
      // ended.
      return {"Đã gác máy · " + formatCallClock(call.talkSeconds.value_or(0)), StatusTone::success};
    }
    return {core::translateText("Không nghe máy"), StatusTone::alert};
  }
  if (call.dialStatus == "dialing") return {core::translateText("Điện thoại đang gọi…"), StatusTone::success};
  if (call.via == "pc") {
    const std::string since = call.dialStartedAt ? " · " + clockSince(*call.dialStartedAt, nowMillis) : "";
    return {core::translateText("Đang gọi qua điện thoại đã ghép với máy tính…{since}", {{"since", since}}),
            StatusTone::success};
  }
  return {core::translateText("Đã gửi lệnh tới {device}…", {{"device", bridgeDeviceLabel(call)}}), StatusTone::muted};
}

}  // namespace qv::calls
