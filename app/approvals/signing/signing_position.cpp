/*
 * Turns edits of the stamp box into new positions held on the page, and carries a position to and
 * from the JSON text kept in the account's settings. An edit leaves its source unchanged and
 * returns a copy; movedBy goes through movedTo, so both share one clamp. A stored text passes from
 * the settings through fromText to fromJson, and a text that cannot be used gives the default
 * position. Reading and writing answer through a callback, at once when there is no database, and
 * stay silent once the account's scope has ended.
 */
#include "app/approvals/signing/signing_position.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/core/core_translate.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::signing {

using core::translateText;

namespace {

// A lower bound above its upper one gives way to the upper, so the box never leaves the page.
double clampOnPage(double value, double low, double high) { return std::min(std::max(value, low), std::max(high, 0.0)); }

void logWarning(Scope& scope, const std::string& message) {
  if (auto* worker = scope.read(session::workerProvider)) {
    worker->notify(server::workerLogRequest("warn", "signing", message));
  }
}

}  // namespace

Json SignaturePosition::toJson() const {
  return Json{{"page", page}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// One bad field refuses the whole object, so a position is never half read. Values are not clamped
// here; the edits do that.
std::optional<SignaturePosition> SignaturePosition::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  SignaturePosition position;
  const auto number = [&json](const char* key, double& into) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_number()) return false;
    const double value = it->get<double>();
    // NaN would pass clampOnPage unchanged, because every comparison with it is false.
    if (!std::isfinite(value)) return false;
    into = value;
    return true;
  };
  double page = position.page;
  if (!number("page", page) || !number("x", position.x) || !number("y", position.y) ||
      !number("width", position.width) || !number("height", position.height)) {
    return std::nullopt;
  }
  // A page far outside an int is no page a document has.
  if (std::abs(page) > 1e9) return std::nullopt;
  // The cast drops a fraction, so 2.7 gives 2. The bound is tested first because converting a
  // double outside int's range is undefined.
  position.page = static_cast<int>(page);
  return position;
}

SignaturePosition SignaturePosition::fromText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return {};
  // With exceptions off, a broken text gives a discarded value instead of a throw.
  const Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return {};
  return fromJson(json).value_or(SignaturePosition{});
}

SignaturePosition SignaturePosition::movedTo(double toX, double toY) const {
  SignaturePosition moved = *this;
  // With a width of 0.37 the left edge stops at 0.63, so a drop at 0.8 lands there.
  moved.x = clampOnPage(toX, 0, 1 - width);
  moved.y = clampOnPage(toY, 0, 1 - height);
  return moved;
}

SignaturePosition SignaturePosition::movedBy(double dx, double dy) const { return movedTo(x + dx, y + dy); }

SignaturePosition SignaturePosition::resizedBy(double dw, double dh) const {
  SignaturePosition resized = *this;
  // The page edge wins over the smallest size: at x 0.95 only 0.05 is left, and the width becomes
  // 0.05, not 0.12.
  resized.width = clampOnPage(width + dw, kMinStampWidth, 1 - x);
  resized.height = clampOnPage(height + dh, kMinStampHeight, 1 - y);
  return resized;
}

std::pair<double, double> cornerPreset(StampCorner corner, double width, double height) {
  switch (corner) {
    case StampCorner::topLeft:
      return {0.06, 0.05};
    case StampCorner::topRight:
      return {0.94 - width, 0.05};
    case StampCorner::bottomLeft:
      return {0.06, 0.92 - height};
    case StampCorner::bottomRight:
      break;
  }
  return {0.94 - width, 0.92 - height};
}

int pickerStartPage(const SignaturePosition& position, int pageCount) {
  if (position.page == kLastPage) return pageCount;
  return std::clamp(position.page, 1, std::max(pageCount, 1));
}

int pickerStoredPage(const SignaturePosition& position, int currentPage, int pageCount) {
  // Storing -1 keeps the choice on the last page of a document of another length; turning from
  // page 5 of 5 to page 3 stores 3.
  if (position.page == kLastPage && currentPage == pageCount) return kLastPage;
  return currentPage;
}

std::string positionSummary(const SignaturePosition& position, int pageCount) {
  std::string page;
  if (position.page == kLastPage) {
    page = translateText("Trang cuối");
  } else {
    page = "Trang " + std::to_string(position.page);
    if (pageCount >= 1) page += "/" + std::to_string(pageCount);
  }
  // The default box has its centre at (0.735, 0.83), past 0.66 both ways, which reads "dưới phải".
  const double cy = position.y + position.height / 2;
  const double cx = position.x + position.width / 2;
  const char* vertical = cy < 0.34 ? "trên" : cy > 0.66 ? "dưới" : "giữa";
  const char* horizontal = cx < 0.34 ? "trái" : cx > 0.66 ? "phải" : "giữa";
  std::string text = page + " · góc " + translateText(vertical);
  // The middle of the page has the same word both ways and shows it once.
  if (std::string(horizontal) != vertical) text += " " + translateText(horizontal);
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void readSignaturePosition(Scope& scope, std::function<void(SignaturePosition)> done) {
  store::ChatDatabase* database = scope.read(session::chatDatabaseProvider);
  if (!database) return done(SignaturePosition{});
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  database->settingsDao().read(
      kSignaturePositionKey, [&scope, alive, done = std::move(done)](db::DbOutcome<store::OptText> outcome) {
        // The callback holds scope by reference, so the flag is tested before scope is used; done
        // is then not called.
        if (alive && !*alive) return;
        if (!outcome.ok()) {
          logWarning(scope, "the remembered signature position could not be read: " + outcome.error());
          return done(SignaturePosition{});
        }
        done(SignaturePosition::fromText(outcome.value()));
      });
}

void writeSignaturePosition(Scope& scope, const SignaturePosition& position, std::function<void(bool)> done) {
  store::ChatDatabase* database = scope.read(session::chatDatabaseProvider);
  if (!database) return done(false);
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  database->settingsDao().write(
      kSignaturePositionKey, position.toText(),
      [&scope, alive, done = std::move(done)](db::DbOutcome<store::Count> outcome) {
        if (alive && !*alive) return;
        // Unlike a failed read, which falls back to the default, a failed write is also told to
        // the caller.
        if (!outcome.ok()) logWarning(scope, "the signature position could not be stored: " + outcome.error());
        done(outcome.ok());
      });
}

}  // namespace qv::signing
