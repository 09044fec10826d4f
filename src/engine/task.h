// Frame tasks: resumable routines owned by a behaviour.
//
//   engine::Task Blink(Light& l) {
//     co_await engine::seconds(0.5f);
//     l.toggle();
//   }
//   startTask(Blink(light));
//
// A task is written as a coroutine returning Task and does nothing until a
// behaviour starts it; from then on that behaviour owns it. Starting it runs
// it at once, inside the call, up to its first wait. The world resumes waiting
// tasks once per frame, after the delayed calls (see World::frame).
#pragma once

#include "engine/compat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct TaskEntry;
}

class Task {
 public:
  struct promise_type {
    detail::TaskEntry* entry = nullptr;
    Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// Names one started task so that it can be stopped on its own.
struct TaskId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TaskId, TaskId) = default;
};

namespace detail {
// Records how the suspended task wants to be woken.
void waitFrames(Task::Handle h);
void waitSeconds(Task::Handle h, float seconds);
void waitUntil(Task::Handle h, std::function<bool()> condition);
}  // namespace detail

// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const { detail::waitFrames(h); }
  void await_resume() const noexcept {}
};

// Resumes in the first later frame whose game time is at least the wait's
// start plus `seconds`. A wait of 0 resumes in the next frame.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const { detail::waitSeconds(h, seconds); }
  void await_resume() const noexcept {}
};

// Tests the condition once per frame, from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { detail::waitUntil(h, std::move(condition)); }
  void await_resume() const noexcept {}
};

inline NextFrame nextFrame() { return {}; }
inline WaitSeconds seconds(float s) { return {s}; }
inline WaitUntil until(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace engine
