/*
 * Passes one text at a time to or from the database's settings DAO and turns each outcome into the
 * caller's callback, logging a failure with its key.
 */
#include "app/ai/platform/worker/ai_worker_settings.h"

#include <glib.h>

#include <utility>

#include "app/store/store_database.h"

namespace qv::ai {

void readAiSetting(store::ChatDatabase& database, const std::string& key, AiSettingDone done) {
  database.settingsDao().read(key, [key, done = std::move(done)](db::DbOutcome<store::OptText> outcome) {
    if (!outcome.ok()) {
      g_warning("[ai] %s could not be read: %s", key.c_str(), outcome.error().c_str());
      // A missing key also yields no value; the true tells the two apart.
      return done(true, std::nullopt);
    }
    done(false, outcome.value());
  });
}

void writeAiSetting(store::ChatDatabase& database, const std::string& key, const std::string& value,
                    std::function<void(bool written)> done) {
  database.settingsDao().write(key, value, [key, done = std::move(done)](db::DbOutcome<store::Count> outcome) {
    if (!outcome.ok()) g_warning("[ai] %s was not written: %s", key.c_str(), outcome.error().c_str());
    // Unlike a read's callback, this one may be empty.
    if (done) done(outcome.ok());
  });
}

}  // namespace qv::ai
