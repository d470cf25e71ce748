#pragma once

#include <optional>
#include <string>

namespace qv::store {

// The SQLCipher library's "cipher_version" from a throw-away in-memory database, or none when the
// library has no cipher support or anything fails. Runs on any thread.
std::optional<std::string> probeSqlCipherVersion();

}  // namespace qv::store
