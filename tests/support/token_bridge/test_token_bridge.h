// A loopback stand-in of the local signing bridge for tests and benchmarks. It answers
// "/api/status", "/api/certificates" and "/api/sign" on 127.0.0.1 from a real PKCS#11 module (the
// "pkcs11_lib" it is sent, else its default), on the calling thread's main context.
//
// Signed copy: the bytes it got, then one trailer line
//   "\n%QV-SIGNATURE sha256-rsa <length of the bytes> <Base64 of the signature>\n"
// where the signature is CKM_SHA256_RSA_PKCS over exactly those bytes by the token's private key
// (splitSignedCopy takes it apart; verifySignedCopy checks it with the certificate).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct BridgeRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // as sent, without "?"
  std::string body;   // as sent
  std::string connectorKey;  // the "X-Connector-Key" header, empty when absent
};

struct BridgeReply {
  int status = 200;
  std::string body;  // sent as application/json
};

class TokenBridge {
 public:
  // defaultModule serves requests without "pkcs11_lib".
  explicit TokenBridge(std::string defaultModule = "/usr/lib/softhsm/libsofthsm2.so");
  ~TokenBridge();
  TokenBridge(const TokenBridge&) = delete;
  TokenBridge& operator=(const TokenBridge&) = delete;

  // Listens on 127.0.0.1 (port 0: a free one). False when it cannot.
  bool start(std::uint16_t port = 0);
  std::uint16_t port() const;
  // "http://127.0.0.1:<port>"
  std::string url() const;

  // Every request received, in order.
  const std::vector<BridgeRequest>& requests() const;
  // Answers a request itself instead of the token when it returns a reply.
  void setScript(std::function<std::optional<BridgeReply>(const BridgeRequest&)> script);
  // Accepts requests and never answers them (until cleared).
  void setSilent(bool silent);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct SignedCopy {
  std::string original;
  std::string signature;  // raw bytes
};
// The bytes and the signature of a copy the stand-in made; none when it has no valid trailer.
std::optional<SignedCopy> splitSignedCopy(const std::string& copy);
// True when the signature of copy verifies over its bytes with the public key of certificatePem.
bool verifySignedCopy(const std::string& copy, const std::string& certificatePem);

}  // namespace qv::test
