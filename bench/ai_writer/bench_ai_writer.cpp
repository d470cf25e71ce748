// The blocks of an article with 500 pictures (figures, linked pictures and galleries among them)
// taken out before an AI rewrite and put back into the answer, the median of seven runs, beside
// the HTML parser reading the same article and our serialiser writing it.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ai/assist/document/assist_block_protection.h"
#include "bench/support/bench_stats.h"
#include "platform/richtext/richtext_dom.h"

namespace {

constexpr int kImages = 500;
constexpr int kRuns = 7;

std::string article() {
  std::string html;
  for (int i = 0; i < kImages; ++i) {
    const std::string n = std::to_string(i);
    html += "<h2>Mục " + n + "</h2><p>Đoạn văn giới thiệu sản phẩm số " + n + " với vài câu mô tả ngắn gọn.</p>";
    switch (i % 4) {
      case 0:
        html += "<p><img src=\"/uploads/a" + n + ".jpg\" alt=\"Ảnh " + n + "\" style=\"width:800px\"></p>";
        break;
      case 1:
        html += "<figure><img src=\"/uploads/f" + n + ".jpg\" alt=\"Hình " + n + "\"><figcaption>Chú thích " + n +
                "</figcaption></figure>";
        break;
      case 2:
        html += "<p><a href=\"https://congty.vn/" + n + "\"><img src=\"/uploads/l" + n + ".jpg\"></a></p>";
        break;
      default:
        html += "<div class=\"wc-gallery\"><img src=\"/uploads/g" + n + ".jpg\" alt=\"g\"></div>";
    }
  }
  return html;
}

double medianMs(const std::function<void()>& work) { return qv::bench::medianMilliseconds(kRuns, work); }

}  // namespace

int main() {
  const std::string html = article();
  std::size_t restoredBytes = 0;
  const double kept = medianMs([&] {
    const qv::ai::ProtectedHtml protectedHtml = qv::ai::protectEditorBlocks(html);
    restoredBytes = qv::ai::restoreEditorBlocks(protectedHtml.html, protectedHtml.blocks).size();
  });
  std::size_t serialisedBytes = 0;
  const double floor = medianMs([&] {
    std::string out;
    qv::richtext::serializeNode(*qv::richtext::parseHtmlFragment("<div>" + html + "</div>"), out);
    serialisedBytes = out.size();
  });
  std::printf("article: %zu bytes, %d pictures; restored: %zu bytes, serialised: %zu bytes\n", html.size(), kImages,
              restoredBytes, serialisedBytes);
  std::printf("block protection, 500 images: %.1f ms vs parse and serialise alone: %.1f ms = %.2fx\n", kept, floor,
              floor > 0 ? kept / floor : 0.0);
  return 0;
}
