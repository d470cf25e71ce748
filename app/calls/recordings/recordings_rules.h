// What the minutes of a recorded call read from its "recording" map: the processing statuses, the
// transcript's clock and segments, the speakers' colours, the plain-text minutes that are copied,
// the video box's text, the info line and the saved video's file name. Pure rules, no widgets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::calls {

// The entry key of map, or null when map is no map or lacks it.
const Json& recordingEntry(const Json& map, const char* key);

// The statuses of a recording the server is still working on.
bool isProcessingStatus(const std::string& status);
// The recording's "status" as text ("" when absent).
std::string recordingStatus(const Json& recording);

// Whole seconds (the fraction dropped, absent 0) within 0 ... 359999 as "mm:ss", from an hour on
// "h:mm:ss".
std::string recordingClockText(const Json& seconds);

// One spoken segment: the map elements of "transcript".
struct TranscriptSegment {
  std::string speakerKey;  // "user_id" as text, else the shown name
  std::string name;        // "name", "" when absent or empty
  std::string shownName;   // name, or "Người tham gia"
  std::string clock;       // recordingClockText of "start"
  std::string text;
};
std::vector<TranscriptSegment> transcriptSegments(const Json& recording);
// The indices of the segments whose text or name holds query (trimmed, in lower case); all of them
// for an empty query.
std::vector<std::size_t> matchingSegments(const std::vector<TranscriptSegment>& segments, const std::string& query);
// For each of the given segments, in order, its speaker's colour index (0 ... 7): a key met for
// the first time takes the next one, round the eight.
std::vector<int> speakerColourIndices(const std::vector<TranscriptSegment>& segments,
                                      const std::vector<std::size_t>& shown);

// The minutes as plain text, "BIÊN BẢN CUỘC GỌI\n" first, ending with a line break.
std::string callMinutesCopyText(const Json& recording);

// The muted text of the video box when there is no video to watch; none when there is one.
std::optional<std::string> videoBoxText(const Json& recording);
// The engines and how long the files are kept, their present parts joined by " · ".
std::string recordingInfoLine(const Json& recording);

// The name a saved video takes: "Bien-ban-cuoc-goi-" + the id's last six characters (the whole
// id when shorter; anything but letters, digits, "-" and "_" as "_") + " (n)" for n > 0 + ".mp4".
std::string savedVideoName(const std::string& recordingId, int n);
// The first name of savedVideoName that folder does not hold yet.
std::filesystem::path freeVideoPath(const std::filesystem::path& folder, const std::string& recordingId);
// The desktop's download folder, else "Downloads" in the home folder.
std::filesystem::path videoDownloadFolder();

}  // namespace qv::calls
