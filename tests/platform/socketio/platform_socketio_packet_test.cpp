/*
 * Checks the text form of Socket.IO packets in both directions, the engine handshake, the
 * namespace taken from a path, and the reconnect delays. A packet reads as a type digit, a
 * namespace closed by a comma unless it is "/", an optional id, then JSON. Decoding and handshake
 * parsing return an empty result for bad input instead of throwing. The delay tests pass in the
 * random draw, which makes jitter exact.
 */
#include "platform/socketio/platform_socketio_packet.h"

#include <gtest/gtest.h>

#include "platform/socketio/platform_socketio_backoff.h"

namespace qv::socketio {
namespace {

TEST(SocketIoPacket, EncodesTypeNamespaceIdAndData) {
  // As an example, "2/a/b,12[\"x\"]" is type 2 for an event, namespace "/a/b", id 12 and the data.
  // "30[]" is an acknowledgement of id 0, so zero must be written and not taken for a missing id.
  // Null data is left out, while an empty object is written as "{}".
  struct Case {
    Packet packet;
    std::string expected;
  };
  const Case cases[] = {
      {{PacketType::Connect, "/", std::nullopt, Json()}, "0"},
      {{PacketType::Connect, "/", std::nullopt, Json{{"token", "t"}}}, "0{\"token\":\"t\"}"},
      {{PacketType::Connect, "/chat", std::nullopt, Json::object()}, "0/chat,{}"},
      {{PacketType::Disconnect, "/chat", std::nullopt, Json()}, "1/chat,"},
      {{PacketType::Event, "/", std::nullopt, Json::array({"hello", 1})}, "2[\"hello\",1]"},
      {{PacketType::Event, "/a/b", 12, Json::array({"x"})}, "2/a/b,12[\"x\"]"},
      {{PacketType::Ack, "/", 0, Json::array()}, "30[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(encodePacket(c.packet), c.expected);
}

TEST(SocketIoPacket, DecodesWhatTheServerSends) {
  // The fields expected from one text. A missing namespace decodes as "/", a missing id as an
  // empty optional and missing data as null.
  struct Case {
    std::string text;
    PacketType type;
    std::string nsp;
    std::optional<std::int64_t> id;
    Json data;
  };
  const Case cases[] = {
      {"0{\"sid\":\"abc\"}", PacketType::Connect, "/", std::nullopt, Json{{"sid", "abc"}}},
      {"0/chat,{\"sid\":\"abc\"}", PacketType::Connect, "/chat", std::nullopt, Json{{"sid", "abc"}}},
      {"1/chat,", PacketType::Disconnect, "/chat", std::nullopt, Json()},
      {"1", PacketType::Disconnect, "/", std::nullopt, Json()},
      {"2[\"new\",{\"a\":1},2]", PacketType::Event, "/", std::nullopt, Json::parse("[\"new\",{\"a\":1},2]")},
      {"2/x,7[\"e\"]", PacketType::Event, "/x", 7, Json::array({"e"})},
      {"3/x,7[\"ack\",1]", PacketType::Ack, "/x", 7, Json::array({"ack", 1})},
      {"4{\"message\":\"no\"}", PacketType::ConnectError, "/", std::nullopt, Json{{"message", "no"}}},
      {"4\"no\"", PacketType::ConnectError, "/", std::nullopt, Json("no")},
      // Unicode arrives as UTF-8 text and stays so.
      {"2[\"m\",\"Xin chào\"]", PacketType::Event, "/", std::nullopt, Json::array({"m", "Xin chào"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto packet = decodePacket(c.text);
    // Stops the test here if decoding failed, since the lines below read through the optional.
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->type, c.type);
    EXPECT_EQ(packet->nsp, c.nsp);
    EXPECT_EQ(packet->id, c.id);
    EXPECT_EQ(packet->data, c.data);
  }
}

TEST(SocketIoPacket, RefusesMalformedAndUnsupportedPackets) {
  // The rules depend on the type: an event needs an array that begins with a text, an
  // acknowledgement needs an id, and a disconnect allows no data. In the last case the leading 2
  // is the type and the id is 1234567890123456789. That would fit a signed 64-bit integer, so the
  // decoder's bound on ids is tighter than the type's.
  const char* cases[] = {
      "",                         // nothing
      "7[\"e\"]",                 // unknown type
      "x",                        // not a type digit
      "2",                        // event without data
      "2[]",                      // event without a name
      "2[1,2]",                   // event name not a text
      "2{\"a\":1}",               // event data not an array
      "2[\"e\"",                  // broken JSON
      "3[]",                      // ack without id
      "0[1]",                     // connect data not an object
      "1{}",                      // disconnect with data
      "4",                        // connect error without reason
      "51-[\"e\",{\"_placeholder\":true,\"num\":0}]",  // binary: not spoken here
      "21234567890123456789[\"e\"]",                   // id beyond any counter
  };
  for (const char* text : cases) EXPECT_FALSE(decodePacket(text)) << text;
}

TEST(SocketIoPacket, ParsesTheEngineHandshake) {
  auto handshake = parseEngineHandshake(
      R"({"sid":"s1","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1000000})");
  ASSERT_TRUE(handshake);
  EXPECT_EQ(handshake->sid, "s1");
  EXPECT_EQ(handshake->pingIntervalMs, 300);
  EXPECT_EQ(handshake->pingTimeoutMs, 200);
  EXPECT_EQ(handshake->maxPayload, 1000000);

  // A value of the wrong kind and a missing one are treated alike: both fall back to the defaults
  // and the handshake still counts.
  auto defaults = parseEngineHandshake(R"({"sid":"s2","pingInterval":"soon"})");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->pingIntervalMs, 25000);
  EXPECT_EQ(defaults->pingTimeoutMs, 20000);

  // The session id has no default, so without a text there the whole handshake is refused.
  EXPECT_FALSE(parseEngineHandshake(R"({"pingInterval":1})"));
  EXPECT_FALSE(parseEngineHandshake(R"({"sid":5})"));
  EXPECT_FALSE(parseEngineHandshake("not json"));
}

// The whole path is the namespace, inner slashes included, and an empty path means the root.
TEST(SocketIoPacket, NamespaceComesFromThePath) {
  EXPECT_EQ(namespaceOfPath(""), "/");
  EXPECT_EQ(namespaceOfPath("/"), "/");
  EXPECT_EQ(namespaceOfPath("/chat"), "/chat");
  EXPECT_EQ(namespaceOfPath("/a/b"), "/a/b");
}

TEST(Backoff, DoublesFromOneSecondUpToTheMaximum) {
  struct Case {
    int attempt;
    std::int64_t maxMs;
    std::int64_t expected;
  };
  // The delay is 1000 ms doubled for each attempt after the first, then cut to the maximum.
  // Attempt 5 gives 16000, and attempt 6 gives 32000, which a maximum of 30000 cuts and one of
  // 60000 lets through. Attempts below 1 count as the first, and 1000 shows that the doubling must
  // not overflow.
  const Case cases[] = {
      {-3, 30000, 1000}, {0, 30000, 1000},  {1, 30000, 1000},     {2, 30000, 2000},
      {5, 30000, 16000}, {6, 30000, 30000}, {20, 30000, 30000},   {21, 30000, 30000},
      {1000, 30000, 30000}, {7, 60000, 60000}, {6, 60000, 32000}, {25, 60000, 60000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backoffDelay(c.attempt, 0.0, c.maxMs), c.expected) << c.attempt;
    EXPECT_EQ(backoffDelay(c.attempt, 0.0, c.maxMs, 0.9), c.expected) << "no jitter ignores u";
  }
  // With the defaults, attempt 7 would be 64000 and is cut to 60000.
  EXPECT_EQ(backoffDelay(7), 60000);
}

TEST(Backoff, JitterScalesRoundsAndClamps) {
  struct Case {
    int attempt;
    double u;
    std::int64_t expected;
  };
  // The delay is scaled by 1 + 0.2 * u: attempt 3 with u = -0.25 is 4000 * 0.95 = 3800. The cap
  // applies both before and after the scaling. Attempt 6 with u = -1 is first cut to 30000 and
  // then scaled to 24000, where scaling 32000 would give 25600. With u = 0.5 it reaches 33000 and
  // is cut again.
  const Case cases[] = {
      {1, -1.0, 800},   {1, 0.0, 1000},    {1, 0.5, 1100},  {3, -0.25, 3800},
      {1, 0.0013, 1000},  // 1000.26 rounds down
      {1, 0.004, 1001},   // 1000.8 rounds up
      {5, 0.99, 19168},   {6, 0.5, 30000},  // never above the maximum
      {6, -1.0, 24000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backoffDelay(c.attempt, 0.2, 30000, c.u), c.expected) << c.attempt << " " << c.u;
  }
  for (int i = 0; i < 200; ++i) {
    // Without u the function draws its own number, so the result can only be held to 2000 plus or
    // minus 20 percent.
    std::int64_t delay = backoffDelay(2, 0.2, 30000);
    EXPECT_GE(delay, 1600);
    EXPECT_LE(delay, 2400);
  }
}

}  // namespace
}  // namespace qv::socketio
