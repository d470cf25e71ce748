/*
 * Joins GLib's user data directory with the application id, without creating the folder.
 */
#include "app/core/core_app_paths.h"

#include <glib.h>

namespace qv::core {

std::string applicationSupportFolder() {
  g_autofree gchar* folder =
      g_build_filename(g_get_user_data_dir(), "com.maravanesoft.quorvel", nullptr);
  return folder;
}

}  // namespace qv::core
