// One catalogue app's connection page: the header card with its status and facts, how to connect
// it (this machine's command-line AI, the company's machines, the server's keys, or the Google
// accounts), what it is and does, and beside that its notes, facts and the apps of its group.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/hub/ai_hub_view.h"

namespace qv::ai {

inline constexpr int kConnectionTwoColumnsFrom = 980;
inline constexpr int kConnectionSideWidth = 320;

class AppConnectionPage : public AiHubView {
 public:
  explicit AppConnectionPage(const CatalogApp& app);
  const CatalogApp& app() const { return app_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* headerCard(const std::optional<CliCheck>& check, const AppConnectionStatus& status);
  Gtk::Widget* mainColumn(const std::optional<CliCheck>& check, const std::vector<Json>& keys);
  Gtk::Widget* sideColumn(const AppConnectionStatus& status, const std::vector<Json>& keys);

  CatalogApp app_;
};

// The AI the writer is preset to by "Viết thử": this machine's command-line AI when its check
// passed, else the first active server key, else none.
std::optional<std::string> tryChoiceFor(const CatalogApp& app, const std::optional<CliCheck>& check,
                                        const std::vector<Json>& keys);
// The page's main action: the Google apps open in Documents › connections; the AI apps preset the
// writer's AI and open the writer.
void tryConnectedApp(Gtk::Widget& from, const CatalogApp& app, const Json& bootstrap,
                     const std::optional<CliCheck>& check);

// The host of an address ("console.x.ai" of "https://console.x.ai/"), or the address itself.
std::string linkHost(const std::string& url);

// The side column's notes: the app's own, or the default three (and the command-line note for an
// app with an engine).
std::vector<std::string> connectionNotes(const CatalogApp& app);

}  // namespace qv::ai
