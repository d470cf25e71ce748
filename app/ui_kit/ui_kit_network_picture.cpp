/*
 * Joins requests for one address into a single transfer and hands its result to each waiting
 * callback. A request that misses the image cache queues under its address, and the first in the
 * queue starts the fetch. The body then goes to the cache for decoding, and finish empties the
 * queue. The shared table has no lock, so everything here must stay on the main loop's thread.
 */
#include "app/ui_kit/ui_kit_network_picture.h"

#include <glibmm/main.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/core_diagnostic_log.h"

namespace qv::ui {
namespace {

// The client lives only while fetches run, so no transfer outlasts its callers.
struct Fetches {
  std::unique_ptr<HttpClient> client;
  std::unordered_map<std::string, std::vector<ImageCache::Done>> waiting;
};

Fetches& fetches() {
  static auto* shared = new Fetches;  // never destroyed: callbacks may still land at exit
  return *shared;
}

void answerLater(ImageCache::Done done, ImageCache::Image image) {
  Glib::signal_idle().connect_once([done = std::move(done), image] { done(image); });
}

void finish(const std::string& url, const ImageCache::Image& image) {
  Fetches& shared = fetches();
  auto it = shared.waiting.find(url);
  if (it == shared.waiting.end()) return;
  // Taken out before the callbacks run: one that asks for the same address again then opens a new
  // queue instead of growing the vector being walked.
  std::vector<ImageCache::Done> waiting = std::move(it->second);
  shared.waiting.erase(it);
  for (const ImageCache::Done& done : waiting) done(image);
  if (shared.waiting.empty()) {
    // Not from inside the client's own callback.
    Glib::signal_idle().connect_once([] {
      // Checked again, as a new fetch may have begun before this idle turn.
      if (fetches().waiting.empty()) fetches().client.reset();
    });
  }
}

}  // namespace

void loadNetworkPicture(const std::string& url, ImageCache::Done done, HttpHeaders headers) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    answerLater(std::move(done), {});
    return;
  }
  if (ImageCache::Image cached = ImageCache::instance().get(url)) {
    answerLater(std::move(done), cached);
    return;
  }
  Fetches& shared = fetches();
  std::vector<ImageCache::Done>& waiting = shared.waiting[url];
  waiting.push_back(std::move(done));
  // A second caller finds two entries here and leaves; the first one's transfer answers both.
  if (waiting.size() > 1) return;
  if (!shared.client) shared.client = std::make_unique<HttpClient>();
  HttpRequest request;
  request.url = url;
  request.headers = std::move(headers);
  request.maxBodyBytes = kMaxNetworkPictureBytes;
  shared.client->send(std::move(request), [url](HttpResult result) {
    if (!result.ok() && result.error->cause == HttpErrorCause::TooLarge) {
      core::DiagnosticLog::instance().record("picture", "refused " + result.error->requestUrl + ": " +
                                                            describeHttpError(*result.error), "", true);
    }
    // Failure must reach finish too: a queue left behind would make later calls for this address
    // join it and never fetch.
    if (!result.ok() || result.response.body.empty()) {
      finish(url, {});
      return;
    }
    ImageCache::instance().loadBytes(url, std::move(result.response.body),
                                     [url](const ImageCache::Image& image) { finish(url, image); });
  });
}

}  // namespace qv::ui
