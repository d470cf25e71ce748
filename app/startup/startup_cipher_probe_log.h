#pragma once

namespace qv::startup {

// Probes the SQLCipher library on a background job and prints the result line; a failure of
// the job is ignored.
void logDbCipherVersion();

}  // namespace qv::startup
