// What a drop on the view carries to the application: local files and folders by path.
#pragma once

#include <quorvel/engine.h>

#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::plugins::drop {

struct DropItem {
  std::string path;
  bool isDirectory = false;
};

// The local file URIs among uris turned into paths, in order; URIs of other schemes or other
// hosts, and malformed ones, are left out. Looks at the disk for the folder flag, so it runs on a
// worker thread.
QV_ENGINE_EXPORT std::vector<DropItem> localItems_worker(const std::vector<std::string>& uris);

// {"event":"drop", "x", "y", "items":[{"path", "isDirectory"}]}
QV_ENGINE_EXPORT Json dropEvent(double x, double y, const std::vector<DropItem>& items);

// Treats a text/uri-list body as dropped at (x, y) on the view of the messenger, exactly as a
// drop whose data has arrived: the "drop" event follows once the paths are resolved. Does
// nothing when the plug-in is not registered with that messenger or is disabled.
QV_ENGINE_EXPORT void deliverUriList(QvMessenger* messenger, double x, double y,
                                     const std::string& uriList);

}  // namespace qv::plugins::drop
