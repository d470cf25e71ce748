// The room client library: a prebuilt shared object reached through its four C functions, with
// protobuf requests, answers and events.
#pragma once

#include <livekit_ffi.pb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv::room {

namespace lk = livekit::proto;

// The library could not be loaded, or refused a request.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RoomLibrary {
 public:
  // What runs on the library's own threads: returns true when it took the event (video and audio
  // frames, the end of a capture), false to have it handed to the main loop.
  using ThreadHandler = std::function<bool(const lk::FfiEvent& event)>;
  using MainHandler = std::function<void(const lk::FfiEvent& event)>;

  // Loads the library once per process from the folder of the plug-in (the bundle's lib/).
  // Throws LibraryError.
  static RoomLibrary& get();

  // A synchronous request; throws LibraryError when the library answers nothing.
  lk::FfiResponse request(const lk::FfiRequest& request) const;
  void dropHandle(uint64_t handle) const;
  // Ids for the requests whose answer comes as an event: chosen before the request is made, so
  // the answer never arrives before it is awaited.
  uint64_t nextAsyncId();

  // Set on the interface thread; an empty function drops the events.
  void setHandlers(ThreadHandler onThread, MainHandler onMain);

 private:
  RoomLibrary();
  static void onEvent(const uint8_t* data, size_t length);
  static gboolean drainOnMain(gpointer);

  using RequestFn = uint64_t (*)(const uint8_t*, size_t, const uint8_t**, size_t*);
  using DropFn = bool (*)(uint64_t);
  RequestFn request_ = nullptr;
  DropFn drop_ = nullptr;
};

}  // namespace qv::room
