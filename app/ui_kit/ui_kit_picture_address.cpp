/*
 * Turns a stored picture address into one that can be fetched: a web address passes through, a
 * server path is joined to the base, and the joined result must itself pass the web address test.
 */
#include "app/ui_kit/ui_kit_picture_address.h"

#include "app/core/core_server_address.h"
#include "platform/html/platform_html.h"

namespace qv::ui {

std::optional<std::string> pictureWebAddress(const std::string& address, const std::string& serverBase) {
  if (html::isWebPictureAddress(address)) return address;
  if (serverBase.empty() || !html::isPicturePath(address)) return std::nullopt;
  std::string joined = core::ServerAddress(serverBase).join(address);
  // A base of another scheme resolves nothing.
  if (!html::isWebPictureAddress(joined)) return std::nullopt;
  return joined;
}

}  // namespace qv::ui
