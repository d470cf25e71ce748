/*
 * Builds the token by running command-line tools one after another, each child process finding the
 * token store through SOFTHSM2_CONF in its environment. Files in the folder carry results between
 * steps: the key is converted and imported, and the certificate made from it is converted and
 * stored beside it. The first failing step ends the work with its output as the error.
 */
#include "tests/support/token_bridge/test_soft_token.h"

#include <glib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace qv::test {

namespace {

// Runs argv (no shell) with SOFTHSM2_CONF set; false with its output in *error.
bool run(const std::vector<std::string>& argv, const std::string& config, std::string* error) {
  // The array borrows the strings of argv, which outlive the synchronous call, and ends with the
  // null that GLib expects.
  std::vector<gchar*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<gchar*>(arg.c_str()));
  args.push_back(nullptr);
  gchar** environment = g_get_environ();
  // Changes a copy of the environment, so this process keeps its own; the call may move the array,
  // hence the reassignment.
  environment = g_environ_setenv(environment, "SOFTHSM2_CONF", config.c_str(), TRUE);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* failure = nullptr;
  const bool started = g_spawn_sync(nullptr, args.data(), environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                                    &err, &status, &failure);
  g_strfreev(environment);
  // The status means something only once the program started; a non-zero exit or a death by signal
  // both count as failure.
  bool ok = started && g_spawn_check_wait_status(status, nullptr);
  if (!ok && error) {
    *error = argv.front() + " failed: " + (failure ? failure->message : "") + (out ? out : "") + (err ? err : "");
  }
  // Null unless the spawn itself failed, and g_error_free, unlike g_free, does not accept null.
  if (failure) g_error_free(failure);
  g_free(out);
  g_free(err);
  return ok;
}

}  // namespace

std::optional<SoftToken> makeSoftToken(const std::string& folder, std::string* error) {
  SoftToken token;
  token.folder = folder;
  const std::filesystem::path root(folder);
  const std::filesystem::path tokens = root / "tokens";
  std::filesystem::create_directories(tokens);
  token.config = (root / "softhsm2.conf").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first tool reads it.
  std::ofstream(token.config) << "directories.tokendir = " << tokens.string() << "\nobjectstore.backend = file\n"
                              << "log.level = ERROR\nslots.removable = false\n";
  const std::string key = (root / "key.pem").string();
  const std::string p8 = (root / "key.p8").string();
  token.certificatePath = (root / "cert.pem").string();
  const std::string der = (root / "cert.der").string();
  const std::string subject = std::string("/CN=") + kSoftTokenSubjectCn + "/O=Quorvel Test";
  // The order matters: the token must exist before anything is put in it, and each file before the
  // step that reads it. Key and certificate share id 01, which is how PKCS#11 users pair them.
  const std::vector<std::vector<std::string>> steps = {
      {"softhsm2-util", "--init-token", "--free", "--label", kSoftTokenLabel, "--so-pin", "12345678", "--pin",
       kSoftTokenPin},
      {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key},
      {"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", key, "-out", p8},
      {"openssl", "req", "-new", "-x509", "-utf8", "-key", key, "-subj", subject, "-days", "365", "-out",
       token.certificatePath},
      {"openssl", "x509", "-in", token.certificatePath, "-outform", "DER", "-out", der},
      {"softhsm2-util", "--import", p8, "--token", kSoftTokenLabel, "--id", "01", "--label", "signer", "--pin",
       kSoftTokenPin},
      {"pkcs11-tool", "--module", token.module, "--login", "--pin", kSoftTokenPin, "--write-object", der, "--type",
       "cert", "--id", "01"},
  };
  for (const auto& step : steps) {
    // Returning here leaves this process's SOFTHSM2_CONF untouched, while files already made stay
    // in the folder.
    if (!run(step, token.config, error)) return std::nullopt;
  }
  std::ifstream pem(token.certificatePath);
  std::stringstream text;
  text << pem.rdbuf();
  token.certificatePem = text.str();
  // The module loaded in this process reads it at each initialisation.
  setenv("SOFTHSM2_CONF", token.config.c_str(), 1);
  return token;
}

}  // namespace qv::test
