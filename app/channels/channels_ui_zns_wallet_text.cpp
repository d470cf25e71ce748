/*
 * Turns a wallet's JSON into display text. Lookups go through one field reader that answers with a
 * null value instead of failing, so the formatters only test the type they need and fall back to a
 * dash, a zero or a fixed phrase. The detail line is assembled from the money and days formatters,
 * while the level functions take the level value by itself.
 */
#include "app/channels/channels_ui_zns_wallet_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::channels {

using ui::translateText;

namespace {

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

}  // namespace

// The result refers into wallet or to one shared null, so wallet must stay alive and unchanged
// while it is used. Lookups can be chained: a missing "quota" gives null, and "remaining" looked
// up in that gives null again.
const Json& znsWalletField(const Json& wallet, const char* key) {
  static const Json none;
  if (!wallet.is_object()) return none;
  const auto it = wallet.find(key);
  return it != wallet.end() ? *it : none;
}

std::string znsMoneyText(const Json& value) {
  if (!value.is_number()) return "—";
  return ui::formatInteger(value) + " đ";
}

ZnsWalletLevelStyle znsWalletLevel(const Json& level) {
  const std::string key = level.is_string() ? level.get<std::string>() : std::string();
  if (key == "ok") return {ui::status::success, translateText("Đủ dùng")};
  if (key == "low") return {ui::status::warning, translateText("Sắp hết")};
  if (key == "critical") return {ui::status::alert, translateText("Cần nạp ngay")};
  return {ui::status::neutral, translateText("Chưa nhập số dư")};
}

bool znsWalletLevelWarns(const Json& level) { return level == "low" || level == "critical"; }

std::string znsDaysLeftText(double days) {
  char text[32];
  // The format is chosen from the unrounded value: 4.46 gives "4.5" and 12.3 gives "12". Text too
  // long for the buffer is cut short.
  std::snprintf(text, sizeof text, days < 10 ? "%.1f" : "%.0f", days);
  return text;
}

std::string znsWalletDetailText(const Json& wallet) {
  std::vector<std::string> lines;
  const Json& days = znsWalletField(wallet, "days_left");
  if (days.is_number()) {
    lines.push_back(translateText("Đủ khoảng {p} ngày (TB {p2}/ngày)",
                                  {{"p", znsDaysLeftText(days.get<double>())},
                                   {"p2", znsMoneyText(znsWalletField(wallet, "avg_per_day"))}}));
  }
  const Json& count = znsWalletField(wallet, "month_count");
  lines.push_back(translateText("Tháng này {p} · {p2} tin", {{"p", znsMoneyText(znsWalletField(wallet, "month_spend"))},
                                                             {"p2", count.is_number() ? count.dump() : "0"}}));
  const Json& quota = znsWalletField(wallet, "quota");
  const Json& remaining = znsWalletField(quota, "remaining");
  const Json& daily = znsWalletField(quota, "daily");
  // Both numbers are needed, since one alone cannot fill the "left/total" phrase.
  if (remaining.is_number() && daily.is_number()) {
    lines.push_back(translateText("Hôm nay còn {p}/{p2} tin",
                                  {{"p", ui::formatInteger(remaining)}, {"p2", ui::formatInteger(daily)}}));
  } else {
    lines.push_back(translateText("Chưa lấy được hạn mức gửi"));
  }
  return joined(lines, " · ");
}

std::string znsThresholdPrefill(const Json& wallet) {
  const Json& threshold = znsWalletField(wallet, "threshold");
  // A stored 0 is a number and is kept; only a missing or non-numeric threshold takes the default.
  return threshold.is_number() ? ui::formatInteger(threshold) : std::string("300.000");
}

}  // namespace qv::channels
