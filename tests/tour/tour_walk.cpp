#include "tests/tour/tour_walk.h"

#include "tests/tour/tour_proof.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace qv::tour {

namespace {

// The widths a person meets: a wide desktop window, a narrow one and the smallest tablet layout.
constexpr int kWidths[] = {1320, 900, 600};
constexpr int kHeight = 860;
// Sign-in and the first sync against the local demo server take a few seconds on a loaded machine.
constexpr int kSignInMs = 45000;
// What a click opens (a screen, a dialog) shows within this long, also beside a whole test run
// on a machine of four cores.
constexpr int kScreenMs = 15000;
// What an input opens (a menu, a page) shows within this long on a loaded machine.
constexpr int kAppearMs = 3000;
// GTK hides a tooltip as the pointer leaves its widget; a loaded machine may take a while to draw that.
constexpr int kTooltipMs = 2000;

bool isPopupRole(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_POPUP_MENU:
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_TOOL_TIP:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
      return true;
    default:
      return false;
  }
}

// The picture's file name: number and screen as in the whole tour, then width and theme.
std::string pictureFile(const Options& options, int number, const std::string& name, int width) {
  char file[160];
  std::snprintf(file, sizeof file, "tour-%02d-%s-%d-%s.png", number, name.c_str(), width, options.theme.c_str());
  return file;
}

class Tour {
 public:
  Tour(Screen& screen, const Options& options) : screen_(screen), options_(options) {}

  Screen& screen() { return screen_; }

  // Sets the window's width and waits for the layout to follow; a look that comes next waits for it
  // to come to rest itself.
  void widen(int width, bool settle = true) {
    screen_.resize(width, kHeight);
    for (int tries = 0; tries < kScreenMs / 50 && screen_.windowRect().width != width; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (settle) screen_.settle();
  }

  // Checks and pictures the screen as it is now, once the node that proves it shows; without it
  // the step fails and leaves no picture, which would pass for its screen.
  void look(int number, const std::string& name, int width, const Proof& proof) {
    const std::string file = pictureFile(options_, number, name, width);
    const std::string path = (std::filesystem::path(options_.out) / file).string();
    if (proof.tooltip) return lookAtTooltip(file, path, proof);
    // A tooltip the resting pointer raised lies inside the window like every popup.
    checkTooltips(file);
    // A tooltip the resting pointer raised would cover what the picture is of. The pointer comes
    // back after, so the way out finds the hover and focus the way in left.
    const Screen::Rest rest = screen_.pointAway(kTooltipMs);
    if (!rest.tooltipGone) fail(file + ": a tooltip stayed with the pointer away");
    // The reading taken at rest is the one pictured next.
    screen_.settle();
    const Rect window = screen_.windowRect();
    const bool up = proven(screen_.last(), proof, window) != nullptr ||
                    screen_.waitFor([&](const std::vector<Node>& nodes) { return proven(nodes, proof, window); },
                                    kAppearMs);
    if (!up) {
      fail(file + ": its screen is not shown (no " + describeProof(proof) + ")");
      if (options_.dump) dump();
      screen_.pointBack(rest);
      return;
    }
    check(file);
    if (options_.dump) dump();
    if (screen_.capture(path)) pictures_.push_back(path);
    screen_.pointBack(rest);
  }

  // A screen the client has but the tour could not reach fails it: a walk that reached nothing
  // must not pass.
  void missing(const std::string& name, const std::string& why) {
    fail(name + " not reached (" + why + ")");
    if (options_.dump) dump();
  }

  int finish() {
    std::printf("tour: %zu pictures in %s\n", pictures_.size(), options_.out.c_str());
    if (!options_.expect.empty()) return expected();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - options_.started).count();
    const std::string part = !options_.only.empty() ? options_.only : !options_.part.empty() ? options_.part : "all";
    std::printf("tour %s %s: %zu pictures in %.0f s = %.2f s a picture\n", part.c_str(), options_.theme.c_str(),
                pictures_.size(), seconds, pictures_.empty() ? 0.0 : seconds / static_cast<double>(pictures_.size()));
    const Screen::Spent spent = screen_.spent();
    std::printf("tour %s %s: signing in %.0f s, reading %.0f s (%d readings, %ld questions, %ld elements kept), waiting for rest %.0f s "
                "(%d times, %d still drawing), pictures %.0f s\n",
                part.c_str(), options_.theme.c_str(), signedInAfter_, spent.reading, spent.readings, spent.questions, spent.kept,
                spent.resting, spent.settles, spent.restless, spent.capturing);
    for (const std::string& f : failures_) std::printf("tour: FAILED: %s\n", f.c_str());
    return failures_.empty() ? 0 : 1;
  }

  // The checks' own test: a run over a broken screen passes when a check reported the text it expects.
  int expected() const {
    const bool seen = std::any_of(failures_.begin(), failures_.end(),
                                  [&](const std::string& f) { return f.find(options_.expect) != std::string::npos; });
    if (seen) {
      std::printf("tour: the checks caught the expected %s\n", options_.expect.c_str());
      return 0;
    }
    std::printf("tour: FAILED: the checks did not catch the expected %s\n", options_.expect.c_str());
    return 1;
  }

  bool dumping() const { return options_.dump; }

  void signedIn() {
    signedInAfter_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - options_.started).count();
  }

  void dump() {
    for (const Node& n : screen_.last()) {
      std::printf("%*s%s \"%s\"%s%s %s\n", n.depth * 2, "", n.roleName.c_str(), n.name.c_str(),
                  n.text.empty() ? "" : " text=", n.text.c_str(), describe(n.extents).c_str());
    }
  }

 private:
  // The tooltip is what the picture is of: the pointer stays on the control that raised it, the
  // tooltip shows within the wait a person gives it and lies inside the window.
  void lookAtTooltip(const std::string& file, const std::string& path, const Proof& proof) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAppearMs);
    while (screen_.tooltips().empty() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    screen_.settle();
    const Rect window = screen_.windowRect();
    const bool raised = !screen_.tooltips().empty();
    if (!raised || !screen_.waitFor([&](const std::vector<Node>& nodes) {
          return proven(nodes, proof, window) != nullptr;
        }, kAppearMs)) {
      fail(file + ": its screen is not shown (no " + describeProof(proof) + (raised ? "" : ": no tooltip showed") + ")");
      if (options_.dump) dump();
      return;
    }
    checkTooltips(file);
    check(file);
    if (options_.dump) dump();
    if (screen_.capture(path)) pictures_.push_back(path);
  }

  void checkTooltips(const std::string& picture) {
    const Rect window = screen_.windowRect();
    for (const Rect& tooltip : screen_.tooltips()) {
      if (!inside(tooltip, window)) {
        fail(picture + ": a tooltip at " + describe(tooltip) + " reaches outside the window " + describe(window));
      }
    }
  }

  void check(const std::string& picture) {
    const Rect window = screen_.windowRect();
    for (const Rect& other : screen_.otherWindows()) {
      if (!inside(other, window)) {
        fail(picture + ": a window at " + describe(other) + " reaches outside the window " +
                                  describe(window));
      }
    }
    // The reading that found the screen settled is the one pictured next.
    bool outside = false;
    for (const Node& n : screen_.last()) {
      for (const std::string* shown : {&n.name, &n.text}) {
        if (const auto defect = textDefect(*shown)) {
          fail(picture + ": " + n.roleName + " \"" + *shown + "\" shows a " + *defect);
        }
      }
      outside = outside || ((n.depth == 0 || isPopupRole(n.role)) && !inside(n.extents, window));
    }
    if (!outside) return;
    // A popup's place can come from the reading before, when the part of the screen it left was
    // not drawn over since (a dialog narrowed with the window): asked again whole, it is sure.
    for (const Node& n : screen_.read(true)) {
      if ((n.depth == 0 || isPopupRole(n.role)) && !inside(n.extents, window)) {
        fail(picture + ": " + n.roleName + " \"" + n.name + "\" at " + describe(n.extents) +
                                  " reaches outside the window " + describe(window));
      }
    }
  }

  void fail(const std::string& what) {
    failures_.push_back(what);
    std::printf("tour: %s\n", what.c_str());
  }

  Screen& screen_;
  const Options& options_;
  std::vector<std::string> pictures_;
  std::vector<std::string> failures_;
  double signedInAfter_ = 0;
};

// ---- Ways in, found by what the screen says

// The top-most shown node of the role inside the container named containerName (any container
// when empty), or nothing: a list that recycles its rows keeps them in the tree in the order they
// were made, not the order they are shown.
const Node* firstWithin(Screen& s, const std::string& containerName, AtspiRole role) {
  const std::vector<Node>& nodes = s.read();
  const Node* top = nullptr;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!containerName.empty() && nodes[i].name != containerName) continue;
    const int depth = nodes[i].depth;
    for (std::size_t j = containerName.empty() ? i : i + 1; j < nodes.size(); ++j) {
      if (!containerName.empty() && nodes[j].depth <= depth) break;
      const Node& n = nodes[j];
      if (n.role == role && n.extents.width > 0 && (top == nullptr || n.extents.y < top->extents.y)) top = &n;
    }
    if (!containerName.empty()) break;
  }
  return top;
}

// The first shown node named name inside the dialog named dialogName: the main window behind it
// may show the same words.
// A role narrows it to nodes of that role.
const Node* namedInDialog(Screen& s, const std::string& dialogName, const std::string& name,
                          AtspiRole role = ATSPI_ROLE_INVALID) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].role != ATSPI_ROLE_DIALOG || nodes[i].name != dialogName) continue;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      if (role != ATSPI_ROLE_INVALID && nodes[j].role != role) continue;
      if (nodes[j].name == name && nodes[j].extents.width > 0) return &nodes[j];
    }
    break;
  }
  return nullptr;
}

// The first shown node named name inside the panel named panelName.
const Node* namedInPanel(Screen& s, const std::string& panelName, const std::string& name) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].role != ATSPI_ROLE_PANEL || nodes[i].name != panelName) continue;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      if (nodes[j].name == name && nodes[j].extents.width > 0) return &nodes[j];
    }
    break;
  }
  return nullptr;
}

bool clickNode(Screen& s, const Node* node, int button = 1) {
  if (node == nullptr) return false;
  s.click(*node, button);
  s.settle();
  return true;
}


void press(Screen& s, const std::string& key, bool ctrl = false, bool shift = false) {
  s.key(key, ctrl, shift);
  s.settle();
}

bool waitNamed(Screen& s, const std::string& name, int timeoutMs = kScreenMs) {
  return s.waitFor([&](const std::vector<Node>&) { return s.findNamed(name) != nullptr; }, timeoutMs);
}

// Clicks the first shown node named name (a button, tab or item a person sees), once it shows: a
// screen at rest may still have a menu or an answer on its way.
bool clickNamed(Screen& s, const std::string& name, int button = 1) {
  if (!waitNamed(s, name, kAppearMs)) return false;
  return clickNode(s, s.findNamed(name), button);
}

void escape(Tour& tour) { press(tour.screen(), "Escape"); }

// A window of the client other than the main one: a menu, a popup, a dialog.
bool popupShown(Screen& s) {
  int toplevels = 0;
  for (const Node& n : s.read()) {
    if (n.depth == 0) ++toplevels;
  }
  return toplevels > 1;
}

bool dialogShown(Screen& s, const std::string& name) {
  const std::vector<Node>& nodes = s.read();
  return std::any_of(nodes.begin(), nodes.end(),
                     [&](const Node& n) { return n.role == ATSPI_ROLE_DIALOG && n.name == name && n.extents.width > 0; });
}

// Escape, as a person closes a menu or a dialog; once more for a submenu or a sheet over a sheet.
void closePopups(Tour& tour) {
  Screen& s = tour.screen();
  for (int attempt = 0; attempt < 3; ++attempt) {
    press(s, "Escape");
    if (!popupShown(s)) return;
  }
  std::printf("tour: a popup stayed open after Escape\n");
}

// ---- The screens, in the order a person meets them

bool login(Tour& tour) {
  Screen& s = tour.screen();
  return s.waitFor([&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PASSWORD_TEXT, "") != nullptr; },
                   kSignInMs);
}

// Signs in with the keyboard as a person does: the e-mail, Tab, the password, Enter.
bool signIn(Screen& s) {
  // The e-mail field is the text field just before the password field.
  const Node* email = nullptr;
  for (const Node& n : s.read()) {
    if (n.role == ATSPI_ROLE_PASSWORD_TEXT) break;
    if (n.role == ATSPI_ROLE_ENTRY || n.role == ATSPI_ROLE_TEXT) email = &n;
  }
  if (email == nullptr) return false;
  s.click(*email);
  s.key("a", true);
  s.type("demo@example.com");
  s.key("Tab");
  s.type("demo-password");
  s.key("Return");
  return s.waitFor(
      [&](const std::vector<Node>&) {
        return s.find(ATSPI_ROLE_PASSWORD_TEXT, "") == nullptr && s.findNamed("Danh sách hội thoại") != nullptr;
      },
      kSignInMs);
}

bool shell(Tour& tour) {
  if (!signIn(tour.screen())) return false;
  tour.screen().settle(8000);
  tour.signedIn();
  return true;
}

// The list's filter sheet. A click the list took while it was still settling after the sign-in
// raises no sheet: a person clicks again.
bool filterSheet(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PANEL, "Lọc hội thoại") != nullptr; };
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!clickNamed(s, "Lọc hội thoại")) return false;
    if (s.waitFor(shown, kAppearMs)) return true;
  }
  return false;
}

bool firstConversation(Tour& tour, int button) {
  Screen& s = tour.screen();
  return clickNode(s, firstWithin(s, "Danh sách hội thoại", ATSPI_ROLE_LIST_ITEM), button);
}

bool listMenu(Tour& tour) { return firstConversation(tour, 3); }
bool conversation(Tour& tour) { return firstConversation(tour, 1); }
bool infoPanel(Tour& tour) { return clickNamed(tour.screen(), "Thông tin hội thoại"); }

// Escape closes the panel while the keys are in it; else its close button does, as a person
// would click it: the next screens need the history the panel covers.
void closeInfoPanel(Tour& tour) {
  Screen& s = tour.screen();
  escape(tour);
  const auto closed = [&](const std::vector<Node>&) { return s.findNamed("Đóng (Esc)") == nullptr; };
  if (s.waitFor(closed, 1500)) return;
  std::printf("tour: the info panel stayed open after Escape\n");
  if (clickNamed(s, "Đóng (Esc)")) s.waitFor(closed, kScreenMs);
}

bool search(Tour& tour) {
  // A key sent while the palette closed before still had the focus is lost with it: a person
  // presses again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    press(tour.screen(), "k", true);
    if (waitNamed(tour.screen(), "Tìm nhanh", attempt == 0 ? kAppearMs : kScreenMs)) return true;
  }
  return false;
}

// The part of the message history inside the window, where the wheel turns it.
std::optional<Rect> historyOnScreen(Screen& s) {
  const Node* list = s.findNamed("Danh sách tin nhắn");
  if (list == nullptr) return std::nullopt;
  const Rect shown = overlap(list->extents, s.windowRect());
  if (shown.width <= 0) return std::nullopt;
  return shown;
}

// A picture of the history whose middle is on screen.
const Node* shownPicture(Screen& s) {
  s.read();
  const std::optional<Rect> area = historyOnScreen(s);
  if (!area) return nullptr;
  for (const Node& n : s.last()) {
    if (n.name.rfind("Xem ảnh", 0) != 0 || n.extents.width <= 0) continue;
    const int midY = n.extents.y + n.extents.height / 2;
    if (midY > area->y && midY < area->y + area->height) return &n;
  }
  return nullptr;
}

// The wheel over the middle of the history, as a person scrolls it: X buttons 4 (up) and 5 (down).
bool turnWheel(Screen& s, bool up, int steps) {
  const std::optional<Rect> area = historyOnScreen(s);
  if (!area) return false;
  s.wheelAt(area->x + area->width / 2, area->y + area->height / 2, up, steps);
  s.settle();
  return true;
}

// The open conversation's picture sits above its newest messages: the history is scrolled back
// with the wheel until it shows. The wheel needs no focus, which the closed palette may have
// left anywhere.
bool mediaViewer(Tour& tour) {
  Screen& s = tour.screen();
  for (int round = 0; round < 40; ++round) {
    if (const Node* picture = shownPicture(s)) return clickNode(s, picture);
    if (!turnWheel(s, true, 3)) return false;
  }
  return false;
}

