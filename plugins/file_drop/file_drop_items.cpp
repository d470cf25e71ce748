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
      items.push_back(DropItem{path, g_file_test(path, G_FILE_TEST_IS_DIR) != 0});
    }
    g_free(host);
    g_free(path);
  }
  return items;
}

Json dropEvent(double x, double y, const std::vector<DropItem>& items) {
  Json list = Json::array();
  for (const DropItem& item : items) {
    list.push_back(Json{{"path", item.path}, {"isDirectory", item.isDirectory}});
  }
  return Json{{"event", "drop"}, {"x", x}, {"y", y}, {"items", std::move(list)}};
}

}  // namespace qv::plugins::drop
