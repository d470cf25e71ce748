// What the connector card shows for the bridge's status and settings and the connector's state
// and release: the status block, the main button's label, the print-station and bridge lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/approvals/connector/connector_client.h"
#include "app/approvals/connector/connector_release.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::connector {

struct ConnectorCardInputs {
  std::optional<signing::LocalSignerStatus> status;  // none while the first check runs
  signing::LocalSigner settings;                     // the defaults while they load
  std::optional<ConnectorState> connector;           // none while loading or malformed
  std::optional<ConnectorRelease> release;
};

// A release is offered, the bridge answers, and the connector is absent, stopped or older.
bool connectorUpdateAvailable(const ConnectorCardInputs& inputs);

struct ConnectorStatusLook {
  ui::AppColor colour;
  bool online = false;
  std::string title;
  std::vector<std::string> details;  // one line per token, or the one detail text
  std::string warning;               // shown only while the token is not online
};
ConnectorStatusLook connectorStatusLook(const std::optional<signing::LocalSignerStatus>& status);

struct ConnectorMainButton {
  std::string label;
  bool update = false;  // the download glyph for an install or update, else the refresh one
};
ConnectorMainButton connectorMainButton(const ConnectorCardInputs& inputs);

enum class LineTone { muted, warning, success };
struct PrintStationLine {
  LineTone tone = LineTone::muted;
  bool ready = false;  // the check glyph, else the printer
  std::string text;
};
PrintStationLine printStationLine(const ConnectorCardInputs& inputs);

// "… chạy nền ở <url without its first http://> — dùng chung cho app và trình duyệt."
std::string bridgeLineText(const ConnectorCardInputs& inputs);

}  // namespace qv::connector
