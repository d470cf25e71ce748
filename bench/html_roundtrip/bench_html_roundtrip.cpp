// Loading and saving stored rich text: a 1 MB HTML of paragraphs, 200 tables, 500 images and 100
// raw blocks through RichEditorController's loadHtml and toHtml, beside the floor of any such
// round trip, gumbo reading the same HTML into our tree and our serialiser writing it back.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/view/editor_rich_controller.h"
#include "bench/support/bench_stats.h"
#include "platform/richtext/richtext_dom.h"

namespace {

// Builds one HTML string in memory and times two ways of reading and writing it: through a rich
// editor controller, and through a plain parse followed by innerHtml. Both measurements take the
// same string and the same number of runs, so the printed ratio compares like with like. Each
// timed lambda leaves the size of its last output in a variable of main, which is printed once
// both are done.
constexpr std::size_t kTargetBytes = 1024 * 1024;
constexpr int kTables = 200;
constexpr int kImages = 500;
constexpr int kRawBlocks = 100;
constexpr int kRuns = 5;

std::string storedHtml() {
  std::string html;
  int tables = 0;
  int images = 0;
  int raws = 0;
  // Goes on until all four goals are met, so the size is a lower bound while the three counts come
  // out exact. The 500th image falls on block 998, the 200th table on 996 and the 100th raw block
  // on 893, so at least 999 blocks are written; later ones add just text, headings and lists.
  for (int block = 0; html.size() < kTargetBytes || tables < kTables || images < kImages || raws < kRawBlocks; ++block) {
    html += "<p style=\"text-align: justify\">Đoạn " + std::to_string(block) +
            ": <strong>khách hàng</strong> hỏi về <em>đơn hàng</em> và <a href=\"https://shop.example/p/" +
            std::to_string(block) + "\" target=\"_blank\">sản phẩm</a>, giao trong ngày với phí vận chuyển thấp "
            "hơn tuần trước; nhân viên trả lời kèm bảng giá và ảnh.</p>";
    if (block % 3 == 0) html += "<h2 id=\"s" + std::to_string(block) + "\">Mục " + std::to_string(block) + "</h2>";
    if (block % 4 == 0) html += "<ul><li>Một</li><li>Hai <b>đậm</b></li><li>Ba</li></ul>";
    if (images < kImages && block % 2 == 0) {
      html += "<p><img src=\"https://cdn.example/i/" + std::to_string(images) + ".jpg\" alt=\"Ảnh " +
              std::to_string(images) + "\" style=\"width: 640px; height: auto;\" loading=\"lazy\"></p>";
      ++images;
    }
    if (tables < kTables && block % 5 == 1) {
      html += "<table class=\"grid\" style=\"width: 100%\"><thead><tr><th>Tên</th><th>Giá</th></tr></thead><tbody>";
      for (int row = 0; row < 4; ++row) {
        html += "<tr><td>Hàng " + std::to_string(row) + "</td><td style=\"text-align: right\">" +
                std::to_string(1000 * (row + 1)) + " đ</td></tr>";
      }
      html += "</tbody></table>";
      ++tables;
    }
    // Block 11 gets both a table and a raw block, since 11 % 5 is 1 and 11 % 9 is 2.
    if (raws < kRawBlocks && block % 9 == 2) {
      html += "<figure class=\"video\"><iframe src=\"https://video.example/e/" + std::to_string(raws) +
              "\" width=\"560\" height=\"315\" allowfullscreen=\"\"></iframe><figcaption>Video " +
              std::to_string(raws) + "</figcaption></figure>";
      ++raws;
    }
  }
  return html;
}

template <class F>
double medianMilliseconds(F&& work) {
  return qv::bench::medianMilliseconds(kRuns, std::forward<F>(work));
}

}  // namespace

int main() {
  const std::string html = storedHtml();
  std::printf("stored HTML: %zu bytes, %d tables, %d images, %d raw blocks\n", html.size(), kTables, kImages,
              kRawBlocks);
  std::size_t savedBytes = 0;
  // Built once, outside the timed work, so its construction is not counted and each later run
  // loads over the document the run before left.
  qv::editor::RichEditorController controller(std::nullopt, qv::editor::PasteClipboard{});
  const double roundTrip = medianMilliseconds([&] {
    controller.loadHtml(html);
    savedBytes = controller.toHtml().size();
  });
  std::size_t serialisedBytes = 0;
  const double floor = medianMilliseconds([&] { serialisedBytes = qv::richtext::parseHtmlFragment(html)->innerHtml().size(); });
  std::printf("saved HTML: %zu bytes, serialised: %zu bytes\n", savedBytes, serialisedBytes);
  std::printf("load and save 1 MB: %.0f ms vs parse and serialise: %.0f ms = %.2fx\n", roundTrip, floor,
              roundTrip / floor);
  return 0;
}
