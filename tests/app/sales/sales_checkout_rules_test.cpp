// The checkout's rules without a window: totals and the discount, the checks in their order, the
// payload and the provisional bill, the price re-check's filter and update, the amount in words,
// the price difference, the payment check text and the receipt page and file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sales/state/sales_format.h"
#include "app/sales/views/sales_views_checkout_rules.h"
#include "app/sales/views/sales_views_line_words.h"
#include "app/sales/views/sales_views_order_created_sheet.h"
#include "app/sales/views/sales_views_receipt.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::sales {
namespace {

namespace fs = std::filesystem;

// Only for literals that parse: the result is dereferenced without a check.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// extra is merged last, so its keys replace the defaults. The price is given as text and the
// quantity is set after the line is built.
CartLine lineOf(const char* id, const char* price, int quantity, Json extra = Json::object()) {
  Json item = {{"id", id}, {"name", std::string("SP ") + id}, {"price", price}, {"sku", std::string("SKU-") + id}};
  item.update(extra);
  CartLine line = CartLine::of(item);
  line.quantity = Decimal::whole(quantity);
  return line;
}

TEST(CheckoutRules, TotalsFollowTheDiscountPercent) {
  // Two at 150000 give the subtotal of 300000 that every case starts from.
  const std::vector<CartLine> cart{lineOf("1", "150000", 2)};
  struct Case {
    const char* typed;
    const char* percent;
    const char* total;
  };
  // A comma is read as the decimal point: "12,5" takes 37500 off 300000 and leaves 262500. Spaces
  // around the number are ignored, and text that is not a number counts as no discount instead of
  // an error.
  for (const Case& c : {Case{"10", "10", "270000"}, Case{"12,5", "12.5", "262500"}, Case{"", "0", "300000"},
                        Case{" 5 ", "5", "285000"}, Case{"abc", "0", "300000"}, Case{"1.2.3", "0", "300000"}}) {
    SCOPED_TRACE(c.typed);
    const CartTotals totals = cartTotals(cart, c.typed);
    EXPECT_EQ(totals.subtotal, Decimal::whole(300000));
    EXPECT_EQ(totals.discountPercent, dec(c.percent));
    EXPECT_EQ(totals.total, dec(c.total));
  }
  EXPECT_EQ(formatVnd(cartTotals(cart, "10").total), "270.000 ₫");
}

TEST(CheckoutRules, ChecksStopAtTheFirstFailureInOrder) {
  const std::vector<CartLine> cart{lineOf("1", "1000", 1)};
  CheckoutForm ok;
  // Identical to ok: it fails only in order mode, where a phone number is required, while the
  // counter accepts it.
  CheckoutForm noPhone;
  CheckoutForm delivery;
  delivery.wantsDelivery = true;
  delivery.deliveryAddress = "  ";
  CheckoutForm invoice;
  invoice.wantsInvoice = true;
  invoice.invoiceCompany = "Công ty A";
  // Several faults at once: no phone, a blank address and an invoice without its details.
  // Whichever message comes back shows which check ran first.
  CheckoutForm both = delivery;
  both.wantsInvoice = true;
  CheckoutForm discount;
  // The totals accept any number typed; the range of 0 to 100 is enforced by this check.
  discount.discount = "150";
  CheckoutForm fullInvoice = invoice;
  fullInvoice.invoiceTaxCode = "0101";
  struct Case {
    std::vector<CartLine> lines;
    SaleMode mode;
    // A missing store and an empty one are refused alike.
    std::optional<std::string> store;
    CheckoutForm form;
    // Absent means the order may be sent.
    std::optional<std::string> problem;
  };
  const std::vector<Case> cases{
      {{}, SaleMode::order, std::nullopt, both, "Giỏ hàng trống"},
      {cart, SaleMode::order, std::nullopt, both, "Chọn kho / điểm bán"},
      {cart, SaleMode::order, "", both, "Chọn kho / điểm bán"},
      {cart, SaleMode::order, "s1", noPhone, "Đơn hàng cần số điện thoại khách"},
      {cart, SaleMode::pos, "s1", both, "Nhập địa chỉ giao hàng"},
      {cart, SaleMode::pos, "s1", invoice, "Xuất hoá đơn cần tên công ty và mã số thuế"},
      {cart, SaleMode::pos, "s1", discount, "Giảm giá phải từ 0 đến 100%"},
      {cart, SaleMode::pos, "s1", ok, std::nullopt},
      {cart, SaleMode::pos, "s1", fullInvoice, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkoutProblem(c.lines, c.mode, c.store, c.form), c.problem) << c.problem.value_or("none");
  }
}

TEST(CheckoutRules, PayloadKeysComeInTheirOrderWithItemsAsOneText) {
  const std::vector<CartLine> cart{lineOf("7", "150000", 2)};
  CheckoutForm form;
  form.customerName = "  Lan ";
  form.customerPhone = "0901";
  form.discount = "12,5";
  form.wantsInvoice = true;
  form.invoiceCompany = "Công ty A";
  form.invoiceTaxCode = "0101";
  form.wantsDelivery = true;
  form.deliveryAddress = "1 Lê Lợi";
  form.paymentMethod = "cod";
  // The totals are worked out beforehand and handed in, so they must come from the same cart and
  // the same discount text as the form.
  const CartTotals totals = cartTotals(cart, form.discount);
  const OrderedFields fields = checkoutPayloadFields(cart, SaleMode::order, "s1", "v9", form, totals);
  std::vector<std::string> keys;
  for (const auto& [key, value] : fields) keys.push_back(key);
  // The vector compares order as well as presence, which a map would hide. This form switches on
  // every optional group: the four invoice keys, the delivery address, and the keys that order
  // mode adds near the end.
  EXPECT_EQ(keys, (std::vector<std::string>{"store_id", "items", "catalog_version", "payment_method", "discount",
                                             "customer_name", "customer_phone", "note", "needs_delivery",
                                             "needs_invoice", "invoice_company", "invoice_tax_code", "invoice_address",
                                             "invoice_email", "delivery_address", "sale_source", "customer_paid",
                                             "hold_fulfillment", "_total"}));
  const Json payload = toJsonMap(fields);
  // The items travel as JSON inside a string, so a reader has to parse twice: once for the
  // payload, once for this text.
  ASSERT_TRUE(payload["items"].is_string());
  const Json items = Json::parse(payload["items"].get<std::string>());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["product_id"], "7");
  // The percent is sent in its parsed form, with a point, and not as typed with a comma.
  EXPECT_EQ(payload["discount"], "12.5");
  EXPECT_EQ(payload["customer_name"], "Lan");
  EXPECT_EQ(payload["payment_method"], "cod");
  // The e-mail was left blank, yet its key is sent because an invoice was asked for.
  EXPECT_EQ(payload["invoice_email"], "");
  // Flags go out as the texts "1" and "0", not as booleans.
  EXPECT_EQ(payload["needs_delivery"], "1");
  EXPECT_EQ(payload["customer_paid"], "1");
  // 12.5% off 300000. Decimal::of reads the value back, so the check is on the amount and not on
  // how it is written.
  EXPECT_EQ(Decimal::of(payload["_total"]), Decimal::whole(262500));

