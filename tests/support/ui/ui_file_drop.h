// Files dragged over and dropped on a hidden engine view holding the real drop plug-in, as GTK
// reports them, at a point of the view's content. For tests that link the drop plug-in.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

#include "file_drop/file_drop_items.h"
#include "tests/support/ui/ui_engine_view.h"

namespace qv::test {

inline void dragFilesOver(PluginHostView& host, int x, int y) {
  gboolean handled = FALSE;
  g_signal_emit_by_name(host.view(), "drag-motion", nullptr, x, y, 0u, &handled);
}

inline void dropFiles(PluginHostView& host, int x, int y, const std::vector<std::string>& paths) {
  std::string list;
  for (const auto& path : paths) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    list += std::string(uri) + "\r\n";
    g_free(uri);
  }
  plugins::drop::deliverUriList(host.messenger(), x, y, list);
}

}  // namespace qv::test
