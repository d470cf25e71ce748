// The call's devices on GStreamer: the microphone and the camera feed the room client library in
// the frames it takes; remote audio plays on the sound server.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv::room {

// A device could not be opened. permission is true when the system refused access to it.
class DeviceError : public std::runtime_error {
 public:
  DeviceError(const std::string& message, bool permission) : std::runtime_error(message), permission_(permission) {}
  bool permission() const { return permission_; }

 private:
  bool permission_;
};

constexpr int kMicrophoneRate = 48000;
constexpr int kMicrophoneFrameSamples = kMicrophoneRate / 100;  // 10 ms, mono

// One running capture pipeline ending in an appsink; stops when destroyed.
class Capture {
 public:
  virtual ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

 protected:
  Capture() = default;
  // Builds "<source> ! <tail> ! appsink", starts it and waits until it runs or fails. Throws
  // DeviceError. Blocks: call it off the interface thread.
  void start(GstElement* source, const std::string& tail);
  // Derived classes stop in their destructor, before what their samples reach is gone.
  void stop();
  virtual void onSample(GstSample* sample) = 0;

 private:
  static GstFlowReturn newSample(GstElement* sink, gpointer self);
  GstElement* pipeline_ = nullptr;
};

// The default source of the sound server, as 10 ms frames of 16-bit mono at 48 kHz.
class Microphone : public Capture {
 public:
  using FrameSink = std::function<void(const int16_t* samples, size_t count)>;
  explicit Microphone(FrameSink sink);
  ~Microphone() override { stop(); }

 private:
  void onSample(GstSample* sample) override;
  FrameSink sink_;
  int16_t pending_[kMicrophoneFrameSamples] = {};
  size_t filled_ = 0;
};

// One I420 picture with its three planes.
struct I420Frame {
  int width = 0;
  int height = 0;
  const uint8_t* planes[3] = {};
  int strides[3] = {};
  size_t sizes[3] = {};
};

// The camera named by QV_TEST_CAMERA (a GStreamer source description) or else the first video
// source the device monitor finds, as I420 at 1280 x 720 and 30 frames a second.
class Camera : public Capture {
 public:
  using FrameSink = std::function<void(const I420Frame& frame)>;
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  static constexpr int kFrameRate = 30;
  explicit Camera(FrameSink sink);
  ~Camera() override { stop(); }

 private:
  void onSample(GstSample* sample) override;
  FrameSink sink_;
};

// A screen's rectangle or one window (xid) of the X display, pointer shown, scaled within
// 1920 x 1080 with its aspect kept, as I420 at 15 frames a second.
class ScreenCapture : public Capture {
 public:
  using FrameSink = Camera::FrameSink;
  static constexpr int kMaxWidth = 1920;
  static constexpr int kMaxHeight = 1080;
  static constexpr int kFrameRate = 15;
  struct Area {
    unsigned long xid = 0;  // 0: the rectangle below on the root window
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The size frames are sent at for a source of that size.
  static void fittedSize(int width, int height, int& outWidth, int& outHeight);
  ScreenCapture(const Area& area, FrameSink sink);
  ~ScreenCapture() override { stop(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void onSample(GstSample* sample) override;
  FrameSink sink_;
  int width_ = 0;
  int height_ = 0;
};

// Remote audio frames (16-bit, interleaved) played on the sound server's default sink.
class RemoteAudio {
 public:
  RemoteAudio(int rate, int channels);
  ~RemoteAudio();
  RemoteAudio(const RemoteAudio&) = delete;
  RemoteAudio& operator=(const RemoteAudio&) = delete;
  // Any thread.
  void push(const int16_t* samples, size_t frames);

 private:
  GstElement* pipeline_ = nullptr;
  GstElement* source_ = nullptr;
  int channels_;
};

}  // namespace qv::room
