// The search of this machine for the PKCS#11 libraries of USB tokens: regular ".so" files whose
// name carries a token maker's word, up to four folder levels below each root.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv::connector {

// "/usr/lib", "/usr/local/lib", "/opt".
std::vector<std::string> defaultPkcs11ScanRoots();
// The found paths, sorted. Blocking: off the interface thread. Symbolic links are never
// followed; hidden folders and "node_modules" are skipped; no folder walk starts once more than
// 40 paths were found.
std::vector<std::string> scanPkcs11Libraries_worker(const std::vector<std::string>& roots);
// The scan on a worker thread; done on the calling thread.
void scanPkcs11Libraries(std::vector<std::string> roots, std::function<void(std::vector<std::string>)> done);

}  // namespace qv::connector