// Back to the newest messages, where the next screens start.
void closeViewer(Tour& tour) {
  closePopups(tour);
  turnWheel(tour.screen(), false, 150);
}

// The newest message's time label: it sits inside the bubble whatever the bubble holds.
const Node* newestBubble(Screen& s) {
  // Asked whole: the history may have moved under a reading that kept its rows' places.
  const std::vector<Node>& nodes = s.read(true);
  const Node* time = nullptr;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name != "Danh sách tin nhắn") continue;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      const std::string& name = nodes[j].name;
      const bool clock = name.size() == 5 && name[2] == ':' && std::isdigit(static_cast<unsigned char>(name[0]));
      // The lowest on screen: the list's rows are not in display order (their widgets are reused).
      if (nodes[j].role == ATSPI_ROLE_LABEL && clock && nodes[j].extents.width > 0 &&
          (!time || nodes[j].extents.y >= time->extents.y)) {
        time = &nodes[j];
      }
    }
    break;
  }
  return time;
}

bool messageMenu(Tour& tour) { return clickNode(tour.screen(), newestBubble(tour.screen()), 3); }

bool forward(Tour& tour) {
  // The history may still be gliding back from the viewer's step when the bubble is found: a
  // click that met no bubble is made again, as a person would.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (messageMenu(tour) && clickNamed(tour.screen(), "Chuyển tiếp")) return true;
    if (popupShown(tour.screen())) closePopups(tour);
  }
  return false;
}

// The customer conversation of the demo, and its reply suggestions asked for with "Gợi ý ngay"
// from the AI chip's panel, as a person does.
bool replySuggestions(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (!clickNode(s, s.find(ATSPI_ROLE_LIST_ITEM, "Nguyễn Thị Hoa")) || !waitNamed(s, "AI gợi ý") ||
      !clickNamed(s, "AI gợi ý") || !waitNamed(s, "Gợi ý ngay") || !clickNamed(s, "Gợi ý ngay")) {
    closePopups(tour);
    return false;
  }
  return waitNamed(s, "Dữ liệu từ kho tri thức nên dùng");
}

// The pointer comes from outside the window to rest on the header's info button, at the window's
// right edge, where its tooltip has the least room.
bool headerTooltip(Tour& tour) {
  Screen& s = tour.screen();
  if (!waitNamed(s, "Thông tin hội thoại", kAppearMs)) return false;
  const Node* button = s.find(ATSPI_ROLE_PUSH_BUTTON, "Thông tin hội thoại");
  if (button == nullptr) return false;
  s.pointAway(0);
  s.pointAt(*button);
  Node rest = *button;
  rest.extents.x += 2;
  s.pointAt(rest);
  return true;
}

// The pointer leaves the client, and the tooltip goes with it.
void leaveTooltip(Tour& tour) { tour.screen().pointAway(kTooltipMs); }

bool settings(Tour& tour) {
  press(tour.screen(), "comma", true);
  return tour.screen().waitFor([&](const std::vector<Node>&) { return tour.screen().find(ATSPI_ROLE_DIALOG, "Cài đặt"); },
                               3000);
}

// Opens settings at the page whose button says page.
std::function<bool(Tour&)> settingsPage(const std::string& page) {
  return [page](Tour& tour) {
    return settings(tour) && clickNode(tour.screen(), namedInDialog(tour.screen(), "Cài đặt", page));
  };
}

bool notifications(Tour& tour) {
  press(tour.screen(), "3", true, true);
  return true;
}

// The section's own panel: what it shows inside (a list, a project's board, a calendar) is
// whatever the step before left.
bool tasksSection(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PANEL, "Công việc") != nullptr; };
  if (shown(s.read())) return true;
  press(s, "5", true, true);
  return s.waitFor(shown, 5000);
}

// The channels section's list, in the mode a step left it.
bool channelsSection(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PANEL, "Kênh kết nối") != nullptr; };
  if (shown(s.read())) return true;
  press(s, "4", true, true);
  return s.waitFor(shown, 5000);
}

bool channelsGrid(Tour& tour) {
  return channelsSection(tour) && clickNamed(tour.screen(), "Dạng lưới") && waitNamed(tour.screen(), "Cấu hình");
}

bool channelsList(Tour& tour) {
  return channelsSection(tour) && clickNamed(tour.screen(), "Dạng danh sách") &&
         tour.screen().waitFor([&](const std::vector<Node>&) { return !tour.screen().findNamed("Cấu hình"); }, 5000);
}

void closeChannelsList(Tour& tour) { channelsGrid(tour); }

// The AI & apps hub, the channels section's second tab, on its store.
bool aiHub(Tour& tour) {
  Screen& s = tour.screen();
  const auto store = [&](const std::vector<Node>&) { return s.findNamed("NHÀ CUNG CẤP AI") != nullptr; };
  if (!channelsSection(tour)) return false;
  // The tab reads "AI" in windows narrower than 1000 px.
  if (!clickNamed(s, "AI & Ứng dụng") && !clickNamed(s, "AI")) return false;
  if (s.waitFor(store, 5000)) return true;
  return clickNamed(s, "Kho ứng dụng") && s.waitFor(store, 5000);
}

// Back to the channel list the other channel steps start from.
void leaveAiHub(Tour& tour) {
  Screen& s = tour.screen();
  if (!clickNamed(s, "Kênh nhắn tin")) clickNamed(s, "Kênh");
  channelsSection(tour);
}

// Claude's connection page, from its store card.
bool aiAppClaude(Tour& tour) {
  Screen& s = tour.screen();
  return aiHub(tour) && clickNamed(s, "Claude") && waitNamed(s, "Cách kết nối");
}

void leaveAiAppClaude(Tour& tour) {
  clickNamed(tour.screen(), "Kho ứng dụng");
  leaveAiHub(tour);
}

// A section of the AI & apps hub, the channels section's second tab, by its row's name.
bool aiHubSection(Tour& tour, const std::string& row, const std::string& proof) {
  Screen& s = tour.screen();
  if (waitNamed(s, proof, 500)) return true;
  return aiHub(tour) && clickNamed(s, row) && waitNamed(s, proof);
}

// The internal assistant on the demo's first session, its answer streamed in from the question.
bool assistantChat(Tour& tour) {
  return aiHubSection(tour, "Trợ lý AI", "Tra dữ liệu") && waitNamed(tour.screen(), "Tin nhắn với trợ lý");
}

bool assistantNewSession(Tour& tour) {
  return assistantChat(tour) && clickNamed(tour.screen(), "Phiên mới") &&
         waitNamed(tour.screen(), "Trợ lý nội bộ chung");
}

bool aiAgents(Tour& tour) { return aiHubSection(tour, "AI Agent", "Lan — tư vấn bán hàng"); }

bool aiAgentEditor(Tour& tour) {
  return aiAgents(tour) && clickNamed(tour.screen(), "Tạo agent") && waitNamed(tour.screen(), "Tên agent");
}

// The editor closed by its "Huỷ": an Escape too many would reach the hub behind it.
void closeAgentEditor(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, "Tạo AI Agent", "Huỷ")) clickNode(s, cancel);
  if (popupShown(s)) closePopups(tour);
}

bool agentRoutingTest(Tour& tour) {
  return aiAgents(tour) && clickNamed(tour.screen(), "Kiểm thử: agent nào trả lời?") &&
         waitNamed(tour.screen(), "Chạy thử");
}

// The routing test closed by its "Đóng"; the hub stays on its agents, which narrow windows
// reach only from the wide one's side panel.
void closeAgentRoutingTest(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, "Kiểm thử định tuyến agent", "Đóng")) clickNode(s, close);
  if (popupShown(s)) closePopups(tour);
}

// The review of AI answers, a reviewed answer's detail, the scheduled reports and a new schedule.
bool aiReview(Tour& tour) { return aiHubSection(tour, "Duyệt câu trả lời AI", "Đơn hàng NX-1042 của tôi giao chưa vậy?"); }

bool aiReviewDetail(Tour& tour) {
  return aiReview(tour) && clickNamed(tour.screen(), "Đơn hàng NX-1042 của tôi giao chưa vậy?") &&
         waitNamed(tour.screen(), "CÔNG CỤ ĐÃ GỌI");
}

void closeAiReviewDetail(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, "Câu trả lời của AI", "Đóng")) clickNode(s, close);
  if (popupShown(s)) closePopups(tour);
}

bool aiReports(Tour& tour) { return aiHubSection(tour, "Báo cáo định kỳ", "Tiến độ dự án Showroom Quận 7"); }

bool aiReportDialog(Tour& tour) {
  return aiReports(tour) && clickNamed(tour.screen(), "Thêm lịch") && waitNamed(tour.screen(), "Gửi tự động");
}

void closeAiReportDialog(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, "Báo cáo AI định kỳ", "Huỷ")) clickNode(s, cancel);
  if (popupShown(s)) closePopups(tour);
}

void closeZnsWallet(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, "Cập nhật số dư ví ZNS", "Huỷ")) clickNode(s, cancel);
  if (popupShown(s)) closePopups(tour);
}

// The first wallet's balance dialog.
bool znsWallet(Tour& tour) {
  Screen& s = tour.screen();
  if (!channelsGrid(tour)) return false;
  const bool update = waitNamed(s, "Cập nhật", 3000);
  return clickNamed(s, update ? "Cập nhật" : "Nhập số dư");
}

// The care section's screen.
bool careSection(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PANEL, "Chăm sóc KH") != nullptr; };
  if (shown(s.read())) return true;
  press(s, "0", true, true);
  return s.waitFor(shown, 5000);
}

// The demo's complaint, open: beside the list in a wide window, in its dialog in a narrow one.
constexpr const char* kCareTicket = "Áo len giao thiếu 1 cái so với đơn HD-2041";
bool careTickets(Tour& tour) {
  Screen& s = tour.screen();
  return careSection(tour) && waitNamed(s, kCareTicket) && clickNamed(s, kCareTicket) &&
         waitNamed(s, "Nhận xử lý");
}

// The narrow window's ticket dialog closes with its own button; the wide pane stays.
void closeCareTicket(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, "Ticket", "Đóng")) clickNode(s, close);
}

// The demo customer's conversation with its info panel open, the customer card in it.
bool crmCard(Tour& tour) {
  Screen& s = tour.screen();
  press(s, "1", true, true);
  if (!waitNamed(s, "Danh sách hội thoại", kScreenMs)) return false;
  // Her row may come a moment after the list itself on a busy machine.
  const auto row = [&] { return s.find(ATSPI_ROLE_LIST_ITEM, "Nguyễn Thị Hoa"); };
  if (!s.waitFor([&](const std::vector<Node>&) { return row() != nullptr; }, kScreenMs)) return false;
  // Opening the conversation and its panel read the database: on a loaded machine that takes
  // longer than a popup takes to appear. A list still sorting its rows may move hers away under
  // the click, which then opens another conversation without a customer card: she is picked
  // again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Node* hers = row();
    if (!hers || !clickNode(s, hers) || !waitNamed(s, "Thông tin hội thoại", kScreenMs)) continue;
    if (!s.findNamed("Gắn nhãn") && !clickNamed(s, "Thông tin hội thoại")) continue;
    if (waitNamed(s, "Gắn nhãn", kScreenMs)) return true;
  }
  return false;
}

// The labels dialog from the info panel's "Gắn nhãn".
bool labelsDialog(Tour& tour) { return crmCard(tour) && clickNamed(tour.screen(), "Gắn nhãn"); }

void closeLabelsDialog(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, "Nhãn hội thoại", "Đóng")) clickNode(s, close);
}

// The composer's reply-suggestion chip and its menu. A click the chip took while the closing panel
// still moved opens nothing: a person clicks again.
bool suggestChipMenu(Tour& tour) {
  Screen& s = tour.screen();
  if (!crmCard(tour)) return false;
  closeInfoPanel(tour);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!waitNamed(s, "AI gợi ý") || !clickNamed(s, "AI gợi ý")) return false;
    if (waitNamed(s, "Gợi ý ngay", kAppearMs)) return true;
  }
  return false;
}

// The documents section through its shortcut, the demo's folders on show.
constexpr const char* kDemoFolder = "Hợp đồng khách hàng";
bool documentsLibrary(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.findNamed(kDemoFolder) != nullptr; };
  if (shown(s.read()) && !popupShown(s)) return true;
  press(s, "6", true, true);
  return s.waitFor(shown, 5000);
}

// The new folder's dialog of the library's root.
bool folderDialog(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Thư mục mới")) return true;
  return documentsLibrary(tour) && clickNamed(s, "Thư mục mới") &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Thư mục mới"); }, 5000);
}

// A picture of the shop's design folder in the image viewer.
constexpr const char* kDesignFolder = "Thiết kế cửa hàng";
constexpr const char* kFloorPlan = "Mặt bằng tầng 1.png";
bool documentsViewer(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Xem ảnh")) return true;
  if (!s.findNamed(kFloorPlan)) {
    if (!documentsLibrary(tour) || !clickNamed(s, kDesignFolder) || !waitNamed(s, kFloorPlan, kScreenMs)) return false;
  }
  return clickNamed(s, kFloorPlan) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Xem ảnh"); }, kScreenMs);
}

// The connections page on the demo's Drive account: the side menu's account row on wide pages,
// the "Kết nối" chip of the narrow bar otherwise.
constexpr const char* kDemoDriveAccount = "tailieu.vietmoc@gmail.com";
constexpr const char* kDemoDriveFolder = "Báo giá 2026";
bool driveBrowser(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.findNamed(kDemoDriveFolder) != nullptr; };
  if (shown(s.read()) && !popupShown(s)) return true;
  if (!documentsLibrary(tour)) return false;
  if (!clickNamed(s, kDemoDriveAccount) && !clickNamed(s, "Kết nối")) return false;
  return s.waitFor(shown, kScreenMs);
}

// The demo's Gmail mailbox with its newsletter open: the side menu's account row on wide pages;
// on narrow ones the "Kết nối" chip shows the first account, and the switcher chooses the mailbox.
constexpr const char* kDemoMailAccount = "ketoan.vietmoc@gmail.com";
constexpr const char* kDemoNewsletter = "Bản tin tháng 12 — Xu hướng nội thất gỗ 2027";
bool mailWorkspace(Tour& tour) {
  Screen& s = tour.screen();
  const auto reading = [&](const std::vector<Node>&) {
    return s.findNamed("Soạn thư") != nullptr && s.findNamed(kDemoNewsletter) != nullptr && s.findNamed("Trả lời") != nullptr;
  };
  if (reading(s.read()) && !popupShown(s)) return true;
  if (!s.findNamed("Soạn thư")) {
    if (!documentsLibrary(tour)) return false;
    if (!clickNamed(s, kDemoMailAccount)) {
      if (!clickNamed(s, "Kết nối") || !waitNamed(s, "Đổi tài khoản", kScreenMs)) return false;
      if (!s.findNamed("Soạn thư")) {
        if (!clickNamed(s, "Đổi tài khoản") || !waitNamed(s, kDemoMailAccount, kAppearMs) || !clickNamed(s, kDemoMailAccount)) {
          return false;
        }
      }
    }
    if (!waitNamed(s, "Soạn thư", kScreenMs)) return false;
  }
  const std::string tile = std::string("Bản tin Gỗ Việt ") + kDemoNewsletter;
  if (!waitNamed(s, tile, kScreenMs) || !clickNamed(s, tile)) return false;
  return s.waitFor(reading, kScreenMs);
}

// The composer replying to the newsletter.
bool mailComposer(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Trả lời")) return true;
  return mailWorkspace(tour) && clickNamed(s, "Trả lời") &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Trả lời"); }, kScreenMs);
}

void closeMailComposer(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, "Trả lời", "Huỷ")) clickNode(s, cancel);
}

// The certificate form from the signing section's "Thêm chứng thư", showing the method whose card
// is named (the PFX file's without one).
constexpr const char* kCertificateForm = "Thêm chứng thư ký số";
bool certificateForm(Tour& tour, const char* methodCard) {
  Screen& s = tour.screen();
  const auto open = [&](const std::vector<Node>&) { return dialogShown(s, kCertificateForm); };
  if (!open(s.read())) {
    // The signing section stays on show between the widths.
    if (!s.findNamed("Thêm chứng thư") &&
        (!documentsLibrary(tour) || !clickNamed(s, "Ký số") || !waitNamed(s, "Thêm chứng thư", kScreenMs))) {
      return false;
    }
    if (!clickNamed(s, "Thêm chứng thư") || !s.waitFor(open, kScreenMs)) return false;
  }
  if (!methodCard) return true;
  const Node* card = namedInDialog(s, kCertificateForm, methodCard);
  return card && clickNode(s, card);
}
bool certificateFormPfx(Tour& tour) { return certificateForm(tour, nullptr); }
bool certificateFormToken(Tour& tour) { return certificateForm(tour, "USB Token"); }
bool certificateFormRemote(Tour& tour) { return certificateForm(tour, "Ký số từ xa (CA)"); }

