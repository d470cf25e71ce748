/*
 * Works out the panel's height limits from the window's height and keeps the user's chosen height
 * as text in the settings. Saving only writes to the database; the provider watches the same key,
 * so readers learn of a new height from there and not from the save itself.
 */
#include "app/ai/assist/suggest/suggest_panel_height.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "app/core/core_text_trim.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_holder_keep.h"

namespace qv::ai {

int suggestionPanelAutoMaxHeight(int windowHeight) {
  return static_cast<int>(std::clamp(0.42 * windowHeight, 160.0, 420.0));
}

int suggestionPanelHeightBound(double h, int windowHeight) {
  // most is at least 160, above the lower bound of 120, so the second clamp never gets crossed
  // bounds. In a window 1000 high most is 620, so 700 becomes 620.
  const double most = std::clamp(0.62 * windowHeight, 160.0, 900.0);
  return static_cast<int>(std::lround(std::clamp(h, 120.0, most)));
}

std::optional<int> parseSuggestionHeight(const std::string& text) {
  const std::string trimmed = core::trimmedText(text);
  int value = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // The end check refuses trailing characters: "300px" stops at the p and gives none.
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
  return value;
}

const Holder<std::optional<int>> suggestionPanelHeightProvider{"suggestionPanelHeightProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<std::optional<int>>();
  keepWhileComputed(ref, database->settingsDao().watchValue(kSuggestionHeightKey, [emit](db::DbOutcome<store::OptText> value) {
    if (!value.ok()) {
      g_warning("[suggest] panel height not read: %s", value.error().c_str());
      return;
    }
    const store::OptText text = value.take();
    emit(text ? parseSuggestionHeight(*text) : std::nullopt);
  }));
  // A recomputed holder starts from the height it already had until the new watch reports.
  return ref.previous<std::optional<int>>().value_or(std::nullopt);
}};

void saveSuggestionHeight(Scope& scope, std::optional<double> height) {
  const std::string text = height ? std::to_string(std::lround(*height)) : std::string();
  scope.read(session::chatDatabaseProvider)
      ->settingsDao()
      .write(kSuggestionHeightKey, text, [](db::DbOutcome<store::Count> written) {
        if (!written.ok()) g_warning("[suggest] panel height not kept: %s", written.error().c_str());
      });
}

}  // namespace qv::ai
