/*
 * Runs the cipher probe as a background job and prints its outcome from the completion callback,
 * so the caller does not wait for it.
 */
#include "app/startup/startup_cipher_probe_log.h"

#include <optional>
#include <string>

#include "app/core/core_background_task.h"
#include "app/store/store_cipher_probe.h"
#include "engine/toolkit/toolkit_debug_print.h"

namespace qv::startup {

void logDbCipherVersion() {
  core::runInBackground<std::optional<std::string>>(
      [] { return store::probeSqlCipherVersion(); },
      [](std::optional<std::string>& version) {
        // No version is a result too, printed as a line saying the local database is unencrypted.
        debugPrint("[db] SQLCipher: " + version.value_or("KHÔNG CÓ — DB cục bộ không mã hoá"));
      },
      [](const std::string&) {});  // the probe's job failed: nothing to say
}

}  // namespace qv::startup
