// Previews of linked pages under a message: the server fetches them ("get_link_preview") and
// the answer is kept in the response cache under "linkpv:" and the address for 7 days, an empty
// answer included. A failure keeps nothing, so the next card asks again.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::chat {

struct LinkPreview {
  std::string url;
  std::string title;
  std::string description;
  std::string image;
  std::string site;
  bool operator==(const LinkPreview&) const = default;
};

inline constexpr std::int64_t kLinkPreviewFreshMs = 604'800'000;
inline std::string linkPreviewCacheKey(const std::string& url) { return "linkpv:" + url; }

// The preview in the server's value, none unless it is an object with a title or an image.
std::optional<LinkPreview> parseLinkPreview(const Json& value, const std::string& url);

// From the cache while fresh, else from the server (with "message_id" when the message is on
// the server). done gets the preview or none.
void fetchLinkPreview(const server::ApiClient& api, const std::string& url, const std::optional<std::string>& messageId,
                      std::function<void(std::optional<LinkPreview>)> done);

struct LinkPreviewLoad {
  bool loading = true;
  std::optional<LinkPreview> preview;
  bool operator==(const LinkPreviewLoad&) const = default;
};
// Keyed by linkPreviewKey(message server id or "", url); shared by every card of the pair.
extern const HolderFamily<LinkPreviewLoad> linkPreviewProvider;
std::string linkPreviewKey(const std::optional<std::string>& messageId, const std::string& url);

// The preview card (at most 320 wide); the fallback, when given, stands in while there is no
// preview. A tap opens the preview's address.
class LinkPreviewCard : public View {
 public:
  LinkPreviewCard(std::string url, std::optional<std::string> messageId, bool own,
                  std::function<Gtk::Widget*()> fallback = {});

 protected:
  Gtk::Widget* build() override;

 private:
  std::string url_;
  std::optional<std::string> messageId_;
  bool own_;
  std::function<Gtk::Widget*()> fallback_;
};

}  // namespace qv::chat
