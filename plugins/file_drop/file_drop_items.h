// What a drop on the view or another window of the application carries to it: local files and
// folders by path, and where the pointer was.
#pragma once

#include <quorvel/engine.h>

#include <optional>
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

// Where the pointer is: in the view's coordinates, and on the screen whenever the window it is
// over is realized, whichever window of the application that is.
struct DropPoint {
  double x = 0;
  double y = 0;
  std::optional<double> rootX;
  std::optional<double> rootY;
};

// event with the point's "x", "y" and, when it has them, "rootX", "rootY".
QV_ENGINE_EXPORT Json withPoint(Json event, const DropPoint& point);

// {"event":"drop", "x", "y", "rootX", "rootY", "items":[{"path", "isDirectory"}]}
QV_ENGINE_EXPORT Json dropEvent(const DropPoint& point, const std::vector<DropItem>& items);

// Treats a text/uri-list body as dropped at (x, y) on the view of the messenger, exactly as a
// drop whose data has arrived: the "drop" event follows once the paths are resolved. Its root
// point is the view's, as for a real drop, so none while the view's window is not realized. Does
// nothing when the plug-in is not registered with that messenger or is disabled.
QV_ENGINE_EXPORT void deliverUriList(QvMessenger* messenger, double x, double y,
                                     const std::string& uriList);
// The same at a point of the screen, as a drop on whichever window of the application lies
// there: a dialog's as much as the main window's.
QV_ENGINE_EXPORT void deliverUriListAtRoot(QvMessenger* messenger, double rootX, double rootY,
                                           const std::string& uriList);

}  // namespace qv::plugins::drop
