#include "tests/tour/tour_tree_reader.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

namespace qv::tour {

namespace {

constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// A program that answers nothing for this long is stuck; its reading ends without what it held back.
constexpr int kCallTimeoutMs = 10000;
// How long one wait for the bus lasts before the timeout above is looked at again.
constexpr int kWaitMs = 200;
// A text is kept up to this many characters: enough for every check.
constexpr glong kMaxTextChars = 4000;

// The view of a window: the whole screen, whatever its size.
constexpr Rect kEverywhere{-(1 << 15), -(1 << 15), 1 << 16, 1 << 16};

// The roles of elements made to hold others, which may hold some later even when they hold none.
bool mayHold(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_VIEWPORT:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
      return true;
    default:
      return false;
  }
}

// The roles whose elements may show a text of their own beside their name; the others' text is
// not asked for.
bool mayHoldText(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_ACCELERATOR_LABEL:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_IMAGE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// One element while it is read.
struct TreeReader::Item {
  std::string path;
  int depth = 0;
  bool showing = false;
  // The scroll pane it lies in, for a viewport: GTK misjudges where a turned-down one is.
  AtspiRole parentRole = ATSPI_ROLE_INVALID;
  int parent = -1;  // in the same reading
  bool inPaneView = false;
  std::vector<int> children;
  Node node;
  // What it answers: a role alone does not say (a link inside a label has no extents, a widget
  // may take a label's role without a text), and asking for what it lacks makes the program complain.
  bool hasText = false;
  bool hasExtents = false;
  Rect bounds;  // of its own extents and all its shown elements'
};

// The elements of a reading, kept to serve the next one.
struct TreeReader::Kept {
  std::vector<std::unique_ptr<Item>> items;
  std::unordered_map<std::string, int> at;  // path: index in items
};

namespace {

using Item = TreeReader::Item;

// What an answer holds, at its first value; nothing when the question failed or the answer is
// not of the form asked for.
using Answer = std::function<void(DBusMessageIter*)>;

// One reading: the elements found so far and the questions still open.
class Reading {
 public:
  Reading(DBusConnection* bus, const std::string& program, int maxDepth, const TreeReader::Kept* earlier,
          const std::vector<Rect>& drawn)
      : bus_(bus), program_(program), maxDepth_(maxDepth), earlier_(earlier), drawn_(drawn) {}

  long asked() const { return asked_; }
  long kept() const { return kept_; }

  std::vector<Node> run() {
    // The root itself is not shown: its children, the program's windows, are the depth-0 elements.
    ask(kRootPath, kAccessible, "GetChildren", "a(so)", [this](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      for (const std::string& path : childPaths(reply)) roots_.push_back(add(path, 0, kEverywhere));
    });
    awaitAnswers();
    std::vector<Node> out;
    for (const int root : roots_) flatten(root, out);
    return out;
  }

  // Its elements, to serve the next reading.
  std::unique_ptr<TreeReader::Kept> keep() {
    auto out = std::make_unique<TreeReader::Kept>();
    for (const int root : roots_) {
      bound(root);
      index(root, out->at);
    }
    out->items = std::move(items_);
    return out;
  }

 private:
  struct Call {
    const char* signature;  // of the answer asked for
    Answer answer;
  };

  DBusMessage* question(const std::string& path, const char* interface, const char* method) const {
    DBusMessage* message = dbus_message_new_method_call(program_.c_str(), path.c_str(), interface, method);
    dbus_message_set_auto_start(message, FALSE);
    return message;
  }

  // Sent at once; the answer is handled when it comes, with every other question still in flight.
  void ask(DBusMessage* message, const char* signature, Answer answer) {
    ++asked_;
    dbus_uint32_t serial = 0;
    const bool sent = dbus_connection_send(bus_, message, &serial);
    dbus_message_unref(message);
    if (!sent) {
      answer(nullptr);
      return;
    }
    calls_.emplace(serial, Call{signature, std::move(answer)});
  }

  void ask(const std::string& path, const char* interface, const char* method, const char* signature, Answer answer) {
    ask(question(path, interface, method), signature, std::move(answer));
  }

  // Until every question has its answer (answers ask more): the program answers in turn, so
  // every answer here is to a question of this reading or of one abandoned before it.
  void awaitAnswers() {
    auto lastAnswer = std::chrono::steady_clock::now();
    while (!calls_.empty()) {
      while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
        take(message);
        dbus_message_unref(message);
        lastAnswer = std::chrono::steady_clock::now();
      }
      if (calls_.empty()) break;
      const bool stuck = std::chrono::steady_clock::now() - lastAnswer > std::chrono::milliseconds(kCallTimeoutMs);
      if (stuck || !dbus_connection_read_write(bus_, kWaitMs)) {
        // Stuck or gone: what is still unanswered is left out.
        calls_.clear();
        break;
      }
    }
  }

  void take(DBusMessage* message) {
    const int type = dbus_message_get_type(message);
    if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR) return;
    const auto found = calls_.find(dbus_message_get_reply_serial(message));
    if (found == calls_.end()) return;
    Call call = std::move(found->second);
    calls_.erase(found);
    if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN || std::strcmp(dbus_message_get_signature(message), call.signature) != 0) {
      call.answer(nullptr);
      return;
    }
    DBusMessageIter body;
    dbus_message_iter_init(message, &body);
    call.answer(&body);
  }

