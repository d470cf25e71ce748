/*
 * Turns a message's card JSON and body text into a MessageCard, a plain value that a view can
 * draw. decodeCardJson gives the key and value map; parseMessageCard reads its "card" entry and
 * hands the map to the builder for that kind, which sets the accent, glyph, texts, rows and
 * action. The builders read through Fields, where a missing, null or blank entry becomes an empty
 * text, and addRow and optionalText then leave the empty ones out. Kinds that show the message
 * body pass it to cardBodyRows, which splits it into labelled rows. No state is kept between
 * calls.
 */
#include "app/chat/cards/cards_model.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/core/core_desktop_numbers.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "platform/json/platform_json_parse.h"

namespace qv::cards {
namespace {

// A stock delta as the counts are written: "-3", "2.5", never grouped or with a decimal comma.
std::string deltaNumberText(double delta) {
  // The 1e15 bound keeps the cast well inside long long. A delta of -3.0 comes out as "-3", where
  // std::to_string on the double would give "-3.000000".
  if (std::isfinite(delta) && std::floor(delta) == delta && std::fabs(delta) < 1e15) {
    return std::to_string(static_cast<long long>(delta));
  }
  // to_chars ignores the locale, so 2.5 is written with a point everywhere, and it gives the
  // shortest form that reads back to the same double, which fits in 32 bytes. It writes no
  // terminating zero, so the string is built from the end pointer.
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, delta);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

using core::translateText;
namespace g = ui::glyph;

// The card glyphs by meaning (code points of the icon font).
constexpr char32_t kApproval = g::approvals, kBell = g::notifications, kTask = g::tasks, kProject = g::cardProject,
                   kLead = g::cardLead, kPayment = g::cardPayment, kDelivery = g::cardDelivery,
                   kTransfer = g::cardTransfer, kWarehouse = g::sellCache, kStockCount = g::cardStockCount,
                   kApproved = g::cardApproved, kRejected = g::cardRejected, kBill = g::cardBill,
                   kStore = g::cardStore, kItems = g::productCatalogue, kAdjusted = g::cardAdjusted,
                   kOrder = g::cardOrder, kPeople = 0xE050, kNote = g::cardNote, kShortage = g::warning,
                   kStatus = g::info, kChecklist = g::cardChecklist, kPerson = 0xE06B, kSurplus = g::cardSurplus,
                   kClock = g::cardClock, kAddress = g::cardAddress, kMoney = g::cardMoney, kGift = g::cardGift,
                   kAi = g::preview, kCode = g::cardCode, kBullet = g::cardBullet;

// U+FEFF, the byte order mark, is not a space to GLib, so it is tested separately; left in place
// it would make a blank-looking field count as filled.
bool isTrimmable(gunichar c) { return g_unichar_isspace(c) || c == 0xFEFF; }

// Moves in from both ends by whole UTF-8 characters, so a multi-byte space is removed entirely and
// no letter is cut. The text must be valid UTF-8. A text of spaces only gives an empty string,
// which the callers treat like a missing field.
std::string trim(const std::string& text) {
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end && isTrimmable(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* previous = g_utf8_find_prev_char(begin, end);
    if (!previous || !isTrimmable(g_utf8_get_char(previous))) break;
    end = previous;
  }
  return std::string(begin, end);
}

// Searching backwards from position 0 can only match at the start, so the rest of a long text is
// not scanned. An empty prefix matches any text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool modelContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void removeStars(std::string& text) { std::erase(text, '*'); }

// Works on Unicode characters, which a byte-wise tolower cannot do for Vietnamese letters such as
// "Đ". GLib returns a new buffer, so it is copied and then freed here.
std::string modelLowerCase(const std::string& text) {
  gchar* folded = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(folded);
  g_free(folded);
  return out;
}

// UTF-16 length of a UTF-8 text.
std::size_t utf16Length(const std::string& text) {
  // Characters above U+FFFF take a surrogate pair and count as 2, so an emoji adds 2 and "ạ" as
  // one code point adds 1, although it fills three bytes.
  std::size_t units = 0;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
  return units;
}

// Drops bullets, dashes, emoji and spaces before the first letter or digit: "• Hạn: 5" becomes
// "Hạn: 5". A "*" or "#" also stops the scan and stays in the text. A line made only of marks
// gives an empty string, and cardBodyRows then falls back to the whole line.
std::string withoutLeadingMarks(const std::string& text) {
  const char* p = text.c_str();
  while (*p) {
    const gunichar c = g_utf8_get_char(p);
    if (core::isLetterOrDigit(c) || c == '*' || c == '#') break;
    p = g_utf8_next_char(p);
  }
  return trim(p);
}

// Compares plain chars, so the bytes of multi-byte characters are simply not digits; the C isdigit
// is undefined for negative values.
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The colon that ends a row's label: the first one that is not inside a time or a ratio
// ("22:00", "3:1"), which belongs to the value.
std::size_t labelColon(const std::string& line) {
  // In "22:00 họp: A" the first colon has a digit on both sides and is passed over, so the one
  // after "họp" is returned. The bounds tests come first, so a colon at either end of the line
  // never reads outside it and counts as a label colon.
  for (std::size_t at = line.find(':'); at != std::string::npos; at = line.find(':', at + 1)) {
    const bool between = at > 0 && at + 1 < line.size() && isAsciiDigit(line[at - 1]) && isAsciiDigit(line[at + 1]);
    if (!between) return at;
  }
  return std::string::npos;
}

// Read access to the card map for the builders. It holds a reference and no copy, so the map must
// outlive it; the pointers from raw() point into that map as well.
class Fields {
 public:
  explicit Fields(const CardMap& card) : card_(card) {}
  const Json* raw(const std::string& key) const {
    auto found = card_.find(key);
    return found == card_.end() ? nullptr : &found->second;
  }
  std::string text(const std::string& key) const { return cardFieldText(raw(key)); }
  // The value's text form untrimmed (strings as they are).
  std::string rawText(const std::string& key) const {
    const Json* value = raw(key);
    if (!value || value->is_null()) return "";
    return value->is_string() ? value->get<std::string>() : value->dump();
  }
  // Takes only the JSON boolean true. The text "true", the number 1 and a missing key all read as
  // false.
  bool isTrue(const std::string& key) const {
    const Json* value = raw(key);
    return value && value->is_boolean() && value->get<bool>();
  }

