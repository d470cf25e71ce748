// The call-centre section's loaders and operations over a real account against the scripted
// server: what the history, call-back, lookup and contact-search reads send and give, how a new
// history revision and "Tải lại" read again, marking a call-back done, and the recording file's
// container by its first bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_recording_file.h"
#include "app/calls/center/calls_center_state.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::calls {
namespace {

using shell::test::ShellFixture;

// The server tests open an account through ShellFixture, read or change holders in its scope, and
// compare the request bodies the scripted server recorded. loaded() listens to a holder and pumps
// the main loop until its read ends, bodies() lists what was sent for one action, and
// waitForRequests() waits for the reads that a changed filter, revision or invalidation sets off.
// A scripted answer has to be in place before the request that should meet it. The contact search
// also needs a manual clock, and the recording tests work on bytes and files in a temporary folder
// without any account.
constexpr const char* kPath = "/api/v1/app/api-callcenter";

// Builds one scripted answer, matched by path and action. The times key is written only for a
// count above zero, so by default the rule carries no limit of its own.
Json rule(const char* action, int status, Json body, int times = 0) {
  Json made{{"path", kPath}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (times > 0) made["times"] = times;
  return made;
}

// Wraps data in the server's success envelope. With an HTTP status of 500 around it, the status
// alone makes the answer a failure.
Json answered(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// GoogleTest builds a new fixture for every test, so request counts start afresh and a test can
// expect exact totals.
class CallCenterLoadersTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test reads from a scope
  // without a session.
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  Scope& scope() { return *fixture_.scope; }

  // The holder's value once a read has finished, listened to meanwhile as a screen would.
  template <class T>
  CallCenterLoad<T> loaded(const Holder<CallCenterLoad<T>>& holder) {
    // The subscription is stored, not dropped at the end of the statement, so the holder is still
    // listened to when a later step changes a filter or raises the revision.
    listening_.push_back(scope().listen(holder, [](const CallCenterLoad<T>&) {}));
    // This is EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // timeout the unfinished load is still returned, so callers assert its value before they use
    // it.
    EXPECT_TRUE(qv::test::pumpUntil([&] { return !scope().read(holder).loading; }, nullptr,
                                    server::test::kWaitGuardSeconds))
        << holder.name();
    return scope().read(holder);
  }

  // The bodies the server received for action, without the envelope's own keys.
  std::vector<Json> bodies(const std::string& action) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != kPath || request.value("action", "") != action) continue;
      Json body = request.value("body", Json::object());
      body.erase("action");
      body.erase("tokenLoginApp");
      // The order of the requests is kept, so back() on the result is the latest one sent.
      found.push_back(std::move(body));
    }
    return found;
  }

  // The count is the total since the test began, not the number of new requests. After one
  // finished load, a second read is awaited with 2.
  bool waitForRequests(const std::string& action, std::size_t count) {
    return qv::test::pumpUntil([&] { return bodies(action).size() >= count; }, nullptr,
                               server::test::kWaitGuardSeconds);
  }

  // Sets off what a finished call would: only the revision number goes up by one, and copyWith
  // keeps the rest of the state.
  void raiseRevision() {
    const CallCenterState state = scope().read(callCenterProvider);
    scope().set(callCenterProvider, state.copyWith({.historyRevision = state.historyRevision + 1}));
  }

  ShellFixture fixture_;
  // Declared after fixture_ and so destroyed before it: the subscriptions go while the scope they
  // belong to still exists.
  std::vector<Subscription> listening_;
};