void closeCertificateForm(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, kCertificateForm, "Huỷ")) clickNode(s, cancel);
}

// The signing dialog over the demo's sale contract, from its tile's "Ký số" in the customers'
// contracts folder: the tile's menu button shows under the pointer.
constexpr const char* kSigningDialog = "Ký số tài liệu";
constexpr const char* kSignableFile = "Hợp đồng mua bán - Công ty Minh Phát.pdf";
const Node* namedInside(Screen& s, const std::string& containerName, const std::string& name) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name != containerName || nodes[i].extents.width <= 0) continue;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      if (nodes[j].name == name && nodes[j].extents.width > 0) return &nodes[j];
    }
  }
  return nullptr;
}
bool signingDialog(Tour& tour) {
  Screen& s = tour.screen();
  const auto open = [&](const std::vector<Node>&) { return dialogShown(s, kSigningDialog); };
  if (open(s.read())) return true;
  if (!s.findNamed(kSignableFile) &&
      (!documentsLibrary(tour) || !clickNamed(s, kDemoFolder) || !waitNamed(s, kSignableFile, kScreenMs))) {
    return false;
  }
  // The list's rows show their menu button; the grid's tiles only under the pointer.
  if (const Node* list = s.find(ATSPI_ROLE_TOGGLE_BUTTON, "Danh sách")) clickNode(s, list);
  if (!s.waitFor([&](const std::vector<Node>&) { return namedInside(s, kSignableFile, "Thao tác") != nullptr; },
                 kAppearMs)) {
    if (const Node* file = s.findNamed(kSignableFile)) s.pointAt(*file);
  }
  // A menu attached to its button is not in the accessibility tree: its entries are chosen with
  // the keys, "Ký số" second after "Mở".
  if (!s.waitFor([&](const std::vector<Node>&) { return namedInside(s, kSignableFile, "Thao tác") != nullptr; },
                 kAppearMs) ||
      !clickNode(s, namedInside(s, kSignableFile, "Thao tác"))) {
    return false;
  }
  press(s, "Down");
  press(s, "Down");
  press(s, "Return");
  return s.waitFor(open, kScreenMs) &&
         s.waitFor([&](const std::vector<Node>&) { return namedInDialog(s, kSigningDialog, "Chứng thư ký số") != nullptr; },
                   kScreenMs);
}

// The dialog with the demo's token certificate chosen: the PIN field shows.
constexpr const char* kDemoTokenCertificate = "USB Token Lan Anh";
bool signingDialogToken(Tour& tour) {
  Screen& s = tour.screen();
  if (!signingDialog(tour)) return false;
  const Node* row = namedInDialog(s, kSigningDialog, kDemoTokenCertificate);
  return row && clickNode(s, row) &&
         s.waitFor([&](const std::vector<Node>&) { return namedInDialog(s, kSigningDialog, "Mã PIN USB Token") != nullptr; },
                   kAppearMs);
}

// Signed on the server with the demo's default PFX certificate.
bool signingDialogSigned(Tour& tour) {
  Screen& s = tour.screen();
  if (!signingDialog(tour)) return false;
  const Node* sign = namedInDialog(s, kSigningDialog, "Ký số", ATSPI_ROLE_PUSH_BUTTON);
  return sign && clickNode(s, sign) &&
         s.waitFor([&](const std::vector<Node>&) { return s.findNamed("Đã ký số thành công") != nullptr; }, kScreenMs);
}

void closeSigningDialog(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  const Node* button = namedInDialog(s, kSigningDialog, "Xong", ATSPI_ROLE_PUSH_BUTTON);
  if (!button) button = namedInDialog(s, kSigningDialog, "Huỷ", ATSPI_ROLE_PUSH_BUTTON);
  if (button) clickNode(s, button);
  s.waitFor([&](const std::vector<Node>&) { return !dialogShown(s, kSigningDialog); }, kAppearMs);
}

// The signing home from the documents side menu's "Ký số" (the section bar's on narrow windows),
// down to the history's first entries.
bool signingHome(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.findNamed("Lịch sử ký") != nullptr; };
  if (shown(s.read()) && !popupShown(s)) return true;
  return documentsLibrary(tour) && clickNamed(s, "Ký số") && s.waitFor(shown, kScreenMs);
}

const Node* scrolledIntoView(Screen& s, const std::string& anchorName, AtspiRole role, const std::string& name);

// The connector card's dialogs from the signing home: on the tour's machine no connector runs, so
// the card offers its install.
constexpr const char* kConnectorInstall = "Cài Velmora Connector — Linux";
constexpr const char* kTokenSettings = "Cấu hình USB Token";
bool connectorDialog(Tour& tour, const std::string& button, const char* title) {
  Screen& s = tour.screen();
  if (dialogShown(s, title)) return true;
  // The home's history may lie below a narrow window's fold: the card's heading says it is shown.
  const auto home = [&](const std::vector<Node>&) { return s.findNamed("USB Token & Máy in") != nullptr; };
  if (!home(s.read())) signingHome(tour);
  if (!s.waitFor(home, kScreenMs)) return false;
  // Below the fold of a narrow window the card is scrolled up to first.
  s.read();
  const Node* found = s.find(ATSPI_ROLE_PUSH_BUTTON, button);
  const Rect window = s.windowRect();
  if (!found || found->extents.width <= 0 || found->extents.y + found->extents.height > window.y + window.height) {
    found = scrolledIntoView(s, "Thêm chứng thư", ATSPI_ROLE_PUSH_BUTTON, button);
  }
  return found && clickNode(s, found) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, title); }, kScreenMs);
}
bool connectorInstall(Tour& tour) { return connectorDialog(tour, "Cài đặt tự động", kConnectorInstall); }
bool tokenSettings(Tour& tour) { return connectorDialog(tour, "Cấu hình", kTokenSettings); }

void closeConnectorDialog(Tour& tour, const char* title, const char* button) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, title, button, ATSPI_ROLE_PUSH_BUTTON)) clickNode(s, close);
  if (!s.waitFor([&](const std::vector<Node>&) { return !dialogShown(s, title); }, kAppearMs)) escape(tour);
}
void closeConnectorInstall(Tour& tour) { closeConnectorDialog(tour, kConnectorInstall, "Đóng"); }
void closeTokenSettings(Tour& tour) { closeConnectorDialog(tour, kTokenSettings, "Huỷ"); }

// The position picker from the dialog's position card.
constexpr const char* kPositionPicker = "Chọn vị trí dấu ký";
bool positionPicker(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kPositionPicker)) return true;
  if (!signingDialog(tour)) return false;
  const Node* choose = namedInDialog(s, kSigningDialog, "Chọn vị trí", ATSPI_ROLE_PUSH_BUTTON);
  return choose && clickNode(s, choose) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, kPositionPicker); }, kScreenMs);
}

void closePositionPicker(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, kPositionPicker, "Huỷ", ATSPI_ROLE_PUSH_BUTTON)) clickNode(s, cancel);
  if (!s.waitFor([&](const std::vector<Node>&) { return !dialogShown(s, kPositionPicker); }, kAppearMs)) escape(tour);
  s.waitFor([&](const std::vector<Node>&) { return !dialogShown(s, kPositionPicker); }, kAppearMs);
  closeSigningDialog(tour);
}

// The demo's contract in the document editor page, opened from the library list of the documents
// section: the client can only be driven as a person drives it, and the list is its way in.
constexpr const char* kDemoContract = "Hợp đồng dịch vụ bảo trì hệ thống 2027";
bool documentEditorShown(Screen& s) {
  return s.find(ATSPI_ROLE_PUSH_BUTTON, "Về thư viện") != nullptr && s.find(ATSPI_ROLE_PUSH_BUTTON, "Chỉnh sửa") != nullptr;
}
bool documentEditorView(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (documentEditorShown(s) && !popupShown(s)) return true;
  if (!documentsLibrary(tour) || !clickNamed(s, "Thư viện tài liệu") || !clickNamed(s, kDemoContract)) return false;
  return s.waitFor([&](const std::vector<Node>&) { return documentEditorShown(s); }, kScreenMs);
}

// Its edit mode, "Chỉnh sửa" pressed: the rich editor over the contract.
bool documentEditorEdit(Tour& tour) {
  Screen& s = tour.screen();
  if (s.find(ATSPI_ROLE_PUSH_BUTTON, "Xong") != nullptr) return true;
  return documentEditorView(tour) && clickNamed(s, "Chỉnh sửa") && waitNamed(s, "Xong", kScreenMs);
}

// Nothing was changed: "Huỷ" leaves edit mode without asking.
void closeDocumentEditorEdit(Tour& tour) {
  Screen& s = tour.screen();
  if (s.find(ATSPI_ROLE_PUSH_BUTTON, "Huỷ") != nullptr) clickNamed(s, "Huỷ");
  s.waitFor([&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PUSH_BUTTON, "Chỉnh sửa") != nullptr; }, kAppearMs);
}

// The AI writer, the hub's "Viết bằng AI" section.
bool aiWriter(Tour& tour) { return aiHubSection(tour, "Viết bằng AI", "CHỌN AI"); }

// The document editor's AI command bar, from its "AI" side tab.
bool editorAiBar(Tour& tour) {
  Screen& s = tour.screen();
  if (waitNamed(s, "Áp dụng: toàn bộ tài liệu · bôi đen để chỉ sửa một đoạn", 300)) return true;
  return documentEditorEdit(tour) && clickNamed(s, "AI") &&
         waitNamed(s, "Áp dụng: toàn bộ tài liệu · bôi đen để chỉ sửa một đoạn", kScreenMs);
}

constexpr const char* kFieldWriter = "AI viết nội dung cho trang này";

// The field writer from the bar's "Viết cả bài…".
bool aiFieldWriter(Tour& tour) {
  Screen& s = tour.screen();
  if (popupShown(s)) return true;
  return editorAiBar(tour) && clickNamed(s, "Viết cả bài…") &&
         s.waitFor([&](const std::vector<Node>&) { return popupShown(s); }, kScreenMs);
}

// The chooser of an AI names the one it shows; the demo's AIs, the default first.
const Node* aiChooser(Screen& s, const std::string& dialogName) {
  for (const char* name : {"Mặc định của hệ thống", "Trợ lý công trường", "Claude máy chủ", "Claude Code"}) {
    const Node* found = dialogName.empty() ? s.find(ATSPI_ROLE_COMBO_BOX, name)
                                           : namedInDialog(s, dialogName, name, ATSPI_ROLE_COMBO_BOX);
    if (found && found->extents.width > 0) return found;
  }
  return nullptr;
}

bool aiMenuShown(Screen& s) {
  return s.waitFor([&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_MENU_ITEM, "Claude máy chủ"); },
                   kAppearMs);
}

// The bar's menu of AIs, from its chooser beside the command field.
bool editorAiBarMenu(Tour& tour) {
  Screen& s = tour.screen();
  if (!editorAiBar(tour)) return false;
  s.read();
  return clickNode(s, aiChooser(s, "")) && aiMenuShown(s);
}

// The field writer's "Mô hình AI" menu, over the dialog.
bool aiFieldWriterMenu(Tour& tour) {
  Screen& s = tour.screen();
  if (!aiFieldWriter(tour)) return false;
  s.read();
  return clickNode(s, aiChooser(s, kFieldWriter)) && aiMenuShown(s);
}

void closeAiFieldWriter(Tour& tour) {
  Screen& s = tour.screen();
  if (s.find(ATSPI_ROLE_MENU_ITEM, "Claude máy chủ") != nullptr) press(s, "Escape");
  s.read();
  if (const Node* close = namedInDialog(s, kFieldWriter, "Đóng")) clickNode(s, close);
}

// The versions dialog from the page's "Phiên bản".
bool documentVersions(Tour& tour) {
  Screen& s = tour.screen();
  if (popupShown(s)) return true;
  return documentEditorView(tour) && clickNamed(s, "Phiên bản") &&
         s.waitFor([&](const std::vector<Node>&) { return popupShown(s); }, kScreenMs);
}

void closeFolderDialog(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, "Thư mục mới", "Huỷ")) clickNode(s, cancel);
}

// The document list through the documents section's menu, or its chip on narrow windows.
bool documentList(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.findNamed("Tài liệu của tôi") != nullptr; };
  if (shown(s.read()) && !popupShown(s)) return true;
  press(s, "6", true, true);
  const auto entry = [&](const std::vector<Node>&) {
    return s.findNamed("Thư viện tài liệu") != nullptr || s.findNamed("Thư viện") != nullptr;
  };
  if (!s.waitFor(entry, 5000)) return false;
  if (!clickNamed(s, "Thư viện tài liệu") && !clickNamed(s, "Thư viện")) return false;
  return s.waitFor(shown, kScreenMs);
}

// "Tạo tài liệu mới" from the list's header.
bool newDocumentDialog(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Tạo tài liệu mới")) return true;
  return documentList(tour) && clickNamed(s, "Tạo tài liệu mới") &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Tạo tài liệu mới"); }, 5000);
}

void closeNewDocumentDialog(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* cancel = namedInDialog(s, "Tạo tài liệu mới", "Huỷ")) clickNode(s, cancel);
}

// The approvals inbox through its shortcut, the demo's list on show.
constexpr const char* kLeaveRequest = "Nghỉ phép 2 ngày về quê dự đám cưới em gái";
constexpr const char* kChecklistRequest = "Chụp ảnh bộ sưu tập mùa xuân — 40 ảnh đã chỉnh";
bool approvalsInbox(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.findNamed(kLeaveRequest) != nullptr; };
  if (shown(s.read()) && !popupShown(s)) return true;
  press(s, "8", true, true);
  return s.waitFor(shown, 5000);
}

// The shown node named name inside the card (or other container) named containerName.
const Node* namedWithin(Screen& s, const std::string& containerName, const std::string& name) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name != containerName || nodes[i].role != ATSPI_ROLE_PANEL) continue;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      if (nodes[j].name == name && nodes[j].extents.width > 0) return &nodes[j];
    }
  }
  return nullptr;
}

// A card's button, once the card is on screen.
bool clickInCard(Tour& tour, const char* card, const char* button) {
  Screen& s = tour.screen();
  if (!approvalsInbox(tour)) return false;
  if (!s.waitFor([&](const std::vector<Node>&) { return namedWithin(s, card, button) != nullptr; }, 5000)) return false;
  return clickNode(s, namedWithin(s, card, button));
}

// The leave request's detail, its sections loaded.
bool approvalDetail(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kLeaveRequest)) return true;
  return clickInCard(tour, kLeaveRequest, "Chi tiết") && waitNamed(s, "LỊCH NGHỈ");
}

void closeApprovalDialog(Tour& tour, const char* dialogName, const char* button) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, dialogName, button)) clickNode(s, close);
}

void closeApprovalDetail(Tour& tour) { closeApprovalDialog(tour, kLeaveRequest, "Đóng"); }

// Rejecting the checklist line, found by words typed without diacritics: the reason with the KPI
// penalty of the person who did it.
constexpr const char* kApprovalSearch = "Tìm theo tiêu đề, mã, người gửi…";
bool approvalRejectKpi(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Từ chối checklist")) return true;
  if (!approvalsInbox(tour) || !waitNamed(s, kApprovalSearch, kAppearMs)) return false;
  s.click(*s.findNamed(kApprovalSearch));
  s.key("a", true);
  s.type("chup anh");
  s.settle();
  if (!s.waitFor([&](const std::vector<Node>&) { return namedWithin(s, kChecklistRequest, "Từ chối") != nullptr; }, 5000)) {
    return false;
  }
  // In a narrow window the KPI rows stand below the reason: the section's heading says it loaded.
  return clickNode(s, namedWithin(s, kChecklistRequest, "Từ chối")) && waitNamed(s, "Ghi nhận KPI vi phạm");
}

// "Thôi", then the search emptied again.
void closeApprovalRejectKpi(Tour& tour) {
  closeApprovalDialog(tour, "Từ chối checklist", "Thôi");
  Screen& s = tour.screen();
  if (!waitNamed(s, kApprovalSearch, kAppearMs)) return;
  s.click(*s.findNamed(kApprovalSearch));
  s.key("a", true);
  s.key("BackSpace");
  s.settle();
}

