// The one way the channel screens read the channel module: through the account's response cache,
// the cached answer shown at once while the server's is fetched again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"

namespace qv::channels {

struct ChannelReadOptions {
  Json params = Json::object();
  // The list follows channelListRevisionProvider: a new revision skips the cached answer.
  bool followsRevision = false;
  // -1: every read fetches again, also one within the same millisecond as the last fetch.
  std::int64_t minRefreshMs = -1;
};

// The read of action under cacheKey for the holder self; the last answer stays while the new one is
// on its way, and after a failed read beside the failure.
template <class T>
ChannelLoad<T> cachedChannelRead(Ref& ref, const HolderBase& self, std::string cacheKey, const char* action,
                                 ChannelReadOptions read, std::function<T(const Json&)> parse) {
  const int revision = read.followsRevision ? ref.watch(channelListRevisionProvider) : 0;
  auto api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<ChannelLoad<T>>();
  std::optional<ChannelLoad<T>> previous = ref.previous<ChannelLoad<T>>();
  SharedValue<T> last = previous ? previous->value : SharedValue<T>{};
  server::CachedReadOptions options;
  options.scope = revision;
  options.minRefreshMs = read.minRefreshMs;
  server::cachedApiFetch<T>(
      *database, server::holderReader(ref, self), std::move(cacheKey),
      [api, action, params = std::move(read.params)](server::OutcomeCallback done) {
        api->call(kChannelModulePath, action, params, std::move(done));
      },
      std::move(parse),
      [emit, last, revision](server::CachedValue<T> loaded) {
        ChannelLoad<T> load;
        load.revision = revision;
        if (loaded.ok()) {
          load.value = std::move(loaded.value);
        } else {
          load.value = last;
          load.error = server::errorText(*loaded.failure);
        }
        emit(std::move(load));
      },
      options);
  // A new try: the failure of the last one does not stay.
  ChannelLoad<T> loading;
  loading.value = std::move(last);
  loading.revision = previous ? previous->revision : revision;
  return loading;
}

}  // namespace qv::channels