// "all" sends no direction, and "missed" goes out as a status, not as a direction. The scope is
// always sent. The query is trimmed and left out when nothing remains, so "  0901 " goes out as
// "0901".
TEST(CallHistoryParams, FiltersGoOutAsTheServerReadsThem) {
  struct Case {
    const char* direction;
    const char* scope;
    const char* query;
    Json expected;
  };
  const Case cases[] = {
      {"all", "mine", "", Json{{"per_page", 80}, {"scope", "mine"}}},
      {"inbound", "mine", "", Json{{"per_page", 80}, {"scope", "mine"}, {"direction", "inbound"}}},
      {"outbound", "all", "", Json{{"per_page", 80}, {"scope", "all"}, {"direction", "outbound"}}},
      {"missed", "mine", "", Json{{"per_page", 80}, {"scope", "mine"}, {"status", "missed"}}},
      {"all", "mine", "   ", Json{{"per_page", 80}, {"scope", "mine"}}},
      {"all", "all", "  0901 ", Json{{"per_page", 80}, {"scope", "all"}, {"q", "0901"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callHistoryParams(c.direction, c.scope, c.query), c.expected) << c.direction << " " << c.query;
  }
}

TEST_F(CallCenterLoadersTest, TheHistoryFollowsItsFiltersAndKeepsOnlyMapEntries) {
  const CallListLoad first = loaded(callHistoryProvider);
  ASSERT_TRUE(first.value);
  ASSERT_EQ(first.value->size(), 5u);
  EXPECT_EQ((*first.value)[0].value("call_id", ""), "c-101");
  EXPECT_EQ(bodies("history").back(), (Json{{"per_page", 80}, {"scope", "mine"}}));

  struct Step {
    const char* direction;
    const char* scope;
    Json sent;
  };
  // Each step changes just one of the two filters from the state before it, so one new request is
  // enough to wait for and its body is clear. The last step keeps "inbound" and changes only the
  // scope.
  const Step steps[] = {
      {"missed", "mine", Json{{"per_page", 80}, {"scope", "mine"}, {"status", "missed"}}},
      {"inbound", "mine", Json{{"per_page", 80}, {"scope", "mine"}, {"direction", "inbound"}}},
      {"inbound", "all", Json{{"per_page", 80}, {"scope", "all"}, {"direction", "inbound"}}},
  };
  for (const Step& step : steps) {
    // Counted before the filters are set, so the wait below can only be met by a request that this
    // step caused.
    const std::size_t before = bodies("history").size();
    scope().set(callHistoryDirectionProvider, std::string(step.direction));
    scope().set(callHistoryScopeProvider, std::string(step.scope));
    ASSERT_TRUE(waitForRequests("history", before + 1)) << step.direction;
    EXPECT_EQ(bodies("history").back(), step.sent);
  }
}

TEST_F(CallCenterLoadersTest, AQueryAlwaysAsksTheServerAndABlankOneSendsNoQuery) {
  loaded(callHistoryProvider);
  scope().set(callHistoryQueryProvider, std::string("  Bình "));
  ASSERT_TRUE(waitForRequests("history", 2));
  EXPECT_EQ(bodies("history").back(), (Json{{"per_page", 80}, {"scope", "mine"}, {"q", "Bình"}}));
  scope().set(callHistoryQueryProvider, std::string("   "));
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !scope().read(callHistoryProvider).loading; }, nullptr,
                                  server::test::kWaitGuardSeconds));
  // Whatever was sent after the query was blanked, no body may carry a blank "q". The check holds
  // whether or not the blank query led to another request.
  for (const Json& body : bodies("history")) {
    if (body.contains("q")) {
      EXPECT_EQ(body.at("q"), "Bình");
    }
  }
}

TEST_F(CallCenterLoadersTest, ANewHistoryRevisionReadsTheHistoryAndTheCallBacksAgain) {
  loaded(callHistoryProvider);
  const CallListLoad callbacks = loaded(callBacksProvider);
  ASSERT_TRUE(callbacks.value);
  ASSERT_EQ(callbacks.value->size(), 2u);
  EXPECT_EQ(bodies("callbacks").back(), Json::object());
  // One raise has to reach both lists. Each was read once before, so the second request of each
  // action is the new read.
  raiseRevision();
  EXPECT_TRUE(waitForRequests("history", 2));
  EXPECT_TRUE(waitForRequests("callbacks", 2));
}

TEST_F(CallCenterLoadersTest, AFailedCallBackLoadWithNothingBeforeIsAFailureNotAnEmptyList) {
  fixture_.server.script(Json::array({rule("callbacks", 500, answered(Json::object()))}));
  const CallListLoad load = loaded(callBacksProvider);
  // The value stays unset instead of becoming an empty list. A screen can then tell "could not
  // load" from "no call-backs".
  EXPECT_FALSE(load.value);
  ASSERT_TRUE(load.error);
  EXPECT_FALSE(load.error->empty());
}

TEST_F(CallCenterLoadersTest, MarkingACallBackDoneSendsItsIdAndReadsTheListAgain) {
  const CallListLoad load = loaded(callBacksProvider);
  ASSERT_TRUE(load.value);
  // The outer optional says whether the callback has run, the inner one holds the error text. A
  // finished success is therefore a set outer value with an empty inner one.
  std::optional<std::optional<std::string>> result;
  markCallbackDone(scope(), load.value->front(), [&](std::optional<std::string> error) { result = error; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, server::test::kWaitGuardSeconds));
  EXPECT_EQ(*result, std::nullopt);
  // The id goes out as the number it was in the list, with nothing else from the entry.
  EXPECT_EQ(bodies("callback_done"), (std::vector<Json>{Json{{"id", 71}}}));
  EXPECT_TRUE(waitForRequests("callbacks", 2));
}

