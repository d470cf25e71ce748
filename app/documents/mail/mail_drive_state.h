// The Drive browser's state without widgets: where it is (view, path, search, grid or list), its
// list loader "drive.files", and the readings of a Drive item (glyph, menu, sizes, columns).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_connect.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// The views in their order, with their labels (untranslated).
struct DriveView {
  const char* key;
  const char* label;
};
const std::vector<DriveView>& driveViews();

inline const StateHolder<std::string> driveViewProvider{"driveViewProvider", "my"};
// The path below "my", outermost first: (folder id, folder name).
using DriveCrumb = std::pair<std::string, std::string>;
inline const StateHolder<std::vector<DriveCrumb>> driveBreadcrumbProvider{"driveBreadcrumbProvider", {}};
// The last submitted search text.
inline const StateHolder<std::string> driveSearchProvider{"driveSearchProvider", ""};
inline const StateHolder<bool> driveGridModeProvider{"driveGridModeProvider", true};

// The "drive_files" parameters: account_id, view, parent (only in "my" inside a folder), q (the
// trimmed search, only when not empty).
Json driveFilesParams(const std::string& accountId, const std::string& view, const std::vector<DriveCrumb>& path,
                      const std::string& search);
// "drive_files" of the selected Drive account ("drive.files", scoped by the refresh counter; a
// search is never cached). Without a selected Drive account: an empty answer at once.
extern const Holder<BrowseLoad> driveFilesProvider;

// The folder id of the path's last entry, none at the root.
std::optional<std::string> currentDriveFolderId(const std::vector<DriveCrumb>& path);
// A Docs, Sheets or Slides file that opens in the browser.
bool isGoogleNativeFile(const Json& item);
// Grid columns at a width: floor(width / 230) within 1 .. 6.
int driveGridColumns(double width);
// The item's menu in its order: key and label (trash in red after a divider).
struct DriveMenuEntry {
  std::string key;
  std::string label;
  bool danger = false;
};
std::vector<DriveMenuEntry> driveFileMenu(const Json& item);

}  // namespace qv::documents
