#include "app/core/core_desktop_clipboard.h"

#include <glib.h>

#include "engine/toolkit/toolkit_channel.h"

namespace qv::core {
namespace {

constexpr char kClipboard[] = "quorvel/clipboard";

void readClipboardString(const char* method, std::function<void(std::optional<std::string>)> done) {
  invokeMethod(kClipboard, method, Json::object(), [done = std::move(done)](const ChannelResult& result) {
    if (!result.ok() || !result.value.is_string()) {
      done(std::nullopt);
      return;
    }
    done(result.value.get<std::string>());
  });
}

}  // namespace

void readClipboardText(std::function<void(std::optional<std::string> text)> done) {
  readClipboardString("getText", std::move(done));
}

void readClipboardHtml(std::function<void(std::optional<std::string> html)> done) {
  readClipboardString("getHtml", std::move(done));
}

void writeClipboardText(const std::string& text) { invokeMethod(kClipboard, "setText", Json{{"text", text}}, nullptr); }

void writeClipboardHtml(const std::string& html, const std::string& text) {
  invokeMethod(kClipboard, "setHtml", Json{{"html", html}, {"text", text}}, nullptr);
}

void readClipboardImage(std::function<void(std::optional<std::string> png)> done) {
  invokeMethod(kClipboard, "getImage", Json::object(), [done = std::move(done)](const ChannelResult& result) {
    if (!result.ok() || !result.value.is_object() || !result.value.contains("png") || !result.value["png"].is_string()) {
      done(std::nullopt);
      return;
    }
    gsize size = 0;
    guchar* raw = g_base64_decode(result.value["png"].get_ref<const std::string&>().c_str(), &size);
    std::string bytes(reinterpret_cast<const char*>(raw), size);
    g_free(raw);
    done(std::move(bytes));
  });
}

void readClipboardFiles(std::function<void(std::vector<std::string> paths)> done) {
  invokeMethod(kClipboard, "getFiles", Json::object(), [done = std::move(done)](const ChannelResult& result) {
    std::vector<std::string> paths;
    if (result.ok() && result.value.is_array()) {
      for (const Json& path : result.value) {
        if (path.is_string()) paths.push_back(path.get<std::string>());
      }
    }
    done(std::move(paths));
  });
}

std::string pastedPictureName(std::int64_t epochMillis) { return "paste-" + std::to_string(epochMillis) + ".png"; }

}  // namespace qv::core
