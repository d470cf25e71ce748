/*
 * Turns the bridge's status and settings, the connector's state and the offered release into the
 * words, tones and flags the card shows. Nothing is stored: each function tests its cases in order
 * and returns at the first that fits, so the order of the tests decides what wins. The helpers
 * count an unset status or connector as not reachable or not running, and the later branches rely
 * on that before they dereference one.
 */
#include "app/approvals/connector/connector_card_look.h"

#include "app/core/core_translate.h"

namespace qv::connector {

namespace {

using core::translateText;

// True also means that inputs.connector is set, so code behind this test may dereference it.
bool running(const ConnectorCardInputs& inputs) { return inputs.connector && inputs.connector->running; }
bool reachable(const ConnectorCardInputs& inputs) { return inputs.status && inputs.status->reachable; }

// Gives "" for a missing key, a value that is not a string, or blank text, so callers need one
// empty() test. Other text comes back untrimmed.
std::string tokenText(const Json& token, const char* key) {
  const auto found = token.find(key);
  if (found == token.end() || !found->is_string()) return "";
  const std::string text = found->get<std::string>();
  return text.find_first_not_of(" \t\r\n") == std::string::npos ? "" : text;
}

}  // namespace

bool connectorUpdateAvailable(const ConnectorCardInputs& inputs) {
  if (!inputs.release || !reachable(inputs)) return false;
  // A bridge that answers without a running connector is offered the release whatever its version.
  // The test order also keeps the version from being read off an unset connector.
  return !running(inputs) || compareVersions(inputs.release->version, inputs.connector->version) == 1;
}

ConnectorStatusLook connectorStatusLook(const std::optional<signing::LocalSignerStatus>& status) {
  ConnectorStatusLook look;
  if (!status) {
    look.colour = ui::status::idle;
    look.title = translateText("Đang kiểm tra…");
    return look;
  }
  look.warning = status->warning;
  // Tested before reachable, so an online status cannot end up in the not-installed case.
  if (status->online) {
    look.colour = ui::status::success;
    look.online = true;
    look.title = translateText("Token sẵn sàng");
    for (const Json& token : status->tokens) {
      std::string line = tokenText(token, "label");
      const std::string maker = tokenText(token, "manufacturer");
      // Label "A" and maker "B" give "A · B"; either one alone stands without the separator, and a
      // token with neither adds no line.
      if (!maker.empty()) line = line.empty() ? maker : line + " · " + maker;
      if (!line.empty()) look.details.push_back(line);
    }
    return look;
  }
  if (!status->reachable) {
    look.colour = ui::status::alert;
    look.title = translateText("Chưa cài kết nối USB Token");
    look.details.push_back(translateText("Bấm «Cài đặt tự động» — một lần, sau đó tự chạy mỗi khi mở máy."));
    return look;
  }
  look.colour = ui::status::warning;
  look.title = translateText("Đã cài — chưa thấy USB Token");
  look.details.push_back(!status->message.empty()
                             ? status->message
                             : translateText("Cắm token; nếu vẫn chưa thấy, chọn thư viện token ở «Cấu hình»."));
  return look;
}

ConnectorMainButton connectorMainButton(const ConnectorCardInputs& inputs) {
  // Comes first because an update requires a reachable bridge, which would otherwise get the
  // reinstall label below.
  if (connectorUpdateAvailable(inputs)) {
    return {translateText("Cập nhật Velmora Connector {v}", {{"v", inputs.release->version}}), true};
  }
  if (!reachable(inputs)) return {translateText("Cài đặt tự động"), true};
  return {translateText("Cài lại / cập nhật"), false};
}

PrintStationLine printStationLine(const ConnectorCardInputs& inputs) {
  if (!running(inputs)) {
    if (!reachable(inputs)) return {LineTone::muted, false, translateText("Trạm in: cài cùng Velmora Connector.")};
    return {LineTone::muted, false,
            translateText("Trạm in: đang dùng Tessavo cũ (chỉ ký số) — bấm «Cài lại / cập nhật» để có trạm in.")};
  }
  const ConnectorState& state = *inputs.connector;
  const bool ready = state.printReady;
  // Switched off outranks the cases below, so a leftover print error is not shown while printing
  // is disabled.
  if (!state.printEnabled) {
    return {LineTone::muted, ready, translateText("Trạm in: chưa bật — bấm «Máy in» để nhập khoá trạm in và ghép máy in.")};
  }
  // An error outranks readiness: a ready station whose last print failed gets the warning tone but
  // keeps ready true.
  if (!state.lastPrintError.empty()) {
    return {LineTone::warning, ready, translateText("Trạm in: {m}", {{"m", state.lastPrintError}})};
  }
  if (!ready) {
    return {LineTone::warning, false,
            translateText("Trạm in: thiếu cấu hình (địa chỉ hệ thống, khoá trạm in hoặc máy in).")};
  }
  return {LineTone::success, true,
          translateText("Trạm in sẵn sàng — {n} máy in, đã in {k} lệnh.",
                        {{"n", std::to_string(state.printerCount)}, {"k", std::to_string(state.printedCount)}})};
}

std::string bridgeLineText(const ConnectorCardInputs& inputs) {
  std::string address = inputs.settings.url;
  if (const auto at = address.find("http://"); at != std::string::npos) address.erase(at, 7);
  if (!running(inputs)) {
    return translateText("Tessavo chạy nền ở {replaceFirst} — dùng chung cho app và trình duyệt.",
                         {{"replaceFirst", address}});
  }
  return translateText("Velmora Connector {v} chạy nền ở {replaceFirst} — dùng chung cho app và trình duyệt.",
                       {{"v", inputs.connector->version}, {"replaceFirst", address}});
}

}  // namespace qv::connector
