/*
 * Turns the place shown in the Drive browser into a list request, and reads the returned items for
 * display. The loader gathers the refresh counter, selected connection, view, path and search,
 * passes them through driveFilesParams, and uses the result both as the request and in the cache
 * key, so a change of folder or view asks under another key. The readings of an item, a width or a
 * byte count keep no state and need no order of calls; the size reading also serves mail
 * attachments.
 */
#include "app/documents/mail/mail_drive_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_values.h"
#include "app/documents/mail/mail_connect_state.h"
#include "app/server/server_api_client.h"
#include "app/server/server_cached_read.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_documents.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The key "my" is compared literally in driveFilesParams; renaming it here alone would drop the
// parent folder from requests.
const std::vector<DriveView>& driveViews() {
  static const std::vector<DriveView> views{{"my", "Drive của tôi"},
                                            {"shared", "Được chia sẻ"},
                                            {"starred", "Gắn sao"},
                                            {"recent", "Gần đây"},
                                            {"trash", "Thùng rác"}};
  return views;
}

std::optional<std::string> currentDriveFolderId(const std::vector<DriveCrumb>& path) {
  if (path.empty()) return std::nullopt;
  return path.back().first;
}

Json driveFilesParams(const std::string& accountId, const std::string& view, const std::vector<DriveCrumb>& path,
                      const std::string& search) {
  Json params = Json::object();
  params["account_id"] = accountId;
  params["view"] = view;
  // A path still set while another view is on show must not narrow that view, hence both tests. In
  // "my" with the path (a, A), (b, B) the parent is "b"; at the root the key is left out.
  if (view == "my" && !path.empty()) params["parent"] = path.back().first;
  const std::string q = core::trimmedText(search);
  // A search of spaces alone adds no key. The loader takes the presence of "q" as the sign of a
  // search, so sending it empty would turn the cache off for plain listings.
  if (!q.empty()) params["q"] = q;
  return params;
}

const Holder<BrowseLoad> driveFilesProvider{
    "driveFilesProvider", [](Ref& ref) {
      // All five holders are watched before the early return, so the loader depends on the same
      // set whether or not a Drive account is selected.
      const int counter = ref.watch(documentsRefreshProvider);
      const std::optional<Connection> selection = ref.watch(selectedConnectionProvider);
      const std::string view = ref.watch(driveViewProvider);
      const std::vector<DriveCrumb> path = ref.watch(driveBreadcrumbProvider);
      const std::string search = ref.watch(driveSearchProvider);
      // The pair holds the kind of connection and its account id. A selected connection of another
      // kind ends here too, with loading off because no request will follow.
      if (!selection || selection->first != "drive") {
        BrowseLoad none;
        none.answer = Json::object();
        none.loading = false;
        return none;
      }
      const Json params = driveFilesParams(selection->second, view, path, search);
      server::CachedReadOptions options;
      options.scope = counter;
      // Search answers are always asked for and never kept.
      options.useCache = !params.contains("q");
      return loadCachedAnswer(ref, driveFilesProvider, server::kConnectModulePath, "drive_files", params,
                              server::apiCacheKey("drive.files", params), "files", options);
    }};

// A Drive folder has the type "application/vnd.google-apps.folder", which passes the prefix test
// as well, so the folder flag has to rule it out.
bool isGoogleNativeFile(const Json& item) {
  return jsonText(item, "mime_type").rfind("application/vnd.google-apps.", 0) == 0 && !isTrue(item, "is_folder");
}

// A width of 700 gives 3 columns; 200 gives 0, raised to 1; 2000 gives 8, cut to 6.
int driveGridColumns(double width) { return std::clamp(static_cast<int>(std::floor(width / 230)), 1, 6); }

std::vector<DriveMenuEntry> driveFileMenu(const Json& item) {
  const bool folder = isTrue(item, "is_folder");
  const bool native = isGoogleNativeFile(item);
  std::vector<DriveMenuEntry> entries;
  entries.push_back({"open", translateText(folder ? "Mở thư mục" : native ? "Mở để sửa (trình duyệt)" : "Mở")});
  if (!jsonTextForm(item.value("web_view_link", Json())).empty())
    entries.push_back({"web", translateText("Mở trên Google Drive")});
  if (!folder) {
    entries.push_back({"download", translateText(native ? "Tải về (Word / Excel / PDF)" : "Tải về máy")});
    entries.push_back({"save", translateText("Lưu vào Tài liệu…")});
  }
  if (!isTrue(item, "trashed")) entries.push_back({"trash", translateText("Chuyển vào thùng rác"), true});
  return entries;
}

std::string formatStorageSize(const Json& bytes) {
  double value = bytes.is_number() ? bytes.get<double>() : 0;
  // The negated test also catches NaN, besides zero, negatives and the 0 that stands for a
  // non-number. The mail tile leaves its size line out on the empty result.
  if (!(value > 0)) return "";
  static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  // 4 is the last index of units, so larger values stay in TB instead of reading past the table.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[48];
  // One decimal is kept only below 10 of a unit above bytes: 1536 gives "1.5 KB", 15360 gives "15
  // KB", 500 gives "500 B".
  if (unit > 0 && value < 10) {
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.0f %s", std::round(value), units[unit]);
  }
  return text;
}

DriveFileGlyph driveFileIcon(const Json& file) {
  if (isTrue(file, "is_folder")) return {ui::glyph::folderFilled, 0x8AB4F8};
  const std::string mime = jsonTextForm(file.value("mime_type", Json()));
  const auto has = [&mime](const char* part) { return mime.find(part) != std::string::npos; };
  const auto starts = [&mime](const char* part) { return mime.rfind(part, 0) == 0; };
  // The first match wins from here down. Substrings let one test cover several types, as
  // "application/msword" does through "word"; an absent or unknown type reaches the grey glyph at
  // the end.
  if (has("google-apps.document") || has("word")) return {ui::glyph::fileGeneric, 0x4285F4};
  if (has("spreadsheet") || has("excel")) return {ui::glyph::fileGeneric, 0x0F9D58};
  if (has("presentation") || has("powerpoint")) return {ui::glyph::fileGeneric, 0xF4B400};
  if (has("pdf")) return {ui::glyph::fileGeneric, 0xEA4335};
  if (starts("image/")) return {ui::glyph::wallpaper, 0xA142F4};
  if (starts("video/")) return {ui::glyph::fileVideo, 0xE91E63};
  if (starts("audio/")) return {ui::glyph::sound, 0x00ACC1};
  if (has("zip") || has("compressed")) return {ui::glyph::fileArchive, 0x8D6E63};
  return {ui::glyph::fileGeneric, 0x90A4AE};
}

std::vector<HolderOverride> connectAccountLocals() {
  std::vector<HolderOverride> locals;
  // The holders carry different value types, so the list names the base pointer type explicitly;
  // it could not be deduced from their addresses.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &connectBootstrapAnsweredProvider, &driveViewProvider, &driveBreadcrumbProvider, &driveSearchProvider,
           &driveGridModeProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  return locals;
}

}  // namespace qv::documents