const char kConnect[] = "Thêm kết nối";

// The connect dialog as the list's "Thêm kết nối" opens it, on the channels waiting for activation.
bool connectDialog(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kConnect)) return true;
  if (!channelsGrid(tour)) return false;
  s.read();
  const Node* add = s.find(ATSPI_ROLE_PUSH_BUTTON, kConnect);
  return add && clickNode(s, add) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, kConnect); }, 5000);
}

// The dialog with a platform's pane chosen from its menu (at 600 px the menu shows alone first).
std::function<bool(Tour&)> connectPane(const std::string& entry) {
  return [entry](Tour& tour) {
    Screen& s = tour.screen();
    if (!connectDialog(tour)) return false;
    const auto entryNode = [&] { return namedInDialog(s, kConnect, entry, ATSPI_ROLE_PUSH_BUTTON); };
    if (!s.waitFor([&](const std::vector<Node>&) { return entryNode() != nullptr; }, 5000)) return false;
    // An entry below the menu's fold is scrolled up into view first.
    const Node* window = s.find(ATSPI_ROLE_DIALOG, kConnect);
    const Node* at = entryNode();
    if (window && at && at->extents.y + at->extents.height > window->extents.y + window->extents.height - 8) {
      s.wheelAt(at->extents.x + at->extents.width / 2, window->extents.y + window->extents.height / 2, false, 6);
      s.settle();
    }
    return clickNode(s, entryNode());
  };
}

void closeConnect(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = namedInDialog(s, kConnect, "Đóng")) clickNode(s, close);
  if (popupShown(s)) closePopups(tour);
}

// The first demo channel's settings page, on the tab named tab; the list is left in its list mode.
std::function<bool(Tour&)> channelSettingsTab(const std::string& tab) {
  return [tab](Tour& tour) {
    Screen& s = tour.screen();
    s.read();
    if (!s.find(ATSPI_ROLE_PANEL, "Cài đặt kênh")) {
      // From the list's first row, which every width shows above the fold.
      if (!channelsList(tour) || !clickNamed(s, "Zalo Bán Hàng")) return false;
      if (!s.waitFor([&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PANEL, "Cài đặt kênh") != nullptr; },
                     5000)) {
        return false;
      }
    }
    return clickNamed(s, tab);
  };
}

std::optional<Rect> paneAround(Screen& s, const std::string& anchorName);
const Node* scrolledIntoView(Screen& s, const std::string& anchorName, AtspiRole role, const std::string& name);

// The quick-reply editor of a new template, over the demo channel's quick replies.
bool quickReplyEditor(Tour& tour) {
  return channelSettingsTab("Trả lời nhanh")(tour) && clickNamed(tour.screen(), "Thêm mẫu") &&
         waitNamed(tour.screen(), "Thêm mẫu trả lời");
}

// The website chat window's block at the end of the demo website channel's general tab, turned
// into view: the settings page is left for the list first when another channel's is shown.
bool websiteChatWindow(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (s.findNamed("Danh sách kênh")) {
    clickNamed(s, "Danh sách kênh");
    waitNamed(s, "Kênh kết nối");
  }
  if (!channelsList(tour)) return false;
  // The website channel's row lies below the list's fold: the list is turned until it shows.
  const std::optional<Rect> list = paneAround(s, "Zalo Bán Hàng");
  for (int round = 0; list && round < 20; ++round) {
    s.read();
    const Node* row = s.findNamed("Website Chat Cửa Hàng");
    if (row && row->extents.y + row->extents.height <= list->y + list->height) break;
    s.wheelAt(list->x + list->width / 2, list->y + list->height / 2, false, 2);
    s.settle(1000);
  }
  if (!clickNamed(s, "Website Chat Cửa Hàng") || !waitNamed(s, "Cài đặt chung") ||
      !clickNamed(s, "Cài đặt chung") || !waitNamed(s, "Thông tin kênh")) {
    std::printf("tour: the website channel's general tab did not open\n");
    std::fflush(stdout);
    return false;
  }
  if (scrolledIntoView(s, "Thông tin kênh", ATSPI_ROLE_PUSH_BUTTON, "Sao chép mã") != nullptr) return true;
  std::printf("tour: the website chat window was not turned into view\n");
  std::fflush(stdout);
  if (tour.dumping()) tour.dump();
  return false;
}

// Back to the list and its grid, where the next step starts.
void closeWebsiteChatWindow(Tour& tour) {
  clickNamed(tour.screen(), "Danh sách kênh");
  waitNamed(tour.screen(), "Kênh kết nối");
  channelsGrid(tour);
}

bool staffPicker(Tour& tour) {
  return channelSettingsTab("Quản lý & giao việc")(tour) && clickNamed(tour.screen(), "Thêm / bớt nhân viên");
}

// The picker closed, then the page left for the list, where the next width starts.
void closeStaffPicker(Tour& tour) {
  closePopups(tour);
  clickNamed(tour.screen(), "Danh sách kênh");
  waitNamed(tour.screen(), "Kênh kết nối");
  channelsGrid(tour);
}

// The compact header's title, which says the current filter (a view or a project): the button
// just before the header's "Tạo công việc".
const Node* compactHeaderTitle(Screen& s) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].role != ATSPI_ROLE_PUSH_BUTTON || nodes[i].name != "Tạo công việc" || nodes[i].extents.width <= 0) continue;
    for (std::size_t j = i; j-- > 0;) {
      if (nodes[j].depth < nodes[i].depth) break;
      if (nodes[j].depth == nodes[i].depth && nodes[j].role == ATSPI_ROLE_PUSH_BUTTON) return &nodes[j];
    }
    break;
  }
  return nullptr;
}

// Below this width the tasks column folds away behind the compact header.
constexpr int kTasksColumnFoldsBelow = 760;

bool tasksColumnFolded(Screen& s) { return s.windowRect().width < kTasksColumnFoldsBelow; }

// The tasks column: beside the list, or in a narrow window the sheet its compact header's title
// opens. Its rows then show whatever was chosen last.
bool tasksColumn(Tour& tour, const std::string& shown) {
  Screen& s = tour.screen();
  s.read();
  if (s.findNamed(shown) != nullptr) return true;
  return tasksColumnFolded(s) && clickNode(s, compactHeaderTitle(s)) && waitNamed(s, shown, 3000);
}

// A project of the tasks column: its page with the header, the items and the chosen view. A
// narrow window's compact header names the project already shown; choosing it again in the
// sheet would change nothing and leave the sheet open.
bool projectPage(Tour& tour) {
  Screen& s = tour.screen();
  const std::string row = "Nhà máy Bình Dương\u00A0\u00A0·\u00A0\u00A03\u00A0hạng\u00A0mục";
  if (tasksColumnFolded(s)) {
    s.read();
    const Node* title = compactHeaderTitle(s);
    if (title != nullptr && title->name == "Nhà máy Bình Dương") return waitNamed(s, "Chức năng");
  }
  return tasksColumn(tour, row) && clickNamed(s, row) && waitNamed(s, "Chức năng");
}

// The project's tasks as a tree: its list view.
bool tasksProject(Tour& tour) {
  return projectPage(tour) && clickNamed(tour.screen(), "Danh sách") &&
         waitNamed(tour.screen(), "Thu gọn việc con");
}

std::optional<Rect> paneAround(Screen& s, const std::string& anchorName);

// The board turned sideways with the wheel over its column headers toward its fourth column,
// "Hoàn thành": whole at the right edge of a wide board, its name in view by the edge's fade in a
// narrow one. The notches are worked out from the board's width (columns 290 px wide, 12 px
// apart, after 16 px; a notch turns 40 px), at most 480 px: the tour's reading loses a board
// turned further than that, and a notch past the end would turn the page around it.
bool boardAtItsEnd(Screen& s) {
  s.read();
  const Node* header = s.find(ATSPI_ROLE_LABEL, "Cần làm");
  const std::optional<Rect> pane = paneAround(s, "Cần làm");
  if (header == nullptr || !pane) return false;
  const int x = pane->x + pane->width / 2;
  const int y = header->extents.y + header->extents.height / 2;
  const int columnLeft = 16 + 3 * (290 + 12);
  const int turn = std::clamp(columnLeft + 290 + 20 - pane->width, 0, 480);
  for (int notches = (turn + 39) / 40; notches > 0; notches -= 2) {
    s.wheelAt(x, y, false, std::min(notches, 2));
    s.settle();
  }
  return true;
}

// The demo project's board, from the project's view switch, turned to its last column: the
// project page's own picture shows the board at its start.
bool planningBoard(Tour& tour) {
  return tasksSection(tour) && tasksProject(tour) && clickNamed(tour.screen(), "Bảng") &&
         waitNamed(tour.screen(), "Thêm việc vào cột này") && boardAtItsEnd(tour.screen());
}

// Back to the project's tree for the steps that follow.
void closePlanningBoard(Tour& tour) {
  clickNamed(tour.screen(), "Danh sách");
  waitNamed(tour.screen(), "Thu gọn việc con");
}

// The demo project's timeline, its bars around today.
bool planningTimeline(Tour& tour) {
  // The pointer then rests on the project's title, where no tooltip shows in the picture.
  return tasksSection(tour) && tasksProject(tour) && clickNamed(tour.screen(), "Tiến trình") &&
         waitNamed(tour.screen(), "Thanh thời gian") && clickNamed(tour.screen(), "Nhà máy Bình Dương");
}

// Back to the project's tree, where the next steps start.
void closePlanningTimeline(Tour& tour) {
  clickNamed(tour.screen(), "Danh sách");
  waitNamed(tour.screen(), "Thu gọn việc con");
}

// A task of the project's tree, open beside the list (over it when the window is narrow).
bool tasksTask(Tour& tour) {
  return clickNamed(tour.screen(), "Chuẩn bị mặt bằng") && waitNamed(tour.screen(), "Chi tiết công việc");
}

// A site task of the project's tree in the detail: its construction block and comments.
bool taskDetail(Tour& tour) {
  return clickNamed(tour.screen(), "Đo độ chặt nền") && waitNamed(tour.screen(), "Trạng thái");
}

// The shown part of the scroll pane holding the node named anchorName: the nearest pane above it
// in the tree, cut to the window.
std::optional<Rect> paneAround(Screen& s, const std::string& anchorName) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t at = 0; at < nodes.size(); ++at) {
    if (nodes[at].name != anchorName || nodes[at].extents.width <= 0) continue;
    int depth = nodes[at].depth;
    for (std::size_t i = at; i-- > 0;) {
      if (nodes[i].depth >= depth) continue;
      depth = nodes[i].depth;
      if (nodes[i].role != ATSPI_ROLE_SCROLL_PANE) continue;
      const Rect shown = overlap(nodes[i].extents, s.windowRect());
      if (shown.width <= 0) return std::nullopt;
      return shown;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The node of the role named name, turned into view with the wheel over the scroll pane that
// holds anchorName, as a person scrolls to what lies below the fold: a pane leaves what it does
// not show out of the tree. Nothing when it stays out of view.
const Node* scrolledIntoView(Screen& s, const std::string& anchorName, AtspiRole role, const std::string& name) {
  const std::optional<Rect> pane = paneAround(s, anchorName);
  if (!pane) return nullptr;
  for (int round = 0; round < 40; ++round) {
    const Node* found = s.find(role, name);
    if (found && found->extents.y >= pane->y && found->extents.y + found->extents.height <= pane->y + pane->height) {
      return found;
    }
    const bool up = found && found->extents.y < pane->y;
    // Until it comes into the tree the pane is turned a few notches at a time, far less than the
    // pane shows, so it cannot pass by unseen; then a notch at a time.
    s.wheelAt(pane->x + pane->width / 2, pane->y + pane->height / 2, up, found ? 1 : 3);
    s.settle(1000);
  }
  return nullptr;
}

// The site task's detail from the tasks section, whatever the tour showed before.
// A narrow window folds the projects away: the detail is opened wider, then the window narrowed
// again, where it lies over the list.
bool siteTaskDetail(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (s.findNamed("  ·  TSK-403") != nullptr) return true;
  const int width = s.windowRect().width;
  const bool narrow = width < kTasksColumnFoldsBelow;
  if (narrow) tour.widen(900);
  const bool opened = tasksSection(tour) && tasksProject(tour) && taskDetail(tour);
  if (narrow) tour.widen(width);
  if (!opened) {
    std::printf("tour: the site task's detail did not open\n");
    if (tour.dumping()) tour.dump();
  }
  return opened && waitNamed(tour.screen(), "Trạng thái");
}

// The node of the role named name below the site task's fold, turned into view.
const Node* belowTheFold(Tour& tour, AtspiRole role, const std::string& name) {
  if (!siteTaskDetail(tour)) return nullptr;
  // The detail may be turned already: what it shows first has left the tree then.
  Screen& s = tour.screen();
  const std::string anchor = paneAround(s, name) ? name : "Trạng thái";
  const Node* found = scrolledIntoView(s, anchor, role, name);
  if (found == nullptr) {
    std::printf("tour: \"%s\" was not turned into view\n", name.c_str());
    if (tour.dumping()) tour.dump();
  }
  return found;
}

// The results an item of the checklist recorded, open under its row.
const char kItemResults[] = "2 kết quả";
bool checklistResults(Tour& tour) {
  Screen& s = tour.screen();
  // Opened, then turned until its last result shows whole.
  return clickNode(s, belowTheFold(tour, ATSPI_ROLE_TOGGLE_BUTTON, kItemResults)) &&
         waitNamed(s, "Gỡ kết quả này (nhập nhầm)") &&
         scrolledIntoView(s, kItemResults, ATSPI_ROLE_LABEL, "Điểm 2 · Số lượng: 1\nK = 0,95\nPhạm Tuấn · 09:40 18/12");
}

// The item's list closed again: the panel keeps it open across rebuilds, and the next steps
// picture the rows as they first show.
void closeChecklistResults(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* toggle = s.find(ATSPI_ROLE_TOGGLE_BUTTON, kItemResults)) clickNode(s, toggle);
}

// The item dialog over the task's checklist, from the edit button an item's row shows under the pointer.
bool checklistItem(Tour& tour) {
  Screen& s = tour.screen();
  const Node* tick = belowTheFold(tour, ATSPI_ROLE_CHECK_BOX, "Đo 6 điểm theo sơ đồ");
  if (tick == nullptr) return false;
  // Over the row's title first, then onto its button: the buttons show while the row is hovered.
  // Its middle may hold the buttons of its results, which take the pointer for themselves.
  if (const Node* title = s.find(ATSPI_ROLE_LABEL, "Đo 6 điểm theo sơ đồ")) s.pointAt(*title);
  s.settle(1000);
  // Every row has its edit button in the tree; this row's is the one level with its box.
  tick = s.find(ATSPI_ROLE_CHECK_BOX, "Đo 6 điểm theo sơ đồ");
  const Node* edit = nullptr;
  for (const Node* n : s.findAll(ATSPI_ROLE_PUSH_BUTTON)) {
    if (tick == nullptr || n->name != "Giao người · hạn · duyệt") continue;
    const auto off = [&](const Node* b) { return std::abs(b->extents.y + b->extents.height / 2 - tick->extents.y - tick->extents.height / 2); };
    if (edit == nullptr || off(n) < off(edit)) edit = n;
  }
  if (edit == nullptr) {
    std::printf("tour: the hovered row shows no edit button\n");
    if (tour.dumping()) tour.dump();
    return false;
  }
  // Onto the button first, as a hand rests before it presses.
  s.pointAt(*edit);
  s.settle(500);
  if (clickNode(s, edit) && waitNamed(s, "Nội dung")) return true;
  std::printf("tour: the edit button at %s opened no item dialog\n", describe(edit->extents).c_str());
  if (tour.dumping()) tour.dump();
  return false;
}

// The result entry, from ticking an item that counts results short of its target.
bool resultEntry(Tour& tour) {
  Screen& s = tour.screen();
  return clickNode(s, belowTheFold(tour, ATSPI_ROLE_CHECK_BOX, "Đo 6 điểm theo sơ đồ")) &&
         waitNamed(s, "Số lượng / giá trị");
}

// The inspection dialog from the task's own result block.
bool inspection(Tour& tour) {
  Screen& s = tour.screen();
  return clickNode(s, belowTheFold(tour, ATSPI_ROLE_PUSH_BUTTON, "Ghi nghiệm thu")) &&
         waitNamed(s, "Kết quả nghiệm thu");
}

// The detail closed again, so the tasks column is whole for the create dialogs.
void closeTaskDetail(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (const Node* close = s.find(ATSPI_ROLE_PUSH_BUTTON, "Đóng")) clickNode(s, close);
  s.settle(500);
}

// A dialog over the task detail closed; the detail stays for the next.
void closeDetailDialog(Tour& tour) {
  Screen& s = tour.screen();
  for (const char* dialog : {"Ghi nghiệm thu", "Nhập kết quả", "Mục checklist"}) {
    s.read();
    if (const Node* cancel = namedInDialog(s, dialog, "Huỷ")) clickNode(s, cancel);
  }
  if (popupShown(s)) closePopups(tour);
}

// The last dialog over the task detail closed, then the detail, so the next width starts from the tree.
void closeDetailDialogAndTask(Tour& tour) {
  closeDetailDialog(tour);
  closeTaskDetail(tour);
}

const char kCreateTask[] = "Tạo công việc mới";

// The create-task dialog from the tasks column's "Tạo công việc", unless it is open.
bool createTask(Tour& tour) {
  if (dialogShown(tour.screen(), kCreateTask)) return true;
  // Once more after a width change: the column may still be settling into its new place.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (tasksSection(tour) && clickNamed(tour.screen(), "Tạo công việc") &&
        waitNamed(tour.screen(), "Tạo công việc mới")) {
      return true;
    }
    closePopups(tour);
  }
  return false;
}

