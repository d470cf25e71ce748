// The keyring schema of the secure store: one item per key, found by its "key" attribute.
#pragma once

#include <libsecret/secret.h>

namespace qv::plugins::secure_storage {

inline const SecretSchema* schema() {
  static const SecretSchema value = [] {
    SecretSchema s{};
    s.name = "com.maravanesoft.quorvel.SecureStorage";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "key";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &value;
}

}  // namespace qv::plugins::secure_storage
