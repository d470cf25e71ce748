// The stored form of a PIN.
#pragma once

#include <string>

namespace qv::core {

// SHA-256 of salt ":" pin, then 20000 rounds of SHA-256 over the digest and the salt text (the
// salt is used as its Base64 text, not decoded); the standard Base64 of the last digest.
// About 20001 digests: the work factor that slows guessing.
std::string hashPin(const std::string& salt, const std::string& pin);

}  // namespace qv::core
