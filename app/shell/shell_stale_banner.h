// The floating pill that says a screen of the section shows a stored copy because the server did
// not answer, since when, and whether the client is offline. Takes no space otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/core_enums.h"
#include "app/server/server_stale_reads.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

// The cache-key prefixes of a section's screens; none for chats, storage, care and the
// notification settings.
const std::vector<std::string_view>& sectionCachePrefixes(core::NavSection section);

// The oldest saved time among the entries of the section's prefixes; none without any.
std::optional<std::int64_t> oldestStaleRead(const server::StaleReads& reads, core::NavSection section);

// "{p} · bản lưu lúc {hm}{p2}" for a copy saved at savedAtMs, seen at nowMs (local time; the
// date only when not the same day); connected none counts as connected.
std::string staleBannerText(std::int64_t savedAtMs, std::optional<bool> connected, std::int64_t nowMs);

// The stale reads the banner follows. Made again for each account's database; when it belongs to
// another account than the last one, every cached-read memory of the run is cleared first (the
// registry included).
extern const Holder<server::StaleReads> cachedFetchRegistryProvider;

class StaleDataBanner : public View {
 public:
  explicit StaleDataBanner(core::NavSection section);
  // The text shown, none while the banner takes no space.
  const std::optional<std::string>& shownText() const { return shown_; }

 protected:
  Gtk::Widget* build() override;

 private:
  core::NavSection section_;
  std::optional<std::string> shown_;
};

}  // namespace qv::shell