  // An element shown in the reading before, with nothing drawn over it or what it holds since, is
  // what it was then: it and all it holds are taken over without a question. All it holds must
  // have been in view, inside what holds it: what lies outside (past the window's edge, scrolled
  // out of a pane) moves without a drawing.
  const Item* unchanged(const std::string& path, int depth, const Rect& view) const {
    const Item* found = earlier(path);
    if (found == nullptr) return nullptr;
    const Item& old = *found;
    if (old.depth != depth || !old.showing || old.node.extents.width <= 1 || old.node.extents.height <= 1 ||
        !inside(old.bounds, view)) {
      return nullptr;
    }
    for (const Rect& area : drawn_) {
      if (meet(old.bounds, area)) return nullptr;
    }
    return &old;
  }

  // The element at path in the reading before, if it was there.
  const Item* earlier(const std::string& path) const {
    if (earlier_ == nullptr) return nullptr;
    const auto found = earlier_->at.find(path);
    return found == earlier_->at.end() ? nullptr : earlier_->items[found->second].get();
  }

  // A taken-over element that holds others is asked for its children still: what it holds may
  // have been built anew before the program drew it. When they differ it is read afresh.
  int copy(const Item& old, const Rect& view, int parent = -1) {
    const int index = static_cast<int>(items_.size());
    items_.push_back(std::make_unique<Item>());
    Item& item = *items_.back();
    item.path = old.path;
    item.depth = old.depth;
    item.showing = old.showing;
    item.parentRole = old.parentRole;
    item.parent = parent;
    item.inPaneView = old.inPaneView;
    item.node = old.node;
    item.hasText = old.hasText;
    item.hasExtents = old.hasExtents;
    ++kept_;
    const Rect inner = overlap(view, old.node.extents);
    std::vector<std::string> held;
    for (const int child : old.children) {
      const Item& was = *earlier_->items[child];
      held.push_back(was.path);
      const int copied = copy(was, inner, index);
      items_[index]->children.push_back(copied);
    }
    if (old.showing && (!held.empty() || mayHold(old.node.role))) {
      ask(old.path, kAccessible, "GetChildren", "a(so)", [this, index, view, held](DBusMessageIter* reply) {
        if (reply != nullptr && childPaths(reply) == held) return;
        Item& it = *items_[index];
        it.children.clear();
        it.showing = false;
        it.node = Node{};
        it.node.depth = it.depth;
        --kept_;
        readAfresh(index, view);
      });
    }
    return index;
  }

  // Its state comes first: a hidden element is asked nothing more, and its children are not read.
  // view: the part of the screen its holders leave in view.
  int add(const std::string& path, int depth, const Rect& view, int parent = -1) {
    if (const Item* old = unchanged(path, depth, view)) return copy(*old, view, parent);
    const int index = static_cast<int>(items_.size());
    items_.push_back(std::make_unique<Item>());
    Item& item = *items_.back();
    item.path = path;
    item.depth = depth;
    item.parent = parent;
    if (parent >= 0) item.parentRole = items_[parent]->node.role;
    item.node.depth = depth;
    readAfresh(index, view);
    return index;
  }

  void readAfresh(int index, const Rect& view) {
    ask(items_[index]->path, kAccessible, "GetState", "au", [this, index, view](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      DBusMessageIter words;
      dbus_message_iter_recurse(reply, &words);
      const dbus_uint32_t* bits = nullptr;
      int count = 0;
      dbus_message_iter_get_fixed_array(&words, &bits, &count);
      auto has = [&](unsigned bit) {
        return count > static_cast<int>(bit / 32) && (bits[bit / 32] & (1u << (bit % 32))) != 0;
      };
      Item& item = *items_[index];
      // GTK judges a viewport against its own scroll offset, so one turned down by more than its
      // height says it is not showing, and lies nowhere, while it fills its scroll pane.
      item.inPaneView = !has(ATSPI_STATE_SHOWING) && item.parentRole == ATSPI_ROLE_SCROLL_PANE && has(ATSPI_STATE_VISIBLE);
      if (!has(ATSPI_STATE_SHOWING) && !item.inPaneView) return;
      items_[index]->showing = true;
      describe(index);
      if (items_[index]->depth < maxDepth_) grow(index, view);
    });
  }

