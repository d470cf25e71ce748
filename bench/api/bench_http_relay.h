// The floor of an HTTP call made on another thread: the interface thread posts on a port to a
// bare thread that sends the request with its own HTTP client and posts the answer back. No
// gate, admission, session or envelope: what is left is the second thread itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/http/platform_http.h"
#include "platform/worker/platform_port.h"
#include "platform/worker/platform_worker.h"

namespace qv::bench {

// The POST both the direct path and the relay send: the headers an API call carries.
HttpRequest apiPost(const std::string& url, const std::string& token, Json body);

class HttpRelay {
 public:
  // Every call POSTs body to url with the bearer token; runs on the calling thread's context.
  HttpRelay(std::string url, std::string token);
  ~HttpRelay();
  HttpRelay(const HttpRelay&) = delete;
  HttpRelay& operator=(const HttpRelay&) = delete;

  // done(ok) runs on the calling thread once the relay thread has the answer.
  void send(Json body, std::function<void(bool ok)> done);

 private:
  struct Far;
  std::pair<PortEnd, PortEnd> ports_;
  std::unique_ptr<Far> far_;
  std::unique_ptr<WorkerThread> thread_;
  std::map<int, std::function<void(bool)>> pending_;
  int nextId_ = 0;
};

}  // namespace qv::bench
