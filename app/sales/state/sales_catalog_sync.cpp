/*
 * Keeps a store's catalogue in the local store in step with the server. syncPosCatalog compares
 * the stored entry with the server's version and, if they differ or the copy is too old, starts a
 * Download that page() fills one request at a time and replace() then writes in one go.
 * posCatalogSyncProvider decides when this happens: it owns a SyncRun per chosen store, and its
 * timer, online edge and resync listener all go through request(), which lets one sync run at a
 * time and publishes the status.
 */
#include "app/sales/state/sales_catalog_sync.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_background.h"
#include "app/sales/state/sales_image_cache.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_session.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace catalog_sync {


// State of one download. Each callback holds it by shared_ptr, so it lives until the last request
// has been answered.
struct Download {
  Scope* scope;
  std::shared_ptr<const server::ApiClient> api;
  std::shared_ptr<const SalesLocalStore> store;
  std::string storeId;
  std::string version;
  std::vector<Json> products;
  std::function<void(CatalogSyncResult)> done;
};

// The picture addresses of the products and their variants.
std::vector<std::string> pictureAddresses(const std::vector<Json>& products) {
  // The set drops duplicates, so a picture shared by a product and its variants is fetched once.
  std::set<std::string> urls;
  const auto add = [&urls](const Json& item) {
    const Json& image = member(item, "image");
    if (image.is_string() && image.get<std::string>().starts_with("http")) urls.insert(image.get<std::string>());
  };
  for (const Json& product : products) {
    add(product);
    const Json& variants = member(product, "variants");
    if (!variants.is_array()) continue;
    for (const Json& variant : variants) {
      if (variant.is_object()) add(variant);
    }
  }
  return {urls.begin(), urls.end()};
}

void replace(const std::shared_ptr<Download>& run) {
  // Collected before the call below moves the products out of run.
  auto pictures = std::make_shared<std::vector<std::string>>(pictureAddresses(run->products));
  run->store->replaceCatalog(run->storeId, std::move(run->products), [run, pictures](const std::string& error) {
    if (!error.empty()) return run->done({false, error});
    const std::string key = "catalog_at_" + run->storeId;
    run->store->get(key, [run, key, pictures](std::optional<Json> meta) {
      // Starts from the entry already stored, so that its other fields survive the new version.
      // The version is written after the replacement succeeded; written earlier, a failed
      // replacement could pass for up to date at the next sync.
      Json entry = meta.value_or(Json::object());
      entry["version"] = run->version;
      // The result of put is ignored: the catalogue has been replaced by now, so listeners must
      // hear of it either way.
      run->store->put(key, entry, [run, pictures](bool) {
        run->scope->set(posCatalogRevisionProvider, run->scope->read(posCatalogRevisionProvider) + 1);
        // Not waited for: pictures never hold back or fail the sync.
        prefetchProductImages(run->scope->read(productImageCacheProvider), *pictures);
        run->done({true, std::nullopt});
      });
    });
  });
}

// Each page is requested after the previous one has arrived, and nothing is stored until the last.
// A failure on any page therefore ends the run with the old catalogue intact. The page cap allows
// 500 × 100 = 50000 products if the server keeps to the limit.
void page(const std::shared_ptr<Download>& run, int number) {
  Json params = {{"store_id", run->storeId}, {"page", number}, {"limit", kCatalogPageSize}};
  run->api->call(kSalesModulePath, "products", params, [run, number](server::Outcome outcome) {
    if (!outcome.ok()) return run->done({false, server::failureDisplayText(*outcome.failure)});
    const Json& list = member(outcome.value, "products");
    if (list.is_array()) {
      for (const Json& product : list) {
        if (product.is_object()) run->products.push_back(product);
      }
    }
    if (isTrue(member(outcome.value, "has_more")) && number < kCatalogMaxPages) return page(run, number + 1);
    replace(run);
  });
}

}  // namespace catalog_sync

