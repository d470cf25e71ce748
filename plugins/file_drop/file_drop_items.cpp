/*
 * Turns dropped file URIs into items with a path and a folder flag, and builds the JSON events
 * that carry them and the pointer's position.
 */
#include "file_drop/file_drop_items.h"

namespace qv::plugins::drop {

namespace {

bool isLocalHost(const gchar* host) {
  return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0 ||
         g_strcmp0(host, g_get_host_name()) == 0;
}

}  // namespace

std::vector<DropItem> localItems_worker(const std::vector<std::string>& uris) {
  std::vector<DropItem> items;
  for (const std::string& uri : uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    if (path != nullptr && isLocalHost(host)) {
      // The test follows symbolic links, so a link to a folder counts as a folder.
      items.push_back(DropItem{path, g_file_test(path, G_FILE_TEST_IS_DIR) != 0});
    }
    // Either may be null here, which g_free accepts.
    g_free(host);
    g_free(path);
  }
  return items;
}

Json withPoint(Json event, const DropPoint& point) {
  event["x"] = point.x;
  event["y"] = point.y;
  if (point.rootX && point.rootY) {
    event["rootX"] = *point.rootX;
    event["rootY"] = *point.rootY;
  }
  return event;
}

Json dropEvent(const DropPoint& point, const std::vector<DropItem>& items) {
  Json list = Json::array();
  for (const DropItem& item : items) {
    list.push_back(Json{{"path", item.path}, {"isDirectory", item.isDirectory}});
  }
  Json event = withPoint(Json{{"event", "drop"}}, point);
  event["items"] = std::move(list);
  return event;
}

}  // namespace qv::plugins::drop
