// The fixed catalogue of the AI & apps store: six AI providers and the two Google apps, in the
// order of the store grid, and how the hub judges one app's connection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ai {

struct AppFeature {
  std::string title;
  std::string text;
};

struct CatalogApp {
  std::string id;      // the connection page's section is "app:" + id
  std::string name;
  std::string vendor;
  std::string kind;    // "ai" or "mail"
  ui::AppColor brandColor;
  std::string glyph;   // one character drawn in the logo tile
  std::string tagline;
  std::string about;
  std::string pricing;
  std::string connectVia;  // also the store card's detail while not connected
  std::string needs;
  std::string vendorPage;  // web address of the vendor's page for this app
  std::optional<std::string> providerVendor;  // "vendor" of the server providers of this app
  std::optional<std::string> cliEngine;       // "claude" or "codex"
  std::vector<AppFeature> features;
  std::vector<std::string> notes;  // empty: the connection page's default notes
  bool outlinedLogo = false;       // dark tiles get a faint outline
};

// What the hub decides about one app.
struct AppConnectionStatus {
  bool connected = false;
  bool error = false;
  std::string label;
  std::string detail;
  bool operator==(const AppConnectionStatus&) const = default;
};

// Built on first use, in the interface language of that moment, and kept for the process.
const std::vector<CatalogApp>& appCatalog();
// The four feature lines every AI entry shares.
const std::vector<AppFeature>& aiVendorFeatures();
// The entry with that id, or none.
const CatalogApp* catalogAppById(const std::string& id);
// "Nhà cung cấp AI" for AI apps, "Lưu trữ" for gdrive, else "Email".
std::string catalogGroupLabel(const CatalogApp& app);

}  // namespace qv::ai
