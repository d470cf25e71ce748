// The texture registry: frames pushed from other threads, the newest one kept, listeners told once
// per main-loop turn, and a dropped texture that keeps no frame.
#include <gtest/gtest.h>
#include <quorvel/engine_textures.h>

#include <thread>
#include <vector>

#include "tests/support/loop/test_loop.h"

namespace {

using qv::test::drainContext;
using qv::test::pumpUntil;

std::vector<uint8_t> solidFrame(int width, int height, uint8_t value) {
  return std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, value);
}

TEST(TextureRegistry, KeepsTheNewestFramePushedFromAnotherThreadAndTellsListenersOnce) {
  const int64_t id = qv_texture_registry_register();
  EXPECT_EQ(qv_texture_registry_acquire(id), nullptr);
  int heard = 0;
  const guint listener = qv_texture_registry_add_listener(
      id, [](int64_t, gpointer data) { ++*static_cast<int*>(data); }, &heard);
  std::thread pusher([id] {
    for (uint8_t value = 1; value <= 5; ++value) {
      const auto pixels = solidFrame(4, 2, value);
      qv_texture_registry_push_bgra(id, 4, 2, 16, pixels.data());
    }
  });
  pusher.join();
  ASSERT_TRUE(pumpUntil([&] { return heard > 0; }));
  drainContext();
  EXPECT_EQ(heard, 1) << "five frames before the loop ran are one notice";
  const QvTextureFrame* frame = qv_texture_registry_acquire(id);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->serial, 5u);
  EXPECT_EQ(frame->width, 4);
  EXPECT_EQ(frame->pixels[0], 5);

  // A frame held by a reader outlives a newer push and the texture itself.
  const auto next = solidFrame(4, 2, 9);
  qv_texture_registry_push_bgra(id, 4, 2, 16, next.data());
  qv_texture_registry_unregister(id);
  EXPECT_EQ(frame->pixels[7], 5);
  qv_texture_frame_unref(frame);
  EXPECT_EQ(qv_texture_registry_acquire(id), nullptr);
  qv_texture_registry_remove_listener(listener);
}

// A video's frames reuse the buffers of frames nobody holds any more; a frame a reader still
// holds keeps its own pixels while newer ones come, of the same size or another.
TEST(TextureRegistry, ReusesTheBuffersOfDroppedFramesButNeverOneStillHeld) {
  const int64_t id = qv_texture_registry_register();
  auto push = [id](int width, uint8_t value) {
    const auto pixels = solidFrame(width, 2, value);
    qv_texture_registry_push_bgra(id, width, 2, width * 4, pixels.data());
    const QvTextureFrame* newest = qv_texture_registry_acquire(id);
    EXPECT_NE(newest, nullptr);
    return newest;
  };
  const QvTextureFrame* held = push(4, 1);
  const QvTextureFrame* second = push(4, 2);
  const uint8_t* secondPixels = second->pixels;
  qv_texture_frame_unref(second);
  const QvTextureFrame* third = push(4, 3);  // the second is dropped: its buffer is free
  qv_texture_frame_unref(third);
  const QvTextureFrame* fourth = push(4, 4);
  EXPECT_EQ(fourth->pixels, secondPixels) << "the dropped frame's buffer is taken again";
  EXPECT_NE(fourth->pixels, held->pixels);
  qv_texture_frame_unref(fourth);
  const QvTextureFrame* wider = push(8, 5);
  EXPECT_EQ(wider->width, 8);
  EXPECT_EQ(wider->pixels[8 * 2 * 4 - 1], 5);
  qv_texture_frame_unref(wider);
  for (int i = 0; i < 4 * 2 * 4; ++i) ASSERT_EQ(held->pixels[i], 1) << "byte " << i << " of the held frame";
  qv_texture_registry_unregister(id);
  EXPECT_EQ(held->pixels[0], 1);
  qv_texture_frame_unref(held);
}

TEST(TextureRegistry, RefusesFramesItCannotHoldAndIgnoresUnknownTextures) {
  const int64_t id = qv_texture_registry_register();
  const auto pixels = solidFrame(4, 2, 1);
  qv_texture_registry_push_bgra(id, 4, 2, 8, pixels.data());  // rows shorter than the width
  qv_texture_registry_push_bgra(id, 0, 2, 16, pixels.data());
  qv_texture_registry_push_bgra(id, 4, 2, 16, nullptr);
  EXPECT_EQ(qv_texture_registry_acquire(id), nullptr);
  qv_texture_registry_push_bgra(id + 1000, 4, 2, 16, pixels.data());
  EXPECT_EQ(qv_texture_registry_acquire(id + 1000), nullptr);
  EXPECT_NE(qv_texture_registry_register(), id);
  qv_texture_registry_unregister(id);
}

}  // namespace
