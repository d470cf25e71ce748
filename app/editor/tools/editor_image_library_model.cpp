/*
 * Holds the state behind the image library and turns server answers into it: tags, a paged grid, a
 * selection, an alt text and uploads. The loading methods first set their state and call notify(),
 * then ask the server through the ImageLibraryServer callbacks, and the answer updates the same
 * fields and notifies again. Answers arriving after close() are dropped through the shared open_
 * flag, and grid answers overtaken by a newer load are dropped by sequence number. Images stay raw
 * JSON maps throughout, compared by the text of their id.
 */
#include "app/editor/tools/editor_image_library_model.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "app/core/core_desktop_pick.h"
#include "app/core/core_server_address.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"

namespace qv::editor {

using core::translateText;
using nlohmann::json;

namespace {

// The answer's own key, else the same key of its "data" map (an envelope left on).
const json* keyOf(const json& answer, const char* key) {
  // The returned pointer points into answer, so it must not outlive it. A key at the top level
  // wins over the one in "data", even when its value is null.
  if (!answer.is_object()) return nullptr;
  if (const auto it = answer.find(key); it != answer.end()) return &*it;
  if (const auto data = answer.find("data"); data != answer.end() && data->is_object()) {
    if (const auto it = data->find(key); it != data->end()) return &*it;
  }
  return nullptr;
}

// A missing key or a value that is not an array gives an empty list, and entries that are not
// objects are skipped, so callers can use find() on every result.
std::vector<json> mapsIn(const json& answer, const char* key) {
  std::vector<json> maps;
  const json* list = keyOf(answer, key);
  if (!list || !list->is_array()) return maps;
  for (const json& entry : *list) {
    if (entry.is_object()) maps.push_back(entry);
  }
  return maps;
}

// Reads through double, so 12 and 12.0 both give 12 and a fraction is cut off; a missing or
// non-numeric value counts as 0.
std::int64_t numberIn(const json& answer, const char* key) {
  const json* value = keyOf(answer, key);
  if (!value || !value->is_number()) return 0;
  return static_cast<std::int64_t>(value->get<double>());
}

bool trueIn(const json& answer, const char* key) {
  const json* value = keyOf(answer, key);
  return value && value->is_boolean() && value->get<bool>();
}

double numberOf(const json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

// A numeric id is dumped as text, so 7 and "7" name the same image. Images with a missing or null
// id all share the empty id and therefore count as one another's duplicates.
std::string libraryImageId(const json& image) {
  const auto it = image.find("id");
  if (it == image.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string libraryImageInfo(const json& image) {
  std::vector<std::string> parts;
  const double width = numberOf(image, "width");
  const double height = numberOf(image, "height");
  if (width > 0 && height > 0) {
    parts.push_back(std::to_string(std::llround(width)) + "×" + std::to_string(std::llround(height)));
  }
  // The size is taken as bytes: 512000 gives "500 KB", while 1572864 is 1536 KB and so becomes
  // "1.5 MB". A missing size gives 0 and adds no part.
  const double kb = numberOf(image, "size") / 1024;
  if (kb >= 1024) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", kb / 1024);
    parts.emplace_back(text);
  } else if (kb > 0) {
    parts.push_back(std::to_string(std::llround(kb)) + " KB");
  }
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
  return line;
}

ImageLibraryServer imageLibraryServer(std::shared_ptr<const server::ApiClient> client, std::string baseUrl) {
  ImageLibraryServer server;
  server.call = [client](const std::string& action, json params, server::OutcomeCallback done) {
    server::callAiApi(*client, action, std::move(params), std::move(done));
  };
  server.send = [client](const server::WorkerRequest& request, server::OutcomeCallback done) {
    client->worker().call(request, std::move(done));
  };
  server.pickFiles = [](std::function<void(std::vector<std::string>)> done) {
    core::pickFiles(core::FileTypeGroup{translateText("Ảnh"), {"jpg", "jpeg", "png", "webp", "gif", "heic", "avif"}},
                    std::move(done));
  };
  // Only addresses starting with "/" are joined to the base address; others pass through
  // unchanged.
  server.resolve = [address = core::ServerAddress(std::move(baseUrl))](const std::string& url) {
    return url.starts_with("/") ? address.join(url) : url;
  };
  return server;
}

ImageLibraryModel::ImageLibraryModel(ImageLibraryServer server, ImageLibraryOptions options)
    : server_(std::move(server)), options_(std::move(options)) {
  if (options_.confirmLabel.empty()) options_.confirmLabel = translateText("Chèn");
  tab_ = hasSuggestions() ? "suggest" : "all";
  alt_ = options_.defaultAlt;
}

ImageLibraryModel::~ImageLibraryModel() { close(); }

bool ImageLibraryModel::hasSuggestions() const { return !core::trimmedText(options_.suggestionTitle).empty(); }

std::string ImageLibraryModel::resolve(const std::string& url) const {
  return server_.resolve ? server_.resolve(url) : url;
}

void ImageLibraryModel::notify() {
  if (*open_ && changed) changed();
}

void ImageLibraryModel::open() {
  alt_ = options_.defaultAlt;
  loadTags();
  load(false);
}

// Callbacks still under way hold a weak pointer to this flag, so clearing it turns them into
// no-ops. The pending search is cancelled too, as it would start a new load.
void ImageLibraryModel::close() {
  *open_ = false;
  searchPause_.cancel();
}

void ImageLibraryModel::loadTags() {
  std::weak_ptr<bool> open = open_;
  server_.call("image_tags", json::object(), [this, open](server::Outcome outcome) {
    // The flag is tested before any member is touched, because this may already be gone. A failed
    // tag request is ignored and leaves the earlier tags and counts.
    const auto alive = open.lock();
    if (!alive || !*alive || !outcome.ok()) return;
    tags_ = mapsIn(outcome.value, "tags");
    total_ = numberIn(outcome.value, "total");
    favourites_ = numberIn(outcome.value, "favorites");
    notify();
  });
}

json ImageLibraryModel::gridParams() const {
  json params = {{"q", core::trimmedText(search_)}, {"page", page_}, {"limit", kLibraryPageSize}};
  if (tab_ == "fav") params["favorite"] = true;
  // Cuts the four characters of the prefix: "tag:sea" asks for the tag "sea".
  if (tab_.starts_with("tag:")) params["tag"] = tab_.substr(4);
  if (!shape_.empty()) params["shape"] = shape_;
  return params;
}

void ImageLibraryModel::load(bool more) {
  // Each load takes a new number, so when tabs change quickly a late answer for the old tab cannot
  // fill the new one's grid.
  const std::uint64_t number = sequence_.begin();
  loading_ = true;
  error_.reset();
  if (!more) {
    items_.clear();
    page_ = 1;
  }
  notify();
  const bool suggest = tab_ == "suggest";
  json params = suggest ? json{{"title", options_.suggestionTitle}} : gridParams();
  std::weak_ptr<bool> open = open_;
  server_.call(suggest ? "image_suggest" : "images", std::move(params), [this, open, number](server::Outcome outcome) {
    const auto alive = open.lock();
    if (!alive || !*alive || !sequence_.isCurrent(number)) return;
    if (outcome.ok()) {
      // Guards against an image that appears on two pages: insert() reports false for an id
      // already seen. With 1 and 2 shown, an answer of 2 and 3 adds only 3.
      std::set<std::string> shown;
      for (const json& item : items_) shown.insert(libraryImageId(item));
      for (json& item : mapsIn(outcome.value, "items")) {
        if (shown.insert(libraryImageId(item)).second) items_.push_back(std::move(item));
      }
      hasMore_ = trueIn(outcome.value, "has_more");
    } else {
      error_ = server::errorText(*outcome.failure);
    }
    loading_ = false;
    notify();
  });
}

void ImageLibraryModel::loadMore() {
  // Suggestions take no page: a second answer would only repeat the first.
  if (loading_ || !hasMore_ || tab_ == "suggest") return;
  ++page_;
  load(true);
}

void ImageLibraryModel::chooseTab(const std::string& tab) {
  if (tab == tab_) return;
  tab_ = tab;
  load(false);
}

void ImageLibraryModel::switchFromSuggestions() {
  // Only changes the tab, since a suggestion request carries neither search text nor shape;
  // callers start the load themselves.
  if (tab_ == "suggest") tab_ = "all";
}

void ImageLibraryModel::typeSearch(const std::string& text) {
  search_ = text;
  // The text is stored at once, but the tab change and the request wait for the pause.
  searchPause_.start(kLibrarySearchPauseMs, [this] {
    switchFromSuggestions();
    load(false);
  });
}

void ImageLibraryModel::toggleShape(const std::string& shape) {
  // Choosing the active shape again clears the filter.
  shape_ = shape_ == shape ? std::string() : shape;
  switchFromSuggestions();
  load(false);
}

void ImageLibraryModel::setLinkText(const std::string& text) {
  link_ = text;
  notify();
}

void ImageLibraryModel::setGallery(bool on) {
  gallery_ = on;
  notify();
}

// Counts from 1 so that 0 can mean not chosen; the second chosen image gives 2.
std::size_t ImageLibraryModel::chosenPosition(const json& image) const {
  const std::string id = libraryImageId(image);
  for (std::size_t i = 0; i < chosen_.size(); ++i) {
    if (libraryImageId(chosen_[i]) == id) return i + 1;
  }
  return 0;
}

void ImageLibraryModel::tap(const json& image) {
  if (const std::size_t at = chosenPosition(image)) {
    chosen_.erase(chosen_.begin() + static_cast<std::ptrdiff_t>(at - 1));
  } else {
    if (!options_.multiple) chosen_.clear();
    chosen_.push_back(image);
  }
  // With exactly one image chosen, also after others were removed, its own alt replaces the
  // current text, or the default alt when it has none. With none or several the text stays as it
  // is.
  if (chosen_.size() == 1) {
    const auto own = chosen_.front().find("alt");
    const std::string alt = own != chosen_.front().end() && own->is_string() ? core::trimmedText(own->get<std::string>()) : "";
    alt_ = alt.empty() ? options_.defaultAlt : alt;
  }
  notify();
}

void ImageLibraryModel::clearChosen() {
  chosen_.clear();
  notify();
}

std::vector<json> ImageLibraryModel::confirm(const std::optional<json>& doubleTapped) const {
  return libraryResult(LibraryConfirm{chosen_, doubleTapped, link_, alt_, gallery_});
}

void ImageLibraryModel::upload() {
  if (uploading_ || !server_.pickFiles) return;
  std::weak_ptr<bool> open = open_;
  server_.pickFiles([this, open](std::vector<std::string> paths) {
    const auto alive = open.lock();
    // An empty list of paths changes nothing, so uploading_ is set only once there are files to
    // send.
    if (!alive || !*alive || paths.empty()) return;
    uploading_ = true;
    error_.reset();
    notify();
    const server::FormFields fields = {{"action", "image_upload"}};
    server_.send(server::uploadFilesRequest(server::kAiModulePath, fields, uploadBatch(paths), "files"),
                 [this, open](server::Outcome outcome) {
                   const auto stillOpen = open.lock();
                   if (!stillOpen || !*stillOpen) return;
                   if (outcome.ok()) {
                     uploaded(outcome.value);
                   } else {
                     error_ = server::errorText(*outcome.failure);
                   }
                   uploading_ = false;
                   notify();
                 });
  });
}

void ImageLibraryModel::uploaded(const json& answer) {
  std::vector<json> added = mapsIn(answer, "items");
  // A successful answer without any image is reported as an error, and the grid, tab and selection
  // stay untouched.
  if (added.empty()) {
    error_ = translateText("Không tải được ảnh");
    return;
  }
  tab_ = "all";
  // New images go first and older copies of them are dropped: added 7 and 8 over a grid of 3 and 7
  // gives 7, 8, 3.
  std::set<std::string> fresh;
  for (const json& item : added) fresh.insert(libraryImageId(item));
  std::vector<json> items = added;
  for (json& item : items_) {
    if (!fresh.contains(libraryImageId(item))) items.push_back(std::move(item));
  }
  items_ = std::move(items);
  // In single choice the first uploaded image replaces the selection; otherwise all new ones join
  // it, skipping those already chosen.
  if (!options_.multiple) chosen_.clear();
  for (const json& item : added) {
    if (!chosenPosition(item)) chosen_.push_back(item);
    if (!options_.multiple) break;
  }
  total_ += static_cast<std::int64_t>(added.size());
}

}  // namespace qv::editor
