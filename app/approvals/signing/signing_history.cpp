/*
 * Turns the status filter and the search text into one "sign_history" request and prepares its
 * reply for display. The loader also watches the refresh counter and the API client; a change in
 * any of the four computes it again and first yields a loading value that carries the previous
 * answer. The reply stays raw JSON, and the helpers below take rows, total, label, badge and time
 * out of it, giving empty results where "items" or a time is missing.
 */
#include "app/approvals/signing/signing_history.h"

#include <glib.h>

#include <cstdio>
#include <utility>

#include "app/core/core_calendar.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

const Holder<SignHistoryLoad> signHistoryProvider{
    "signHistoryProvider",
    [](Ref& ref) {
      ref.watch(documents::documentsRefreshProvider);
      const Json params = signHistoryParams(ref.watch(signHistoryStatusProvider), ref.watch(signHistoryQueryProvider));
      auto api = ref.watch(session::apiClientProvider);
      SignHistoryLoad shown = ref.previous<SignHistoryLoad>().value_or(SignHistoryLoad{});
      shown.loading = true;
      // Without a client nothing is asked and the state stays loading; the watch above computes it
      // again when a client appears.
      if (!api) return shown;
      auto emit = ref.emitter<SignHistoryLoad>();
      auto fetch = [api, params, emit] {
        api->call(documents::kDocumentModulePath, "sign_history", params, [emit](server::Outcome outcome) {
          // A failure drops the earlier answer too. A success whose value is no object becomes an
          // empty object, so it still counts as answered and ends the spinner.
          if (!outcome.ok()) return emit(SignHistoryLoad{false, std::nullopt});
          emit(SignHistoryLoad{false, outcome.value.is_object() ? std::move(outcome.value) : Json::object()});
        });
      };
      // Without a search text a change of filter goes out at once; with one, even a change of
      // filter waits out the pause.
      if (!params.contains("q")) {
        fetch();
        return shown;
      }
      // Every keystroke computes the loader again, which cancels this wait and silences its
      // emitter: only a text that stood still reaches the server.
      const TimerId timer = clock().startTimer(kSignHistorySearchPauseMs, fetch);
      ref.onDispose([timer] { clock().cancelTimer(timer); });
      return shown;
    },
    WhenUnheard::stop};

Json signHistoryParams(const std::string& status, const std::string& query) {
  Json params = Json::object();
  if (!status.empty()) params["status"] = status;
  if (const std::string q = core::trimmedText(query); !q.empty()) params["q"] = q;
  return params;
}

std::vector<Json> signHistoryItems(const SignHistoryLoad& load) {
  std::vector<Json> out;
  if (!load.answer || !load.answer->is_object()) return out;
  const auto items = load.answer->find("items");
  if (items == load.answer->end() || !items->is_array()) return out;
  for (const Json& item : *items) {
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

std::string signHistoryTotal(const SignHistoryLoad& load) {
  if (!load.answer || !load.answer->is_object()) return "";
  return jsonTextForm(load.answer->value("total", Json()));
}

SignHistoryStatusStyle signHistoryStatusStyle(const std::string& status) {
  if (status == "signed") return {core::translateText("Đã ký"), ui::status::success};
  if (status == "pending") return {core::translateText("Chờ ký"), ui::status::warning};
  if (status == "pending_client") return {core::translateText("Chờ token"), ui::status::warning};
  if (status == "failed") return {core::translateText("Lỗi / huỷ"), ui::status::alert};
  return {status, std::nullopt};
}

bool signHistoryIsPending(const std::string& status) { return status == "pending" || status == "pending_client"; }

std::string extensionBadgeText(const std::string& extension) {
  if (!g_utf8_validate(extension.c_str(), static_cast<gssize>(extension.size()), nullptr)) return "";
  gchar* upper = g_utf8_strup(extension.c_str(), static_cast<gssize>(extension.size()));
  std::string out = upper;
  g_free(upper);
  // Counted after upper-casing, which can lengthen a text ("ß" becomes "SS"). The cut falls on a
  // character boundary: "xlsxm" gives "XLSX", and a letter of several bytes is not split.
  if (g_utf8_strlen(out.c_str(), -1) > 4) {
    const gchar* end = g_utf8_offset_to_pointer(out.c_str(), 4);
    out.resize(static_cast<std::size_t>(end - out.c_str()));
  }
  return out;
}

// "created_at" is read only when "signed_at" is blank; a text that is present but cannot be parsed
// ends the search with "".
std::string signHistoryTimeText(const Json& session) {
  for (const char* key : {"signed_at", "created_at"}) {
    std::string text = core::trimmedText(jsonText(session, key));
    if (text.empty()) continue;
    // A space may stand between the date and the time.
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    // The date takes indexes 0 to 9, the separator 10, the hour 11 and 12, the colon 13 and the
    // minutes 14 and 15. A time without seconds is therefore 16 characters long, and gets ":00"
    // for a second try.
    std::optional<std::int64_t> millis = core::isoTimeMillis(text);
    // GLib wants the seconds, which ISO 8601 lets a time leave out.
    if (!millis && text.size() == 16 && text[13] == ':') millis = core::isoTimeMillis(text + ":00");
    if (!millis) return "";
    const core::CalendarDateTime local = core::TimeZone::local().localDateTimeOf(*millis);
    char shown[32];
    // The remainders bound the width of each field: the usual text is 16 characters, well within
    // the buffer.
    std::snprintf(shown, sizeof shown, "%02d:%02d %02d/%02d/%04d", local.time.hour % 100, local.time.minute % 100,
                  local.date.day % 100, local.date.month % 100, local.date.year % 10000);
    return shown;
  }
  return "";
}

std::string signedCopyNameOf(const Json& session) {
  const std::string name = jsonText(session, "signed_file_name");
  return name.empty() ? jsonText(session, "file_name") : name;
}

std::vector<HolderOverride> signingAccountLocals() {
  return {keepLocal(signHistoryStatusProvider), keepLocal(signHistoryQueryProvider)};
}

}  // namespace qv::signing
