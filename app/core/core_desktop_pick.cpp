#include "app/core/core_desktop_pick.h"

#include <glib.h>

#include "app/core/core_desktop_open.h"
#include "engine/toolkit/toolkit_channel.h"

namespace qv::core {

namespace {

void openChooser(bool multiple, const std::optional<FileTypeGroup>& group,
                 std::function<void(std::vector<std::string>)> done) {
  Json args = {{"multiple", multiple}};
  if (group) args["acceptedTypes"] = Json::array({{{"label", group->label}, {"extensions", group->extensions}}});
  invokeMethod("quorvel/file_chooser", "openFiles", args, [done = std::move(done)](const ChannelResult& result) {
    if (!result.ok()) g_warning("[desktop] the file chooser did not open: %s", result.describe().c_str());
    std::vector<std::string> paths;
    if (result.ok() && result.value.is_array()) {
      for (const Json& path : result.value) {
        if (!path.is_string()) continue;
        paths.push_back(path.get<std::string>());
        allowPickedFile(paths.back());
      }
    }
    done(std::move(paths));
  });
}

}  // namespace

void pickFiles(const std::optional<FileTypeGroup>& group, std::function<void(std::vector<std::string> paths)> done) {
  openChooser(true, group, std::move(done));
}

void pickSingleFile(const std::string& filterName, const std::vector<std::string>& extensions,
                    std::function<void(std::optional<std::string> path)> done) {
  openChooser(false, FileTypeGroup{filterName, extensions}, [done = std::move(done)](std::vector<std::string> paths) {
    done(paths.empty() ? std::nullopt : std::optional(paths.front()));
  });
}

void chooseDirectory(std::function<void(std::optional<std::string> folder)> done) {
  invokeMethod("quorvel/file_chooser", "getDirectoryPath", Json::object(),
               [done = std::move(done)](const ChannelResult& result) {
                 if (!result.ok()) g_warning("[desktop] the folder chooser did not open: %s", result.describe().c_str());
                 const bool chosen = result.ok() && result.value.is_string() && !result.value.get<std::string>().empty();
                 done(chosen ? std::optional(result.value.get<std::string>()) : std::nullopt);
               });
}

}  // namespace qv::core
