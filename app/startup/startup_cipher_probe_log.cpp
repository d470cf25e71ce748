#include "app/core/core_cipher_probe_log.h"

#include <string>

#include "app/store/store_cipher_probe.h"
#include "engine/toolkit/toolkit_debug_print.h"
#include "platform/worker/platform_worker.h"

namespace qv::core {

void logDbCipherVersion() {
  runShortLivedWorker(
      "db-cipher-probe",
      [] {
        std::optional<std::string> version = store::probeSqlCipherVersion();
        return version ? Json(*version) : Json(nullptr);
      },
      [](std::optional<Json> result, std::string) {
        if (!result) return;  // the probe's worker failed: nothing to say
        const std::string text = result->is_string() ? result->get<std::string>()
                                                     : "KHÔNG CÓ — DB cục bộ không mã hoá";
        debugPrint("[db] SQLCipher: " + text);
      });
}

}  // namespace qv::core
