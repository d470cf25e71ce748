#include "app/core/core_desktop_pick.h"

#include <glib.h>

#include "app/core/core_desktop_open.h"
#include "engine/toolkit/toolkit_channel.h"

namespace qv::core {

void pickSingleFile(const std::string& filterName, const std::vector<std::string>& extensions,
                    std::function<void(std::optional<std::string> path)> done) {
  Json args = {{"multiple", false},
               {"acceptedTypes", Json::array({{{"label", filterName}, {"extensions", extensions}}})}};
  invokeMethod("quorvel/file_chooser", "openFiles", args, [done = std::move(done)](const ChannelResult& result) {
    if (!result.ok()) g_warning("[desktop] the file chooser did not open: %s", result.describe().c_str());
    if (!result.ok() || !result.value.is_array() || result.value.empty() || !result.value[0].is_string()) {
      done(std::nullopt);
      return;
    }
    std::string path = result.value[0].get<std::string>();
    allowPickedFile(path);
    done(std::move(path));
  });
}

}  // namespace qv::core
