// The open account's server as every widget in its scope can learn it, also the UI kit's, which
// knows no session: read-only rich text fetches its server's own pictures from there.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_holder.h"

namespace qv::core {

// The base URL of the account whose scope a widget is in (normalised, ending in "/"). Root-only:
// each account's scope overrides it, so reading it outside one fails.
inline const Holder<std::string> accountServerBaseProvider{"accountServerBaseProvider"};

}  // namespace qv::core