  // A bill at the counter without extras: no invoice, delivery or order keys; an empty percent is "0".
  CheckoutForm plain;
  const Json counter = toJsonMap(checkoutPayloadFields(cart, SaleMode::pos, "s1", "", plain, cartTotals(cart, "")));
  EXPECT_EQ(counter["discount"], "0");
  EXPECT_EQ(counter["needs_invoice"], "0");
  for (const char* absent : {"invoice_company", "delivery_address", "sale_source", "customer_paid"}) {
    EXPECT_FALSE(counter.contains(absent)) << absent;
  }
}

TEST(CheckoutRules, CodIsOfferedOnlyForOrdersOrDeliveries) {
  CheckoutForm form;
  form.paymentMethod = "cod";
  // The form still holds "cod"; the fallback to cash is worked out on reading. That is why the
  // choice comes back below once delivery is wanted, without being picked again.
  EXPECT_EQ(effectivePaymentMethod(form, SaleMode::pos), "cash");
  EXPECT_EQ(effectivePaymentMethod(form, SaleMode::order), "cod");
  form.wantsDelivery = true;
  EXPECT_EQ(effectivePaymentMethod(form, SaleMode::pos), "cod");
  EXPECT_EQ(offeredPaymentMethods(SaleMode::pos, false), (std::vector<std::string>{"cash", "transfer", "debt"}));
  EXPECT_EQ(paymentChipLabel("cod"), "COD");
}