// Its template picker, from the dialog's "Từ mẫu".
bool templatePicker(Tour& tour) {
  return createTask(tour) && clickNamed(tour.screen(), "Từ mẫu") && waitNamed(tour.screen(), "Báo cáo tuần");
}

// The create-project dialog from the "Tạo dự án" button of the projects' header.
bool createProjectOnce(Tour& tour) {
  Screen& s = tour.screen();
  if (!tasksSection(tour)) return false;
  return tasksColumn(tour, "Tạo dự án") && clickNamed(s, "Tạo dự án") && waitNamed(s, "Tạo dự án mới");
}

bool createProject(Tour& tour) {
  if (createProjectOnce(tour)) return true;
  closePopups(tour);
  return createProjectOnce(tour);
}

// The dialog closed, then the column's sheet it was opened from, with a tap on the dim above it.
void closeCreateProject(Tour& tour) {
  closePopups(tour);
  Screen& s = tour.screen();
  const Rect window = s.windowRect();
  s.read();
  for (const Node* panel : s.findAll(ATSPI_ROLE_PANEL)) {
    if (panel->name != "Công việc" || panel->extents.y <= window.y) continue;  // the section's own starts at the top
    s.clickAt(panel->extents.x + panel->extents.width / 2, (window.y + panel->extents.y) / 2);
    s.settle();
    break;
  }
}

// The personal calendar: the assigned view with the calendar choice, as a month grid.
bool calendarMonth(Tour& tour) {
  Screen& s = tour.screen();
  return tasksSection(tour) && clickNamed(s, "Được giao cho tôi") && clickNamed(s, "Lịch") &&
         waitNamed(s, "Tháng") && clickNamed(s, "Tháng") && waitNamed(s, "Tháng sau");
}

// The same calendar as a week strip, with the undated tasks beside it.
bool calendarWeek(Tour& tour) {
  Screen& s = tour.screen();
  if (!clickNamed(s, "Tuần") || !waitNamed(s, "Tuần sau")) return false;
  s.read();
  return clickNode(s, s.findNameStartingWith("Chưa xếp lịch ")) && waitNamed(s, "Chưa xếp lịch");
}

// Back to the month and the list, as the later steps expect the tasks section.
void closeCalendar(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  clickNode(s, s.findNameStartingWith("Chưa xếp lịch "));
  s.settle(300);
  clickNamed(s, "Tháng");
  s.settle(300);
  clickNamed(s, "Danh sách");
  s.settle(500);
}

// A project's site report, from the project page's "Chức năng" menu.
bool projectReport(Tour& tour) {
  return tasksSection(tour) && projectPage(tour) && clickNamed(tour.screen(), "Chức năng") &&
         clickNamed(tour.screen(), "Tổng quan công trường") && waitNamed(tour.screen(), "Hạng mục và công việc");
}

// The project's items dialog, from the category strip's "Hạng mục (n)".
bool projectItems(Tour& tour) {
  return tasksSection(tour) && projectPage(tour) && clickNamed(tour.screen(), "Hạng mục (2)") &&
         waitNamed(tour.screen(), "Thông số dùng chung");
}

// The project menu closed; the dialog it belongs to stays.
void closeProjectMenu(Tour& tour) {
  Screen& s = tour.screen();
  if (s.find(ATSPI_ROLE_MENU_ITEM, "Nhà máy Bình Dương") != nullptr) press(s, "Escape");
}

// The form dialogs close on "Huỷ", the topmost first.
void closeCreateTask(Tour& tour) {
  Screen& s = tour.screen();
  for (const char* dialog : {"Người xử lý", "Việc của task & kết quả cần đạt", "Tạo công việc mới"}) {
    s.read();
    if (const Node* cancel = namedInDialog(s, dialog, "Huỷ")) clickNode(s, cancel);
  }
  closePopups(tour);
}

// The button named name inside the dialog named dialogName: a field's caption says the same words.
const Node* buttonInDialog(Screen& s, const std::string& dialogName, const std::string& name) {
  const std::vector<Node>& nodes = s.read();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].role != ATSPI_ROLE_DIALOG || nodes[i].name != dialogName) continue;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      if (nodes[j].role == ATSPI_ROLE_PUSH_BUTTON && nodes[j].name == name && nodes[j].extents.width > 0) return &nodes[j];
    }
    break;
  }
  return nullptr;
}

// The project menu of the create-task dialog, opened from its "Dự án" field (which names the
// project of the tasks' filter, when it is one).
bool projectMenu(Tour& tour) {
  Screen& s = tour.screen();
  if (!createTask(tour)) return false;
  const Node* field = buttonInDialog(s, "Tạo công việc mới", "Chọn dự án");
  if (!field) field = buttonInDialog(s, "Tạo công việc mới", "Nhà máy Bình Dương");
  if (!clickNode(s, field)) return false;
  return s.waitFor([&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_MENU_ITEM, "Nhà máy Bình Dương"); }, 3000);
}

// The create-task dialog with the demo's first project chosen from its project menu, so the
// people fields open.
bool createTaskInProject(Tour& tour) {
  Screen& s = tour.screen();
  if (!projectMenu(tour) || !clickNode(s, s.find(ATSPI_ROLE_MENU_ITEM, "Nhà máy Bình Dương"))) return false;
  // The form is built again for the project.
  return s.waitFor([&](const std::vector<Node>&) { return buttonInDialog(s, "Tạo công việc mới", "Nhà máy Bình Dương"); },
                   3000);
}

// The people picker over the project's members, from the form's assignee field.
bool peoplePicker(Tour& tour) {
  Screen& s = tour.screen();
  if (!createTaskInProject(tour)) return false;
  const Node* field = buttonInDialog(s, "Tạo công việc mới", "Người xử lý");
  // A narrow dialog stacks its side panel under the main column, the people fields below the fold.
  if (field != nullptr && !inside(field->extents, s.windowRect())) {
    field = scrolledIntoView(s, "Việc thường", ATSPI_ROLE_PUSH_BUTTON, "Người xử lý");
  }
  if (!clickNode(s, field)) return false;
  return waitNamed(s, "Chỉ thành viên của dự án.");
}

// The work kind editor of a task with a result to reach, counting an action of the catalogue.
bool workKind(Tour& tour) {
  Screen& s = tour.screen();
  if (!createTask(tour) || !clickNode(s, namedInDialog(s, "Tạo công việc mới", "Có kết quả cần đạt")) ||
      !clickNode(s, namedInDialog(s, "Tạo công việc mới", "Việc thường — hoàn thành bằng cách chuyển trạng thái")) ||
      !waitNamed(s, "Chọn cách tính hoàn thành cho mục này") || !clickNamed(s, "Theo hành động")) {
    return false;
  }
  return waitNamed(s, "Tạo Lead");
}

const char kDescription[] = "Mô tả công việc";
// What each of the editor's controls shows while it is open.
const char kFullScreen[] = "Soạn toàn màn hình · Esc để thoát";
const char kLibrary[] = "Tìm theo tên, thẻ, alt…";
const char kTable[] = "Bấm để chèn · bảng có viền, rộng 100%";
const char kVideo[] = "Nguồn video";
const char kSource[] = "Áp dụng";
const char kFindReplace[] = "Thay tất cả";
const char kShortcuts[] = "Phím tắt trình soạn";

// The description dialog closes on "Huỷ" (or its header's close); what is open over it closes on
// Escape, the topmost first.
void closeDescription(Screen& s) {
  for (int attempt = 0; attempt < 5 && popupShown(s); ++attempt) {
    int toplevels = 0;
    for (const Node& n : s.read()) toplevels += n.depth == 0 ? 1 : 0;
    const Node* cancel = nullptr;
    if (toplevels == 2) cancel = namedInDialog(s, kDescription, "Huỷ");
    if (toplevels == 2 && !cancel) cancel = namedInDialog(s, kDescription, "Đóng (Esc)");
    if (cancel) clickNode(s, cancel);
    else press(s, "Escape");
  }
  if (popupShown(s)) std::printf("tour: the description editor stayed open\n");
}

// Escape closes what one of the editor's controls opened (its dialog, the full screen); the
// description dialog stays open for the next control.
std::function<void(Tour&)> closeEditorControl(const std::string& shown) {
  return [shown](Tour& tour) {
    Screen& s = tour.screen();
    for (int attempt = 0; attempt < 3 && s.findNamed(shown) != nullptr; ++attempt) press(s, "Escape");
    if (s.findNamed(shown) != nullptr) std::printf("tour: \"%s\" stayed open after Escape\n", shown.c_str());
  };
}

// The last of the editor's screens closes the description too, and at the last width the task:
// in a narrow window it lies over the list the next way in starts from.
std::function<void(Tour&)> closeEditor(const std::string& shown) {
  return [shown](Tour& tour) {
    Screen& s = tour.screen();
    closeEditorControl(shown)(tour);
    closeDescription(s);
    if (s.windowRect().width == std::end(kWidths)[-1]) closeTaskDetail(tour);
  };
}

// The description of the demo's rich task in its editor dialog, from the detail's "Sửa", unless
// it is open already; the task is opened from the tasks section unless it is open.
bool editorToolbar(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kDescription)) return true;
  const bool taskOpen = s.findNamed("Chi tiết công việc") != nullptr && s.findNamed("Chuẩn bị mặt bằng") != nullptr &&
                        s.find(ATSPI_ROLE_PUSH_BUTTON, "Sửa") != nullptr;
  if (!taskOpen && (!tasksSection(tour) || !tasksProject(tour) || !tasksTask(tour))) return false;
  if (!waitNamed(s, "Sửa") || !clickNode(s, s.find(ATSPI_ROLE_PUSH_BUTTON, "Sửa"))) return false;
  if (!waitNamed(s, kDescription)) return false;
  s.settle(1500);  // the pictures come from the demo server
  return true;
}

// One of the editor's controls, found by its tooltip, and what it opens.
std::function<bool(Tour&)> editorControl(const std::string& control, const std::string& shown) {
  return [control, shown](Tour& tour) {
    Screen& s = tour.screen();
    if (!editorToolbar(tour) || !clickNode(s, namedInDialog(s, kDescription, control)) || !waitNamed(s, shown)) {
      return false;
    }
    s.settle(1000);
    return true;
  };
}

// The description ends with a video; the caret goes to the end, which brings its card into view, and
// the card's own button opens the video's dialog.
bool editorVideo(Tour& tour) {
  Screen& s = tour.screen();
  if (!editorToolbar(tour)) return false;
  // The control used before kept the focus: a click at the text's first line gives it back.
  const Node* text = namedInDialog(s, kDescription, "Mục tiêu, yêu cầu, ghi chú…");
  if (text == nullptr) return false;
  s.clickAt(text->extents.x + 16, text->extents.y + 12);
  press(s, "End", true);
  if (!waitNamed(s, "Sửa video") || !clickNode(s, s.find(ATSPI_ROLE_PUSH_BUTTON, "Sửa video"))) return false;
  if (!waitNamed(s, kVideo)) return false;
  s.settle(1000);
  return true;
}

// The account button: the lowest button of the navigation rail, at the window's left edge.
const Node* accountButton(Screen& s) {
  const Rect window = s.windowRect();
  const Node* lowest = nullptr;
  for (const Node& n : s.read()) {
    if (n.role != ATSPI_ROLE_PUSH_BUTTON || n.extents.width <= 0 || n.extents.x > window.x + 72) continue;
    if (lowest == nullptr || n.extents.y > lowest->extents.y) lowest = &n;
  }
  return lowest;
}

bool accountMenu(Tour& tour) {
  Screen& s = tour.screen();
  return clickNode(s, accountButton(s)) && waitNamed(s, "Cài đặt", 3000);
}

// Without a PIN there is no lock: one is set first, as a person does from the account menu.
bool setPin(Tour& tour) {
  Screen& s = tour.screen();
  // The account menu's tile opens the privacy page of settings, whose button starts the setup.
  if (!clickNamed(s, "Mã PIN") || !waitNamed(s, "Đặt mã PIN…", 3000) || !clickNamed(s, "Đặt mã PIN…") ||
      !waitNamed(s, "Tiếp tục", 3000)) {
    return false;
  }
  clickNamed(s, "4 số");
  clickNamed(s, "Tiếp tục");
  for (int entry = 0; entry < 2; ++entry) {
    s.type("2851");
    s.settle();
  }
  closePopups(tour);
  return true;
}

bool lock(Tour& tour) {
  Screen& s = tour.screen();
  if (!accountMenu(tour)) return false;
  if (s.findNamed("Khoá ngay") == nullptr) {
    if (!setPin(tour) || !accountMenu(tour)) {
      if (tour.dumping()) tour.dump();
      closePopups(tour);
      return false;
    }
  }
  if (!clickNamed(s, "Khoá ngay")) {
    if (tour.dumping()) tour.dump();
    closePopups(tour);
    return false;
  }
  return s.waitFor([&](const std::vector<Node>&) { return s.findNamed("Danh sách hội thoại") == nullptr; }, 5000);
}

// Asking the AI about the demo's site task, from the detail's header button, with one answer in.
// The dialog may be open from the question before, which the next one replaces; else the task is
// opened from its card on the project's board (the page a project opens on) unless it is open.
std::function<bool(Tour&)> askAi(const std::string& mode, const std::string& shown) {
  return [mode, shown](Tour& tour) {
    Screen& s = tour.screen();
    const std::string dialog = "Hỏi AI về: Đo độ chặt nền";
    const std::string ask = "Hỏi AI: tóm tắt, đề xuất checklist, soạn bình luận, báo cáo";
    if (!dialogShown(s, dialog)) {
      const bool taskOpen = s.findNamed("Đo độ chặt nền") != nullptr && s.findNamed("Trạng thái") != nullptr &&
                            s.findNamed(ask) != nullptr;
      if (!taskOpen && (!tasksSection(tour) || !projectPage(tour) || !taskDetail(tour))) return false;
      if (!clickNamed(s, ask) || !waitNamed(s, dialog)) return false;
    }
    if (!clickNode(s, namedInDialog(s, dialog, mode)) || !clickNode(s, namedInDialog(s, dialog, "Hỏi AI"))) return false;
    return waitNamed(s, shown);
  };
}

// What the two questions' answers show.
const char kAiSummary[] = "Trợ lý công trường · Mô hình tiết kiệm · 186 token";
const char kAiChecklist[] = "Chọn mục muốn thêm vào checklist";

void closeAskAi(Tour& tour) {
  closePopups(tour);
  closeTaskDetail(tour);
}


// ---- The point of sale: the demo shop's grid, three lines put in the cart by their tiles.
constexpr const char* kPosShirt = "Áo thun cổ tròn cotton";
constexpr const char* kPosGloves = "Găng tay len phủ hạt";
constexpr const char* kPosTiles = "Gạch ốp tường 30x60 men bóng";
constexpr const char* kPosScan = "Quét mã vạch / SKU";

// The sales section's tab, known by a control only it has, once it shows the row.
bool salesTab(Tour& tour, const char* tab, const char* mark, const char* row) {
  Screen& s = tour.screen();
  if (s.findNamed(mark) && !popupShown(s)) return true;
  press(s, "7", true, true);
  // The section opens on its overview; each screen is its own tab.
  if (!waitNamed(s, tab, kScreenMs)) return false;
  if (!s.findNamed(mark) && !clickNamed(s, tab)) return false;
  return waitNamed(s, mark, kScreenMs) && waitNamed(s, row, kScreenMs);
}

