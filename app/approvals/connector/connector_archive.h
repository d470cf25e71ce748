// The downloaded archive: its SHA-256, the check of its members, and its unpacking beside the
// install folder, swapped in only once the new executable is there, so a failed install keeps the
// installed copy.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv::connector {

// Lower-case hexadecimal SHA-256 of the file; throws when it cannot be read. Blocking.
std::string fileSha256_worker(const std::string& path);

// The first member of a gzip-compressed tar archive that could leave the folder it is unpacked
// in: an absolute path, a ".." part, or a link whose target lies outside; none when all are
// safe. Throws when the archive cannot be read. Blocking.
std::optional<std::string> unsafeArchiveMember_worker(const std::string& path);

// Unpacks archive into a new folder beside the install folder with tar, then puts its
// "velmora-connector" folder in place of the install folder once it holds the executable. done
// gets none on success, else the failure's text; the installed copy is then left as it was.
void extractConnectorArchive(const std::string& archive, std::function<void(std::optional<std::string>)> done);

}  // namespace qv::connector
