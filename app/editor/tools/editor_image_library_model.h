// What the image library dialog shows and does, without its widgets: the tab, shape and search
// that pick the grid, the loads (only the newest applies its answer), the chosen images, the
// upload of picked files and the tags. The dialog redraws when `changed` runs.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/tools/editor_image_library_rules.h"
#include "app/server/server_outcome.h"
#include "app/server/server_worker_protocol.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::server {
class ApiClient;
}

namespace qv::editor {

// How the library reaches the account: the image library's actions, the worker's requests (the
// upload), the desktop's file chooser and where a picture's address leads.
struct ImageLibraryServer {
  std::function<void(const std::string& action, nlohmann::json params, server::OutcomeCallback done)> call;
  std::function<void(const server::WorkerRequest& request, server::OutcomeCallback done)> send;
  // Several files of the type group "Ảnh"; no paths when nothing was picked.
  std::function<void(std::function<void(std::vector<std::string>)> done)> pickFiles;
  // A relative address resolved against the account's server; the address itself when absent.
  std::function<std::string(const std::string& url)> resolve;
};

// The open account's library: its actions through callAiApi, the upload through its worker, the
// desktop's chooser; relative addresses against baseUrl.
ImageLibraryServer imageLibraryServer(std::shared_ptr<const server::ApiClient> client, std::string baseUrl);

struct ImageLibraryOptions {
  std::string title;
  std::string suggestionTitle;
  std::string confirmLabel;  // empty: "Chèn"
  bool multiple = true;
  std::string defaultAlt;
};

inline constexpr int kLibraryPageSize = 48;
inline constexpr std::int64_t kLibrarySearchPauseMs = 350;

class ImageLibraryModel {
 public:
  ImageLibraryModel(ImageLibraryServer server, ImageLibraryOptions options);
  ~ImageLibraryModel();
  ImageLibraryModel(const ImageLibraryModel&) = delete;
  ImageLibraryModel& operator=(const ImageLibraryModel&) = delete;

  // Runs after every change of what is shown.
  std::function<void()> changed;

  // The tag load and the first grid load, neither waited for.
  void open();
  // Loads and uploads that answer after this change nothing; the search pause is dropped.
  void close();

  void chooseTab(const std::string& tab);
  void typeSearch(const std::string& text);
  void toggleShape(const std::string& shape);
  void setLinkText(const std::string& text);
  void setAltText(const std::string& text) { alt_ = text; }
  void setGallery(bool on);
  void tap(const nlohmann::json& image);
  void clearChosen();
  // The next page, once no load runs.
  void loadMore();
  void upload();
  // The maps to close with: the double-tapped image alone, else the link, else the chosen ones.
  std::vector<nlohmann::json> confirm(const std::optional<nlohmann::json>& doubleTapped = std::nullopt) const;

  const ImageLibraryOptions& options() const { return options_; }
  const std::string& tab() const { return tab_; }
  const std::string& shape() const { return shape_; }
  const std::string& search() const { return search_; }
  const std::string& linkText() const { return link_; }
  const std::string& altText() const { return alt_; }
  bool hasSuggestions() const;
  bool linkMode() const { return isImageLink(link_); }
  std::size_t count() const { return linkMode() ? 1 : chosen_.size(); }
  const std::vector<nlohmann::json>& items() const { return items_; }
  const std::vector<nlohmann::json>& chosen() const { return chosen_; }
  // 1-based place among the chosen, 0 when not chosen.
  std::size_t chosenPosition(const nlohmann::json& image) const;
  const std::vector<nlohmann::json>& tags() const { return tags_; }
  std::int64_t total() const { return total_; }
  std::int64_t favourites() const { return favourites_; }
  bool loading() const { return loading_; }
  bool hasMore() const { return hasMore_; }
  bool uploading() const { return uploading_; }
  bool gallery() const { return gallery_; }
  const std::optional<std::string>& error() const { return error_; }
  std::string resolve(const std::string& url) const;

 private:
  void load(bool more);
  void loadTags();
  void notify();
  void switchFromSuggestions();
  nlohmann::json gridParams() const;
  void uploaded(const nlohmann::json& answer);

  ImageLibraryServer server_;
  ImageLibraryOptions options_;
  std::string tab_, shape_, search_, link_, alt_;
  std::vector<nlohmann::json> items_, chosen_, tags_;
  std::int64_t total_ = 0, favourites_ = 0;
  bool loading_ = false, hasMore_ = false, uploading_ = false, gallery_ = false;
  int page_ = 1;
  LoadSequence sequence_;
  std::optional<std::string> error_;
  Timer searchPause_;
  // Answers look at it: false once the dialog is closed.
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

// A library image's id as text, so a numeric id matches the same id held as text.
std::string libraryImageId(const nlohmann::json& image);
// "1920×1080 · 245 KB": the size when both are known, then the bytes in KB or MB; parts left out.
std::string libraryImageInfo(const nlohmann::json& image);

}  // namespace qv::editor