TEST(CheckoutRules, TheProvisionalBillCarriesTheLinesAndTheDiscount) {
  // The second line has no sku and no quantity set, so it counts as one: 300000 + 5000 = 305000.
  const std::vector<CartLine> cart{lineOf("1", "150000", 2), CartLine::of({{"id", 2}, {"name", "B"}, {"price", 5000}})};
  CheckoutForm form;
  form.customerPhone = "0901";
  const CartTotals totals = cartTotals(cart, "10");
  // The bill's time is passed in as text, which keeps the result independent of the clock.
  const Json bill = provisionalBill(cart, "Cửa hàng 1", form, totals, "2026-12-30T08:00:00");
  EXPECT_EQ(bill["uid"], "Chờ đồng bộ");
  EXPECT_EQ(bill["store_name"], "Cửa hàng 1");
  ASSERT_EQ(bill["items"].size(), 2u);
  EXPECT_EQ(bill["items"][0]["sku"], "SKU-1");
  // A missing sku is null on the bill, whereas an order item sends an empty string for it.
  EXPECT_TRUE(bill["items"][1]["sku"].is_null());
  EXPECT_EQ(bill["items"][0]["unit"], "SP");
  EXPECT_EQ(Decimal::of(bill["subtotal"]), Decimal::whole(305000));
  // 10% of 305000 is 30500, which leaves 274500.
  EXPECT_EQ(Decimal::of(bill["discount_value"]), Decimal::whole(30500));
  EXPECT_EQ(Decimal::of(bill["total"]), Decimal::whole(274500));
}

TEST(CheckoutRules, TheStoreNameComesFromPosStoresThenWarehouses) {
  // The first store's id is the number 1 and is still found by the text "1", so ids are compared
  // as text.
  const Json summary = {{"pos_stores", {{{"id", 1}, {"name", "Quầy 1"}}}}, {"warehouses", {{{"id", "w2"}, {"name", "Kho 2"}}}}};
  EXPECT_EQ(posStoreName(summary, "1"), "Quầy 1");
  EXPECT_EQ(posStoreName(summary, "w2"), "Kho 2");
  EXPECT_EQ(posStoreName(summary, "x"), "");
  EXPECT_EQ(posStoreName(std::nullopt, "1"), "");
}

TEST(CheckoutRules, PriceChangesWithoutAPositiveNewPriceAreDropped) {
  // Only 120 and "99.5" are positive numbers. Zero, text that is no number, a missing value and a
  // negative one are dropped, so that none of them can become a price in the cart.
  const Json answer = {{"changes",
                        {{{"product_id", 1}, {"new", 120}},
                         {{"product_id", 2}, {"new", "0"}},
                         {{"product_id", 3}, {"new", "abc"}},
                         {{"product_id", 4}},
                         {{"product_id", 5}, {"new", "99.5"}},
                         {{"product_id", 6}, {"new", -3}}}}};
  std::vector<std::string> kept;
  // dump() writes numeric ids without quotes, hence "1" and "5" below.
  for (const Json& change : usablePriceChanges(answer)) kept.push_back(change["product_id"].dump());
  EXPECT_EQ(kept, (std::vector<std::string>{"1", "5"}));
  EXPECT_TRUE(usablePriceChanges(Json::object()).empty());
  EXPECT_TRUE(usablePriceChanges(nullptr).empty());
}