 private:
  const CardMap& card_;
};

// A row with an empty value is skipped, so builders can pass optional fields without testing them
// first. Rows keep the order of the calls, which is the order on the card.
void addRow(MessageCard& card, char32_t glyph, std::string label, const std::string& value, bool emphasised = false,
            std::optional<CardTone> colour = std::nullopt) {
  if (value.empty()) return;
  card.rows.push_back({glyph, std::move(label), value, emphasised, colour});
}

// Puts the separator only between parts that have text: "A", "", "B" gives "A · B", and no filled
// part gives an empty string.
std::string joinNonEmpty(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

// Maps an empty text to no value, so that an unset subtitle, badge, highlight or report is absent
// from the card and not present but blank.
std::optional<std::string> optionalText(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

std::string orText(const std::string& text, const std::string& fallback) { return text.empty() ? fallback : text; }

CardAction taskAction(std::string label, std::string id) {
  CardAction action;
  action.label = std::move(label);
  action.taskId = std::move(id);
  return action;
}

CardAction linkAction(std::string label, std::string path) {
  CardAction action;
  action.label = std::move(label);
  action.linkPath = std::move(path);
  return action;
}

// A number written as a whole number, else as a decimal one; none when it is neither.
std::optional<double> readNumber(const std::string& text) {
  // Whole numbers are tried first. "2.5" stops strtoll at the point and goes on to strtod. errno
  // is cleared beforehand because strtoll reports overflow only there: a 20-digit number is then
  // read as a double. Both steps require the text to be used up, so "12kg" gives none, and the
  // finite test rejects "inf" and "nan".
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long whole = std::strtoll(text.c_str(), &end, 10);
  if (end && *end == '\0' && errno == 0) return static_cast<double>(whole);
  const double real = std::strtod(text.c_str(), &end);
  if (end && *end == '\0' && std::isfinite(real)) return real;
  return std::nullopt;
}

// The order of the key tests decides the look: a key holding both "approval" and "task" becomes
// the orange approval card because "approval" is tested first, and "checklist" likewise wins over
// "task". Only the last branch shows the trigger's own name.
void triggerNotification(MessageCard& card, const Fields& f, const std::string& text) {
  const std::string key = f.text("trigger_key");
  if (modelContains(key, "approval")) {
    card.colour = CardTone::orange, card.glyph = kApproval, card.title = "Yêu cầu duyệt";
  } else if (modelContains(key, "checklist")) {
    card.colour = CardTone::blue, card.glyph = kChecklist, card.title = "Mục việc được giao";
  } else if (modelContains(key, "task")) {
    card.colour = CardTone::green, card.glyph = kTask, card.title = "Công việc được giao";
  } else if (modelContains(key, "lead")) {
    card.colour = CardTone::purple, card.glyph = kLead, card.title = translateText("Lead được giao");
  } else {
    card.colour = CardTone::slate, card.glyph = kBell;
    card.title = orText(f.text("trigger_name"), translateText("Thông báo"));
  }
  const std::string sender = f.text("sender_name");
  if (!sender.empty()) card.subtitle = translateText("Từ {sender}", {{"sender", sender}});
  card.rows = cardBodyRows(text);
  const std::string id = f.text("related_id");
  // Without a related id there is nothing to open, so the card stays without an action even if a
  // link came with it.
  if (id.empty()) return;
  const std::string type = f.text("related_type");
  const std::string label = f.text("link_label");
  // An empty type counts as a task. For other types the given link is used only if it begins with
  // "/admin/"; otherwise the path is built, so type "lead" with id 7 gives "/admin/leads/7".
  if (!type.empty() && type != "task") {
    const std::string link = f.text("link");
    card.action = linkAction(orText(label, translateText("Xem chi tiết")),
                             startsWith(link, "/admin/") ? link : "/admin/" + type + "s/" + id);
  } else {
    card.action = taskAction(orText(label, "Mở công việc"), id);
  }
}

void aiReport(MessageCard& card, const Fields& f, const std::string& text) {
  card.colour = CardTone::purple, card.glyph = kAi;
  card.title = orText(f.text("trigger_name"), translateText("Báo cáo AI"));
  card.badge = translateText("Báo cáo AI");
  const std::string at = f.text("generated_at");
  card.subtitle = optionalText(joinNonEmpty({at.empty() ? "" : "Lúc " + at, f.text("provider")}));
  card.markdown = optionalText(f.text("content_md"));
  if (!card.markdown) card.rows = cardBodyRows(text);
  const std::string project = f.text("project_id");
  const std::string label = f.text("link_label");
  // A project id wins over the link. Without one the link is used, and without a link the task
  // list, so this kind always has an action.
  if (!project.empty()) {
    CardAction action;
    action.label = orText(label, "Mở dự án");
    action.projectId = project;
    card.action = action;
  } else {
    card.action = linkAction(orText(label, "Mở công việc"), orText(f.text("link"), "/admin/tasks"));
  }
}

void approvalRequest(MessageCard& card, const Fields& f) {
  // The badge is set before the status row because that row is left out when the status equals the
  // badge.
  card.colour = CardTone::orange, card.glyph = kApproval, card.title = "Yêu cầu duyệt", card.badge = "Chờ duyệt";
  if (!f.text("requester_name").empty()) card.subtitle = f.rawText("requester_name") + " yêu cầu duyệt";
  card.highlight = optionalText(f.text("obj_title"));
  // What the request asks for; a status that only says it waits repeats the badge.
  if (f.text("status_name") != card.badge) addRow(card, kStatus, translateText("Nội dung"), f.text("status_name"));
  addRow(card, kProject, "Dự án", f.text("project_name"));
  const std::string id = f.text("obj_id");
  if (!id.empty()) card.action = taskAction("Xem để duyệt", id);
}

// Serves both approval kinds; the task flag chooses the noun in the title and whether the action
// opens a task or a lead page.
void approvalDecision(MessageCard& card, const Fields& f, bool task) {
  const bool approved = f.isTrue("approved");
  const std::string id = orText(f.text("obj_id"), f.text("task_id"));
  // With no approver name the joined title would begin with a space, which trim removes.
  card.title = trim(f.text("approver_name") + " " + (approved ? "đã duyệt" : "đã từ chối") + " " +
                    (task ? "công việc" : "lead"));
  if (approved) {
    card.colour = CardTone::green, card.glyph = kApproved, card.badge = "Đã duyệt";
  } else {
    card.colour = CardTone::red, card.glyph = kRejected, card.badge = "Từ chối";
  }
  card.highlight = optionalText(f.text("obj_title"));
  addRow(card, kNote, "Lý do", f.text("reason"));
  if (id.empty()) return;
  card.action = task ? taskAction("Mở công việc", id) : linkAction("Xem lead", "/admin/leads/" + id);
}

void deliveryAssigned(MessageCard& card, const Fields& f) {
  const std::string source = f.text("source_type");
  // Kept in a variable because a transfer changes two things: the accent and glyph, and the label
  // of the destination row further down.
  const bool transfer = source == "stock_transfer";
  if (transfer) {
    card.colour = CardTone::indigo, card.glyph = kTransfer;
  } else if (source == "gift_order") {
    card.colour = CardTone::purple, card.glyph = kGift;
  } else {
    card.colour = CardTone::green, card.glyph = kDelivery;
  }
  card.title = translateText("Đơn #{p}", {{"p", f.text("order_uid")}});
  card.subtitle = optionalText(joinNonEmpty({f.text("source_label"), f.text("order_type_label")}));
  card.badge = translateText("Giao hàng");
  addRow(card, kWarehouse, translateText("Kho lấy hàng"), f.text("store_from_name"));
  addRow(card, kStore, transfer ? translateText("Kho nhận") : translateText("Cửa hàng"), f.text("store_to_name"));
  addRow(card, kDelivery, translateText("NV giao hàng"), f.text("delivery_staff_name"), true);
  addRow(card, kPerson, "Người phân công", f.text("assigned_by_name"));
  // The name decides whether this row exists; a phone number without a name is not shown. With
  // both, the value is "name · phone".
  if (!f.text("recipient_name").empty()) {
    addRow(card, kPeople, "Người nhận", joinNonEmpty({f.text("recipient_name"), f.text("recipient_phone")}));
  }
  addRow(card, kAddress, translateText("Địa chỉ"), f.text("shipping_address"));
  addRow(card, kNote, "Ghi chú", f.text("note"));
  addRow(card, kClock, translateText("Phân công lúc"), f.text("assigned_at"));
  const std::string detail = f.text("detail_url");
  // Only a path under "/admin/" becomes an action; any other address, or none, leaves the card
  // without one.
  if (startsWith(detail, "/admin/")) card.action = linkAction(translateText("Xem & xử lý đơn giao hàng"), detail);
}

void order(MessageCard& card, const Fields& f, const std::string& text) {
  card.colour = CardTone::blue, card.glyph = kOrder;
  card.title = translateText("Đơn hàng #{p}", {{"p", f.text("order_uid")}});
  card.subtitle = optionalText(f.text("bill_type"));
  card.badge = optionalText(f.text("order_status"));
  // The optional separates a total of 0, which is shown, from a missing or unreadable one. A total
  // of 1250000 is shown as "1.250.000 ₫".
  const std::optional<double> total = readNumber(f.text("order_total"));
  if (total) addRow(card, kMoney, translateText("Tổng tiền"), cardAmountFormat(*total) + " ₫", true);
  addRow(card, kItems, translateText("Số mặt hàng"), f.text("items_count"));
  addRow(card, kPayment, translateText("Thanh toán"), f.text("payment_method"));
  // The message text fills in only when there is no total to show. Its rows are appended, so item
  // count and payment stay above them.
  if (!total && !trim(text).empty()) {
    for (CardRow& row : cardBodyRows(text)) card.rows.push_back(std::move(row));
  }
}

// A missing or null quantity shows a dash, so it is not mistaken for a count of 0. contains() must
// come before item[key], because reading a missing key of a const JSON object is undefined.
std::string quantityText(const Json& item, const char* key) {
  const std::string text = item.contains(key) ? cardFieldText(&item[key]) : "";
  return item.contains(key) && !item[key].is_null() ? text : "–";
}

void inventoryAudit(MessageCard& card, const Fields& f) {
  card.colour = CardTone::teal, card.glyph = kStockCount;
  const std::string agency = f.text("agency_name");
  card.title = translateText("Kiểm kho{p}", {{"p", agency.empty() ? "" : " · " + agency}});
  if (!f.text("auditor_name").empty()) card.subtitle = "Người kiểm: " + f.rawText("auditor_name");
  card.rows.push_back({kShortage, translateText("Thiếu"),
                       translateText("{p} mặt hàng", {{"p", f.rawText("deficit_count")}}), false, CardTone::red});
  card.rows.push_back({kSurplus, translateText("Thừa"),
                       translateText("{p} mặt hàng", {{"p", f.rawText("surplus_count")}}), false, CardTone::green});
  addRow(card, kAdjusted, translateText("Đã điều chỉnh"), f.text("total_adjusted"));
  addRow(card, kNote, "Ghi chú", f.text("note"));
  // Without an items array the card keeps its summary rows and has no stock lines; entries that
  // are not objects are skipped one by one.
  const Json* items = f.raw("items");
  if (!items || !items->is_array()) return;
  for (const Json& item : *items) {
    if (!item.is_object()) continue;
    // The delta is taken as sent and not worked out from the two quantities. System 10, actual 7
    // and delta -3 give "10 → 7  (-3)" in red; a delta of 2.5 ends in "(+2.5)" in green. A missing
    // or unreadable delta counts as 0, which gets neither sign nor colour.
    const std::string deltaText = item.contains("delta") ? cardFieldText(&item["delta"]) : "0";
    const double delta = readNumber(deltaText).value_or(0);
    CardItem line;
    line.name = item.contains("product_name") ? cardFieldText(&item["product_name"]) : "";
    line.text = quantityText(item, "qty_system") + " → " + quantityText(item, "qty_actual") + "  (" +
                (delta > 0 ? "+" : "") + deltaNumberText(delta) + ")";
    if (delta < 0) line.colour = CardTone::red;
    if (delta > 0) line.colour = CardTone::green;
    card.items.push_back(std::move(line));
  }
}

// Sets no action, so this card has no click target of its own. The badge appears only when
// needs_confirm is the JSON value true.
void billConfirm(MessageCard& card, const Fields& f, const std::string& text) {
  card.colour = CardTone::orange, card.glyph = kBill;
  card.title = translateText("Xác nhận bill #{p}", {{"p", f.text("order_uid")}});
  if (!f.text("sender_name").empty()) card.subtitle = translateText("Từ {p}", {{"p", f.rawText("sender_name")}});
  if (f.isTrue("needs_confirm")) card.badge = translateText("Cần xác nhận");
  card.rows = cardBodyRows(text);
}

void contentCampaign(MessageCard& card, const Fields& f, const std::string& text) {
  const std::string name = f.text("trigger_name");
  // "lỗi" is tested before "duyệt", so a name with both words gets the red look.
  if (modelContains(name, "lỗi")) {
    card.colour = CardTone::red, card.glyph = kRejected;
  } else if (modelContains(name, "duyệt")) {
    card.colour = CardTone::orange, card.glyph = kApproval;
  } else {
    card.colour = CardTone::purple, card.glyph = kAi;
  }
  card.title = orText(name, translateText("Chiến dịch nội dung"));
  card.badge = translateText("Chiến dịch SEO");
  card.rows = cardBodyRows(text);
  const std::string article = f.text("article_id"), project = f.text("project_id"), link = f.text("link");
  // A review needs both the article and the project id; the campaign id is passed on even when
  // empty. If either is missing, an "/admin/" link is the next choice, and without that there is
  // no action.
  if (!article.empty() && !project.empty()) {
    CardAction action;
    action.label = "Xem & duyệt";
    action.review = CardReview{project, f.text("campaign_id"), article};
    card.action = action;
  } else if (startsWith(link, "/admin/")) {
    card.action = linkAction(orText(f.text("link_label"), translateText("Mở chiến dịch")), link);
  }
}

}  // namespace

std::optional<CardMap> decodeCardJson(const std::optional<std::string>& extra) {
  if (!extra || extra->empty()) return std::nullopt;
  const Json parsed = parseBoundedJson(*extra, "card data");
  // The parser signals bad input with a discarded value, so this must be tested before the items
  // are read. Arrays and bare values are refused too, since the builders look fields up by name.
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  CardMap map;
  for (const auto& [key, value] : parsed.items()) map.emplace(key, value);
  return map;
}

// Strings are taken directly because dump() would add quotes around them; other values use their
// JSON form, so 3 gives "3" and true gives "true".
std::string cardFieldText(const Json* value) {
  if (!value || value->is_null()) return "";
  return trim(value->is_string() ? value->get<std::string>() : value->dump());
}

std::optional<double> cardNumber(const Json* value) { return readNumber(cardFieldText(value)); }

// The kind is compared after trimming and must match exactly. A missing "card" entry reads as
// empty and ends in the last branch, so an empty map still gives a usable card made from the text.
MessageCard parseMessageCard(const CardMap& map, const std::string& text) {
  const Fields f(map);
  const std::string kind = f.text("card");
  MessageCard card;
  if (kind == "trigger_notification") {
    triggerNotification(card, f, text);
  } else if (kind == "ai_report") {
    aiReport(card, f, text);
  } else if (kind == "task_approval_request") {
    approvalRequest(card, f);
  } else if (kind == "task_approval" || kind == "lead_approval") {
    approvalDecision(card, f, kind == "task_approval");
  } else if (kind == "delivery_assigned") {
    deliveryAssigned(card, f);
  } else if (kind == "order") {
    order(card, f, text);
  } else if (kind == "inventory_audit") {
    inventoryAudit(card, f);
  } else if (kind == "pos_bill_confirm") {
    billConfirm(card, f, text);
  } else if (kind == "content_campaign") {
    contentCampaign(card, f, text);
  } else {
    card.colour = CardTone::slate, card.glyph = kBell, card.title = translateText("Thông báo");
    card.rows = cardBodyRows(text);
  }
  return card;
}

std::vector<CardRow> cardBodyRows(const std::string& text) {
  std::vector<CardRow> rows;
  std::size_t start = 0;
  // The test is <= so that the part after the last newline is also read; setting start to size + 1
  // then ends the loop. An empty text gives one blank line, which is skipped, so the result has no
  // rows.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    const std::string t = trim(line);
    std::string s = withoutLeadingMarks(t);
    if (s.empty()) s = t;
    if (s.empty()) continue;
    const std::size_t colon = labelColon(s);
    const std::size_t units = colon == std::string::npos ? 0 : utf16Length(s.substr(0, colon));
    // A label must have 1 to 27 UTF-16 units before its colon. A longer lead-in is taken for a
    // sentence and a leading colon has no label, so both become plain bullet rows with the whole
    // line as value.
    if (colon == std::string::npos || units < 1 || units > 27) {
      removeStars(s);
      rows.push_back({kBullet, "", s, false, std::nullopt});
      continue;
    }
    CardRow row;
    row.label = trim(s.substr(0, colon));
    row.value = trim(s.substr(colon + 1));
    // "• Hạn: *22:00*" arrives here with label "Hạn" and value "*22:00*", and leaves emphasised as
    // "22:00" with the clock glyph. The length must exceed 2, so a bare "**" is not taken for
    // emphasis.
    if (row.value.size() > 2 && utf16Length(row.value) > 2 && row.value.front() == '*' && row.value.back() == '*') {
      row.emphasised = true;
      row.value = row.value.substr(1, row.value.size() - 2);
    }
    // Removes the stars still left: "**x**" loses its outer pair above and the inner pair here.
    removeStars(row.value);
    row.glyph = cardLabelGlyph(row.label);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first match wins, so order matters: "Mã công việc" gets the code glyph because "mã" is
// tested before "công việc". "task" may stand anywhere in the label, while the other words must
// begin it. The prefixes are lower case to match the lowered label.
char32_t cardLabelGlyph(const std::string& label) {
  const std::string l = modelLowerCase(label);
  if (startsWith(l, "mã")) return kCode;
  if (startsWith(l, "công việc")) return kTask;
  if (startsWith(l, "mục việc") || modelContains(l, "task")) return kTask;
  if (startsWith(l, "dự án")) return kProject;
  if (startsWith(l, "người") || startsWith(l, "khách")) return kPerson;
  if (startsWith(l, "cùng thực hiện")) return kPeople;
  if (startsWith(l, "hạn")) return kClock;
  if (startsWith(l, "lead")) return kLead;
  if (startsWith(l, "trạng thái")) return kStatus;
  if (startsWith(l, "lý do") || startsWith(l, "ghi chú")) return kNote;
  return kBullet;
}

std::string cardAmountFormat(double value) { return core::formatViNumber(value, 3); }

}  // namespace qv::cards
