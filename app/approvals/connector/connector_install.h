// Where the installed connector program lives (the local signing bridge and print station, kept in
// the user's own folders) and its detached start.
#pragma once

#include <string>

namespace qv::connector {

// HOME, else USERPROFILE, else "".
std::string userHomeFolder();
// The home folder + ".local/share/velmora-connector".
std::string connectorInstallDir();
// The install folder + "velmora-connector".
std::string connectorExecutablePath();
// The executable exists as a file.
bool isConnectorInstalled();
// When installed, starts the executable with no arguments in the install folder, in a session of
// its own and with no standard stream of the client, so it outlives the client; a failure to
// start is logged and otherwise ignored.
void launchConnector();

}  // namespace qv::connector
