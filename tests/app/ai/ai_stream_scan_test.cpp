// The quick reading of claude's text deltas agrees with the full JSON reading: it takes only
// plain stream events and leaves every unusual or malformed line to the full reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_stream_scan.h"

namespace qv::ai {
namespace {

TEST(StreamScanTest, TextDeltasAreReadAndEverythingUnusualIsLeftToTheFullReading) {
  struct Case {
    const char* name;
    std::string line;
    StreamScan expected;
    std::string text;
  };
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  const std::vector<Case> cases = {
      {"a plain delta", R"({"type":"stream_event","event":{"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Xin "}}})",
       StreamScan::textDelta, "Xin "},
      {"escapes", R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"}}})",
       StreamScan::textDelta, "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80"},
      {"keys in another order, blanks and other values",
       R"( { "event" : { "delta" : { "text" : "x" , "type" : "text_delta" , "n": [1, -2.5e3, true, null, {"a": []}] } , "type" : "content_block_delta" } , "type" : "stream_event" } )",
       StreamScan::textDelta, "x"},
      {"escaped names", R"({"ty\u0070e":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","te\u0078t":"y"}}})",
       StreamScan::textDelta, "y"},
      {"a delta without text", R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta"}}})",
       StreamScan::textDelta, ""},
      {"another stream event", R"({"type":"stream_event","event":{"type":"content_block_start","index":0}})",
       StreamScan::otherEvent, ""},
      {"an event that is no object", R"({"type":"stream_event","event":"content_block_delta"})", StreamScan::otherEvent, ""},
      {"the last of repeated events counts",
       R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":"x"}},"event":null})",
       StreamScan::otherEvent, ""},
      {"a thinking delta", R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"thinking_delta","text":"x"}}})",
       StreamScan::otherEvent, ""},
      {"a text that is a number", R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":5}}})",
       StreamScan::readInFull, ""},
      {"another line type", R"({"type":"result","result":"ok"})", StreamScan::readInFull, ""},
      {"a type that is no text", R"({"type":1})", StreamScan::readInFull, ""},
      {"unclosed", R"({"type":"stream_event","event":{})", StreamScan::readInFull, ""},
      {"trailing text", R"({"type":"stream_event"} x)", StreamScan::readInFull, ""},
      {"a bad escape", R"({"type":"stream_event","x":"\q"})", StreamScan::readInFull, ""},
      {"a lone surrogate", R"({"type":"stream_event","x":"\ud83d"})", StreamScan::readInFull, ""},
      {"a control character", "{\"type\":\"stream_event\",\"x\":\"a\tb\"}", StreamScan::readInFull, ""},
      {"a leading zero", R"({"type":"stream_event","x":01})", StreamScan::readInFull, ""},
      {"a missing comma", R"({"type":"stream_event" "x":1})", StreamScan::readInFull, ""},
      {"deep nesting", R"({"type":"stream_event","x":)" + deep + "}", StreamScan::readInFull, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(scanStreamEvent(c.line, text), c.expected) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

}  // namespace
}  // namespace qv::ai
