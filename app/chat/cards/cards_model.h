// Message cards: the card JSON kept in a message's "extra" read into what the card shows (accent,
// glyph, header texts, labelled rows, stock lines, a Markdown report and the action). Pure rules,
// no widgets: colours are named tones that the view maps to the palette.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::cards {

enum class CardTone { orange, blue, green, purple, slate, red, indigo, teal };

using CardMap = std::map<std::string, Json>;

struct CardRow {
  char32_t glyph = 0;
  std::string label;
  std::string value;
  bool emphasised = false;
  std::optional<CardTone> colour;
  bool operator==(const CardRow&) const = default;
};

struct CardItem {
  std::string name;
  std::string text;
  std::optional<CardTone> colour;
  bool operator==(const CardItem&) const = default;
};

struct CardReview {
  std::string projectId, campaignId, articleId;
  bool operator==(const CardReview&) const = default;
};

// A label and one target, the first of review, task, project, link path.
struct CardAction {
  std::string label;
  std::optional<CardReview> review;
  std::optional<std::string> taskId;
  std::optional<std::string> projectId;
  std::optional<std::string> linkPath;
};

struct MessageCard {
  CardTone colour = CardTone::slate;
  char32_t glyph = 0;
  std::string title;
  std::optional<std::string> subtitle, badge, highlight;
  std::vector<CardRow> rows;
  std::vector<CardItem> items;
  std::optional<std::string> markdown;
  std::optional<CardAction> action;
};

// The card map, or none for a missing or empty text, invalid JSON or JSON that is not an object.
std::optional<CardMap> decodeCardJson(const std::optional<std::string>& extra);

// A card value as text: empty for none or null, else its text form trimmed.
std::string cardFieldText(const Json* value);

// A card value as a decimal number (a number or its text form); none when absent or unreadable.
std::optional<double> cardNumber(const Json* value);

// The card for a map and the message text; unknown kinds give the slate "Thông báo" card.
MessageCard parseMessageCard(const CardMap& card, const std::string& text);

// The labelled rows made of the lines of a message text.
std::vector<CardRow> cardBodyRows(const std::string& text);

// The glyph of a row label.
char32_t cardLabelGlyph(const std::string& label);

// The "vi" decimal format: "." between thousands, "," before at most three decimals.
std::string cardAmountFormat(double value);

// How many stock lines a card lists before "… {p} dòng khác".
inline constexpr std::size_t kShownCardItems = 5;

}  // namespace qv::cards
