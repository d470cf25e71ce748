// A SoftHSM2 token made in a test's folder: "qv-test" (user PIN 1234, SO PIN 12345678) holding
// one RSA key and its self-signed certificate (CN "Nguyễn Văn A") under id 01, label "signer".
// SOFTHSM2_CONF of this process points at it, so the module loaded in-process finds it.
#pragma once

#include <optional>
#include <string>

namespace qv::test {

inline constexpr const char* kSoftHsmModule = "/usr/lib/softhsm/libsofthsm2.so";
inline constexpr const char* kSoftTokenPin = "1234";
inline constexpr const char* kSoftTokenLabel = "qv-test";
inline constexpr const char* kSoftTokenSubjectCn = "Nguyễn Văn A";

struct SoftToken {
  std::string folder;
  std::string config;          // the SOFTHSM2_CONF file
  std::string certificatePem;  // its text
  std::string certificatePath; // PEM file
  std::string module = kSoftHsmModule;
};

// Makes the token under folder (which must exist); none with the failing step in *error.
std::optional<SoftToken> makeSoftToken(const std::string& folder, std::string* error = nullptr);

}  // namespace qv::test
