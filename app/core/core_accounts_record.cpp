#include "app/core/core_accounts_record.h"

#include <algorithm>

#include "platform/json/platform_json.h"

namespace qv::core {

std::string AccountsRecord::encode() const {
  nlohmann::ordered_json record;
  record["active"] = active ? nlohmann::ordered_json(*active) : nlohmann::ordered_json(nullptr);
  record["accounts"] = nlohmann::ordered_json::array();
  for (const StoredSession& account : accounts) record["accounts"].push_back(account.toJson());
  if (partial) {
    record["partial"] = true;
    record["removed"] = removed;
  }
  return record.dump();
}

DecodedAccounts decodeAccountsRecord(const std::string& text) {
  DecodedAccounts decoded;
  Json record = Json::parse(text, nullptr, false);
  if (!record.is_object()) return decoded;
  if (auto active = record.find("active"); active != record.end() && active->is_string()) {
    decoded.record.active = active->get<std::string>();
  }
  if (auto partial = record.find("partial"); partial != record.end() && partial->is_boolean()) {
    decoded.record.partial = partial->get<bool>();
  }
  if (auto removed = record.find("removed"); decoded.record.partial && removed != record.end() && removed->is_array()) {
    for (const Json& key : *removed) {
      if (key.is_string()) decoded.record.removed.push_back(key.get<std::string>());
    }
  }
  auto list = record.find("accounts");
  if (list == record.end() || list->is_null()) {
    decoded.ok = true;
    return decoded;
  }
  if (!list->is_array()) return decoded;
  std::vector<StoredSession> read;
  for (const Json& element : *list) {
    auto account = StoredSession::fromJson(element);
    if (!account) return decoded;
    if (!account->baseUrl.empty() && !account->userId.empty()) read.push_back(std::move(*account));
  }
  decoded.record.accounts = std::move(read);
  decoded.ok = true;
  return decoded;
}

AccountsRecord mergeAccounts(const AccountsRecord& newer, const AccountsRecord& older) {
  AccountsRecord merged;
  merged.active = newer.active;
  merged.accounts = newer.accounts;
  auto listed = [&](const std::string& key) {
    return std::any_of(merged.accounts.begin(), merged.accounts.end(),
                       [&](const StoredSession& account) { return account.key() == key; });
  };
  for (const StoredSession& account : older.accounts) {
    const std::string key = account.key();
    const bool removed = std::find(newer.removed.begin(), newer.removed.end(), key) != newer.removed.end();
    if (!removed && !listed(key)) merged.accounts.push_back(account);
  }
  return merged;
}

}  // namespace qv::core