bool posSection(Tour& tour) { return salesTab(tour, "POS / Tạo đơn", kPosScan, kPosGloves); }

// The shirt's tile opens its variants.
bool variantPicker(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kPosShirt)) return true;
  return posSection(tour) && clickNamed(s, kPosShirt) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, kPosShirt); }, kAppearMs);
}

// A boxed or cut product goes through its editor, applied as it opens.
bool applySpecIfAsked(Screen& s) {
  if (!s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Quy cách"); }, 1500)) return true;
  const Node* apply = namedInDialog(s, "Quy cách", "Áp dụng");
  if (!apply || !clickNode(s, apply)) return false;
  return s.waitFor([&](const std::vector<Node>&) { return !dialogShown(s, "Quy cách"); }, kAppearMs);
}

// A product the grid shows is put in by its tile; one scrolled out of a narrow window, by its
// code typed in the scan field, as a scanner would.
bool addProduct(Tour& tour, const char* product, const char* code) {
  Screen& s = tour.screen();
  const Node* tile = s.findNamed(product);
  // A narrow window's grid ends at the cart's bar; a tile read below it is out of sight.
  for (const Node& n : s.read()) {
    if (tile && n.name.rfind("Giỏ hàng (", 0) == 0 && tile->extents.y + tile->extents.height > n.extents.y)
      tile = nullptr;
  }
  if (tile) {
    if (!clickNode(s, tile)) return false;
  } else {
    if (!clickNamed(s, kPosScan)) return false;
    s.type(code);
    press(s, "Return");
    // The next code typed before this one is looked up would join it in the field.
    const std::string added = std::string("Đã thêm ") + product;
    if (!s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Quy cách") || s.findNamed(added); },
                   kAppearMs))
      return false;
  }
  return applySpecIfAsked(s);
}

bool posCart(Tour& tour) {
  Screen& s = tour.screen();
  if (!variantPicker(tour)) return false;
  const Node* variant = namedInDialog(s, kPosShirt, "Trắng / M");
  if (!variant || !clickNode(s, variant)) return false;
  if (!s.waitFor([&](const std::vector<Node>&) { return !dialogShown(s, kPosShirt); }, kAppearMs)) return false;
  if (!addProduct(tour, kPosGloves, "GT-LEN") || !addProduct(tour, kPosTiles, "GOT-3060")) return false;
  // The cart's column heads its lines' count; a narrow window's bar counts them.
  return s.waitFor([&](const std::vector<Node>&) {
    return s.findNamed("Hoá đơn bán lẻ (3)") != nullptr || s.findNamed("Giỏ hàng (3)") != nullptr;
  }, kAppearMs);
}

// The cart: its column beside the grid, or in a narrow window the sheet its bar opens.
bool posCartShown(Tour& tour) {
  Screen& s = tour.screen();
  if (s.findNamed("Hoá đơn bán lẻ (3)") && !s.findNamed("Giỏ hàng (3)")) return true;
  if (dialogShown(s, "Giỏ hàng")) return true;
  return clickNamed(s, "Giỏ hàng (3)") &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Giỏ hàng"); }, kAppearMs);
}

// A cart line's "Quy cách".
bool lineSpec(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Quy cách")) return true;
  return posSection(tour) && posCartShown(tour) && clickNamed(s, "Quy cách") &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Quy cách"); }, kAppearMs);
}

// A checkout of the three lines, the demo server's order on show.
constexpr const char* kOrderCreated = "Đã tạo đơn thành công";
bool orderCreated(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kOrderCreated)) return true;
  if (!posSection(tour)) return false;
  // A checkout empties the cart: the next one fills it again.
  if (!s.findNamed("Hoá đơn bán lẻ (3)") && !s.findNamed("Giỏ hàng (3)") && !posCart(tour)) return false;
  return posCartShown(tour) && clickNamed(s, "Thanh toán") && waitNamed(s, kOrderCreated, kScreenMs) &&
         waitNamed(s, "Kiểm tra thanh toán", kAppearMs);
}

// ---- The orders tab: the demo's orders, the one out for delivery open beside or over them.
constexpr const char* kOrderShown = "DH05009";
constexpr const char* kOrderDetail = "Chi tiết đơn";

bool ordersDetail(Tour& tour) {
  Screen& s = tour.screen();
  if (s.findNamed(kOrderDetail) && !popupShown(s)) return true;
  if (!s.findNamed(kOrderShown)) {
    press(s, "7", true, true);
    if (!waitNamed(s, "POS / Tạo đơn", kScreenMs) || !clickNamed(s, "Đơn hàng")) return false;
    if (!waitNamed(s, kOrderShown, kScreenMs)) return false;
  }
  return clickNamed(s, kOrderShown) && waitNamed(s, kOrderDetail, kScreenMs) && waitNamed(s, "Khách hàng", kScreenMs);
}

// A demo order open in the detail. The detail may lie over the list, so the open one is closed
// first.
bool openOrder(Tour& tour, const std::string& uid) {
  Screen& s = tour.screen();
  if (!ordersDetail(tour)) return false;
  if (namedInPanel(s, kOrderDetail, uid)) return true;
  if (!clickNode(s, namedInPanel(s, kOrderDetail, "Đóng")) ||
      !s.waitFor([&](const std::vector<Node>&) { return !s.findNamed(kOrderDetail); }, kAppearMs))
    return false;
  return clickNamed(s, uid) &&
         s.waitFor([&](const std::vector<Node>&) { return namedInPanel(s, kOrderDetail, uid) != nullptr; }, kScreenMs);
}

// The paid, completed order takes goods back; the one out for delivery gets another shipment.
constexpr const char* kOrderReturn = "Tạo đơn hoàn · DH05007";
bool orderReturn(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kOrderReturn)) return true;
  return openOrder(tour, "DH05007") && clickNode(s, namedInPanel(s, kOrderDetail, "Tạo đơn hoàn (khách trả hàng)")) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, kOrderReturn); }, kScreenMs);
}

bool deliveryAssign(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, "Giao hàng")) return true;
  return openOrder(tour, kOrderShown) && clickNode(s, namedInPanel(s, kOrderDetail, "Thêm đợt giao")) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Giao hàng"); }, kScreenMs);
}

// ---- The sales dashboard: the section opens on it; the day's picker from its day switcher.
constexpr const char* kDashboard = "Tổng quan bán hàng";
constexpr const char* kDashboardDay = "Xem báo cáo ngày";

bool dashboardSection(Tour& tour) {
  Screen& s = tour.screen();
  if (s.findNamed(kDashboard) && s.findNamed("Doanh thu theo giờ") && !popupShown(s)) return true;
  press(s, "7", true, true);
  if (!waitNamed(s, "Tổng quan", kScreenMs)) return false;
  if (!s.findNamed(kDashboard) && !clickNamed(s, "Tổng quan")) return false;
  return waitNamed(s, kDashboard, kScreenMs) && waitNamed(s, "Doanh thu theo giờ", kScreenMs);
}

bool dashboardDay(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kDashboardDay)) return true;
  return dashboardSection(tour) && clickNamed(s, kDashboardDay) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, kDashboardDay); }, kAppearMs);
}

// ---- The warehouse's export slips: the demo's pending slips, and the first one opened.
constexpr const char* kSlipsTab = "Phiếu xuất kho";
constexpr const char* kDemoSlip = "PXK00031";
constexpr const char* kDemoSlipDialog = "Phiếu PXK00031";

bool exportSlips(Tour& tour) {
  Screen& s = tour.screen();
  if (s.findNamed(kDemoSlip) && !popupShown(s)) return true;
  press(s, "7", true, true);
  if (!waitNamed(s, kSlipsTab, kScreenMs) || !clickNamed(s, kSlipsTab)) return false;
  return waitNamed(s, kDemoSlip, kScreenMs);
}

bool exportSlip(Tour& tour) {
  Screen& s = tour.screen();
  if (dialogShown(s, kDemoSlipDialog)) return true;
  return exportSlips(tour) && clickNamed(s, kDemoSlip) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, kDemoSlipDialog); }, kAppearMs) &&
         waitNamed(s, "Thép hộp mạ kẽm 40×80", kAppearMs);
}

// The demo's newest shipment, the first card of the shipments tab.
constexpr const char* kShipmentsFirst = "VD00121";

// The sales section's shipments tab, with the demo's shipments on it.
bool shipmentsTab(Tour& tour) {
  Screen& s = tour.screen();
  if (s.findNamed(kShipmentsFirst) && !popupShown(s)) return true;
  press(s, "7", true, true);
  if (!waitNamed(s, "Giao vận", kScreenMs) || !clickNamed(s, "Giao vận")) return false;
  return waitNamed(s, kShipmentsFirst, kScreenMs);
}

// ---- The stock tab: the demo shop's stock of products, variants and materials.
constexpr const char* kStockWeb = "Nhập kho / kiểm kê trên web";

bool stockTab(Tour& tour) { return salesTab(tour, "Tồn kho", kStockWeb, kPosShirt); }

// ---- The appointments to call and the automatic dialer

// The call centre's section, its appointments list loaded.

// ---- An in-app call (the "calls" part runs in tests/support/with-netns)

// A video call to Lan from her conversation's header; the demo's room server has her answer, and
// her camera shows once the call is active.
bool callVideo(Tour& tour) {
  Screen& s = tour.screen();
  if (!clickNamed(s, "Lan Anh")) return false;
  if (!clickNamed(s, "Gọi video")) return false;
  return waitNamed(s, "Kết thúc cuộc gọi", 20000);
}

bool callConsent(Tour& tour) { return clickNamed(tour.screen(), "Ghi cuộc gọi"); }

bool callPanelFull(Tour& tour) { return clickNamed(tour.screen(), "Phóng to"); }

bool screenPicker(Tour& tour) {
  Screen& s = tour.screen();
  return clickNamed(s, "Chia sẻ màn hình hoặc cửa sổ") && waitNamed(s, "Toàn bộ màn hình", kScreenMs);
}

bool emitToClient(const std::string& event, const std::string& payloadJson);

// Hangs up the running call and closes its ended panel.
bool hangUp(Screen& s) { return clickNamed(s, "Kết thúc cuộc gọi") && clickNamed(s, "Đóng"); }

// A video call to the project group: three members ring, two are offline, Lan answers.
bool callGroup(Tour& tour) {
  Screen& s = tour.screen();
  if (!hangUp(s)) return false;
  // The server's end of the call takes its join requests with it.
  if (!emitToClient("call:ended", R"({"call_id": "101"})")) return false;
  if (!clickNamed(s, "Nhóm dự án")) return false;
  if (!clickNamed(s, "Gọi video")) return false;
  return waitNamed(s, "Bạn", kScreenMs);
}

// ---- A recorded call's minutes: the card the server posted in Lan's conversation, and its dialog.
bool callSummary(Tour& tour) {
  Screen& s = tour.screen();
  if (!clickNamed(s, "Lan Anh")) return false;
  return waitNamed(s, "Xem lại", kScreenMs);
}

// A click the summary took while the conversation still settled after the window's new width
// opens nothing: a person clicks again.
bool recordingDialog(Tour& tour) {
  Screen& s = tour.screen();
  const auto opened = [&](const std::vector<Node>&) { return dialogShown(s, "Biên bản cuộc gọi"); };
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!clickNamed(s, "Xem lại")) return false;
    // The minutes come with the first answer: the picture waits for them, not for the ring.
    if (s.waitFor(opened, kAppearMs)) return waitNamed(s, "Sao chép", kScreenMs);
  }
  return false;
}

// ---- The call-centre section: the history beside the pad, the status menu, the call-backs and a
// number's customer panel. Below 820 px the pad and the lists are two tabs.
bool callCenterSection(Tour& tour) {
  Screen& s = tour.screen();
  const auto shown = [&](const std::vector<Node>&) { return s.find(ATSPI_ROLE_PANEL, "Tổng đài") != nullptr; };
  if (shown(s.read())) return true;
  press(s, "2", true, true);
  return s.waitFor(shown, kScreenMs);
}

// The narrow layout's tab, when the window has them.
bool callCenterTab(Screen& s, const std::string& tab) {
  if (!s.findNamed("Bàn phím")) return true;
  return clickNamed(s, tab);
}

bool callCenterHistory(Tour& tour) {
  Screen& s = tour.screen();
  return callCenterSection(tour) && callCenterTab(s, "Lịch sử & gọi lại") && clickNamed(s, "Lịch sử cuộc gọi") &&
         waitNamed(s, "Hôm nay", kScreenMs) && callCenterTab(s, "Bàn phím");
}

// The status menu's entry "Tạm nghỉ", while the menu is open.
const Node* agentBreakEntry(Screen& s) { return s.find(ATSPI_ROLE_MENU_ITEM, "Tạm nghỉ"); }

bool callCenterStatus(Tour& tour) {
  Screen& s = tour.screen();
  return callCenterSection(tour) && callCenterTab(s, "Bàn phím") && clickNamed(s, "Sẵn sàng") &&
         s.waitFor([&](const std::vector<Node>&) { return agentBreakEntry(s) != nullptr; }, kScreenMs);
}

// The menu is a popup menu: Escape closes it.
void closeAgentStatus(Tour& tour) {
  Screen& s = tour.screen();
  press(s, "Escape");
  s.waitFor([&](const std::vector<Node>&) { return agentBreakEntry(s) == nullptr; }, kAppearMs);
}

bool callCenterCallbacks(Tour& tour) {
  Screen& s = tour.screen();
  if (!callCenterSection(tour) || !callCenterTab(s, "Lịch sử & gọi lại")) return false;
  // The narrow layout's page comes in with the tab: its tab bar may still be on its way.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (clickNamed(s, "Cần gọi lại") && waitNamed(s, "Đánh dấu đã xong", kAppearMs)) return true;
  }
  std::printf("tour: the call-backs tab did not open\n");
  return false;
}

bool customerPanel(Tour& tour) {
  Screen& s = tour.screen();
  return callCenterCallbacks(tour) && clickNamed(s, "Xem khách") && waitNamed(s, "Cuộc gọi với số này", kScreenMs);
}

void closeCustomerPanel(Tour& tour) { clickNamed(tour.screen(), "Lịch sử cuộc gọi"); }

// The appointments are the history panel's third tab.
bool appointments(Tour& tour) {
  Screen& s = tour.screen();
  if (!callCenterSection(tour) || !callCenterTab(s, "Lịch sử & gọi lại") || !clickNamed(s, "Lịch hẹn tư vấn")) {
    return false;
  }
  return waitNamed(s, "Tìm tên, số điện thoại…") && waitNamed(s, "Gọi");
}

bool autocallSettings(Tour& tour) {
  return appointments(tour) && clickNamed(tour.screen(), "Cài đặt gọi tự động (người gọi / AI gọi)");
}

bool autodialConfirm(Tour& tour) { return appointments(tour) && clickNamed(tour.screen(), "Tự động gọi"); }

// ---- The call centre's card: an incoming call rings over the chats, is answered and wrapped up.
// These steps join a media room: the tour walks them inside tests/support/with-netns.
constexpr const char* kDemoCaller = "Nguyễn Thu Hà";

// Pushes a socket event to the client through the demo server (QV_TOUR_SERVER, from tour-session).
bool emitToClient(const std::string& event, const std::string& payloadJson) {
  const char* server = std::getenv("QV_TOUR_SERVER");
  if (server == nullptr) return false;
  const std::string body = "{\"event\": \"" + event + "\", \"args\": [" + payloadJson + "]}";
  const std::string url = std::string(server) + "__control/emit";
  const char* argv[] = {"curl", "-s", "-f", "-o", "/dev/null", "-X", "POST", "-H", "content-type: application/json", "--data-binary",
                        body.c_str(), url.c_str(), nullptr};
  gint status = 1;
  const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                    nullptr, nullptr, &status, nullptr);
  return ran && g_spawn_check_wait_status(status, nullptr);
}

bool callCardRinging(Tour& tour) {
  Screen& s = tour.screen();
  // The call rings long enough for every width's picture.
  if (!emitToClient("cc:incoming", R"({"call_id": "cc-2040", "caller_phone": "0987654321", "caller_name": ")" +
                                       std::string(kDemoCaller) +
                                       R"(", "crm_card": {"customer": {"name": "Nguyễn Thu Hà", "count_order": 2}},
                                       "ring_timeout_sec": 900})")) {
    return false;
  }
  return waitNamed(s, "Nghe máy", kScreenMs);
}

