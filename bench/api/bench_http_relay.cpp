/*
 * Sends POST requests from a second thread and matches the answers to their callbacks by number. A
 * call files its callback under a new id and posts id and body; the relay thread makes the request
 * and posts back id and result; the handler set in the constructor then finds the callback and
 * runs it. The pending map is used only on the near side, so it has no lock.
 */
#include "bench/api/bench_http_relay.h"

namespace qv::bench {

HttpRequest apiPost(const std::string& url, const std::string& token, Json body) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers.set("Accept", "application/json");
  request.headers.set("Authorization", "Bearer " + token);
  request.headers.set("X-Lang", "vi");
  request.body = HttpBody::ofJson(std::move(body));
  return request;
}

// Lives on the relay thread: its HTTP client is made and used there only.
struct HttpRelay::Far {
  std::string url;
  std::string token;
  PortEnd* port = nullptr;
  std::unique_ptr<HttpClient> http;

  void onMessage(Json message) {
    // Copied first, because the body is moved out of the same message below.
    const Json id = message["id"];
    PortEnd* reply = port;
    http->send(apiPost(url, token, std::move(message["body"])), [reply, id](HttpResult result) {
      // An HTTP success whose body is not JSON counts as a failure too.
      reply->post(Json{{"id", id}, {"ok", result.ok() && result.response.json().has_value()}});
    });
  }
};

HttpRelay::HttpRelay(std::string url, std::string token) : ports_(makePortPair()), far_(std::make_unique<Far>()) {
  far_->url = std::move(url);
  far_->token = std::move(token);
  far_->port = &ports_.second;
  // Calls posted before the relay listens wait in the port.
  Far* far = far_.get();
  thread_ = WorkerThread::spawn("bench-relay", [far](WorkerThread& self) {
    far->http = std::make_unique<HttpClient>();
    far->port->onMessage([far](Json message) { far->onMessage(std::move(message)); }, self.context());
  });
  ports_.first.onMessage([this](Json message) {
    auto it = pending_.find(message["id"].get<int>());
    if (it == pending_.end()) return;
    // Taken out of the map before it runs, since a callback may call send, which adds to that map.
    auto done = std::move(it->second);
    pending_.erase(it);
    done(message["ok"].get<bool>());
  });
}

HttpRelay::~HttpRelay() {
  ports_.first.close();
  // The client goes on its own thread, before the thread's loop stops.
  Far* far = far_.get();
  thread_->post([far] { far->http.reset(); });
  thread_->stop();
}

void HttpRelay::send(Json body, std::function<void(bool ok)> done) {
  const int id = nextId_++;
  pending_[id] = std::move(done);
  ports_.first.post(Json{{"id", id}, {"body", std::move(body)}});
}

}  // namespace qv::bench
