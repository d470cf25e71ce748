#include "app/sales/state/sales_api.h"

#include <utility>

#include "app/sales/state/sales_format.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

struct StateColour {
  const char* code;
  const char* hex;
};

constexpr StateColour kStateColours[] = {
    {"pending", "#0EA5E9"},        {"confirmed", "#2563EB"},  {"not_print_delivery", "#F59E0B"},
    {"print_delivery", "#8B5CF6"}, {"on_delivery", "#0E8A73"}, {"complete", "#16A34A"},
    {"cancelled", "#E5484D"},      {"preorder", "#DB2777"},
};
constexpr const char* kOtherStateColour = "#64748B";

}  // namespace

void callSalesApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done) {
  auto client = scope.read(session::apiClientProvider);
  client->call(kSalesModulePath, action, params.is_object() ? std::move(params) : Json::object(), std::move(done));
}

OrderStateLabel orderStateLabel(const std::optional<Json>& summary, const std::string& code,
                                const std::optional<std::string>& name) {
  OrderStateLabel shown{orderStateName(summary, code, name), kOtherStateColour};
  for (const StateColour& row : kStateColours) {
    if (code == row.code) shown.colourHex = row.hex;
  }
  return shown;
}

std::string salesWebLinkUrl(const Json& answer) {
  if (!answer.is_object() || !answer.contains("url") || answer["url"].is_null()) return "";
  return jsonTextForm(answer["url"]);
}

}  // namespace qv::sales