TEST(CheckoutRules, NewPricesKeepAHandEditedUnitPrice) {
  CartLine untouched = lineOf("1", "100", 1);
  CartLine edited = lineOf("2", "100", 1);
  // A unit price that differs from the list price is what marks a line as edited by hand; there is
  // no separate flag.
  edited.unitPrice = Decimal::whole(90);
  // Both lines take the new list price, but the unit price follows only where it equalled the old
  // one: 100 becomes 120, while 90 stays. Product 9 matches no line and is passed over, and ids
  // match whether sent as numbers or as text.
  const std::vector<CartLine> after =
      withNewPrices({untouched, edited}, {{{"product_id", "1"}, {"new", 120}}, {{"product_id", 2}, {"new", "130"}},
                                          {{"product_id", 9}, {"new", 1}}});
  EXPECT_EQ(after[0].unitPrice, Decimal::whole(120));
  EXPECT_EQ(after[0].listPrice, Decimal::whole(120));
  EXPECT_EQ(after[1].unitPrice, Decimal::whole(90));
  EXPECT_EQ(after[1].listPrice, Decimal::whole(130));
  // untouched itself was not changed by the call above, so its list price is still 100, sent as a
  // number though it was given as text.
  const Json items = priceCheckItems({untouched});
  EXPECT_EQ(items, Json::parse(R"([{"product_id": "1", "list_price": 100, "name": "SP 1"}])"));
}

TEST(LineWords, AmountsInWords) {
  struct Case {
    const char* amount;
    const char* words;
  };
  // The sign is dropped and fractions are rounded first, so -0.4 reads as zero and 1234.5 as 1235.
  // The words for one, four and five depend on the digit before them, as in 21, 24 and 15. In
  // 2000005000 the empty millions are skipped, but the thousands after them are still read with
  // their hundreds.
  for (const Case& c : {
           Case{"0", "Không đồng"}, Case{"-0.4", "Không đồng"}, Case{"5", "Năm đồng"}, Case{"15", "Mười lăm đồng"},
           Case{"21", "Hai mươi mốt đồng"}, Case{"24", "Hai mươi bốn đồng"}, Case{"105", "Một trăm lẻ năm đồng"},
           Case{"110", "Một trăm mười đồng"}, Case{"111", "Một trăm mười một đồng"},
           Case{"1005", "Một nghìn không trăm lẻ năm đồng"}, Case{"125000", "Một trăm hai mươi lăm nghìn đồng"},
           Case{"1500000", "Một triệu năm trăm nghìn đồng"}, Case{"1000000", "Một triệu đồng"},
           Case{"1000010", "Một triệu không trăm mười đồng"}, Case{"-1500", "Một nghìn năm trăm đồng"},
           Case{"2000005000", "Hai tỷ không trăm lẻ năm nghìn đồng"}, Case{"1000000000000", "Một nghìn tỷ đồng"},
           Case{"1234.5", "Một nghìn hai trăm ba mươi lăm đồng"}}) {
    EXPECT_EQ(amountInWords(dec(c.amount)), c.words) << c.amount;
  }
}

TEST(LineWords, PriceDifferenceAgainstTheListPrice) {
  struct Case {
    std::optional<Decimal> value;
    std::optional<Decimal> list;
    std::optional<std::string> shown;
  };
  // The difference is taken relative to the list price: 90000 against 100000 is -10.0%. A gap of 1
  // in 100000 rounds to "+0.0%" and is still shown, because only equal prices give nothing. A list
  // price of zero gives nothing as well, since it cannot be divided by.
  for (const Case& c : {Case{dec("90000"), dec("100000"), "-10.0%"}, Case{dec("100001"), dec("100000"), "+0.0%"},
                        Case{dec("100000"), dec("100000"), std::nullopt}, Case{dec("105000"), dec("100000"), "+5.0%"},
                        Case{dec("87500"), dec("100000"), "-12.5%"}, Case{dec("5"), dec("0"), std::nullopt},
                        Case{std::nullopt, dec("100"), std::nullopt}}) {
    EXPECT_EQ(priceDifferenceText(c.value, c.list), c.shown) << c.shown.value_or("none");
  }
  EXPECT_EQ(typedQuantity("2,6"), dec("2.6"));
  // An empty field means no quantity typed, which stays distinct from zero.
  EXPECT_EQ(typedQuantity(""), std::nullopt);
}

