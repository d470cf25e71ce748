/*
 * Derives the stored text of a PIN by hashing it with its salt and rehashing the digest in a fixed
 * number of rounds.
 */
#include "app/core/core_pin_hash.h"

#include <glib.h>

#include <array>

namespace qv::core {
namespace {

// Changing this count changes every result, so hashes stored earlier would no longer match.
constexpr int kRounds = 20000;

}  // namespace

std::string hashPin(const std::string& salt, const std::string& pin) {
  std::array<guint8, 32> digest{};
  gsize length = digest.size();
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  const std::string first = salt + ":" + pin;
  g_checksum_update(sum, reinterpret_cast<const guchar*>(first.data()), static_cast<gssize>(first.size()));
  g_checksum_get_digest(sum, digest.data(), &length);
  for (int i = 0; i < kRounds; ++i) {
    // Reading a digest closes the GChecksum, so it takes new data only after a reset.
    g_checksum_reset(sum);
    g_checksum_update(sum, digest.data(), static_cast<gssize>(digest.size()));
    g_checksum_update(sum, reinterpret_cast<const guchar*>(salt.data()), static_cast<gssize>(salt.size()));
    length = digest.size();
    g_checksum_get_digest(sum, digest.data(), &length);
  }
  g_checksum_free(sum);
  g_autofree gchar* text = g_base64_encode(digest.data(), digest.size());
  return text;
}

}  // namespace qv::core
