// Pictures at web addresses (the avatars of outside contacts that were not downloaded yet):
// fetched with a plain GET that carries no credentials (certificates checked), decoded off the
// interface thread and kept in the image cache under the address. Interface thread only.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {

// The picture at url on a later main-loop turn: from the image cache when kept there, else
// fetched once however many ask at the same time. Anything but an http or https address, a
// failed fetch and an undecodable answer give none, and nothing is kept, so a later call
// tries again.
void loadNetworkPicture(const std::string& url, ImageCache::Done done);

}  // namespace qv::ui
