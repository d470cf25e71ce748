// How much of the local media cache is used and what it may hold: the two holders of the inbox
// column's storage gauge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_ui_storage_settings.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::store {
struct AttachmentKindUsage;
}

namespace qv::shell {

// The setting that caps the media cache and its default: the storage page's.
using settings::kDefaultMediaCapBytes;
using settings::kMediaCapKey;

// The cap a stored value of "media.cap_bytes" gives.
std::int64_t mediaCapFromSetting(const std::optional<std::string>& value);

// Local bytes plus thumbnail bytes over every kind.
std::int64_t totalMediaBytes(const std::vector<store::AttachmentKindUsage>& usage);

// The filled part of the gauge: used / cap within 0 .. 1, and 0 for a cap of 0 or less.
double mediaUsageFraction(std::int64_t used, std::int64_t cap);

// Bytes of media kept on this machine (all conversations); none until the first result.
extern const Holder<std::optional<std::int64_t>> localMediaUsageProvider;
// The media cap from "media.cap_bytes"; none until the setting was first read.
extern const Holder<std::optional<std::int64_t>> mediaCapBytesProvider;

}  // namespace qv::shell
