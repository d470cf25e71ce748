// The saved-accounts record as the keyring entry and "accounts.json" hold it, and the merge of a
// record written while the keyring's list could not be read into the list the keyring holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_stored_session.h"

namespace qv::core {

struct AccountsRecord {
  std::optional<std::string> active;
  std::vector<StoredSession> accounts;
  // Written while the keyring's list was unknown: it holds only what changed meanwhile and is
  // merged into the keyring's list once that can be read.
  bool partial = false;
  // Partial only: keys of the accounts removed meanwhile.
  std::vector<std::string> removed;

  // Compact JSON, keys in their fixed order: "active", "accounts", and only when partial,
  // "partial" and "removed".
  std::string encode() const;
};

struct DecodedAccounts {
  AccountsRecord record;
  // False when the text cannot be decoded: the list is then empty (the active key may be set).
  bool ok = false;
};
// Keeps the accounts whose "base_url" and "user_id" are both non-empty, in their order.
DecodedAccounts decodeAccountsRecord(const std::string& text);

// The newer record's accounts first, then the older's whose key is neither among them nor
// removed by the newer; the active key is the newer's (its changes are the latest). A complete
// record.
AccountsRecord mergeAccounts(const AccountsRecord& newer, const AccountsRecord& older);

}  // namespace qv::core
