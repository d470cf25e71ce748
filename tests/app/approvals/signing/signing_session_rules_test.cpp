// The signing session's rules without widgets: the stamp position (reading, clamps, presets, the
// picker's pages), its summary, the signer name, the default certificate and the cached names.
#include <gtest/gtest.h>

#include "app/approvals/signing/signing_position.h"
#include "app/approvals/signing/signing_session.h"

namespace qv::signing {
namespace {

// Coordinates and sizes are fractions of the page, from 0 to 1. Page -1 stands for the last page,
// whatever its number is.
SignaturePosition at(int page, double x, double y, double w, double h) { return {page, x, y, w, h}; }

// The page has to match exactly; the other values get a tolerance because moves and clamps add and
// subtract doubles that have no exact binary form.
void expectNear(const SignaturePosition& got, const SignaturePosition& want) {
  EXPECT_EQ(got.page, want.page);
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.width, want.width, 1e-9);
  EXPECT_NEAR(got.height, want.height, 1e-9);
}

TEST(SignaturePositionTest, StoredTextReadsAsAPositionOrTheDefault) {
  // A default-constructed position is the fallback for text that is absent, empty, not JSON, not
  // an object, or has a value of the wrong type. Keys that are missing take their defaults one by
  // one, so {"page": 3} keeps the standard box. A fractional page is cut, not rounded: 2.9 becomes
  // 2.
  const SignaturePosition standard;
  const struct {
    std::optional<std::string> text;
    SignaturePosition want;
  } cases[] = {
      {std::nullopt, standard},
      {"", standard},
      {"not json", standard},
      {"[1, 2]", standard},
      {R"({"page": 3})", at(3, 0.55, 0.78, 0.37, 0.1)},
      {R"({"page": 2.9, "x": 0.1, "y": 0.2, "width": 0.3, "height": 0.15})", at(2, 0.1, 0.2, 0.3, 0.15)},
      {R"({"page": "3"})", standard},
      {R"({"x": null})", standard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    expectNear(SignaturePosition::fromText(c.text), c.want);
  }
  // What toText writes must be readable by fromText, including the -1 for the last page.
  expectNear(SignaturePosition::fromText(at(-1, 0.2, 0.3, 0.4, 0.1).toText()), at(-1, 0.2, 0.3, 0.4, 0.1));
}

TEST(SignaturePositionTest, EditsKeepTheBoxOnThePage) {
  const SignaturePosition start = at(-1, 0.55, 0.78, 0.37, 0.1);
  // 0.55 + 0.5 would be 1.05; the limit is 1 - 0.37 = 0.63, where the right edge of the box meets
  // the edge of the page. Moving leaves the size alone.
  expectNear(start.movedBy(0.5, 0), at(-1, 0.63, 0.78, 0.37, 0.1));
  expectNear(start.movedBy(-1, -1), at(-1, 0, 0, 0.37, 0.1));
  // The same limit for the height: 1 - 0.1 = 0.9.
  expectNear(start.movedBy(0, 1), at(-1, 0.55, 0.9, 0.37, 0.1));
  // Shrinking stops at 0.12 by 0.05, so the box cannot vanish or turn negative. The top left
  // corner stays fixed while resizing.
  expectNear(start.resizedBy(-1, -1), at(-1, 0.55, 0.78, 0.12, 0.05));
  // Growing stops at the page's edge as seen from the fixed corner: 1 - 0.55 = 0.45 and 1 - 0.78 =
  // 0.22.
  expectNear(start.resizedBy(1, 1), at(-1, 0.55, 0.78, 0.45, 0.22));
  // A remembered box wider than the page left of it stays on the page.
  expectNear(at(1, 0.95, 0.97, 0.37, 0.1).resizedBy(0, 0), at(1, 0.95, 0.97, 0.05, 0.03));
  // For a box wider than the page the upper limit 1 - 1.4 is negative, below the lower limit of 0.
  // The position then has to settle at 0 and not at -0.4.
  expectNear(at(1, 0, 0, 1.4, 0.1).movedBy(0.2, 0), at(1, 0, 0.0, 1.4, 0.1));
}

TEST(SignaturePositionTest, CornerPresetsUseTheBoxSize) {
  // The left presets sit 0.06 from the edge and the top ones 0.05. The opposite sides are counted
  // back from the far edge: 1 - 0.37 - 0.06 = 0.57, and 1 - 0.1 - 0.08 = 0.82.
  const struct {
    StampCorner corner;
    double x, y;
  } cases[] = {{StampCorner::topLeft, 0.06, 0.05},
               {StampCorner::topRight, 0.57, 0.05},
               {StampCorner::bottomLeft, 0.06, 0.82},
               {StampCorner::bottomRight, 0.57, 0.82}};
  for (const auto& c : cases) {
    const auto [x, y] = cornerPreset(c.corner, 0.37, 0.1);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
}

TEST(SignaturePositionTest, ThePickerOpensAndStoresPages) {
  // The stored page is brought into 1..count: 9 of 4 opens 4, and 0 opens 1. The last-page mark
  // opens the count itself, which is 0 while no pages are known, whereas an ordinary page then
  // opens 1.
  const struct {
    int page, count, start;
  } opens[] = {{-1, 5, 5}, {9, 4, 4}, {0, 4, 1}, {3, 5, 3}, {-1, 0, 0}, {2, 0, 1}};
  for (const auto& c : opens) {
    EXPECT_EQ(pickerStartPage(at(c.page, 0, 0, 0.2, 0.1), c.count), c.start) << c.page << " of " << c.count;
  }
  // The last-page mark is kept while the picker stands on the last page, so it still fits a
  // document of another length. Going from it to page 3 of 5 stores 3, and with a count of 0 no
  // page can be recognised as the last.
  const struct {
    int page, current, count, stored;
  } stores[] = {{-1, 5, 5, -1}, {-1, 3, 5, 3}, {2, 2, 5, 2}, {-1, 1, 1, -1}, {-1, 1, 0, 1}};
  for (const auto& c : stores) {
    EXPECT_EQ(pickerStoredPage(at(c.page, 0, 0, 0.2, 0.1), c.current, c.count), c.stored)
        << c.page << " on " << c.current << " of " << c.count;
  }
}

TEST(SignaturePositionTest, SummaryNamesThePageAndTheThird) {
  // The centre of the box picks the third, not its corner: the standard box starts at x 0.55, in
  // the middle third, but its centre 0.55 + 0.37 / 2 = 0.735 lies in the right one. With a count
  // of 0 the total after the slash is left out.
  const struct {
    SignaturePosition position;
    int count;
    const char* want;
  } cases[] = {
      {SignaturePosition{}, 0, "Trang cuối · góc dưới phải"},
      {SignaturePosition{}, 5, "Trang cuối · góc dưới phải"},
      {at(2, 0.35, 0.45, 0.3, 0.1), 5, "Trang 2/5 · góc giữa"},
      {at(3, 0.06, 0.05, 0.2, 0.1), 0, "Trang 3 · góc trên trái"},
      {at(1, 0.4, 0.8, 0.2, 0.1), 1, "Trang 1/1 · góc dưới giữa"},
  };
  for (const auto& c : cases) EXPECT_EQ(positionSummary(c.position, c.count), c.want);
}

SigningCertificate certificate(std::string id, bool isDefault, bool expired, std::string subject = "",
                               std::string name = "") {
  SigningCertificate c;
  c.id = std::move(id);
  c.isDefault = isDefault;
  c.isExpired = expired;
  c.certSubject = std::move(subject);
  c.name = std::move(name);
  return c;
}

TEST(SigningSessionRulesTest, TheDefaultCertificateIsTheFirstDefaultOneStillValid) {
  EXPECT_EQ(defaultCertificateId({}), std::nullopt);
  EXPECT_EQ(defaultCertificateId({certificate("1", false, false), certificate("2", true, false)}), "2");
  // An expired default is passed over and the first certificate that has not expired takes its
  // place; if all have expired there is no choice.
  EXPECT_EQ(defaultCertificateId({certificate("1", true, true), certificate("2", false, false)}), "2");
  EXPECT_EQ(defaultCertificateId({certificate("1", true, true), certificate("2", false, true)}), std::nullopt);
  // The valid default wins before its id is looked at, so an empty id gives no choice instead of
  // moving on to "3".
  EXPECT_EQ(defaultCertificateId({certificate("", true, false), certificate("3", false, false)}), std::nullopt);
}

// The name is the subject's CN part, or the whole subject if it has none. An empty subject leaves
// the certificate's name, and with neither, or with no certificate, the placeholder is used.
TEST(SigningSessionRulesTest, TheSignerNameComesFromTheSubject) {
  EXPECT_EQ(signerNameOf(certificate("1", false, false, "C=VN, CN=Nguyễn Văn A, O=X")), "Nguyễn Văn A");
  EXPECT_EQ(signerNameOf(certificate("1", false, false, "O=Công ty X")), "O=Công ty X");
  EXPECT_EQ(signerNameOf(certificate("1", false, false, "", "Chữ ký công ty")), "Chữ ký công ty");
  EXPECT_EQ(signerNameOf(certificate("1", false, false)), "Tên người ký");
  EXPECT_EQ(signerNameOf(std::nullopt), "Tên người ký");
}

TEST(SigningSessionRulesTest, CachedNamesCarryTheWholeToken) {
  EXPECT_EQ(pageImageLocalName("tok-5f3a9c2e41d7", 2), "signpg_tok-5f3a9c2e41d7_2.png");
  EXPECT_NE(pageImageLocalName("abcdefgh-1", 1), pageImageLocalName("abcdefgh-2", 1))
      << "two sessions whose tokens share their first 8 characters";
  // The colon and the slash would be unusable or a folder step in a file name and become
  // underscores; blanks and Vietnamese letters stay.
  EXPECT_EQ(signedCopyLocalName("tok-1", "Hợp đồng: A/B.pdf"), "signed_tok-1_Hợp đồng_ A_B.pdf");
  // A token that is no plain name is replaced by its digest, so it cannot leave the folder or
  // meet another token that cleans to the same text.
  const std::string odd = pageImageLocalName("../x", 1);
  EXPECT_EQ(odd.find('/'), std::string::npos);
  // Replacing the slash by an underscore would turn "../x" into ".._x", the very text of the other
  // token, so the two would share a cached picture.
  EXPECT_NE(odd, pageImageLocalName(".._x", 1));
  // In the request path the token is percent-encoded instead. Its slash becomes %2F, which keeps
  // it a single path segment.
  EXPECT_EQ(pageImagePath("a b/c", 3), "api/v1/app/document/sign/a%20b%2Fc/page/3?w=1000");
  EXPECT_EQ(signedCopyPath("tok-1"), "api/v1/app/document/sign/tok-1/download");
}

}  // namespace
}  // namespace qv::signing