TEST(OrderCreated, PaymentCheckTexts) {
  struct Case {
    const char* answer;
    const char* text;
  };
  // status is looked at before payment_status, so "expired" wins over "paid" in the fourth case. A
  // state without wording of its own is shown as it came, and an empty answer gives no text.
  for (const Case& c : {Case{R"({"payment_status": "paid"})", "Đã nhận tiền"}, Case{R"({"status": "success"})", "Đã nhận tiền"},
                        Case{R"({"status": "pending"})", "Chưa nhận được — thử lại sau"},
                        Case{R"({"status": "expired", "payment_status": "paid"})", "expired"}, Case{"{}", ""}}) {
    EXPECT_EQ(paymentCheckText(Json::parse(c.answer)), c.text) << c.answer;
  }
  EXPECT_EQ(shortageName({{"product_name", "Ống"}}), "Ống");
  EXPECT_EQ(shortageName({{"name", "Tấm"}, {"product_name", "Ống"}}), "Tấm");
  // A zero discount is left out together with its separator, so the line starts at the VAT.
  EXPECT_EQ(discountAndVatLine({{"discount_value", 0}, {"vat_value", 8000}}), "VAT 8.000 ₫");
  EXPECT_EQ(discountAndVatLine({{"discount_value", "5000"}, {"vat_value", 8000}}), "Giảm 5.000 ₫ · VAT 8.000 ₫");
  EXPECT_TRUE(hasTransferQr({{"qr_url", "https://x/qr.png"}}));
  // An image embedded as data does not count as a transfer code; the web address above does.
  EXPECT_FALSE(hasTransferQr({{"qr_url", "data:image/png;base64,AA"}}));
}

