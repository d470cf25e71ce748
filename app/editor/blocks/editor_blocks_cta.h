// A block of call-to-action buttons (call, chat, sign up, e-mail, follow a link), kept in the
// document as one raw HTML block that carries its own look. Here its record, the link and colour
// rules, and the writer and the reader of its markup.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::editor {

struct CtaButton {
  std::string kind = "link";
  std::string label;
  std::string href;
  std::string colour = std::string(ui::richBlock::ctaLink);
  bool newTab = false;
  bool operator==(const CtaButton&) const = default;
};

struct CtaBlock {
  std::vector<CtaButton> buttons;
  std::string align = "center";  // left, center, right, stretch
  std::string style = "solid";   // solid, outline, soft
  std::string size = "md";       // sm, md, lg
  std::string shape = "pill";    // pill, round, square

  // Those with a usable link and a label, in order.
  std::vector<CtaButton> validButtons() const;
  bool operator==(const CtaBlock&) const = default;
};

// Names and labels in the interface language.
struct CtaKindPreset {
  std::string kind;
  std::string name;
  std::string label;
  std::string colour;
  std::string linkHint;
  bool newTab = false;
};
// call, zalo, messenger, register, email, link: the order of the add menu.
std::vector<CtaKindPreset> ctaKindPresets();
// The preset of a kind; a kind outside the six counts as link.
CtaKindPreset ctaKindPreset(const std::string& kind);
std::string ctaDefaultLabel(const std::string& kind);

inline constexpr std::string_view kCtaFallbackColour = ui::richBlock::ctaLink;
extern const std::string_view kCtaSwatches[8];

// The link to write, or empty when it is not usable.
std::string normalizeCtaLink(const std::string& href);
std::string ctaButtonColour(const CtaButton& button);
ui::AppColor parseCtaColour(const std::string& text);
// From the company's contact defaults ("phone", "zalo", "messenger", "email", "register").
std::string suggestedCtaLink(const std::string& kind, const std::map<std::string, std::string>& contacts);

std::string ctaIconDataUri(const std::string& kind, const std::string& colour, bool solid);
std::string ctaBlockHtml(const CtaBlock& block);
std::optional<CtaBlock> ctaBlockFromHtml(const std::string& html);

// What a change of a row's kind does to its button: the label, colour and link the user left at
// the old kind's defaults follow the new kind.
void changeCtaKind(CtaButton& button, const std::string& kind, const std::map<std::string, std::string>& contacts);
// A new button of a kind with its defaults.
CtaButton newCtaButton(const std::string& kind, const std::map<std::string, std::string>& contacts);

}  // namespace qv::editor
