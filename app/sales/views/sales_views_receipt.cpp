/*
 * Turns an order's JSON into an HTML receipt, stores it as a file and passes that file to an
 * opener. printSalesReceipt() runs the whole path: the page and the file stem are built on the
 * calling thread, the file is written in a background task, and the opener gets the path
 * afterwards. Text taken from the order goes through receiptEscape() before it joins the markup.
 * Amounts are printed as the order states them, apart from a line subtotal that is worked out when
 * the order has none.
 */
#include "app/sales/views/sales_views_receipt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_private_files.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"
#include "platform/richtext/richtext_html_convert.h"

namespace qv::sales {

namespace {

namespace fs = std::filesystem;

// More receipts of one name than this in the folder is a folder gone wrong, not a busy day.
constexpr int kMaxNameTries = 1000;

// The page's look: an 80 mm roll, 72 mm of print width.
std::string receiptStyle() {
  const std::string ink(ui::sales::htmlInk), muted(ui::sales::htmlMuted), rule(ui::sales::htmlRule),
      badge(ui::sales::htmlBadge);
  // The 72 mm body and the two 4 mm margins add up to the 80 mm roll. The page height is auto, so
  // the receipt grows with its number of items. The .noprint rule keeps the reprint button off the
  // paper.
  return "@page{size:80mm auto;margin:4mm}"
         "*{box-sizing:border-box}"
         "body{width:72mm;margin:0 auto;color:" + ink + ";font-size:12px;"
         "font-family:system-ui,\"Helvetica Neue\",Arial,sans-serif}"
         "h1{font-size:15px;text-align:center;margin:6px 0 2px}"
         ".c{text-align:center}.r{text-align:right}.muted{color:" + muted + "}"
         ".hr{border-top:1px dashed " + rule + ";margin:8px 0}"
         "table{width:100%;border-collapse:collapse}"
         "td{padding:1px 0;vertical-align:top}"
         ".name{padding-top:5px;font-weight:600}"
         ".tot td{padding:2px 0}"
         ".grand td{font-size:15px;font-weight:700;padding-top:4px}"
         ".badge{display:inline-block;border:1px solid " + badge + ";color:" + badge +
         ";padding:1px 6px;border-radius:4px;font-size:11px}"
         "img.qr{width:46mm;display:block;margin:6px auto}"
         "@media print{.noprint{display:none}}";
}

// Asks only whether the key is there: a key holding null counts as present, and the caller's
// fallback is then not used.
bool present(const Json& order, const char* key) { return order.is_object() && order.contains(key); }

// Both label and valueHtml are inserted as markup, so the caller must escape whatever comes from
// the order.
std::string row(const std::string& label, const std::string& valueHtml, const char* rowClass = nullptr) {
  std::string out = rowClass ? std::string("<tr class=\"") + rowClass + "\">" : "<tr>";
  return out + "<td>" + label + "</td><td class=\"r\">" + valueHtml + "</td></tr>";
}

std::string itemRows(const Json& order) {
  std::string out;
  for (const Json& item : core::jsonMapList(member(order, "items"))) {
    const Decimal quantity = Decimal::of(member(item, "quantity"));
    const Decimal price = Decimal::of(member(item, "price"));
    // A subtotal given by the order is taken as it stands. Only a line without one is multiplied
    // out, for example 3 × 15000 = 45000.
    const Decimal subtotal = present(item, "subtotal") ? Decimal::of(member(item, "subtotal")) : quantity * price;
    std::string name = receiptEscape(member(item, "name"));
    if (const std::string sku = jsonTextForm(member(item, "sku")); !sku.empty()) {
      name += " <span class=\"muted\">(" + receiptEscape(sku) + ")</span>";
    }
    // An item takes two table rows: its name across the three columns, then quantity with unit,
    // unit price and subtotal.
    out += "<tr><td class=\"name\" colspan=\"3\">" + name + "</td></tr>";
    out += "<tr class=\"line\"><td>" + receiptEscape(formatSalesQuantity(quantity)) + " " +
           receiptEscape(member(item, "unit")) + "</td><td class=\"r\">× " + receiptEscape(formatVnd(price)) +
           "</td><td class=\"r\">" + receiptEscape(formatVnd(subtotal)) + "</td></tr>";
  }
  return out;
}

}  // namespace

// Codes are compared exactly, case included. An unknown code comes back unchanged and unescaped,
// so a caller that builds HTML has to escape the result.
std::string paymentMethodLabel(const std::string& code) {
  if (code == "cash" || code == "cash_on_store") return core::translateText("Tiền mặt");
  if (code == "transfer" || code == "bank_transfer") return core::translateText("Chuyển khoản");
  if (code == "cod" || code == "cash_on_delivery") return "Thu khi giao (COD)";
  if (code == "debt") return core::translateText("Công nợ");
  if (code == "card") return core::translateText("Thẻ");
  return code;
}

std::string receiptEscape(const Json& value) {
  // The slash is replaced in a second pass, after the HTML escape. The other way round, the
  // ampersand of the new entity would be escaped too and the reader would see the entity's code
  // instead of a slash.
  const std::string escaped = richtext::escapeHtmlText(jsonTextForm(value));
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '/') {
      out += "&#47;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string receiptPage(const Json& order, bool pending, std::int64_t nowMs) {
  const std::string uid = jsonTextForm(member(order, "uid"));
  std::string when = formatDateTimeOrEmpty(member(order, "created_at"));
  // The fallback is nowMs in local time, written as hour, minute, day, month and year.
  if (when.empty()) when = core::localTimeText(nowMs, "%H:%M %d/%m/%Y");
  std::string cashier = jsonTextForm(member(order, "cashier"));
  // The seller's name stands in for an empty cashier. If both are empty, the row is left out.
  if (cashier.empty()) cashier = jsonTextForm(member(order, "seller_name"));
  const std::string customerName = jsonTextForm(member(order, "customer_name"));
  const std::string customerPhone = jsonTextForm(member(order, "customer_phone"));

  std::string page = "<!DOCTYPE html><html lang=\"vi\"><head><meta charset=\"utf-8\"><title>Bill " +
                     receiptEscape(uid) + "</title><style>" + receiptStyle() + "</style></head><body>";
  page += "<h1>" + (present(order, "store_name") ? receiptEscape(member(order, "store_name")) : "HOÁ ĐƠN BÁN HÀNG") +
          "</h1>";
  if (const std::string address = jsonTextForm(member(order, "store_address_line")); !address.empty()) {
    page += "<div class=\"c muted\">" + receiptEscape(address) + "</div>";
  }
  page += "<div class=\"c\" style=\"font-weight:600;margin-top:6px\">HOÁ ĐƠN BÁN HÀNG</div>";
  if (pending) page += "<div class=\"c\"><span class=\"badge\">BILL TẠM · CHỜ ĐỒNG BỘ</span></div>";

  page += "<div class=\"hr\"></div><table>";
  page += row("Số HĐ", uid.empty() ? "—" : "<b>" + receiptEscape(uid) + "</b>");
  page += row("Ngày", receiptEscape(when));
  if (!cashier.empty()) page += row("Thu ngân", receiptEscape(cashier));
  if (!customerName.empty() || !customerPhone.empty()) {
    page += row("Khách", receiptEscape(customerName) + " " + receiptEscape(customerPhone));
  }
  page += "</table>";

  page += "<div class=\"hr\"></div><table>" + itemRows(order) + "</table>";

  page += "<div class=\"hr\"></div><table class=\"tot\">";
  if (present(order, "subtotal")) page += row("Tạm tính", receiptEscape(formatVnd(member(order, "subtotal"))));
  const Decimal discount = Decimal::of(member(order, "discount_value"));
  // Discount and VAT get a row only when they are above zero, and the percentage is added only
  // when it is too: a discount_pct of 10 gives the label "Giảm giá (10%)".
  if (discount > Decimal()) {
    const Decimal percent = Decimal::of(member(order, "discount_pct"));
    std::string label = "Giảm giá";
    if (percent > Decimal()) label += " (" + receiptEscape(formatSalesQuantity(percent)) + "%)";
    page += row(label, "-" + receiptEscape(formatVnd(discount)));
  }
  if (Decimal::of(member(order, "vat_value")) > Decimal()) {
    page += row("VAT", receiptEscape(formatVnd(member(order, "vat_value"))));
  }
  // The total is read from the order and not summed from the rows above, so a change to those rows
  // does not alter it.
  page += row("TỔNG CỘNG", receiptEscape(formatVnd(Decimal::of(member(order, "total")))), "grand");
  page += row("Thanh toán", receiptEscape(paymentMethodLabel(jsonTextForm(member(order, "payment_method")))));
  page += "</table>";

  const std::string qr = jsonTextForm(member(order, "qr_url"));
  // rfind() from position 0 tests the prefix alone. Without an address that starts with "http" the
  // whole transfer block is skipped, bank details included.
  if (qr.rfind("http", 0) == 0) {
    page += "<div class=\"hr\"></div><div class=\"c\">Quét mã để chuyển khoản</div>";
    page += "<img class=\"qr\" src=\"" + receiptEscape(qr) + "\" alt=\"\">";
    if (const Json& bank = member(order, "bank"); bank.is_object()) {
      // The bank's name and number can each come under two keys. The longer key wins whenever it
      // is present, and the short one is read only in its absence.
      const std::string bankName =
          present(bank, "bank_name") ? jsonTextForm(bank["bank_name"]) : jsonTextForm(member(bank, "name"));
      const std::string number =
          present(bank, "account_number") ? jsonTextForm(bank["account_number"]) : jsonTextForm(member(bank, "number"));
      page += "<div class=\"c muted\">" + receiptEscape(bankName) + " · " + receiptEscape(number) + "</div>";
    }
    const Json& content = member(order, "transfer_content");
    // Without a transfer text the customer is given the order's uid to quote.
    page += "<div class=\"c\">Nội dung: <b>" + receiptEscape(content.is_null() ? Json(uid) : content) + "</b></div>";
  }

  page += "<div class=\"hr\"></div><div class=\"c muted\">Cảm ơn quý khách!</div>";
  page += "<div class=\"c noprint\" style=\"margin:14px 0\"><button onclick=\"window.print()\">In lại</button></div>";
  // The load event fires once the QR image has arrived or failed, so the print dialog does not
  // open on a page still waiting for it. The 350 ms on top leave time for the layout to be drawn.
  page += "<script>window.addEventListener('load',function(){setTimeout(function(){window.print();},350);});</script>";
  page += "</body></html>";
  return page;
}

std::string receiptFileStem(const Json& order, std::int64_t nowMs) {
  const Json& uid = member(order, "uid");
  // Only a null uid is replaced by the time; any other value is used in its text form.
  const std::string raw = uid.is_null() ? std::to_string(nowMs) : jsonTextForm(uid);
  std::string stem = "bill_";
  // A uid of "HD/12 ế" gives "bill_HD_12__": the slash, the space and the three-byte letter each
  // become one underscore. With no slash or dot left, the stem is a single path component.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (plain) {
      stem += static_cast<char>(c);
      continue;
    }
    // One "_" per character, not per byte: skip the continuation bytes of a UTF-8 sequence.
    stem += '_';
    while (i + 1 < raw.size() && (static_cast<unsigned char>(raw[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return stem;
}

// Tries one name after another until a file can be created, then writes the page into it. Files
// are created and removed relative to the opened folder descriptor, so both steps act on the same
// folder even if its path comes to point elsewhere meanwhile.
fs::path writeReceipt_worker(const fs::path& folder, const std::string& stem, const std::string& page) {
  core::makePrivateFolder(folder);
  // O_NOFOLLOW makes the open fail when the folder itself is a symbolic link, and O_DIRECTORY when
  // it is not a folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) throw std::runtime_error("cannot open the receipt folder: " + std::string(std::strerror(errno)));
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".html";
    // O_EXCL makes the check for an existing name and the creation one step, so two workers with
    // the stem "bill_7" end up with "bill_7.html" and "bill_7-2.html". The umask can take bits
    // from the mode given here, which is why fchmod() sets it again.
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken name leads to the next number; another error would most likely repeat for
      // each name, so it ends the search.
      if (errno == EEXIST) continue;
      // The text is taken before close(), which may change errno.
      const std::string why = std::strerror(errno);
      ::close(dir);
      throw std::runtime_error("cannot create the receipt " + name + ": " + why);
    }
    ::fchmod(fd, 0600);
    std::size_t written = 0;
    while (written < page.size()) {
      // write() may accept fewer bytes than offered, so the next round goes on from the count
      // written so far. A call interrupted by a signal is simply repeated.
      const ssize_t step = ::write(fd, page.data() + written, page.size() - written);
      if (step < 0 && errno == EINTR) continue;
      if (step <= 0) {
        // The partial file is unlinked before the throw, so no cut-off receipt stays under that
        // name.
        const std::string why = std::strerror(errno);
        ::close(fd);
        ::unlinkat(dir, name.c_str(), 0);
        ::close(dir);
        throw std::runtime_error("cannot write the receipt " + name + ": " + why);
      }
      written += static_cast<std::size_t>(step);
    }
    ::close(fd);
    ::close(dir);
    return folder / name;
  }
  ::close(dir);
  // Reached after the last candidate, the stem with "-1000", was taken as well.
  throw std::runtime_error("cannot create the receipt " + stem + ".html: every name is taken");
}

fs::path receiptFolderOf(Scope& scope) {
  // The session pointer is used directly, so this may be called only while the scope has an
  // account session.
  session::AccountSession* session = scope.read(session::sessionProvider);
  return session->folders().paths().tmpFolder() / "receipts";
}

void printSalesReceipt(const fs::path& folder, const Json& order, bool pending,
                       std::function<void(const std::string& error)> done_cb, ReceiptOpener opener) {
  // One clock reading serves both the page and the file stem, so the two agree when the order has
  // neither date nor uid.
  const std::int64_t now = qv::nowMillis();
  std::string page = receiptPage(order, pending, now);
  std::string stem = receiptFileStem(order, now);
  if (!opener) {
    opener = [](const std::string& path, core::OpenDone done) { core::openFileExternally(path, std::move(done)); };
  }
  // The success and the failure path both need the callback, so they share one copy. The caller
  // may pass an empty function, hence the test of the inner function before each call.
  auto done = std::make_shared<std::function<void(const std::string&)>>(std::move(done_cb));
  // The task holds its own copies of folder, stem and page, since this function returns before the
  // file is written. A failed write goes straight to the callback; after a successful one the
  // opener's result does.
  core::runInBackground<fs::path>(
      [folder, stem = std::move(stem), page = std::move(page)] { return writeReceipt_worker(folder, stem, page); },
      [done, opener](fs::path& path) {
        opener(path.string(), [done](const std::string& error) {
          if (*done) (*done)(error);
        });
      },
      [done](const std::string& error) {
        if (*done) (*done)(error);
      });
}

}  // namespace qv::sales
