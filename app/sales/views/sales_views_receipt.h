// The sales receipt: an HTML page sized for an 80 mm receipt printer, written to a private folder
// of the account and handed to the desktop, which shows it and prints it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/core/core_desktop_open.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// The label of the payment row: "Tiền mặt", "Chuyển khoản", "Thu khi giao (COD)", "Công nợ",
// "Thẻ"; any other code as it is.
std::string paymentMethodLabel(const std::string& code);

// The value's text form made safe for HTML text and attributes: & < > " ' and "/".
std::string receiptEscape(const Json& value);

// The page for an order; nowMs stands in for a missing or unreadable "created_at".
std::string receiptPage(const Json& order, bool pending, std::int64_t nowMs);

// "bill_" + the uid (or nowMs without one), each character outside A-Z a-z 0-9 _ - as "_".
std::string receiptFileStem(const Json& order, std::int64_t nowMs);

// Writes page into folder (made 0700) as stem + ".html", or stem + "-2.html", "-3.html"... when
// a file of that name exists; the file is created anew (0600), never through a link. Answers the
// path. Throws std::runtime_error. Blocks: workers only.
std::filesystem::path writeReceipt_worker(const std::filesystem::path& folder, const std::string& stem,
                                          const std::string& page);

// Where the account keeps its receipts: "receipts" in its tmp folder.
std::filesystem::path receiptFolderOf(Scope& scope);

// How the written file is handed to the desktop; the default opens it with its program.
using ReceiptOpener = std::function<void(const std::string& path, core::OpenDone done)>;

// Builds the page, writes it off the interface thread and opens it; done_cb hears "" once the
// opener has ended, else what failed (the write or the opening).
void printSalesReceipt(const std::filesystem::path& folder, const Json& order, bool pending,
                       std::function<void(const std::string& error)> done_cb, ReceiptOpener opener = {});

}  // namespace qv::sales