bool holds(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

TEST(Receipt, ThePageAsTheOrderHasIt) {
  // The names hold markup characters and a quote on purpose, as they are written into HTML and
  // must come out escaped. The line amount is 1.5 × 10000 = 15000.
  const Json order = {{"store_name", "<b>&"},
                      {"items", {{{"name", "Ống 1/2\""}, {"sku", "O-1"}, {"quantity", "1.5"}, {"price", 10000}, {"unit", "m"}}}},
                      {"subtotal", 0},
                      {"discount_value", 0},
                      {"discount_pct", 10},
                      {"total", 15000},
                      {"payment_method", "cash_on_delivery"}};
  const std::string page = receiptPage(order, false, 0);
  EXPECT_TRUE(holds(page, "<h1>&lt;b&gt;&amp;</h1>"));
  EXPECT_TRUE(holds(page, "Ống 1&#47;2&quot; <span class=\"muted\">(O-1)</span>"));
  EXPECT_TRUE(holds(page, "<td>1.5 m</td><td class=\"r\">× 10.000 ₫</td><td class=\"r\">15.000 ₫</td>"));
  // The order has no uid, so a dash stands in the bill number's place.
  EXPECT_TRUE(holds(page, "<td>Số HĐ</td><td class=\"r\">—</td>"));
  // A subtotal of zero still gets its row, while a discount value of zero hides the discount row
  // even though the percent says 10.
  EXPECT_TRUE(holds(page, "<td>Tạm tính</td>"));
  EXPECT_FALSE(holds(page, "Giảm giá"));
  EXPECT_FALSE(holds(page, "BILL TẠM"));
  EXPECT_TRUE(holds(page, "Thu khi giao (COD)"));
  EXPECT_FALSE(holds(page, "class=\"qr\""));

  // The reverse of the order above: the value is 5000 and the percent 0, so the row appears. The
  // amount decides, not the percent.
  const Json pending = {{"uid", "Chờ đồng bộ"}, {"discount_value", 5000}, {"discount_pct", 0}, {"qr_url", "http://h/qr.png"},
                        {"bank", {{"name", "NH"}, {"number", "123"}}}};
  const std::string bill = receiptPage(pending, true, 0);
  EXPECT_TRUE(holds(bill, "<span class=\"badge\">BILL TẠM · CHỜ ĐỒNG BỘ</span>"));
  EXPECT_TRUE(holds(bill, "<td>Giảm giá</td><td class=\"r\">-5.000 ₫</td>"));
  // This bill has no store name at all, so the general title is used; an empty name, checked
  // further down, is kept as an empty heading.
  EXPECT_TRUE(holds(bill, "<h1>HOÁ ĐƠN BÁN HÀNG</h1>"));
  EXPECT_TRUE(holds(bill, "NH · 123"));
  EXPECT_TRUE(holds(bill, "Nội dung: <b>Chờ đồng bộ</b>"));
  EXPECT_TRUE(holds(receiptPage({{"store_name", ""}}, false, 0), "<h1></h1>"));
  // A method without a label is shown by its own code.
  EXPECT_EQ(paymentMethodLabel("zalopay"), "zalopay");
  EXPECT_EQ(paymentMethodLabel("bank_transfer"), "Chuyển khoản");
}

TEST(Receipt, FileNamesFromTheUid) {
  // Each character outside the allowed set becomes one underscore, counted by character and not by
  // byte: "ờ" takes three bytes in UTF-8 but gives a single underscore.
  EXPECT_EQ(receiptFileStem({{"uid", "Chờ đồng bộ"}}, 5), "bill_Ch____ng_b_");
  EXPECT_EQ(receiptFileStem({{"uid", "DH 01/2"}}, 5), "bill_DH_01_2");
  EXPECT_EQ(receiptFileStem({{"uid", 42}}, 5), "bill_42");
  // The second argument is used only when there is no uid, so that the file still gets a name.
  EXPECT_EQ(receiptFileStem(Json::object(), 1767081600000), "bill_1767081600000");
}

TEST(Receipt, FilesArePrivateNewAndNeverThroughALink) {
  qv::test::TempFolder dir("qv-receipts");
  // Neither folder exists yet; the first write has to create both.
  const fs::path folder = dir.path() / "tmp" / "receipts";
  const fs::path first = writeReceipt_worker(folder, "bill_A", "one");
  EXPECT_EQ(first.filename(), "bill_A.html");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask keeps just the permission bits, dropping the file type that st_mode also carries.
  // Receipts hold customer details, so the folder and the file are open to their owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A link planted at the next name is left alone, and what it points at is never written.
  const fs::path target = dir.path() / "target.txt";
  std::ofstream(target) << "kept";
  fs::create_symlink(target, folder / "bill_B.html");
  const fs::path second = writeReceipt_worker(folder, "bill_B", "two");
  // A taken name is not reused, whether a link or a plain file holds it: the next free one, with
  // "-2", is created instead.
  EXPECT_EQ(second.filename(), "bill_B-2.html");
  std::stringstream kept;
  kept << std::ifstream(target).rdbuf();
  EXPECT_EQ(kept.str(), "kept");
  EXPECT_EQ(writeReceipt_worker(folder, "bill_A", "three").filename(), "bill_A-2.html");
  std::stringstream written;
  // The first receipt is read back to show that writing "bill_A" again left its content alone.
  written << std::ifstream(first).rdbuf();
  EXPECT_EQ(written.str(), "one");
}

TEST(Receipt, PrintingOpensTheWrittenFileOrTellsWhatFailed) {
  qv::test::TempFolder dir("qv-receipt-print");
  std::vector<std::string> opened;
  // Stands in for the system's opener: it records the path and reports success at once, an empty
  // text meaning no error.
  const ReceiptOpener opener = [&](const std::string& path, core::OpenDone done) {
    opened.push_back(path);
    done("");
  };
  std::optional<std::string> result;
  printSalesReceipt(dir.path() / "receipts", {{"uid", "DH1"}}, true, [&](const std::string& e) { result = e; }, opener);
  // The result arrives through the callback, possibly after the call has returned, so the loop is
  // run until it is there.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, "");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(fs::path(opened[0]).filename(), "bill_DH1.html");
  std::stringstream page;
  page << std::ifstream(opened[0]).rdbuf();
  // The third argument asked for a provisional bill, and its badge proves that it reached the page
  // on disk.
  EXPECT_NE(page.str().find("BILL TẠM · CHỜ ĐỒNG BỘ"), std::string::npos);

  // A folder that cannot be made: the failure's text, and nothing is opened.
  std::ofstream(dir.path() / "blocked") << "a file, not a folder";
  // Without this reset the wait below would see the first result and end at once.
  result.reset();
  printSalesReceipt(dir.path() / "blocked" / "receipts", {{"uid", "DH2"}}, false,
                    [&](const std::string& e) { result = e; }, opener);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->empty());
  // Still the one opening from the first print: a failed write must end before the opener is
  // called.
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace qv::sales
