// The mailbox (run it under tests/support/with-desktop):
// - mailbox: the message list given a "mail_messages" answer of 10,000 summaries, to the end of
//   the first frame that shows its rows, beside a virtual list of 10,000 plain one-line label
//   rows; the median of three runs each;
// - newsletter: a 1 MB newsletter of nested tables and pictures cleaned, sanitised and shown in
//   the body view to its first frame (a mail this long first shows its beginning), beside gumbo's
//   parse of the same HTML alone; the median of three runs each; and, without a reference, the
//   whole of it as "Hiện toàn bộ thư" draws it, once.
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <gumbo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_body.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_list.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_first_frame.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace {

using namespace qv;
using namespace qv::bench;

constexpr int kMessages = 10000;
constexpr int kRuns = 3;
constexpr std::size_t kNewsletterBytes = 1 << 20;

Json messagesAnswer() {
  Json messages = Json::array();
  for (int i = 0; i < kMessages; ++i) {
    messages.push_back({{"message_id", "m" + std::to_string(i)},
                        {"thread_id", "t" + std::to_string(i / 3)},
                        {"from_name", i % 4 == 0 ? "" : "Người gửi " + std::to_string(i % 97)},
                        {"from_email", "nguoi" + std::to_string(i % 97) + "@khach.vn"},
                        {"subject", "Báo giá &amp; hợp đồng số " + std::to_string(i) + (i % 5 == 0 ? " &mdash; gấp" : "")},
                        {"snippet", "Anh chị xem giúp bảng giá tháng " + std::to_string(1 + i % 12) + " và xác nhận lịch giao hàng"},
                        {"received_at", "2026-12-" + std::to_string(10 + i % 18) + "T08:15:00+07:00"},
                        {"is_read", i % 3 != 0},
                        {"has_attachments", i % 7 == 0}});
  }
  return Json{{"messages", messages}};
}

// A newsletter as senders write them: a head with styles, tables in table cells, pictures,
// links, comments and a tracking pixel, repeated to kNewsletterBytes.
std::string newsletter() {
  std::string html = "<html><head><title>Bản tin</title><style>.x{color:red}td{padding:4px}</style>"
                     "<meta charset=\"utf-8\"></head><body><table width=\"100%\" bgcolor=\"#f4efe8\"><tr><td align=\"center\">";
  for (int block = 0; html.size() < kNewsletterBytes; ++block) {
    html += "<!-- block " + std::to_string(block) + " --><table width=\"600\" style=\"background:#ffffff\"><tr><td>";
    html += "<img src=\"https://cdn.goviet.example/nl/" + std::to_string(block) + ".jpg\" width=\"560\" alt=\"Ảnh\">";
    html += "<h2 style=\"color:#7a4b24\">Mục " + std::to_string(block) + "</h2><p>Kính gửi quý đại lý, tháng này "
            "<b>Gỗ Việt</b> giới thiệu mẫu bàn ghế gỗ sồi mới với giá ưu đãi &amp; miễn phí vận chuyển.</p>";
    html += "<table><tr><td bgcolor=\"#fbf7f2\" align=\"center\" style=\" padding:8px \">Gỗ sồi<br>18.500.000 đ</td>"
            "<td bgcolor=\"#fbf7f2\">Gỗ óc chó<br>32.000.000 đ</td></tr></table>";
    html += "<p><a href=\"https://goviet.example/sp/" + std::to_string(block) + "\">Xem chi tiết</a> "
            "<a href=\"javascript:track()\" onclick=\"track()\">Theo dõi</a></p>";
    html += "</td></tr></table>";
  }
  html += "<img src=\"https://track.example/p.gif\" width=\"1\" height=\"1\"></td></tr></table></body></html>";
  return html;
}

bool bodyShown(Gtk::Widget& widget) {
  if (auto* body = dynamic_cast<ui::RichHtmlBody*>(&widget)) return body->get_mapped();
  bool found = false;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    container->forall([&](Gtk::Widget& child) { found = found || bodyShown(child); });
  }
  return found;
}

double millisOf(const std::function<void()>& work) { return medianMillisOf(work, kRuns); }

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  BenchShellSession session("qv-bench-mail");
  std::unique_ptr<Scope> account = session.accountScope();
  const Json answer = messagesAnswer();
  server::AnswerLoad load;
  load.answer = answer;
  load.loading = false;
  Scope scope(*account, {override(documents::mailMessagesProvider, load)});

  documents::MailMessageList* list = nullptr;
  const double mailbox = timeFirstFrame(
      &scope,
      [&] {
        list = Gtk::make_managed<documents::MailMessageList>();
        return list;
      },
      [&] { return list != nullptr && virtualListRowsShown(*list); }, kRuns, 1200, 800);

  VirtualList* plain = nullptr;
  const double plainRows = timeFirstFrame(
      &scope,
      [&] {
        VirtualListRows rows;
        rows.create = [](int) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Label>(); };
        rows.bind = [&answer](Gtk::Widget& widget, std::size_t index) {
          static_cast<Gtk::Label&>(widget).set_text(answer["messages"][index]["subject"].get<std::string>());
        };
        rows.estimateHeight = [](std::size_t) { return 76; };
        rows.idOf = [](std::size_t index) { return std::to_string(index); };
        plain = Gtk::make_managed<VirtualList>(kMessages, std::move(rows));
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        scroller->add(*plain);
        return scroller;
      },
      [&] { return plain != nullptr && !plain->rowsWithWidgets().empty() && plain->get_mapped(); }, kRuns, 1200, 800);

  const Json message{{"body_html", newsletter()}};
  const std::string& html = message["body_html"].get_ref<const std::string&>();
  documents::MailBodyView* body = nullptr;
  const double shown = timeFirstFrame(
      &scope,
      [&] {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        body = Gtk::make_managed<documents::MailBodyView>(message);
        scroller->add(*body);
        return scroller;
      },
      [&] { return body != nullptr && bodyShown(*body); }, kRuns, 1200, 800);
  // The whole of it, as "Hiện toàn bộ thư" draws it: a figure without a target.
  const double whole = timeFirstFrame(
      &scope,
      [&] {
        auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
        body = Gtk::make_managed<documents::MailBodyView>(message);
        scroller->add(*body);
        body->showWholeMessage();
        return scroller;
      },
      [&] { return body != nullptr && bodyShown(*body); }, 1, 1200, 800);
  std::size_t nodes = 0;
  const double parsed = millisOf([&] {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    nodes = output->root->v.element.children.length;
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  });

  std::printf("mailbox: %d messages %.1f ms vs %d plain rows: %.1f ms = %.2fx\n", kMessages, mailbox, kMessages, plainRows,
              mailbox / plainRows);
  std::printf("newsletter: %.1f MB cleaned, sanitised and shown %.1f ms vs gumbo parse: %.1f ms = %.2fx\n",
              html.size() / 1048576.0, shown, parsed, shown / parsed);
  std::printf("newsletter whole: %.1f ms\n", whole);
  (void)nodes;
  return 0;
}
