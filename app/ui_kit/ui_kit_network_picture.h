// Pictures at web addresses (the avatars of outside contacts that were not downloaded yet):
// fetched with a plain GET that carries no credentials (certificates checked), decoded off the
// interface thread and kept in the image cache under the address. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/toolkit/toolkit_image_cache.h"
#include "platform/http/platform_http.h"

namespace qv::ui {

// A picture's answer is held in memory to be decoded; a longer one is refused (and logged)
// before more of it is read.
inline constexpr std::int64_t kMaxNetworkPictureBytes = 5 * 1024 * 1024;

// The picture at url on a later main-loop turn: from the image cache when kept there, else
// fetched once however many ask at the same time. Anything but an http or https address, a
// failed fetch and an undecodable answer give none, and nothing is kept, so a later call
// tries again. headers go with the request (a User-Agent a picture server asks for); the first
// caller's headers serve everyone waiting for the same address.
void loadNetworkPicture(const std::string& url, ImageCache::Done done, HttpHeaders headers = {});

}  // namespace qv::ui
