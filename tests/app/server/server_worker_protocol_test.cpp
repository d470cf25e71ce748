/*
 * Checks the messages that pass between the interface and the worker by turning them into JSON and
 * back, without a thread, a server or a database. A failure is encoded into a WorkerReply as a
 * text with flags, and toOutcome rebuilds a failure from these on the other side. The rebuilt
 * kinds are coarser: an HTTP error comes back as a network failure or a state failure, so the
 * flags, the text and the status must carry what the interface still needs. The tests share no
 * state and can run in any order.
 */
#include "app/server/server_worker_protocol.h"

#include <gtest/gtest.h>

namespace qv::server {
namespace {

// Status 0 stands for "no answer came" and leaves the response empty; any other value attaches a
// response with that status.
HttpError httpError(HttpErrorKind kind, HttpErrorCause cause, int status = 0) {
  HttpError error{kind, cause, "boom", std::nullopt};
  if (status != 0) {
    HttpResponse response;
    response.status = status;
    error.response = response;
  }
  return error;
}

// Sends each failure through its JSON form and checks both the flags and the kind rebuilt from
// them.
TEST(WorkerProtocol, FailuresAreEncodedWithTheKindTheInterfaceRebuilds) {
  struct Case {
    const char* name;
    Failure failure;
    bool api;
    bool network;
  };
  // Kind and cause decide together. An unknown error is a network failure when its cause is a
  // socket or protocol error, but not with a 401 and no cause. A bad certificate is no network
  // failure even with a socket cause, so the cause alone is not enough.
  const Case cases[] = {
      {"refused by the server", ApiFailure{"Không có quyền", 403}, true, false},
      {"socket", SocketFailure{"gone"}, false, true},
      {"connect time-out", httpError(HttpErrorKind::ConnectionTimeout, HttpErrorCause::None), false, true},
      {"send time-out", httpError(HttpErrorKind::SendTimeout, HttpErrorCause::None), false, true},
      {"receive time-out", httpError(HttpErrorKind::ReceiveTimeout, HttpErrorCause::None), false, true},
      {"connection", httpError(HttpErrorKind::Connection, HttpErrorCause::Socket), false, true},
      {"unknown, socket", httpError(HttpErrorKind::Unknown, HttpErrorCause::Socket), false, true},
      {"unknown, protocol", httpError(HttpErrorKind::Unknown, HttpErrorCause::Protocol), false, true},
      {"session ended", httpError(HttpErrorKind::Unknown, HttpErrorCause::None, 401), false, false},
      {"answered 500", httpError(HttpErrorKind::BadResponse, HttpErrorCause::None, 500), false, false},
      {"bad certificate", httpError(HttpErrorKind::BadCertificate, HttpErrorCause::Socket), false, false},
      {"cancelled", httpError(HttpErrorKind::Cancelled, HttpErrorCause::None), false, false},
      {"state", StateFailure{"closed"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkerReply reply = encodeWorkerError(7, c.failure);
    // Decodes from JSON instead of using the reply directly, so a flag that is set but not written
    // out would be noticed.
    const auto decoded = WorkerReply::fromJson(reply.toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->requestId, 7);
    EXPECT_EQ(decoded->isApiFailure, c.api);
    EXPECT_EQ(decoded->isNetworkFailure, c.network);
    const Outcome outcome = decoded->toOutcome();
    ASSERT_TRUE(outcome.failure);
    if (c.api) {
      EXPECT_EQ(std::get<ApiFailure>(*outcome.failure), (ApiFailure{"Không có quyền", 403}));
    } else if (c.network) {
      EXPECT_TRUE(std::holds_alternative<NetworkFailure>(*outcome.failure));
    } else {
      EXPECT_TRUE(std::holds_alternative<StateFailure>(*outcome.failure));
    }
  }
}

// The 403 outlives the change from an HTTP error to a state failure. A failure that had no status
// comes back with an empty one, not with 0.
TEST(WorkerProtocol, ARefusedAnswerKeepsItsStatusBesideItsText) {
  const auto decoded =
      WorkerReply::fromJson(encodeWorkerError(5, httpError(HttpErrorKind::BadResponse, HttpErrorCause::None, 403)).toJson());
  ASSERT_TRUE(decoded);
  const Outcome outcome = decoded->toOutcome();
  ASSERT_TRUE(outcome.failure && std::holds_alternative<StateFailure>(*outcome.failure));
  EXPECT_EQ(std::get<StateFailure>(*outcome.failure).status, std::optional<int>(403));
  const auto plain = WorkerReply::fromJson(encodeWorkerError(6, StateFailure{"đã đóng"}).toJson());
  EXPECT_EQ(std::get<StateFailure>(*plain->toOutcome().failure).status, std::nullopt);
}

TEST(WorkerProtocol, TextsKeepTheFormThatErrorTextShortens) {
  const WorkerReply socket = encodeWorkerError(1, SocketFailure{"Mất kết nối"});
  // The prefix belongs to the text sent between the two sides. It is taken off by errorText when
  // the failure is shown, so changing the prefix on one side alone would bring it onto the screen.
  EXPECT_EQ(socket.error, "SocketException: Mất kết nối");
  EXPECT_EQ(errorText(*socket.toOutcome().failure), "Mất kết nối");
  const WorkerReply state = encodeWorkerError(2, StateFailure{"đã đóng"});
  EXPECT_EQ(errorText(*state.toOutcome().failure), "đã đóng");
}

TEST(WorkerProtocol, ACallThatGotNoAnswerShowsOurSentenceAndNotTheClientsDescription) {
  const std::string silent = "Máy chủ không phản hồi. Kiểm tra lại địa chỉ hoặc mạng.";
  const std::string unreachable = "Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng.";
  // The sentence follows from how the call failed: a receive time-out means that the server was
  // reached but stayed silent, while a connection or protocol error counts as not reaching it. The
  // certificate has a sentence of its own.
  const std::vector<std::pair<HttpError, std::string>> cases = {
      {httpError(HttpErrorKind::ReceiveTimeout, HttpErrorCause::None), silent},
      {httpError(HttpErrorKind::Connection, HttpErrorCause::Socket), unreachable},
      {httpError(HttpErrorKind::Unknown, HttpErrorCause::Protocol), unreachable},
      {httpError(HttpErrorKind::BadCertificate, HttpErrorCause::Socket), "Chứng chỉ SSL của máy chủ không hợp lệ."},
  };
  for (const auto& [failure, text] : cases) {
    const auto decoded = WorkerReply::fromJson(encodeWorkerError(1, failure).toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(errorText(*decoded->toOutcome().failure), text) << describeHttpError(failure);
  }
  // An answer the server gave keeps its own description.
  const HttpError answered = httpError(HttpErrorKind::BadResponse, HttpErrorCause::None, 500);
  EXPECT_EQ(encodeWorkerError(1, answered).error, describeHttpError(answered));
}

TEST(WorkerProtocol, MessagesSurviveTheirJsonFormAndStrangersAreRefused) {
  const WorkerEnvelope envelope{3, apiRequest("list", {{"page", 2}}, "api/v1/app/api-task", false)};
  const auto back = WorkerEnvelope::fromJson(envelope.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->requestId, 3);
  EXPECT_TRUE(back->request.is(request_kind::kApi));
  EXPECT_EQ(back->request.fields["params"], Json({{"page", 2}}));
  // The last argument of apiRequest travels as the field "json"; false must arrive as false and
  // not be lost as if it were a default.
  EXPECT_EQ(back->request.fields["json"], false);
  // A call without a module path holds an explicit null in that field.
  EXPECT_TRUE(apiRequest("x", nullptr, std::nullopt).fields["modulePath"].is_null());

  const WorkerReply ok = WorkerReply::success(4, Json::array({1, 2}));
  EXPECT_EQ(WorkerReply::fromJson(ok.toJson())->toOutcome().value, Json::array({1, 2}));

  const auto event = WorkerEvent::fromJson(WorkerEvent::socketRelay("call_incoming", {{"id", 9}}).toJson());
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, WorkerEventKind::socketRelay);
  EXPECT_EQ(event->data["payload"]["id"], 9);

  // The strangers range from plain null to near misses: a reply without its fields, a requestId
  // that is a string, an event with an unknown name. All three decoders must refuse each one with
  // an empty result instead of throwing.
  for (const Json& stranger : {Json(nullptr), Json("reply"), Json({{"type", "reply"}}),
                               Json({{"type", "envelope"}, {"requestId", "1"}}), Json({{"type", "event"}, {"event", "x"}})}) {
    EXPECT_FALSE(WorkerEnvelope::fromJson(stranger));
    EXPECT_FALSE(WorkerReply::fromJson(stranger));
    EXPECT_FALSE(WorkerEvent::fromJson(stranger));
  }
  EXPECT_TRUE(isWorkerReadyMessage(workerReadyMessage()));
}

}  // namespace
}  // namespace qv::server
