// The first load of a fresh account through the real sync worker from the scripted server.
#pragma once

namespace qv::bench {

// Prints "first load: <v> ms, peak RSS <v> MiB".
void firstLoadFigure();

}  // namespace qv::bench
