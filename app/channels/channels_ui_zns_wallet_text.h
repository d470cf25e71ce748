// How a ZNS wallet reads: its money texts, its level's colour and label, its detail line and the
// threshold the balance dialog starts from. No widgets here.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// The wallet's field under key; null when it is missing (or wallet is not a map).
const Json& znsWalletField(const Json& wallet, const char* key);

// A number rounded and grouped "2.000.000" with " đ" after it; "—" for anything else.
std::string znsMoneyText(const Json& value);

struct ZnsWalletLevelStyle {
  ui::AppColor colour;
  std::string label;  // translated
};
// "ok", "low", "critical"; anything else reads as no balance entered.
ZnsWalletLevelStyle znsWalletLevel(const Json& level);
// Whether the level warns ("low" or "critical"): the card's border then takes its colour.
bool znsWalletLevelWarns(const Json& level);

// Days the balance lasts: one decimal below 10 ("4.5", "3.0"), else none ("12").
std::string znsDaysLeftText(double days);
// The days left, this month's spending and today's quota, joined with " · ".
std::string znsWalletDetailText(const Json& wallet);
// The threshold field's first text: the wallet's threshold grouped, else "300.000".
std::string znsThresholdPrefill(const Json& wallet);

}  // namespace qv::channels
