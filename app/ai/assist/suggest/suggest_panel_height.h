// How tall the reply-suggestion panel is: its automatic limit, the bounds of a chosen height and
// the height the user chose, kept on this machine as "ai.suggest.height" ("" means automatic).
#pragma once

#include <optional>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::ai {

inline constexpr const char* kSuggestionHeightKey = "ai.suggest.height";

// 0.42 of the window's height, within 160..420.
int suggestionPanelAutoMaxHeight(int windowHeight);
// h within 120..M, M being 0.62 of the window's height within 160..900.
int suggestionPanelHeightBound(double h, int windowHeight);
// The stored text as a height; none for "" or anything unreadable.
std::optional<int> parseSuggestionHeight(const std::string& text);

// The stored height, followed; none until read and while automatic. A failed read keeps the last.
extern const Holder<std::optional<int>> suggestionPanelHeightProvider;

// Writes the rounded height, or "" for automatic, without waiting; a failure is only logged.
void saveSuggestionHeight(Scope& scope, std::optional<double> height);

}  // namespace qv::ai
