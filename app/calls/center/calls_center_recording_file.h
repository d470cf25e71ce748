// The local file of a call's recording: its download name and the audio container its first
// bytes show, so a phone's recording saved under ".audio" plays under the right extension.
#pragma once

#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace qv::calls {

// "rec-" + the record's "call_id" + ".audio" for a "phone_sim" record, else + ".ogg".
std::string recordingFileName(const Json& call);

// The extension of the container that the file's first bytes name ("ogg", "3gp", "m4a", "awb",
// "amr", "wav", "flac", "mp3", "webm", "aac"), or none.
std::optional<std::string> recordingContainerOf(const std::string& head);

// The path of a copy of the file named after its container (the path without a final ".audio",
// then "." and the extension); a file of the same length already there is used as it is. The
// download itself stays, so the worker's kept copy remains valid. The given path when nothing is
// recognised or the copy fails.
std::string fixRecordingExtension(const std::string& path);

}  // namespace qv::calls
