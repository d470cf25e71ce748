// The one line of claude's stream that comes thousands of times in a long answer, a text delta,
// read straight from its text without building a JSON tree. Anything that is not plainly such a
// stream event is left to the full JSON reading.
#pragma once

#include <string>
#include <string_view>

namespace qv::ai {

enum class StreamScan {
  textDelta,    // a content_block_delta with a text_delta; text holds its text
  otherEvent,   // another stream_event: nothing to do
  readInFull,   // anything else, unusual forms and malformed text included
};

// line: one trimmed line beginning with "{".
StreamScan scanStreamEvent(std::string_view line, std::string& text);

}  // namespace qv::ai
