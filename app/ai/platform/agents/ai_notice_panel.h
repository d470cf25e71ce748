// The centred empty, error or "not available" panel of the AI screens, and the grid of
// selectable AI cards the writer chooses its AI with.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/shared/ai_shared_choices.h"
#include "app/ai/platform/store/ai_store_catalog.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

inline constexpr int kAiNoticePanelWidth = 400;

// The glyph, the title, the message and, 16 px below, the action when there is one; at most
// 400 px wide. The texts are shown as given (the caller translates).
Gtk::Widget* buildAiNoticePanel(char32_t glyph, const std::string& title, const std::string& message,
                                Gtk::Widget* action = nullptr);

// The AIs as cards (an app's logo, else the AI glyph; the badge "Mặc định" violet, any other green):
// floor(w / 230) columns, 1 to 3, 8 px apart; a card is selected when its id equals selectedId.
// A tap runs chosen with the card's id; the grid keeps no selection of its own.
Gtk::Widget* buildAiChoiceCards(const std::vector<AiChoice>& choices, const std::string& selectedId,
                                std::function<void(const std::string&)> chosen);
// The grid's columns for a width.
int aiChoiceColumns(int width);

}  // namespace qv::ai