// The callbacks keep the address of scope, so it must outlive the sync. A result with changed
// false and no error means the stored copy was still good.
void syncPosCatalog(Scope& scope, const std::string& storeId, bool force, std::function<void(CatalogSyncResult)> done) {
  auto store = scope.read(salesLocalStoreProvider);
  auto api = scope.read(session::apiClientProvider);
  Scope* at = &scope;
  store->catalogMeta(storeId, [at, store, api, storeId, force, done = std::move(done)](std::optional<Json> meta) {
    const Json stored = meta.value_or(Json::object());
    const Json& atValue = member(stored, "at");
    const std::int64_t last = atValue.is_number_integer() ? atValue.get<std::int64_t>() : 0;
    api->call(kSalesModulePath, "catalog_version", {{"store_id", storeId}},
              [at, store, api, storeId, force, done, stored, last](server::Outcome outcome) {
                if (!outcome.ok()) return done({false, server::failureDisplayText(*outcome.failure)});
                const std::string version = jsonTextForm(member(outcome.value, "version"));
                const Json& count = member(stored, "count");
                // All conditions must hold to skip the download. A copy 23 hours old with the same
                // version is kept, one 25 hours old is not. A missing "at" counts as 0 and so as
                // long expired, and an empty server version proves nothing, so it leads to a
                // download.
                const bool fresh = !force && nowMillis() - last < kCatalogFreshMs && !count.is_null() &&
                                   !(count.is_number() && count.get<double>() == 0) && !version.empty() &&
                                   version == jsonTextForm(member(stored, "version"));
                if (fresh) return done({false, std::nullopt});
                auto run = std::make_shared<catalog_sync::Download>(
                    catalog_sync::Download{at, api, store, storeId, version, {}, done});
                catalog_sync::page(run, 1);
              });
  });
}

namespace catalog_sync {

// State of the background sync for one store. alive is needed besides the weak pointers because a
// sync in flight holds this object, so lock() can still succeed after disposal.
struct SyncRun {
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool running = false;
  RepeatingTimer timer;
  Subscription onlineWatch;
  Subscription resyncWatch;
};

void request(Scope& scope, const std::shared_ptr<SyncRun>& sync, const std::string& storeId, bool force) {
  if (!*sync->alive || sync->running) return;
  sync->running = true;
  scope.set(posCatalogSyncStatusProvider, CatalogSyncStatus{true, std::nullopt});
  Scope* at = &scope;
  syncPosCatalog(scope, storeId, force, [at, sync](CatalogSyncResult result) {
    sync->running = false;
    // After disposal the status is left alone, as the run for another store may be using it by
    // then.
    if (*sync->alive) at->set(posCatalogSyncStatusProvider, CatalogSyncStatus{false, result.error});
  });
}

}  // namespace catalog_sync

const Holder<int> posCatalogSyncProvider{"posCatalogSyncProvider", [](Ref& ref) {
  // Watched, so choosing another store disposes this run and builds a new one.
  const auto storeId = ref.watch(posStoreIdProvider);
  if (!storeId) return 0;
  Scope* scope = &ref.scope();
  auto sync = std::make_shared<catalog_sync::SyncRun>();
  ref.onDispose([sync] {
    *sync->alive = false;
    sync->timer.cancel();
    sync->onlineWatch.cancel();
    sync->resyncWatch.cancel();
  });
  const std::string id = *storeId;
  // Weak, because sync owns the timer and the subscriptions: a strong pointer in their callbacks
  // would be a cycle that keeps the run alive.
  std::weak_ptr<catalog_sync::SyncRun> weak = sync;
  // Deferred: not within the build.
  clock().startTimer(0, [scope, weak, id] {
    if (auto sync = weak.lock()) catalog_sync::request(*scope, sync, id, false);
  });
  const auto unforced = [scope, weak, id] {
    if (auto sync = weak.lock()) catalog_sync::request(*scope, sync, id, false);
  };
  sync->timer.start(kCatalogSyncMs, unforced);
  sync->onlineWatch = onOnlineEdge(*scope, unforced);
  sync->resyncWatch = scope->listen(posCatalogResyncRequest, [scope, weak, id](const int&) {
    if (auto sync = weak.lock()) catalog_sync::request(*scope, sync, id, true);
  });
  return 0;
}};

}  // namespace qv::sales
