// Where the worker's downloads land in the account's "tmp" folder, known to both ends: the
// interface thread finds a finished download there without asking the worker.
#pragma once

#include <optional>
#include <string>

#include "app/core/core_account_paths.h"

namespace qv::server {

// The local file a download lands in: fileName inside the account's "tmp" folder. A plain name
// stays as it is; one with path separators, ".." parts, a "~" or the ending of a download's side
// file (".part", ...) is cleaned and tagged with its digest, so the result never leaves that
// folder and two different names never share one file.
std::string transferTargetPath(const core::AccountPaths& paths, const std::string& fileName);

// "~" and 16 hexadecimal digits of the name's SHA-1: what tells apart names cleaned to one text.
std::string nameTag(const std::string& name);

// The download of fileName already on disk (a file with content at its target), else none: a
// download is renamed into place once whole, so one found is complete.
std::optional<std::string> keptDownload(const core::AccountPaths& paths, const std::string& fileName);

}  // namespace qv::server