TEST_F(CallCenterLoadersTest, AFailedCallBackDoneReturnsItsTextAndKeepsTheList) {
  loaded(callBacksProvider);
  // The HTTP status is 200 here, so the refusal has to be recognised from the envelope's "error"
  // status.
  fixture_.server.script(Json::array({rule(
      "callback_done", 200, Json{{"status", "error"}, {"message", "Lịch gọi lại đã được xử lý"}, {"data", nullptr}})}));
  std::optional<std::optional<std::string>> result;
  markCallbackDone(scope(), Json{{"id", 72}}, [&](std::optional<std::string> error) { result = error; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, server::test::kWaitGuardSeconds));
  ASSERT_TRUE(*result);
  // The server's message only has to be contained in the text, which leaves room for words around
  // it.
  EXPECT_NE(result->value().find("Lịch gọi lại đã được xử lý"), std::string::npos) << result->value();
  // Still the one request from the first load: a refused "done" must not read the list again or
  // take the entry out of it.
  EXPECT_EQ(bodies("callbacks").size(), 1u);
  EXPECT_EQ(scope().read(callBacksProvider).value->size(), 2u);
}

TEST_F(CallCenterLoadersTest, TheLookupSendsThePhoneAndABlankPhoneReadsNothing) {
  const CallMapLoad found = loaded(crmLookupProvider("0912345678"));
  ASSERT_TRUE(found.value);
  EXPECT_EQ(found.value->value("found", false), true);
  EXPECT_EQ(bodies("crm_lookup"), (std::vector<Json>{Json{{"phone", "0912345678"}}}));
  const CallMapLoad blank = loaded(crmLookupProvider("  "));
  // A blank phone gives a finished load that holds JSON null, not a load without a value. The
  // count below stays at 1 because nothing was sent.
  EXPECT_EQ(blank.value, Json(nullptr));
  EXPECT_EQ(bodies("crm_lookup").size(), 1u);
  // Loads are kept per phone, so invalidating this number asks again for it alone.
  scope().invalidate(crmLookupProvider("0912345678"));
  EXPECT_TRUE(waitForRequests("crm_lookup", 2));
}

TEST(ContactQuerySearches, TwoCharactersOrThreeDigitsAskTheServer) {
  struct Case {
    const char* query;
    bool searches;
  };
  // Outer spaces do not count, so " A " is one letter and sends nothing. "09" has only two digits
  // but passes as two characters.
  const Case cases[] = {{"A", false}, {" A ", false}, {"   ", false}, {"An", true},
                        {"09", true}, {"0 9", true}, {"Ấn", true}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(contactQuerySearches(c.query), c.searches) << c.query;
}

// The search waits on the process clock: a manual one, installed before the account opens.
class ContactSearchTest : public CallCenterLoadersTest {
 protected:
  // The clock is declared before scoped_, which is built from it, so it exists first and is
  // destroyed last. SetUp runs after both are constructed, so the session opens with this clock in
  // place.
  server::test::SharedManualClock clock_{1'790'000'000'000};
  ScopedClock scoped_{clock_};
};

TEST_F(ContactSearchTest, OneLetterSendsNothingAndTwoSendOneSearchAfterAQuarterSecond) {
  // Listened to directly, because loaded() would wait for a search that cannot end until the
  // manual clock is moved.
  listening_.push_back(scope().listen(contactSearchProvider("A"), [](const CallListLoad&) {}));
  EXPECT_EQ(scope().read(contactSearchProvider("A")).value, std::vector<Json>{});
  listening_.push_back(scope().listen(contactSearchProvider("An"), [](const CallListLoad&) {}));
  // One millisecond short of the 250 the search waits for. Draining the loop gives a search sent
  // too early the chance to show up before the check that none was.
  clock_.advance(249);
  qv::test::drainContext();
  EXPECT_TRUE(bodies("search_contacts").empty());
  clock_.advance(1);
  ASSERT_TRUE(waitForRequests("search_contacts", 1));
  EXPECT_EQ(bodies("search_contacts"), (std::vector<Json>{Json{{"q", "An"}}}));
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !scope().read(contactSearchProvider("An")).loading; }, nullptr,
                                  server::test::kWaitGuardSeconds));
  const CallListLoad load = scope().read(contactSearchProvider("An"));
  ASSERT_TRUE(load.value);
  EXPECT_EQ(load.value->size(), 5u);
  EXPECT_EQ(load.value->front().value("phone", ""), "0901234567");
}