  // Its extents were asked before its children, so they are in when the children come: the
  // program answers in turn.
  void grow(int index, Rect view) {
    ask(items_[index]->path, kAccessible, "GetChildren", "a(so)", [this, index, view](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      const int depth = items_[index]->depth + 1;
      const Rect inner = overlap(view, items_[index]->node.extents);
      for (const std::string& path : childPaths(reply)) {
        const int child = add(path, depth, inner, index);
        items_[index]->children.push_back(child);
      }
    });
  }

  void askRole(int index) {
    ask(items_[index]->path, kAccessible, "GetRole", "u", [this, index](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      dbus_uint32_t role = 0;
      dbus_message_iter_get_basic(reply, &role);
      Node& node = items_[index]->node;
      node.role = static_cast<AtspiRole>(role);
      gchar* name = atspi_role_get_name(node.role);
      node.roleName = name != nullptr ? name : "";
      g_free(name);
    });
  }

  // Answered after its role: the program answers in turn.
  void askInterfaces(int index) {
    ask(items_[index]->path, kAccessible, "GetInterfaces", "as", [this, index](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      DBusMessageIter names;
      dbus_message_iter_recurse(reply, &names);
      for (; dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING; dbus_message_iter_next(&names)) {
        const char* name = nullptr;
        dbus_message_iter_get_basic(&names, &name);
        if (std::strcmp(name, kText) == 0) items_[index]->hasText = true;
        if (std::strcmp(name, kComponent) == 0) items_[index]->hasExtents = true;
      }
      if (items_[index]->hasExtents) extents(index);
      if (items_[index]->hasText && mayHoldText(items_[index]->node.role)) text(index);
    });
  }

  // An element keeps the role it was made with, and its interfaces: one known from the reading
  // before is not asked them again (a whole reading asks them). A new one's extents come after its
  // children, so what it holds is not taken over from the reading before.
  void describe(int index) {
    const std::string path = items_[index]->path;
    const Item* old = earlier(path);
    const bool known = old != nullptr && old->node.role != ATSPI_ROLE_INVALID;
    if (known) {
      Node& node = items_[index]->node;
      node.role = old->node.role;
      node.roleName = old->node.roleName;
      items_[index]->hasText = old->hasText;
      items_[index]->hasExtents = old->hasExtents;
    } else {
      askRole(index);
      askInterfaces(index);
    }
    DBusMessage* name = question(path, kProperties, "Get");
    const char* interface = kAccessible;
    const char* property = "Name";
    dbus_message_append_args(name, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    ask(name, "v", [this, index](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      DBusMessageIter value;
      dbus_message_iter_recurse(reply, &value);
      if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRING) return;
      const char* text = nullptr;
      dbus_message_iter_get_basic(&value, &text);
      items_[index]->node.name = text;
    });
    if (!known) return;
    if (old->hasExtents) extents(index);
    if (old->hasText && mayHoldText(old->node.role)) text(index);
  }

  void extents(int index) {
    DBusMessage* message = question(items_[index]->path, kComponent, "GetExtents");
    const dbus_uint32_t onScreen = ATSPI_COORD_TYPE_SCREEN;
    dbus_message_append_args(message, DBUS_TYPE_UINT32, &onScreen, DBUS_TYPE_INVALID);
    ask(message, "(iiii)", [this, index](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      DBusMessageIter box;
      dbus_message_iter_recurse(reply, &box);
      Rect& r = items_[index]->node.extents;
      for (int* side : {&r.x, &r.y, &r.width, &r.height}) {
        dbus_int32_t value = 0;
        dbus_message_iter_get_basic(&box, &value);
        *side = value;
        dbus_message_iter_next(&box);
      }
      // The pane's extents came in first: the program answers in turn.
      if (items_[index]->inPaneView && items_[index]->parent >= 0) r = items_[items_[index]->parent]->node.extents;
    });
  }

  // One question for the whole text, cut here: asking its length first would cost a question more.
  void text(int index) {
    DBusMessage* message = question(items_[index]->path, kText, "GetText");
    const dbus_int32_t from = 0, to = -1;
    dbus_message_append_args(message, DBUS_TYPE_INT32, &from, DBUS_TYPE_INT32, &to, DBUS_TYPE_INVALID);
    ask(message, "s", [this, index](DBusMessageIter* reply) {
      if (reply == nullptr) return;
      const char* content = nullptr;
      dbus_message_iter_get_basic(reply, &content);
      if (content == nullptr || *content == '\0') return;
      Node& node = items_[index]->node;
      if (g_utf8_strlen(content, -1) <= kMaxTextChars) {
        node.text = content;
      } else {
        gchar* head = g_utf8_substring(content, 0, kMaxTextChars);
        node.text = head;
        g_free(head);
      }
    });
  }

