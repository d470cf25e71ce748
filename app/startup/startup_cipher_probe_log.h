#pragma once

namespace qv::core {

// Probes the SQLCipher library on a short-lived worker and prints the result line; a failure of
// the worker is ignored.
void logDbCipherVersion();

}  // namespace qv::core
