// A long stored HTML shown by its head first: the head is imported on the interface thread for
// the first frame, the whole HTML off it, and the document takes the whole one when it is read
// or, waiting for it, before its first change.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/editor/html/editor_html_image.h"
#include "app/editor/html/editor_html_import.h"

namespace qv::editor {

// HTML from this many bytes on is shown by its head first.
inline constexpr std::size_t kDeferredHtmlBytes = 200'000;
// About what the head holds: more than a full-screen window shows.
inline constexpr std::size_t kHtmlHeadBytes = 12'000;

// The head of a long HTML, cut after a closing tag; nothing for a short one.
std::optional<std::string> htmlHead(const std::string& html);

// What the controller keeps of one stored HTML.
struct ImportedDocument {
  LoadedHtml loaded;
  std::map<std::string, std::string> altBySrc;
  std::map<std::string, ImageAttributes> imageAttributes;
};
// Safe on any thread.
ImportedDocument importDocument(const std::string& html);

// The import of a whole HTML on a worker thread.
class BackgroundImport {
 public:
  // onReady runs on the calling thread's main loop once the import is done.
  static std::shared_ptr<BackgroundImport> start(std::string html, std::function<void()> onReady);
  // The import, waiting for the worker when it is still running.
  ImportedDocument take();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::optional<ImportedDocument> result_;
};

}  // namespace qv::editor
