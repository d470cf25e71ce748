/*
 * Judges a catalogue app from the bootstrap map and the local check of its command-line AI. Drive
 * and mail apps are judged by counting accounts. The others add up active API keys, the CLI on
 * this machine and online staff machines, and any one of these is enough to be connected. Lists
 * are read through forEachMap, so a missing or malformed list counts as empty.
 */
#include "app/ai/platform/hub/ai_hub_status.h"

#include <cmath>

#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

// Copies the maps, so the result may outlive bootstrap; for counting alone, forEachMap avoids the
// copies.
std::vector<Json> bootstrapList(const Json& bootstrap, const char* key) {
  std::vector<Json> maps;
  forEachMap(bootstrap, key, [&](const Json& map) { maps.push_back(map); });
  return maps;
}

long long countOf(const Json& map, const char* key) {
  const auto found = map.find(key);
  if (found == map.end() || !found->is_number()) return 0;
  const double value = found->get<double>();
  // Converting NaN or infinity to an integer is undefined, hence the test first. 2.9 gives 2 and
  // -2.9 gives -2.
  return std::isfinite(value) ? static_cast<long long>(std::trunc(value)) : 0;
}

long long channelSum(const std::vector<Json>& providers) {
  long long total = 0;
  for (const Json& provider : providers) total += countOf(provider, "channels");
  return total;
}

// Inactive providers are included here, while appConnectionStatus skips them.
std::vector<Json> vendorServerProviders(const CatalogApp& app, const Json& bootstrap) {
  std::vector<Json> keys;
  if (!app.providerVendor) return keys;
  forEachMap(bootstrap, "providers", [&](const Json& provider) {
    if (mapText(provider, "vendor") == *app.providerVendor) keys.push_back(provider);
  });
  return keys;
}

namespace {

// unit brings its own leading space: 2 gives "2 tài khoản Drive". With 0 the detail stays empty.
AppConnectionStatus accountsStatus(long long count, const char* unit) {
  AppConnectionStatus status;
  status.connected = count >= 1;
  status.label = ui::translateText(status.connected ? "Đã kết nối" : "Chưa kết nối");
  if (status.connected) status.detail = std::to_string(count) + unit;
  return status;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += (text.empty() ? "" : " · ") + piece;
  return text;
}

}  // namespace

AppConnectionStatus appConnectionStatus(const CatalogApp& app, const Json& bootstrap,
                                        const std::optional<CliCheck>& check) {
  // Tested before the kind, so Drive is judged by its own accounts even if its kind is "mail".
  if (app.id == "gdrive") {
    long long accounts = 0;
    forEachMap(bootstrap, "drive_accounts", [&](const Json&) { ++accounts; });
    return accountsStatus(accounts, " tài khoản Drive");
  }
  if (app.kind == "mail") {
    long long boxes = 0;
    forEachMap(bootstrap, "mail_accounts", [&](const Json& account) { boxes += mapText(account, "provider") == "gmail"; });
    return accountsStatus(boxes, " hộp thư Gmail");
  }
  // failing is counted only among active keys of the app's vendor, so it never exceeds active.
  long long active = 0, failing = 0;
  if (app.providerVendor) {
    forEachMap(bootstrap, "providers", [&](const Json& key) {
      if (!mapFlag(key, "is_active") || mapText(key, "vendor") != *app.providerVendor) return;
      ++active;
      failing += mapText(key, "status") != "healthy";
    });
  }
  // A check that succeeded but names no path does not count as a CLI here.
  const bool cliHere = check && check->ok && check->path && !check->path->empty();
  long long machines = 0;
  if (app.cliEngine) {
    forEachMap(bootstrap, "local_agents", [&](const Json& agent) {
      machines += mapFlag(agent, "online") && mapText(agent, "engine") == *app.cliEngine;
    });
  }
  AppConnectionStatus status;
  if (active == 0 && !cliHere && machines == 0) {
    status.label = ui::translateText("Chưa kết nối");
    return status;
  }
  // With the CLI here, one online machine and two active keys, the detail reads "CLI trên máy · 2
  // API key".
  std::vector<std::string> pieces;
  if (cliHere) pieces.push_back("CLI trên máy");
  // With the CLI here, a single online machine is taken to be this one.
  if (machines > 0 && !(cliHere && machines == 1)) pieces.push_back(std::to_string(machines) + " máy CLI đang mở");
  if (active == 1) pieces.push_back("API key");
  if (active > 1) pieces.push_back(std::to_string(active) + " API key");
  status.connected = true;
  // An error needs every active key to fail and no CLI or machine to fall back on. Two keys, both
  // failing, give an error; one healthy key among them clears it.
  status.error = failing > 0 && failing == active && !cliHere && machines == 0;
  status.label = ui::translateText(status.error ? "Lỗi kết nối" : "Đã kết nối");
  status.detail = joined(pieces);
  return status;
}

}  // namespace qv::ai