  static std::vector<std::string> childPaths(DBusMessageIter* reply) {
    std::vector<std::string> paths;
    DBusMessageIter list;
    dbus_message_iter_recurse(reply, &list);
    for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&list)) {
      DBusMessageIter child;
      dbus_message_iter_recurse(&list, &child);
      dbus_message_iter_next(&child);  // past the program's name
      const char* path = nullptr;
      dbus_message_iter_get_basic(&child, &path);
      paths.emplace_back(path);
    }
    return paths;
  }

  // The text asked after the name may have come back first: it is compared once both are in.
  void flatten(int index, std::vector<Node>& out) {
    Item& it = *items_[index];
    if (!it.showing) return;
    if (!it.node.text.empty() && it.node.text == it.node.name) it.node.text.clear();
    out.push_back(it.node);
    for (const int child : it.children) flatten(child, out);
  }

  // Only what the reading holds: an element read afresh leaves what it held before behind.
  void index(int at, std::unordered_map<std::string, int>& paths) const {
    paths.emplace(items_[at]->path, at);
    for (const int child : items_[at]->children) index(child, paths);
  }

  Rect bound(int index) {
    Item& it = *items_[index];
    it.bounds = it.showing ? it.node.extents : Rect{};
    if (!it.showing) return it.bounds;
    for (const int child : it.children) it.bounds = unite(it.bounds, bound(child));
    return it.bounds;
  }

  DBusConnection* bus_;
  const std::string& program_;
  const int maxDepth_;
  const TreeReader::Kept* earlier_;
  const std::vector<Rect>& drawn_;
  std::vector<std::unique_ptr<Item>> items_;
  std::vector<int> roots_;
  std::unordered_map<dbus_uint32_t, Call> calls_;  // by the serial of the question
  long asked_ = 0;
  long kept_ = 0;
};

}  // namespace

TreeReader::TreeReader(const std::string& busAddress, std::string program, std::string& error)
    : program_(std::move(program)) {
  // A connection of its own, driven only while it reads: nothing else takes its answers.
  DBusError failure;
  dbus_error_init(&failure);
  bus_ = dbus_connection_open_private(busAddress.c_str(), &failure);
  if (bus_ != nullptr && !dbus_bus_register(bus_, &failure)) {
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
    bus_ = nullptr;
  }
  if (bus_ == nullptr) {
    error = "the accessibility bus " + busAddress + " could not be reached: " +
            (failure.message != nullptr ? failure.message : "no reason given");
    dbus_error_free(&failure);
    return;
  }
  dbus_connection_set_exit_on_disconnect(bus_, FALSE);
}

TreeReader::~TreeReader() {
  kept_.reset();
  if (bus_ != nullptr) {
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
  }
}

std::vector<Node> TreeReader::read(int maxDepth, const std::vector<Rect>& drawn, bool whole) {
  if (bus_ == nullptr) return {};
  Reading reading(bus_, program_, maxDepth, whole ? nullptr : kept_.get(), drawn);
  std::vector<Node> nodes = reading.run();
  questions_ += reading.asked();
  keptElements_ += reading.kept();
  kept_ = reading.keep();
  return nodes;
}

void TreeReader::ping() {
  if (bus_ == nullptr) return;
  DBusMessage* question = dbus_message_new_method_call(program_.c_str(), kRootPath, kAccessible, "GetRole");
  dbus_message_set_auto_start(question, FALSE);
  DBusError failure;
  dbus_error_init(&failure);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus_, question, kCallTimeoutMs, &failure);
  dbus_message_unref(question);
  if (reply != nullptr) dbus_message_unref(reply);
  dbus_error_free(&failure);
}

std::string accessibilityBusAddress(std::string& error) {
  if (const char* given = g_getenv("AT_SPI_BUS_ADDRESS")) return given;
  GError* failure = nullptr;
  GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
  if (session == nullptr) {
    error = std::string("no session bus: ") + failure->message;
    g_error_free(failure);
    return {};
  }
  GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                                                nullptr, &failure);
  g_object_unref(session);
  if (reply == nullptr) {
    error = std::string("the session has no accessibility bus: ") + failure->message;
    g_error_free(failure);
    return {};
  }
  const gchar* found = nullptr;
  g_variant_get(reply, "(&s)", &found);
  std::string address = found;
  g_variant_unref(reply);
  return address;
}

}  // namespace qv::tour
