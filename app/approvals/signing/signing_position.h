// Where the signature stamp goes on a PDF page: fractions of the page from its top-left corner,
// the remembered choice under the account setting "sign.position", the rules every edit keeps and
// the short text the signing dialog shows for it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

inline constexpr const char* kSignaturePositionKey = "sign.position";
// A page of -1 is the document's last page.
inline constexpr int kLastPage = -1;
// The smallest box a resize leaves, as fractions of the page.
inline constexpr double kMinStampWidth = 0.12;
inline constexpr double kMinStampHeight = 0.05;

struct SignaturePosition {
  int page = kLastPage;
  double x = 0.55;
  double y = 0.78;
  double width = 0.37;
  double height = 0.1;

  // {"page", "x", "y", "width", "height"}.
  Json toJson() const;
  std::string toText() const { return toJson().dump(); }
  // Each missing key keeps its default; none when json is not an object or a key is not a number.
  static std::optional<SignaturePosition> fromJson(const Json& json);
  // The stored text: empty, not JSON or broken reads as the default position.
  static SignaturePosition fromText(const std::optional<std::string>& text);

  // Moves the box by (dx, dy) fractions, kept on the page.
  SignaturePosition movedBy(double dx, double dy) const;
  // Moves the top-left corner to (x, y), kept on the page; the size stays.
  SignaturePosition movedTo(double x, double y) const;
  // Grows the box by (dw, dh) fractions from its fixed top-left corner, never below the smallest
  // box nor past the page.
  SignaturePosition resizedBy(double dw, double dh) const;

  bool operator==(const SignaturePosition&) const = default;
};

// The four corner presets of the picker, for a box of the given size: top left, top right, bottom
// left, bottom right.
enum class StampCorner { topLeft, topRight, bottomLeft, bottomRight };
std::pair<double, double> cornerPreset(StampCorner corner, double width, double height);

// The page the picker shows first: the last for page -1, else the page within 1 .. pageCount
// (1 without pages).
int pickerStartPage(const SignaturePosition& position, int pageCount);
// The page the picker stores: -1 only when it was -1 and the last page is shown, else the page shown.
int pickerStoredPage(const SignaturePosition& position, int currentPage, int pageCount);

// "Trang cuối · góc dưới phải", "Trang 2/5 · góc giữa": the page and the third of the page the box's
// centre falls in.
std::string positionSummary(const SignaturePosition& position, int pageCount);

// Reads the remembered position (the default when there is none, it is broken or cannot be read).
void readSignaturePosition(Scope& scope, std::function<void(SignaturePosition)> done);
// Stores position; done(true) once written, false when the write failed.
void writeSignaturePosition(Scope& scope, const SignaturePosition& position, std::function<void(bool)> done);

}  // namespace qv::signing