// Five people ask to join the running call: three cards and the count of the others.
bool joinRequests(Tour& tour) {
  const char* names[] = {"Trần An", "Lê Bình", "Phạm Chi", "Vũ Dũng", "Hồ Em"};
  for (int i = 0; i < 5; ++i) {
    const std::string payload = R"({"call_id": "101", "user": {"id": "j)" + std::to_string(i) + R"(", "name": ")" +
                                names[i] + R"("}, "conversation_name": "Nhóm bán hàng", "is_member": )" +
                                (i % 2 == 0 ? "true" : "false") + "}";
    if (!emitToClient("call:join_request", payload)) return false;
  }
  return waitNamed(tour.screen(), "Cho vào", kScreenMs);
}

// Lan calls by video while nothing else rings; it rings long enough for every width's picture.
bool callIncoming(Tour& tour) {
  Screen& s = tour.screen();
  if (!hangUp(s)) return false;
  if (!emitToClient("call:incoming", R"({"call_id": "202", "from_user": {"id": "2", "name": "Lan Anh"},
                                         "call_type": "video", "call_mode": "1-1", "expires_in": 120})")) {
    return false;
  }
  return waitNamed(s, "Nghe thoại", kScreenMs);
}

bool callCardInCall(Tour& tour) {
  Screen& s = tour.screen();
  return clickNamed(s, "Nghe máy") && waitNamed(s, "Gác máy", kScreenMs) &&
         s.waitFor([&](const std::vector<Node>&) { return s.findNamed("Tắt mic") != nullptr; }, kScreenMs);
}

bool callWrapUp(Tour& tour) {
  Screen& s = tour.screen();
  return clickNamed(s, "Gác máy") && waitNamed(s, "Lưu kết quả", kScreenMs);
}

struct Step {
  const char* name;
  const char* part;                  // the run of the tour it is pictured in (tour_walk.h)
  std::function<bool(Tour&)> open;   // false: the screen could not be reached
  std::function<void(Tour&)> close;  // back to where the next step starts, also after a failed open
  Proof proof;                       // the node that shows its screen is up, at every width
  bool popup = false;                // opened and closed at each width
  bool everyPart = false;            // every part walks it first: the way in to all the others
  int fromWidth = 0;                 // narrower windows do not have it (the list folds into a strip)
  // The screen a run of popup steps next to each other open over: the first opens it and the
  // last closes it, and the run is walked width by width, that screen opened once a width.
  const char* over = nullptr;
};

void nothing(Tour&) {}

// A node of the role with that name; shown anywhere, or inside the dialog or panel named within.
Proof shows(AtspiRole role, const std::string& name, const std::string& within = "") { return {role, name, within}; }
Proof shows(const std::string& name) { return {ATSPI_ROLE_INVALID, name, ""}; }
Proof dialog(const std::string& name) { return {ATSPI_ROLE_DIALOG, name, ""}; }
// A settings page proves itself by a text only it shows, inside the dialog "Cài đặt".
Proof onPage(const std::string& text) { return {ATSPI_ROLE_INVALID, text, "Cài đặt"}; }
Proof tooltipOf(const std::string& control) { return {ATSPI_ROLE_PUSH_BUTTON, control, "", true}; }

// Claude's connection page with this machine's stand-in claude connected.
constexpr const char* kClaudeReady = "Đã kết nối Claude Code — máy này sẵn sàng nhận việc AI";
bool aiConnectionClaude(Tour& tour) {
  Screen& s = tour.screen();
  s.read();
  if (!s.findNamed("Claude Code trên máy này") && (!aiAppClaude(tour) || !waitNamed(s, "Claude Code trên máy này", 10000))) {
    return false;
  }
  // One client start connects once; later widths find the card connected, its buttons maybe
  // below the fold.
  static bool connected = false;
  s.read();
  if (!connected && !s.findNamed("Xem hoạt động") &&
      (!clickNamed(s, "Kết nối") || !waitNamed(s, "Xem hoạt động", 30000))) {
    return false;
  }
  connected = true;
  // The connection's notice covers the card's buttons until it goes; the walk goes on either way.
  s.waitFor([&](const std::vector<Node>&) {
    const Node* notice = s.findNamed(kClaudeReady);
    return !notice || notice->extents.width <= 1;
  }, 8000);
  return true;
}

// Whether the scroll pane under (x, y) is turned down: its content's first element begins above
// it. GTK says a viewport turned down by more than its own height is not showing, so a pane that
// holds nothing but its scroll bars is turned down too.
bool contentBeginsAbove(const std::vector<Node>& nodes, int x, int y) {
  for (std::size_t i = nodes.size(); i-- > 0;) {
    const Node& pane = nodes[i];
    const Rect& r = pane.extents;
    if (pane.role != ATSPI_ROLE_SCROLL_PANE || x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height) {
      continue;
    }
    bool holdsContent = false;
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > pane.depth; ++j) {
      if (nodes[j].depth == pane.depth + 1 && nodes[j].role != ATSPI_ROLE_SCROLL_BAR) holdsContent = true;
      if (nodes[j].depth == pane.depth + 2) return nodes[j].extents.y < r.y;
    }
    return !holdsContent;
  }
  return false;
}

// A button of Claude's connection page, turned into view and pressed.
bool pressOnClaudePage(Tour& tour, const std::string& name) {
  Screen& s = tour.screen();
  if (!aiConnectionClaude(tour)) return false;
  // The page is turned under the pointer, right of the hub's side panel, until the button is in
  // the window. A button out of view is not in the reading: while the page's content begins above
  // its pane, it is turned up to its top first, then down.
  const Rect window = s.windowRect();
  // The wheel turns the page in its left margin, where no inner list (the machines') takes it.
  int wheelX = window.x + window.width * 3 / 4;
  const int wheelY = window.y + window.height / 2;
  for (const Node& n : s.read()) {
    if (n.role == ATSPI_ROLE_SCROLL_PANE && n.extents.width > window.width / 2) {
      wheelX = n.extents.x + 12;
      break;
    }
  }
  bool reachedTop = false;
  for (int round = 0; round < 40; ++round) {
    // A whole reading: a turned page draws by moving what was drawn, which the drawing watch
    // misses, so elements taken over from the reading before would stay where they were.
    const std::vector<Node>& nodes = s.read(true);
    const Node* button = s.find(ATSPI_ROLE_PUSH_BUTTON, name);
    if (button && button->extents.height > 0 && button->extents.y >= window.y &&
        button->extents.y + button->extents.height <= window.y + window.height - 8) {
      return clickNode(s, button);
    }
    bool above = button && button->extents.height > 0 && button->extents.y < window.y;
    if (!button && !reachedTop) {
      above = contentBeginsAbove(nodes, wheelX, wheelY);
      reachedTop = !above;
    }
    s.wheelAt(wheelX, wheelY, above, 2);
    s.settle(800);
  }
  return false;
}

bool aiKeyDialog(Tour& tour) {
  Screen& s = tour.screen();
  return (pressOnClaudePage(tour, "Thêm key khác") || pressOnClaudePage(tour, "Dùng API key")) &&
         s.waitFor([&](const std::vector<Node>&) { return dialogShown(s, "Kết nối Claude"); }, 5000);
}

// Presses the last "Đóng" shown (a dialog's own close button, its footer's when it has one).
void closeAiDialog(Tour& tour) {
  Screen& s = tour.screen();
  const Node* last = nullptr;
  for (const Node& n : s.read()) {
    if (n.role == ATSPI_ROLE_PUSH_BUTTON && n.name == "Đóng" && n.extents.width > 0) last = &n;
  }
  if (last) clickNode(s, last);
  s.settle();
  if (popupShown(s)) closePopups(tour);
}

// The activity page after one run of the stand-in: its totals, limits and the run's row.
bool aiActivity(Tour& tour) {
  Screen& s = tour.screen();
  return pressOnClaudePage(tour, "Xem hoạt động") && waitNamed(s, "Lượt chạy CLI");
}

bool aiHandbook(Tour& tour) {
  Screen& s = tour.screen();
  const auto open = [&](const std::vector<Node>&) { return dialogShown(s, "Cẩm nang AI") && s.findNamed("/compact"); };
  // A press the connection's notice took on its way out opens nothing: the button is pressed again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pressOnClaudePage(tour, "Cẩm nang AI")) return false;
    if (s.waitFor(open, 8000)) return true;
  }
  return false;
}

