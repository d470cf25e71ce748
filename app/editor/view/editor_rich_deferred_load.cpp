/*
 * Splits the loading of long HTML in two: htmlHead cuts a piece small enough to import at once,
 * and BackgroundImport reads the whole on a worker. The worker and take() meet only in result_,
 * under mutex_.
 */
#include "app/editor/view/editor_rich_deferred_load.h"

#include "app/core/core_background_task.h"
#include "platform/html/platform_html_text.h"

namespace qv::editor {

std::optional<std::string> htmlHead(const std::string& html) {
  if (html.size() < kDeferredHtmlBytes) return std::nullopt;
  // After a closing tag, so no tag, entity or character is cut in two.
  const std::size_t close = html.rfind("</", kHtmlHeadBytes);
  if (close == std::string::npos) return std::nullopt;
  const std::size_t end = html.find('>', close);
  // A tag that closes the whole HTML gives nothing, as the head would be all of it. With "</p>" at
  // byte 11,990 the head is 11,994 bytes long.
  if (end == std::string::npos || end + 1 >= html.size()) return std::nullopt;
  return html.substr(0, end + 1);
}

ImportedDocument importDocument(const std::string& html) {
  return {loadImportedHtml(html), imageAltBySrc(html), imageAttributesBySrc(html)};
}

std::shared_ptr<BackgroundImport> BackgroundImport::start(std::string html, std::function<void()> onReady) {
  // The worker's task holds this pointer too, so the import outlives a caller that drops it.
  auto import = std::make_shared<BackgroundImport>();
  core::runInBackground(
      [import, html = std::move(html)] {
        ImportedDocument read;
        try {
          read = importDocument(html);
        } catch (const std::exception&) {
          // The import keeps what it can read; its plain text at worst.
          read.loaded.ops = richtext::Delta().insert(qv::html::htmlToPlainText(html) + "\n");
        }
        const std::lock_guard lock(import->mutex_);
        import->result_ = std::move(read);
        import->done_.notify_all();
      },
      std::move(onReady));
  return import;
}

ImportedDocument BackgroundImport::take() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return result_.has_value(); });
  // The result is moved out, so one call gets it.
  return std::move(*result_);
}

}  // namespace qv::editor
