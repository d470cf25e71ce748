/*
 * Turns a group of contact buttons into one self-styled HTML fragment and reads such a fragment
 * back into the same record. Presets supply the texts and colours of a new button, and the contact
 * map supplies its link. The link and colour rules are applied when the markup is written, so a
 * record may hold half-typed values until then. The writer leaves its choices in data attributes
 * beside the inline styles, and the reader works from those attributes, the href and the text, not
 * from the styles.
 */
#include "app/editor/blocks/editor_blocks_cta.h"

#include <cctype>
#include <cstdio>

#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_style.h"
#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_html_convert.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {
namespace {

using richtext::escapeHtmlText;
using richtext::Pattern;

// With position 0, rfind can match only at the very start, so a long text is not searched through.
// An empty prefix counts as a match.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The value goes in as it stands. Callers escape it first, unless it is made of fixed text,
// checked colours or percent-encoded bytes that cannot hold a double quote.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// Works byte by byte, so a UTF-8 letter of two bytes becomes two escapes. A space gives %20 and
// '#' gives %23; the latter matters because a bare '#' would start the URI's fragment and cut the
// drawing off at its first colour.
std::string percentEncoded(const std::string& text) {
  // The single quote is kept, and iconDrawing quotes its SVG attributes with it, so the result
  // fits inside a double-quoted HTML attribute.
  static const std::string kept = "-_.!~*'()";
  std::string out;
  for (unsigned char c : text) {
    // isalnum depends on the locale and may accept bytes from 0x80 up; the second test keeps those
    // out so that they are escaped.
    if (std::isalnum(c) != 0 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (kept.find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      // A percent sign, two hex digits and the closing zero fill these four bytes exactly.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Each drawing is filled white; other styles draw it in the button's colour.
std::string iconDrawing(const std::string& kind) {
  // ctaIconDataUri looks for this exact text, quotes included, to swap in another colour. A
  // drawing that spells its fill differently would stay white.
  const std::string white = "fill='" + std::string(ui::richBlock::htmlWhite) + "'";
  const std::string zaloBlue = "fill='" + std::string(ui::richBlock::ctaZalo) + "'";
  if (kind == "call") {
    return "<path " + white + " d='M6.6 10.8a15.1 15.1 0 0 0 6.6 6.6l2.2-2.2a1 1 0 0 1 1-.25 11.4 11.4 0 0 0 3.6.57 1 1 0 0 "
           "1 1 1V20a1 1 0 0 1-1 1A17 17 0 0 1 3 4a1 1 0 0 1 1-1h3.5a1 1 0 0 1 1 1c0 1.25.2 2.45.57 3.57a1 1 0 0 1-.25 "
           "1z'/>";
  }
  if (kind == "zalo") {
    return "<path " + white + " d='M12 2C6.5 2 2 5.9 2 10.7c0 2.7 1.4 5.1 3.6 6.7L5 22l4.3-2.4c.9.2 1.8.3 2.7.3 5.5 0 "
           "10-3.9 10-8.7S17.5 2 12 2z'/><text x='12' y='14.2' text-anchor='middle' font-family='Arial' "
           "font-size='6.4' font-weight='700' " + zaloBlue + ">Zalo</text>";
  }
  if (kind == "messenger") {
    return "<path " + white + " d='M12 2C6.4 2 2 6.1 2 11.7c0 2.9 1.2 5.5 3.2 7.2V22l3-1.6c1.2.3 2.4.5 3.8.5 5.6 0 10-4.1 "
           "10-9.7S17.6 2 12 2zm1 12.4-2.5-2.7-5 2.7 5.5-5.8 2.6 2.7 4.9-2.7z'/>";
  }
  if (kind == "register") return "<path " + white + " d='M9 16.2 4.8 12l-1.4 1.4L9 19 21 7l-1.4-1.4z'/>";
  if (kind == "email") {
    return "<path " + white + " d='M20 4H4a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V6a2 2 0 0 0-2-2zm0 4-8 5-8-5V6l8 "
           "5 8-5z'/>";
  }
  // Reached for link and for a kind without a drawing of its own, so there is always an icon to
  // show.
  return "<path " + white + " d='M14 3v2h3.6l-9.8 9.8 1.4 1.4L19 6.4V10h2V3zM19 19H5V5h7V3H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 "
         "2h14a2 2 0 0 0 2-2v-7h-2z'/>";
}

}  // namespace

// The dialog compares a lowercased button colour with these strings, so an entry in capitals would
// never be marked as chosen.
const std::string_view kCtaSwatches[8] = {ui::richBlock::ctaCall,     ui::richBlock::ctaZalo,  ui::richBlock::ctaMessenger,
                                          ui::richBlock::ctaRegister, ui::richBlock::ctaEmail, ui::richBlock::ctaLink,
                                          ui::richBlock::ctaRed,      ui::richBlock::ctaInk};

// The texts are translated on each call rather than stored, so a caller gets what translateText
// returns at that moment. The order matters: ctaKindPreset and the dialog's kind list both fall
// back to the last entry, so link has to stay at the end.
std::vector<CtaKindPreset> ctaKindPresets() {
  using core::translateText;
  // The sample link is only a hint for the input field; the link a new button starts with comes
  // from suggestedCtaLink. The last value says whether the button opens in a new tab.
  return {
      {"call", translateText("Gọi điện"), translateText("Tư vấn ngay"), std::string(ui::richBlock::ctaCall), "tel:0901234567", false},
      {"zalo", "Zalo", translateText("Chat Zalo"), std::string(ui::richBlock::ctaZalo), "https://zalo.me/0901234567", true},
      {"messenger", "Messenger", translateText("Chat Messenger"), std::string(ui::richBlock::ctaMessenger), "https://m.me/tentrang", true},
      {"register", translateText("Đăng ký / form"), translateText("Đăng ký ngay"), std::string(ui::richBlock::ctaRegister), "/login/register", false},
      {"email", "Email", translateText("Gửi email"), std::string(ui::richBlock::ctaEmail), "mailto:lienhe@congty.vn", false},
      {"link", translateText("Liên kết"), translateText("Xem chi tiết"), std::string(ui::richBlock::ctaLink), "https://…", false},
  };
}

CtaKindPreset ctaKindPreset(const std::string& kind) {
  std::vector<CtaKindPreset> presets = ctaKindPresets();
  for (CtaKindPreset& preset : presets) {
    // The vector is local to this call, so moving the entry out spares the string copies and
    // affects nobody else.
    if (kind == preset.kind) return std::move(preset);
  }
  return std::move(presets.back());
}

std::string ctaDefaultLabel(const std::string& kind) { return ctaKindPreset(kind).label; }

// Filters into copies and leaves the record alone, so a half-filled button stays editable while
// the markup omits it. A label of blanks counts as missing. The copies keep the href as typed, and
// ctaBlockHtml normalizes it once more.
std::vector<CtaButton> CtaBlock::validButtons() const {
  std::vector<CtaButton> valid;
  for (const CtaButton& button : buttons) {
    if (!normalizeCtaLink(button.href).empty() && !trimText(button.label).empty()) valid.push_back(button);
  }
  return valid;
}

// Tries the explicit forms first: a known scheme, then a site path or page anchor, then a bare
// host name. Anything else gives empty text, which validButtons takes as a reason to drop the
// button.
std::string normalizeCtaLink(const std::string& href) {
  // The name must end in a dot and at least two letters, followed by a slash or the end of the
  // text. A port or a query directly behind the name therefore does not match.
  static const Pattern host(R"re(^[a-z0-9_.\-]+\.[a-z]{2,}(?:/|$))re", Pattern::kCaseless);
  const std::string text = trimText(href);
  // Only the comparison uses the lowercase copy; the returned link keeps its capitals, which can
  // matter in a path.
  const std::string lower = lowerText(text);
  for (const char* scheme : {"http:", "https:", "tel:", "mailto:", "sms:"}) {
    if (startsWith(lower, scheme)) return text;
  }
  if (startsWith(text, "/") || startsWith(text, "#")) return text;
  // Text with one of the schemes above has already returned, so the prefix is not doubled.
  if (host.matches(text)) return "https://" + text;
  return "";
}

// The result is pasted unescaped into style text, so anything but '#' and three to eight hex
// digits is replaced by the fallback.
std::string ctaButtonColour(const CtaButton& button) {
  static const Pattern valid("^#[0-9a-fA-F]{3,8}$");
  return valid.matches(button.colour) ? button.colour : std::string(kCtaFallbackColour);
}

// Goes through ctaButtonColour with a throwaway button so that both share one rule. For example,
// #1a2 is doubled to 11aa22, gets FF in front as full opacity, and ends as #11aa22FF.
ui::AppColor parseCtaColour(const std::string& text) {
  CtaButton probe;
  probe.colour = text;
  std::string digits = replaceAllText(ctaButtonColour(probe), "#", "");
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  if (digits.size() == 6) digits = "FF" + digits;
  // Four, five or seven digits pass the pattern but fit none of the forms above, so they end up as
  // the fallback at full opacity.
  if (digits.size() != 8) return ui::AppColor::fromHex("#" + replaceAllText(std::string(kCtaFallbackColour), "#", "") + "FF");
  // ARGB as read from the text, moved into the palette's RRGGBBAA.
  return ui::AppColor::fromHex("#" + digits.substr(2) + digits.substr(0, 2));
}

// Empty text means there is nothing to suggest, which is the case for link, for an unknown kind
// and for most contacts not filled in.
std::string suggestedCtaLink(const std::string& kind, const std::map<std::string, std::string>& contacts) {
  // A missing key and an empty entry look the same to the branches below; find also leaves the
  // const map untouched.
  const auto value = [&contacts](const char* key) {
    const auto it = contacts.find(key);
    return it == contacts.end() ? std::string() : it->second;
  };
  if (kind == "call") {
    std::string phone;
    for (char c : value("phone")) {
      // Spaces, dots and brackets are dropped, so "(+84) 90 12" becomes tel:+849012.
      if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '+') phone += c;
    }
    return value("phone").empty() ? "" : "tel:" + phone;
  }
  if (kind == "zalo") return value("zalo");
  if (kind == "messenger") return value("messenger");
  if (kind == "email") return value("email").empty() ? "" : "mailto:" + value("email");
  // The one kind that has a link even without contact data.
  if (kind == "register") return value("register").empty() ? "/login/register" : value("register");
  return "";
}

std::string ctaIconDataUri(const std::string& kind, const std::string& colour, bool solid) {
  std::string drawing = iconDrawing(kind);
  // The swap has to come before the encoding, which turns the '=' of the fill into %3D and would
  // hide it from the search.
  if (!solid) drawing = replaceAllText(drawing, "fill='" + std::string(ui::richBlock::htmlWhite) + "'", "fill='" + colour + "'");
  // An image in a data URI is parsed as a document of its own, so the xmlns is needed for it to
  // count as SVG.
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + drawing + "</svg>";
  return "data:image/svg+xml," + percentEncoded(svg);
}

// An unknown choice keeps its own text in the data attribute while the layout takes the last
// branch: an align of "middle" is stored as such and shown centred. With no valid button the
// container is still written, only empty.
std::string ctaBlockHtml(const CtaBlock& block) {
  const std::string justify = block.align == "left"      ? "flex-start"
                              : block.align == "right"   ? "flex-end"
                              : block.align == "stretch" ? "stretch"
                                                         : "center";
  std::string html = "<div" + attribute("class", "wc-cta") + attribute("data-wc-cta", "1") +
                     attribute("data-align", escapeHtmlText(block.align)) +
                     attribute("data-style", escapeHtmlText(block.style)) +
                     attribute("data-size", escapeHtmlText(block.size)) +
                     attribute("data-shape", escapeHtmlText(block.shape)) +
                     attribute("style", "display:flex;flex-wrap:wrap;gap:12px;justify-content:" + justify +
                                            ";align-items:center;margin:20px 0;") +
                     ">";
  const std::string padding = block.size == "lg" ? "14px 26px" : block.size == "sm" ? "8px 16px" : "11px 22px";
  const std::string font = block.size == "lg" ? "17px" : block.size == "sm" ? "14px" : "15.5px";
  const std::string radius = block.shape == "pill" ? "999px" : block.shape == "square" ? "4px" : "10px";
  for (const CtaButton& button : block.validButtons()) {
    const std::string c = ctaButtonColour(button);
    const std::string white(ui::richBlock::htmlWhite);
    // Two digits appended to a six-digit colour are its alpha in CSS: 1a is 26 of 255, about a
    // tenth, and the 40 in the shadow is 64, about a quarter.
    const std::string background = block.style == "outline" ? white : block.style == "soft" ? c + "1a" : c;
    const std::string text = block.style == "solid" ? white : c;
    const std::string shadow = block.style == "solid" ? "0 6px 16px " + c + "40" : "none";
    std::string style = "display:inline-flex;align-items:center;justify-content:center;gap:9px;padding:" + padding +
                        ";border-radius:" + radius + ";background:" + background + ";color:" + text +
                        ";border:2px solid " + c + ";font-weight:700;font-size:" + font +
                        ";line-height:1.2;text-decoration:none;text-transform:uppercase;letter-spacing:.02em;box-shadow:" +
                        shadow + ";";
    // Lets the buttons grow to fill the row from a base of 200px and wrap once they no longer fit
    // side by side.
    if (block.align == "stretch") style += "flex:1 1 200px;";
    style += "max-width:100%;";
    // The stored colour is the checked one, so a button with an unusable colour reads back with
    // the fallback it was shown in.
    html += "<a" + attribute("class", "wc-cta__btn") + attribute("data-type", escapeHtmlText(button.kind)) +
            attribute("data-color", escapeHtmlText(c)) +
            attribute("href", escapeHtmlText(normalizeCtaLink(button.href)));
    // noopener keeps the opened page from reaching this one through window.opener.
    if (button.newTab) html += attribute("target", "_blank") + attribute("rel", "noopener");
    html += attribute("style", style) + ">";
    // The address needs no escaping, as percentEncoded leaves no ampersand, angle bracket or
    // double quote. The alt text is empty because the label beside the icon already names the
    // button.
    html += "<img" + attribute("src", ctaIconDataUri(button.kind, c, block.style == "solid")) + attribute("alt", "") +
            attribute("role", "presentation") + attribute("width", "20") + attribute("height", "20") +
            attribute("style", "width:20px;height:20px;margin:0;display:block;flex:0 0 20px;border:0;box-shadow:none;") +
            ">";
    html += "<span>" + escapeHtmlText(trimText(button.label)) + "</span></a>";
  }
  return html + "</div>";
}

// Gives nothing when no div carries both the marker attribute and the class. Button links are not
// checked here, so one with an empty href is returned too and left to validButtons.
std::optional<CtaBlock> ctaBlockFromHtml(const std::string& html) {
  // The nodes belong to this tree and the pointers below lead into it, so all that the block needs
  // is copied out before the return.
  const auto root = richtext::parseHtmlFragment(html);
  const richtext::DomNode* container = nullptr;
  for (const richtext::DomNode* node : root->descendants()) {
    if (!node->isElement("div") || !node->hasAttribute("data-wc-cta")) continue;
    for (const std::string& name : node->classList()) {
      if (name == "wc-cta") container = node;
    }
    // The first matching container wins; any later group in the same markup is ignored.
    if (container != nullptr) break;
  }
  if (container == nullptr) return std::nullopt;
  CtaBlock block;
  // An attribute that reads as empty takes the fallback, so markup with missing choices still
  // gives a complete block.
  const auto orDefault = [](const richtext::DomNode& node, const char* name, const char* fallback) {
    const std::string value = node.attributeOr(name);
    return value.empty() ? std::string(fallback) : value;
  };
  block.align = orDefault(*container, "data-align", "center");
  block.style = orDefault(*container, "data-style", "solid");
  block.size = orDefault(*container, "data-size", "md");
  block.shape = orDefault(*container, "data-shape", "pill");
  for (const richtext::DomNode* node : container->descendants()) {
    if (!node->isElement("a")) continue;
    bool isButton = false;
    for (const std::string& name : node->classList()) isButton = isButton || name == "wc-cta__btn";
    if (!isButton) continue;
    CtaButton button;
    button.kind = orDefault(*node, "data-type", "link");
    // The icon is an img and adds no text, which leaves just the label from the span.
    button.label = trimText(node->textContent());
    button.href = node->attributeOr("href");
    button.colour = orDefault(*node, "data-color", std::string(kCtaFallbackColour).c_str());
    button.newTab = node->attributeOr("target") == "_blank";
    block.buttons.push_back(std::move(button));
  }
  return block;
}

// The kind is taken from the preset, so an unknown one is stored as link with link's label and
// colour. suggestedCtaLink has nothing for it, and the href starts empty.
CtaButton newCtaButton(const std::string& kind, const std::map<std::string, std::string>& contacts) {
  const CtaKindPreset preset = ctaKindPreset(kind);
  CtaButton button;
  button.kind = preset.kind;
  button.label = ctaDefaultLabel(kind);
  button.href = suggestedCtaLink(kind, contacts);
  button.colour = preset.colour;
  button.newTab = preset.newTab;
  return button;
}

// Each field is judged on its own. A call button painted red but with its label untouched becomes
// a zalo button with the zalo label, still red. The contacts must be those the old link was
// suggested from, or that link looks typed by hand and stays.
void changeCtaKind(CtaButton& button, const std::string& kind, const std::map<std::string, std::string>& contacts) {
  // Going through the preset turns an unknown old kind into link, so the comparisons below have
  // real defaults to work with.
  const std::string old = ctaKindPreset(button.kind).kind;
  const std::string label = trimText(button.label);
  if (label.empty() || label == ctaDefaultLabel(old)) button.label = ctaDefaultLabel(kind);
  if (button.colour == ctaKindPreset(old).colour) button.colour = ctaKindPreset(kind).colour;
  const std::string link = trimText(button.href);
  if (link.empty() || link == suggestedCtaLink(old, contacts)) button.href = suggestedCtaLink(kind, contacts);
  button.kind = kind;
  // These values repeat the newTab field of the presets, so a change there needs one here.
  // Switching to link keeps whatever the user had chosen.
  if (kind == "zalo" || kind == "messenger") {
    button.newTab = true;
  } else if (kind != "link") {
    button.newTab = false;
  }
}

}  // namespace qv::editor