// The recording files of a SIM call: written into a temporary folder, recognised, copied.
class RecordingFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const auto path = dir_.path() / name;
    // Binary mode keeps the bytes as given on every platform. The temporary stream closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  qv::test::TempFolder dir_{"cc-rec"};
};

TEST(RecordingContainer, TheFirstBytesNameTheContainer) {
  struct Case {
    std::string head;
    std::optional<std::string> container;
  };
  // The length is given because the leading zero bytes would otherwise end the string at once.
  const std::string ftyp = std::string("\0\0\0\x18", 4) + "ftyp";
  // After "ftyp", only a full "3gp" names that container; a cut or missing brand falls back to
  // "m4a". The AMR heads count only with their newline, which also keeps the two kinds apart.
  // After 0xFF the second byte decides between "aac" and "mp3", so 0xFF alone names nothing.
  const Case cases[] = {
      {"OggS\0\x02", "ogg"},
      {ftyp + "3gp4", "3gp"},
      {ftyp + "M4A ", "m4a"},
      {ftyp + "3g", "m4a"},
      {ftyp, "m4a"},
      {std::string("\0\0\0\x18", 4) + "fty", std::nullopt},
      {"#!AMR-WB\n....", "awb"},
      {"#!AMR\n....", "amr"},
      {"#!AMR-WB", std::nullopt},
      {"RIFF....WAVE", "wav"},
      {"fLaC....", "flac"},
      {"ID3\x04", "mp3"},
      {"\x1A\x45\xDF\xA3....", "webm"},
      {"\xFF\xF1\x50\x80", "aac"},
      {"\xFF\xF9\x50\x80", "aac"},
      {"\xFF\xFB\x90\x64", "mp3"},
      {"\xFF\xE2", "mp3"},
      {"\xFF", std::nullopt},
      {"Ogg", std::nullopt},
      {"<html>", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(recordingContainerOf(c.head), c.container) << c.head;
}

// A numeric call id is written as text, and a call without a channel gets ".ogg". The neutral
// ".audio" leaves the real container to be found from the file's bytes, as fixRecordingExtension
// does below.
TEST(RecordingFileName, ASimCallIsSavedUnderAudioAnyOtherUnderOgg) {
  EXPECT_EQ(recordingFileName(Json{{"call_id", "c-9"}, {"channel", "phone_sim"}}), "rec-c-9.audio");
  EXPECT_EQ(recordingFileName(Json{{"call_id", 12}, {"channel", "trunk"}}), "rec-12.ogg");
  EXPECT_EQ(recordingFileName(Json{{"call_id", "c-9"}}), "rec-c-9.ogg");
}

TEST_F(RecordingFileTest, AnOggDownloadIsCopiedBesideItAndTheCopyIsUsedAgain) {
  // Four bytes of head and 40 of filler make the 44 bytes expected at the end.
  const std::string downloaded = write("rec-c-9.audio", std::string("OggS") + std::string(40, 'x'));
  const std::string fixed = fixRecordingExtension(downloaded);
  EXPECT_EQ(fixed, (dir_.path() / "rec-c-9.ogg").string());
  EXPECT_TRUE(std::filesystem::exists(downloaded)) << "the worker's kept download stays";
  EXPECT_EQ(std::filesystem::file_size(fixed), std::filesystem::file_size(downloaded));
  // Taken after the first copy: if the time is unchanged after the second call, the copy was used
  // again and not rewritten.
  const auto written = std::filesystem::last_write_time(fixed);
  EXPECT_EQ(fixRecordingExtension(downloaded), fixed);
  EXPECT_EQ(std::filesystem::last_write_time(fixed), written);
  // A copy of another length (an older, cut download) is replaced.
  write("rec-c-9.ogg", "OggS");
  EXPECT_EQ(fixRecordingExtension(downloaded), fixed);
  EXPECT_EQ(std::filesystem::file_size(fixed), 44u);
}

// Both failures give back the path they were given instead of throwing or returning an empty one,
// so a caller can always go on with the result. The AMR file shows that the new extension follows
// the bytes.
TEST_F(RecordingFileTest, WhatIsNotRecognisedOrCannotBeReadKeepsItsPath) {
  const std::string shortOgg = write("rec-1.audio", "Ogg");
  EXPECT_EQ(fixRecordingExtension(shortOgg), shortOgg);
  const std::string missing = (dir_.path() / "rec-2.audio").string();
  EXPECT_EQ(fixRecordingExtension(missing), missing);
  const std::string amr = write("rec-3.audio", "#!AMR\nabc");
  EXPECT_EQ(fixRecordingExtension(amr), (dir_.path() / "rec-3.amr").string());
}

}  // namespace
}  // namespace qv::calls
