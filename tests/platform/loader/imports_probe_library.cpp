// A library that asks the system how many processors are online, bound at load and with its
// import slots read-only after relocation, as the prebuilt libraries the client loads are.
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) long probeOnlineProcessors() {
  return sysconf(_SC_NPROCESSORS_ONLN);
}