const std::vector<Step>& steps() {
  static const std::vector<Step> all{
      {"login", "shell", login, nothing, shows(ATSPI_ROLE_PASSWORD_TEXT, ""), false, true},
      {"shell", "shell", shell, nothing, shows("Danh sách hội thoại"), false, true},
      {"filter-sheet", "shell", filterSheet, closePopups, shows(ATSPI_ROLE_PANEL, "Lọc hội thoại"), true, false, 900},
      {"list-menu", "shell", listMenu, closePopups, shows(ATSPI_ROLE_MENU_ITEM, "Xoá hội thoại"), true, false, 900},
      {"conversation", "conversation", conversation, nothing, shows("Danh sách tin nhắn")},
      {"message-menu", "conversation", messageMenu, closePopups, shows(ATSPI_ROLE_MENU_ITEM, "Chuyển tiếp"), true},
      {"info-panel", "conversation", infoPanel, closeInfoPanel, shows(ATSPI_ROLE_PANEL, "Thông tin hội thoại")},
      {"search", "conversation", search, closePopups, shows("Tìm nhanh"), true},
      {"media-viewer", "conversation", mediaViewer, closeViewer, dialog("Xem ảnh"), true},
      {"forward", "conversation", forward, closePopups, dialog("Chuyển tiếp tin nhắn"), true},
      {"reply-suggestions", "conversation", replySuggestions, nothing, shows("Dữ liệu từ kho tri thức nên dùng")},
      {"header-tooltip", "conversation", headerTooltip, leaveTooltip, tooltipOf("Thông tin hội thoại"), true},
      {"call-video", "calls", callVideo, nothing, shows("Kết thúc cuộc gọi")},
      {"call-consent", "calls", callConsent, closePopups, dialog("Ghi cuộc gọi?"), true},
      {"call-summary", "recordings", callSummary, nothing, shows("Xem lại")},
      {"recording-dialog", "recordings", recordingDialog, closePopups, dialog("Biên bản cuộc gọi"), true},
      {"call-panel", "calls", callPanelFull, nothing, shows("Thu nhỏ")},
      {"join-requests", "calls", joinRequests, nothing, shows("Cho vào")},
      {"screen-picker", "calls", screenPicker, closePopups, dialog("Chia sẻ màn hình"), true},
      {"call-group", "calls", callGroup, nothing, shows("Bạn")},
      {"call-incoming", "calls", callIncoming, nothing, shows("Nghe thoại")},
      {"settings-general", "settings", settingsPage("Chung"), closePopups, onPage("Giao diện"), true},
      {"settings-account", "settings", settingsPage("Tài khoản"), closePopups, onPage("Phiên đăng nhập"), true},
      {"settings-notifications", "settings", settingsPage("Thông báo"), closePopups, onPage("Nhận thông báo"), true},
      {"settings-privacy", "settings", settingsPage("Quyền riêng tư & bảo mật"), closePopups, onPage("Mã PIN"), true},
      {"settings-storage", "settings", settingsPage("Dữ liệu trên máy"), closePopups, onPage("Đang dùng"), true},
      {"settings-database", "settings", settingsPage("Cơ sở dữ liệu"), closePopups, onPage("Số bảng"), true},
      {"settings-logs", "settings", settingsPage("Nhật ký & kết nối"), closePopups, onPage("Nhật ký hoạt động"), true},
      {"notifications", "settings", notifications, nothing, shows(ATSPI_ROLE_PANEL, "Thông báo")},
      {"tasks-section", "tasks", tasksSection, nothing, shows(ATSPI_ROLE_PANEL, "Công việc")},
      {"project-page", "tasks", projectPage, nothing, shows("Chức năng")},
      {"tasks-project", "tasks", tasksProject, nothing, shows("Thu gọn việc con")},
      // Opened at each width: the board is turned to its end in the window of that width.
      {"planning-board", "planning", planningBoard, closePlanningBoard, shows("Thêm việc vào cột này"), true},
      {"planning-timeline", "planning", planningTimeline, closePlanningTimeline, shows("Thanh thời gian")},
      {"tasks-task", "tasks", tasksTask, nothing, shows("Chi tiết công việc")},
      {"task-detail", "tasks", taskDetail, closeTaskDetail, shows("  ·  TSK-403")},
      {"checklist-results", "tasks", checklistResults, closeChecklistResults, shows("Gỡ kết quả này (nhập nhầm)"), true,
       false, 0, "site task"},
      {"checklist-item", "tasks", checklistItem, closeDetailDialog, dialog("Mục checklist"), true, false, 0, "site task"},
      {"result-entry", "tasks", resultEntry, closeDetailDialog, dialog("Nhập kết quả"), true, false, 0, "site task"},
      {"inspection", "tasks", inspection, closeDetailDialogAndTask, dialog("Ghi nghiệm thu"), true, false, 0,
       "site task"},
      {"create-task", "tasks", createTask, nothing, dialog(kCreateTask), true, false, 0, kCreateTask},
      {"template-picker", "tasks", templatePicker, closePopups, shows("Báo cáo tuần"), true, false, 0, kCreateTask},
      {"create-project", "tasks", createProject, closeCreateProject, shows("Tạo dự án mới"), true},
      {"project-menu", "tasks", projectMenu, closeProjectMenu, shows(ATSPI_ROLE_MENU_ITEM, "Nhà máy Bình Dương"), true,
       false, 0, kCreateTask},
      {"people-picker", "tasks", peoplePicker, closeCreateTask, shows("Chỉ thành viên của dự án."), true, false, 0,
       kCreateTask},
      {"work-kind", "tasks", workKind, closeCreateTask, dialog("Việc của task & kết quả cần đạt"), true},
      {"planning-calendar-month", "planning", calendarMonth, nothing, shows("Tháng sau")},
      {"planning-calendar-week", "planning", calendarWeek, closeCalendar, shows("Tuần sau")},
      {"project-report", "planning", projectReport, closePopups, shows("Hạng mục và công việc"), true},
      {"project-items", "planning", projectItems, closePopups, shows("Thông số dùng chung"), true},
      {"editor-toolbar", "editor", editorToolbar, nothing, dialog(kDescription), true, false, 0, kDescription},
      {"editor-fullscreen", "editor", editorControl("Toàn màn hình (Ctrl+Shift+F)", kFullScreen),
       closeEditorControl(kFullScreen), shows(kFullScreen), true, false, 0, kDescription},
      {"editor-library", "editor", editorControl("Chèn ảnh từ thư viện hệ thống", kLibrary), closeEditorControl(kLibrary),
       shows(kLibrary), true, false, 0, kDescription},
      {"editor-table", "editor", editorControl("Chèn bảng", kTable), closeEditorControl(kTable), shows(kTable), true,
       false, 0, kDescription},
      {"editor-video", "editor", editorVideo, closeEditorControl(kVideo), shows(kVideo), true, false, 0, kDescription},
      {"editor-source", "editor", editorControl("HTML nguồn (xem / sửa mã)", kSource), closeEditorControl(kSource),
       shows(kSource), true, false, 0, kDescription},
      {"editor-findreplace", "editor", editorControl("Tìm & thay thế (Ctrl+Alt+F)", kFindReplace),
       closeEditorControl(kFindReplace), shows(kFindReplace), true, false, 0, kDescription},
      {"editor-shortcuts", "editor", editorControl("Phím tắt (Ctrl+/)", kShortcuts), closeEditor(kShortcuts),
       shows(kShortcuts), true, false, 0, kDescription},
      // Opened once, in the wide window, and photographed as the window narrows: at 600 px the
      // tasks column is a strip, and the dialog follows the window's size. The second question is
      // asked in the same dialog.
      {"ask-ai", "ai", askAi("Tóm tắt", kAiSummary), nothing, shows(kAiSummary)},
      {"ask-ai-checklist", "ai", askAi("Đề xuất checklist", kAiChecklist), closeAskAi, shows(kAiChecklist)},
      {"channels", "channels", channelsGrid, nothing, shows(ATSPI_ROLE_PANEL, "Kênh kết nối")},
      {"channels-list", "channels", channelsList, closeChannelsList, shows(ATSPI_ROLE_PANEL, "Kênh kết nối")},
      {"ai-hub", "ai-hub", aiHub, leaveAiHub, shows("NHÀ CUNG CẤP AI")},
      {"ai-app-claude", "ai-hub", aiAppClaude, leaveAiAppClaude, shows("Cách kết nối")},
      {"zns-wallet", "channels", znsWallet, closeZnsWallet, dialog("Cập nhật số dư ví ZNS"), true},
      {"assistant-chat", "assistant", assistantChat, nothing, shows("Tin nhắn với trợ lý")},
      {"assistant-new-session", "assistant", assistantNewSession, closePopups, dialog("Phiên trợ lý mới"), true},
      {"ai-agents", "ai-agents", aiAgents, nothing, shows("Lan — tư vấn bán hàng")},
      {"ai-agent-editor", "ai-agents", aiAgentEditor, closeAgentEditor, dialog("Tạo AI Agent"), true},
      {"agent-routing-test", "ai-agents", agentRoutingTest, closeAgentRoutingTest, dialog("Kiểm thử định tuyến agent"), true},
      {"ai-review", "ai-review", aiReview, nothing, shows("Đơn hàng NX-1042 của tôi giao chưa vậy?")},
      {"ai-review-detail", "ai-review", aiReviewDetail, closeAiReviewDetail, dialog("Câu trả lời của AI"), true},
      {"ai-reports", "ai-reports", aiReports, nothing, shows("Tiến độ dự án Showroom Quận 7")},
      {"ai-report-dialog", "ai-reports", aiReportDialog, closeAiReportDialog, dialog("Báo cáo AI định kỳ"), true},
      {"connect-dialog", "channels", connectDialog, closeConnect, shows(ATSPI_ROLE_PUSH_BUTTON, "Chờ kích hoạt", kConnect),
       true},
      {"connect-browser", "channels", connectPane("Facebook"), closeConnect, shows("Kết nối với Facebook"), true},
      {"connect-zalo-qr", "channels", connectPane("Zalo cá nhân"), closeConnect, shows("Mã QR liên kết Zalo"), true},
      {"connect-website", "channels", connectPane("Website"), closeConnect, shows("Tạo khung chat Website"), true},
      {"channel-settings", "channel-settings", channelSettingsTab("Cài đặt chung"), nothing,
       shows(ATSPI_ROLE_PANEL, "Cài đặt kênh")},
      {"channel-settings-ai", "channel-settings", channelSettingsTab("AI nâng cao"), nothing,
       shows("Bật định tuyến agent")},
      {"channel-settings-ops", "channel-settings", channelSettingsTab("Vận hành AI"), nothing,
       shows("AI chỉ trả lời trong giờ làm việc")},
      {"channel-settings-handoff", "channel-settings", channelSettingsTab("Quản lý & giao việc"), nothing,
       shows("Thêm / bớt nhân viên")},
      {"channel-settings-stats", "channel-settings", channelSettingsTab("Thống kê"), nothing,
       shows(ATSPI_ROLE_PANEL, "Cài đặt kênh")},
      {"channel-settings-qr", "channel-settings", channelSettingsTab("Trả lời nhanh"), nothing, shows("Mẫu trả lời nhanh")},
      {"quick-reply-editor", "channel-settings", quickReplyEditor, closePopups, dialog("Thêm mẫu trả lời"), true},
      {"channel-settings-stages", "channel-settings", channelSettingsTab("Status hội thoại"), nothing,
       shows(ATSPI_ROLE_PUSH_BUTTON, "Đồng bộ sang kênh khác")},
      {"channel-settings-tags", "channel-settings", channelSettingsTab("Thẻ hội thoại"), nothing,
       shows(ATSPI_ROLE_PUSH_BUTTON, "Thêm thẻ")},
      // Turned into view afresh at each width, where the general tab has its own height.
      {"channel-settings-website", "channel-settings", websiteChatWindow, closeWebsiteChatWindow,
       shows(ATSPI_ROLE_PUSH_BUTTON, "Sao chép mã"), true},
      {"staff-picker", "channel-settings", staffPicker, closeStaffPicker, shows("Tìm nhân viên…"), true},
      {"care-tickets", "care", careTickets, closeCareTicket, shows(ATSPI_ROLE_PANEL, "Chăm sóc KH")},
      {"crm-card", "care", crmCard, nothing, shows("Lịch sử liên hệ")},
      {"labels-dialog", "care", labelsDialog, closeLabelsDialog, dialog("Nhãn hội thoại"), true},
      {"suggest-chip-menu", "care", suggestChipMenu, closePopups, shows("Gợi ý ngay"), true},
      {"approvals-inbox", "approvals", approvalsInbox, nothing, shows(ATSPI_ROLE_PANEL, "Phê duyệt")},
      {"documents-library", "documents", documentsLibrary, nothing, shows(ATSPI_ROLE_PUSH_BUTTON, "Tải file lên")},
      {"folder-dialog", "documents", folderDialog, closeFolderDialog, dialog("Thư mục mới"), true},
      {"documents-viewer", "documents", documentsViewer, closePopups, dialog("Xem ảnh"), true},
      {"drive-browser", "drive-browser", driveBrowser, nothing, shows(ATSPI_ROLE_PUSH_BUTTON, kDemoDriveFolder)},
      {"document-list", "document-list", documentList, nothing, shows(ATSPI_ROLE_PAGE_TAB, "Tài liệu của tôi")},
      {"new-document", "new-document", newDocumentDialog, closeNewDocumentDialog, dialog("Tạo tài liệu mới"), true},
      {"mail-workspace", "mail-workspace", mailWorkspace, nothing, shows(ATSPI_ROLE_PUSH_BUTTON, "Soạn thư")},
      {"mail-composer", "mail-composer", mailComposer, closeMailComposer, dialog("Trả lời"), true},
      {"certificate-form-pfx", "certificate-form", certificateFormPfx, closeCertificateForm,
       shows(ATSPI_ROLE_INVALID, "Mật khẩu PFX", kCertificateForm), true},
      {"certificate-form-token", "certificate-form", certificateFormToken, closeCertificateForm,
       shows(ATSPI_ROLE_PUSH_BUTTON, "Đọc chứng thư từ token", kCertificateForm), true},
      {"certificate-form-remote", "certificate-form", certificateFormRemote, closeCertificateForm,
       shows(ATSPI_ROLE_INVALID, "VNPT SmartCA", kCertificateForm), true},
      {"signing-dialog-ready", "signing-dialog", signingDialog, closeSigningDialog, dialog(kSigningDialog), true},
      {"signing-dialog-token", "signing-dialog", signingDialogToken, closeSigningDialog,
       shows(ATSPI_ROLE_INVALID, "Mã PIN USB Token", kSigningDialog), true},
      {"signing-dialog-signed", "signing-dialog", signingDialogSigned, closeSigningDialog, shows("Đã ký số thành công"),
       true},
      {"position-picker", "position-picker", positionPicker, closePositionPicker, dialog(kPositionPicker), true},
      {"signing-home", "signing-home", signingHome, nothing, shows("Chứng thư của tôi")},
      {"connector-install", "token-settings", connectorInstall, closeConnectorInstall, dialog(kConnectorInstall), true},
      {"token-settings", "token-settings", tokenSettings, closeTokenSettings, dialog(kTokenSettings), true},
      {"document-editor-view", "documents", documentEditorView, nothing, shows(ATSPI_ROLE_PUSH_BUTTON, "Chỉnh sửa")},
      {"document-editor-edit", "documents", documentEditorEdit, closeDocumentEditorEdit, shows(ATSPI_ROLE_PUSH_BUTTON, "Xong")},
      {"document-versions", "documents", documentVersions, closePopups, dialog(""), true},
      {"approval-detail", "approvals", approvalDetail, closeApprovalDetail, dialog(kLeaveRequest), true},
      {"approval-reject-kpi", "approvals", approvalRejectKpi, closeApprovalRejectKpi, dialog("Từ chối checklist"), true},
      {"dashboard", "dashboard", dashboardSection, nothing, shows(ATSPI_ROLE_PANEL, kDashboard)},
      {"dashboard-day", "dashboard", dashboardDay, closePopups, dialog(kDashboardDay), true},
      {"pos", "pos", posCart, nothing, shows(ATSPI_ROLE_PANEL, "POS / Tạo đơn")},
      {"variant-picker", "pos", variantPicker, closePopups, dialog(kPosShirt), true},
      {"line-spec", "pos", lineSpec, closePopups, dialog("Quy cách"), true},
      {"order-created", "pos", orderCreated, closePopups, dialog(kOrderCreated), true},
      {"orders", "orders", ordersDetail, nothing, shows(ATSPI_ROLE_PANEL, kOrderDetail)},
      {"order-return", "orders", orderReturn, closePopups, dialog(kOrderReturn), true},
      {"delivery-assign", "orders", deliveryAssign, closePopups, dialog("Giao hàng"), true},
      {"export-slips", "slips", exportSlips, nothing, shows(ATSPI_ROLE_PANEL, kSlipsTab)},
      {"export-slip", "slips", exportSlip, closePopups, dialog(kDemoSlipDialog), true},
      {"shipments", "shipments", shipmentsTab, nothing, shows(ATSPI_ROLE_PANEL, "Giao vận")},
      {"stock", "stock", stockTab, nothing, shows(ATSPI_ROLE_PANEL, "Tồn kho")},
      {"callcenter", "callcenter", callCenterHistory, nothing, shows(ATSPI_ROLE_PANEL, "Tổng đài")},
      {"agent-status", "callcenter", callCenterStatus, closeAgentStatus, shows(ATSPI_ROLE_MENU_ITEM, "Tạm nghỉ"), true},
      // Opened at each width: below 820 px the lists are a tab of their own.
      {"callcenter-callbacks", "callcenter", callCenterCallbacks, nothing, shows("Đánh dấu đã xong"), true},
      {"customer-panel", "callcenter", customerPanel, closeCustomerPanel, shows("Cuộc gọi với số này")},
      // Opened at each width: below 820 px the lists are a tab of their own.
      {"appointments", "appointments", appointments, nothing, shows("Tìm tên, số điện thoại…"), true},
      {"autocall-settings", "appointments", autocallSettings, closePopups, dialog("Cài đặt gọi tự động"), true},
      {"autodial-confirm", "appointments", autodialConfirm, closePopups, dialog("Tự động gọi 5 khách?"), true},
      {"cc-card-ringing", "call-centre", callCardRinging, nothing, shows("Nghe máy")},
      {"cc-card-incall", "call-centre", callCardInCall, nothing, shows("Gác máy")},
      {"cc-wrapup", "call-centre", callWrapUp, nothing, shows("Lưu kết quả")},
      {"account-menu", "shell", accountMenu, closePopups, shows("Cài đặt"), true},
      {"ai-connection-claude", "ai-connection-claude", aiConnectionClaude, nothing, shows("Claude Code trên máy này")},
      {"ai-key-dialog", "ai-key-dialog", aiKeyDialog, closeAiDialog, dialog("Kết nối Claude"), true},
      {"ai-activity", "ai-activity", aiActivity, nothing, shows("Lượt chạy CLI")},
      {"ai-handbook", "ai-handbook", aiHandbook, closeAiDialog, dialog("Cẩm nang AI"), true},
      {"lock", "shell", lock, nothing, shows(ATSPI_ROLE_PANEL, "Nhập mã PIN")},
      {"ai-writer", "ai-writer", aiWriter, leaveAiHub, shows("CHỌN AI")},
      {"editor-ai-bar", "ai-writer", editorAiBar, nothing, shows("Áp dụng: toàn bộ tài liệu · bôi đen để chỉ sửa một đoạn")},
      {"editor-ai-bar-menu", "ai-writer", editorAiBarMenu, closePopups, shows(ATSPI_ROLE_MENU_ITEM, "Claude máy chủ"),
       true},
      {"ai-field-writer", "ai-writer", aiFieldWriter, nothing, dialog(kFieldWriter), true, false, 0, kFieldWriter},
      {"ai-field-writer-menu", "ai-writer", aiFieldWriterMenu, closeAiFieldWriter,
       shows(ATSPI_ROLE_MENU_ITEM, "Claude máy chủ"), true, false, 0, kFieldWriter},
  };
  return all;
}

// Pictured in this run: the screens --only names, else the steps of --part, else every step.
bool pictured(const Options& options, const Step& step) {
  if (!options.only.empty()) return ("," + options.only + ",").find("," + std::string(step.name) + ",") != std::string::npos;
  return options.part.empty() || options.part == step.part;
}

// Walked in this run: the way in every part shares, and the steps of each part with a pictured
// screen, as later steps of a part start where its earlier ones left the client.
bool walked(const Options& options, const Step& step) {
  if (step.everyPart) return true;
  return std::any_of(steps().begin(), steps().end(),
                     [&](const Step& other) { return other.part == std::string(step.part) && pictured(options, other); });
}

// A run's pictures are taken afresh: one left by an earlier run of a screen it no longer has at
// some width would pass for this run's.
void removeOldPictures(const Options& options, int number, const Step& step) {
  char prefix[160];
  std::snprintf(prefix, sizeof prefix, "tour-%02d-%s-", number, step.name);
  const std::string suffix = "-" + options.theme + ".png";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(options.out, error)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) == 0 && file.size() > suffix.size() &&
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

}  // namespace

std::vector<std::string> partNames() {
  std::vector<std::string> names;
  for (const Step& step : steps()) {
    if (std::find(names.begin(), names.end(), step.part) == names.end()) names.emplace_back(step.part);
  }
  return names;
}

int runTour(Screen& screen, const Options& options) {
  std::filesystem::create_directories(options.out);
  const std::vector<std::string> parts = partNames();
  if (!options.part.empty() && std::find(parts.begin(), parts.end(), options.part) == parts.end()) {
    std::fprintf(stderr, "tour: no part named %s\n", options.part.c_str());
    return 2;
  }
  int lastPictured = 0;
  for (std::size_t i = 0; i < steps().size(); ++i) {
    if (pictured(options, steps()[i])) {
      lastPictured = static_cast<int>(i) + 1;
      removeOldPictures(options, lastPictured, steps()[i]);
    }
  }
  Tour tour(screen, options);
  // The first step waits for what it needs itself.
  tour.widen(kWidths[0], false);
  // A popup is opened afresh at each width, where it places itself for that layout.
  // The checks' own test leaves one step's screen unopened, as a click that raised nothing.
  auto open = [&](const Step& step) { return step.name == options.unopened || step.open(tour); };
  auto popupAt = [&](const Step& step, int number, int width) {
    if (!open(step)) {
      tour.missing(step.name + std::string(" at ") + std::to_string(width), "its way in was not found");
      // What the way in did open is closed, or every later step would start from it.
      step.close(tour);
      return;
    }
    tour.look(number, step.name, width, step.proof);
    step.close(tour);
  };
  const std::vector<Step>& all = steps();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Step& step = all[i];
    // Numbered in the whole tour's order, whichever part is walked.
    const int number = static_cast<int>(i) + 1;
    if (number > lastPictured) break;
    if (!walked(options, step)) continue;
    const bool picture = pictured(options, step);
    // A popup closes back to where it was opened: no later step needs it.
    if (step.popup && !picture && step.over == nullptr) continue;
    if (step.popup && step.over != nullptr) {
      // The run of popups over one screen, each width in turn: that screen is opened once a width.
      std::size_t end = i;
      while (end < all.size() && all[end].popup && all[end].over != nullptr && std::string(all[end].over) == step.over) {
        ++end;
      }
      for (const int width : kWidths) {
        tour.widen(width);
        bool closed = false;
        for (std::size_t k = i; k < end; ++k) {
          closed = width >= all[k].fromWidth && pictured(options, all[k]);
          if (closed) popupAt(all[k], static_cast<int>(k) + 1, width);
        }
        // The last closes the screen they share, also when it is not pictured.
        if (!closed) all[end - 1].close(tour);
      }
      tour.widen(kWidths[0]);
      i = end - 1;
    } else if (step.popup) {
      for (const int width : kWidths) {
        if (width < step.fromWidth) continue;
        tour.widen(width);
        popupAt(step, number, width);
      }
      tour.widen(kWidths[0]);
    } else {
      if (!open(step)) {
        tour.missing(step.name, "its way in was not found");
        step.close(tour);
        continue;
      }
      if (picture) {
        for (const int width : kWidths) {
          tour.widen(width, false);
          tour.look(number, step.name, width, step.proof);
        }
        tour.widen(kWidths[0]);
      }
      step.close(tour);
    }
  }
  return tour.finish();
}

}  // namespace qv::tour
