// The rules of an image block that need no display: the size a picture is drawn at, where its
// picture is read from, and the numbers of the properties dialog.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/editor/view/editor_rich_controller.h"

namespace qv::editor {

// The box a picture is drawn in, for its width and height texts and the available width. A
// missing side follows the picture's natural size when it is known; an unreadable size is
// ignored, and the picture never passes the available width.
struct PictureBox {
  std::optional<int> width;
  std::optional<int> height;
};
PictureBox pictureBoxFor(const std::optional<std::string>& width, const std::optional<std::string>& height,
                         int available, std::optional<std::pair<int, int>> natural);

// Where a picture comes from: the web, a local file, or nowhere (shown as broken).
struct PictureSource {
  enum class Kind { network, file, none };
  Kind kind = Kind::none;
  std::string address;
};
// http(s) from the web; a local path only inside the account's own folders; another path of the
// account's server (ui::pictureWebAddress) from there; a "file:" address and anything else from
// nowhere, so stored text never makes the client read other files.
PictureSource pictureSourceOf(const std::string& address, const PictureAccess& access);
// The address an image embed shows: the kept data-src when there is one, else src.
std::string shownImageAddress(const RichEditorController& controller, const std::string& src);

// A whole number without decimals, else with exactly one.
std::string formatDimension(double value);

}  // namespace qv::editor
