// The call-to-action block's rules: usable links and colours, suggested links, the markup written
// and read back, and what changing a button's kind does.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_cta.h"
#include "app/editor/blocks/editor_blocks_cta_dialog_state.h"

namespace qv::editor {
namespace {

TEST(CtaBlockRules, LinksAreUsableWithASchemeAPathOrAHostName) {
  struct Case {
    std::string href, written;
  };
  const std::vector<Case> cases = {
      {" example.com/a ", "https://example.com/a"}, {"example", ""}, {"TEL:0901", "TEL:0901"},
      {"mailto:a@b.vn", "mailto:a@b.vn"}, {"sms:1", "sms:1"}, {"#form", "#form"}, {"/dang-ky", "/dang-ky"},
      {"shop.vn", "https://shop.vn"}, {"shop.v", ""}, {"javascript:alert(1)", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(normalizeCtaLink(c.href), c.written) << c.href;
}

// The colour written and the colour previewed follow different rules. A valid value is written
// exactly as given, while the preview expands #ABC to #AABBCC. With eight digits the first two are
// the opacity, which hex() puts last: #800068ff gives #0068FF80. Four digits are accepted for
// writing, yet the preview falls back to the green.
TEST(CtaBlockRules, ColoursAreHexadecimalElseTheGreen) {
  struct Case {
    std::string colour, written, preview;
  };
  const std::vector<Case> cases = {
      {"#ABC", "#ABC", "#AABBCC"}, {"#0068ff", "#0068ff", "#0068FF"}, {"red", "#059669", "#059669"},
      {"#ab", "#059669", "#059669"}, {"#800068ff", "#800068ff", "#0068FF80"}, {"#abcd", "#abcd", "#059669"},
  };
  for (const Case& c : cases) {
    CtaButton button;
    button.colour = c.colour;
    EXPECT_EQ(ctaButtonColour(button), c.written) << c.colour;
    EXPECT_EQ(parseCtaColour(c.colour).hex(), c.preview) << c.colour;
  }
}

// A phone number keeps its plus sign and digits only, so +84 (90) 123-45 becomes tel:+849012345.
// An empty register entry falls back to the built-in path, whereas a missing messenger or phone
// gives no link at all.
TEST(CtaBlockRules, SuggestedLinksComeFromTheContactDefaults) {
  const std::map<std::string, std::string> contacts = {
      {"phone", "+84 (90) 123-45"}, {"zalo", "https://zalo.me/1"}, {"email", "a@b.vn"}, {"register", ""}};
  EXPECT_EQ(suggestedCtaLink("call", contacts), "tel:+849012345");
  EXPECT_EQ(suggestedCtaLink("zalo", contacts), "https://zalo.me/1");
  EXPECT_EQ(suggestedCtaLink("messenger", contacts), "");
  EXPECT_EQ(suggestedCtaLink("email", contacts), "mailto:a@b.vn");
  EXPECT_EQ(suggestedCtaLink("register", contacts), "/login/register");
  EXPECT_EQ(suggestedCtaLink("link", contacts), "");
  EXPECT_EQ(suggestedCtaLink("call", {}), "");
}

TEST(CtaBlockRules, AWrittenBlockReadsBackWithoutItsUnusableButtons) {
  CtaBlock block;
  block.align = "stretch";
  block.style = "outline";
  block.size = "lg";
  block.shape = "square";
  // Two of the four must be dropped: the second has a label of spaces only, the fourth a link that
  // is a bare word. The other two need tidying: spaces around a label, a host without scheme, a
  // colour that is no hexadecimal.
  block.buttons = {{"call", "  Gọi <ngay> ", "tel:0901", "#f97316", false},
                   {"link", "   ", "https://x.test", "#059669", false},
                   {"zalo", "Chat", "zalo.me/0901", "blue", true},
                   {"email", "Mail", "word", "#475569", false}};
  const std::string html = ctaBlockHtml(block);
  // Searching backwards from position 0 can match only at the very start, so the result 0 means
  // that the markup begins with exactly this text, attribute order included.
  EXPECT_EQ(html.rfind("<div class=\"wc-cta\" data-wc-cta=\"1\" data-align=\"stretch\" data-style=\"outline\" "
                       "data-size=\"lg\" data-shape=\"square\" style=\"display:flex;flex-wrap:wrap;gap:12px;"
                       "justify-content:stretch;align-items:center;margin:20px 0;\"><a class=\"wc-cta__btn\"",
                       0),
            0u)
      << html;
  std::size_t stretched = 0;
  // Moving on by one character after each hit finds every occurrence; two hits match the two
  // buttons that survive.
  for (std::size_t at = html.find("flex:1 1 200px;"); at != std::string::npos; at = html.find("flex:1 1 200px;", at + 1)) {
    ++stretched;
  }
  EXPECT_EQ(stretched, 2u) << "every written button shares the width";
  EXPECT_NE(html.find("<span>Gọi &lt;ngay&gt;</span>"), std::string::npos);
  EXPECT_NE(html.find("border:2px solid #f97316;"), std::string::npos);
  EXPECT_NE(html.find("data:image/svg+xml,%3Csvg%20xmlns%3D'http"), std::string::npos);

  const std::optional<CtaBlock> read = ctaBlockFromHtml(html);
  ASSERT_TRUE(read.has_value());
  // Starting from a copy keeps align, style, size and shape as set, so the comparison shows that
  // those four come back unchanged and only the buttons differ.
  CtaBlock expected = block;
  expected.buttons = {{"call", "Gọi <ngay>", "tel:0901", "#f97316", false},
                      {"zalo", "Chat", "https://zalo.me/0901", "#059669", true}};
  EXPECT_EQ(*read, expected);
  // The class name alone does not make a block: this div carries neither the data attributes nor a
  // button.
  EXPECT_FALSE(ctaBlockFromHtml("<div class=\"wc-cta\">x</div>").has_value());
}

// The data URI is percent-encoded, so the tests look for the encoded form: %3D is the equals sign
// and %23 the hash, which makes the searched text fill='#fff'.
TEST(CtaBlockRules, IconsAreDrawnWhiteOnSolidButtonsAndInTheColourOtherwise) {
  const std::string solid = ctaIconDataUri("zalo", "#0068ff", true);
  const std::string soft = ctaIconDataUri("zalo", "#0068ff", false);
  EXPECT_NE(solid.find("fill%3D'%23fff'"), std::string::npos);
  EXPECT_EQ(soft.find("fill%3D'%23fff'"), std::string::npos);
  EXPECT_NE(soft.find("Zalo%3C%2Ftext"), std::string::npos);
  EXPECT_EQ(soft.find(' '), std::string::npos) << "spaces are encoded";
}

TEST(CtaBlockRules, ChangingAKindFollowsTheDefaultsTheUserLeftAlone) {
  const std::map<std::string, std::string> contacts = {{"phone", "0901"}, {"zalo", "https://zalo.me/0901"}};
  CtaButton fresh = newCtaButton("call", contacts);
  EXPECT_EQ(fresh.label, "Tư vấn ngay");
  EXPECT_EQ(fresh.href, "tel:0901");
  // Label, link and colour are still the defaults of the call kind, so all of them move to those
  // of zalo, and the new tab is switched on.
  changeCtaKind(fresh, "zalo", contacts);
  EXPECT_EQ(fresh, (CtaButton{"zalo", "Chat Zalo", "https://zalo.me/0901", "#0068ff", true}));

  CtaButton typed = newCtaButton("call", contacts);
  // Once the user has changed label, link and colour, a new kind must not overwrite them: after
  // the change to email only the kind and the tab setting are the kind's own.
  typed.label = "Gọi tôi";
  typed.href = "tel:111";
  typed.colour = "#dc2626";
  changeCtaKind(typed, "email", contacts);
  EXPECT_EQ(typed, (CtaButton{"email", "Gọi tôi", "tel:111", "#dc2626", false}));
  changeCtaKind(typed, "link", contacts);
  EXPECT_FALSE(typed.newTab) << "a link keeps the tab choice";
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {
namespace {

// The contacts may arrive after the user has begun to work. Receiving them fills the empty link of
// the call button and leaves the typed zalo link alone.
TEST(CtaDialogState, ANewBlockStartsWithACallButtonPrefilledOnceTheContactsArrive) {
  CtaDialogState state;
  ASSERT_EQ(state.block().buttons.size(), 1u);
  EXPECT_EQ(state.block().buttons[0].kind, "call");
  EXPECT_EQ(state.block().buttons[0].href, "") << "no contacts yet";
  state.addButton("zalo");
  state.block().buttons[1].href = "https://zalo.me/typed";
  state.receiveContacts({{"phone", "0901"}, {"zalo", "https://zalo.me/0901"}});
  EXPECT_EQ(state.block().buttons[0].href, "tel:0901");
  EXPECT_EQ(state.block().buttons[1].href, "https://zalo.me/typed") << "a link typed before stays";
  state.moveUp(1);
  EXPECT_EQ(state.block().buttons[0].kind, "zalo");
  // moveUp(1) swapped the two, so index 1 is now the call button. Its label was never edited and
  // therefore follows the new kind.
  state.changeKind(1, "email");
  EXPECT_EQ(state.block().buttons[1].label, "Gửi email");
}

// save() returns nothing and leaves its reason in error() when no button is usable. It can be
// called again after a correction, and removing the last button makes it refuse once more.
TEST(CtaDialogState, SavingWithoutAUsableButtonIsRefusedWithItsReason) {
  CtaDialogState state;
  state.block().buttons[0].href = "word";
  EXPECT_EQ(state.save(), std::nullopt);
  EXPECT_EQ(state.error(), "Cần ít nhất một nút có nhãn và link hợp lệ (https://, tel:, mailto:, /đường-dẫn)");
  state.block().buttons[0].href = "/lien-he";
  const std::optional<CtaBlock> saved = state.save();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->buttons.size(), 1u);
  state.removeButton(0);
  EXPECT_EQ(state.save(), std::nullopt);
}

}  // namespace
}  // namespace qv::editor
