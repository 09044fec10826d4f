// Details of the world that behaviours and tasks reach through World::internal:
// the frame-task and delayed-call schedulers. Not for gameplay code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task.h"
#include "engine/world.h"

namespace engine {

class World;
class Behaviour;

namespace detail {

struct TaskEntry {
  enum class Wait { None, Frame, Seconds, Until };
  std::uint64_t id = 0;
  World* world = nullptr;
  Behaviour* owner = nullptr;
  Task::Handle handle;
  Wait wait = Wait::None;
  int suspendedAt = 0;  // frame of the last suspension: never resumed in the same frame
  double wakeTime = 0;
  std::function<bool()> condition;
  bool running = false;   // inside resume(): destroying the frame must wait
  bool finished = false;  // done or stopped
};

struct PendingCall {
  Behaviour* target = nullptr;
  std::string name;
  double due = 0;
  float interval = 0;
  bool repeating = false;
  std::uint64_t seq = 0;
  bool cancelled = false;
};

}  // namespace detail

struct World::Internal {
  explicit Internal(World& w) : world(w) {}
  World& world;

  // ---- frame tasks ----
  std::vector<std::unique_ptr<detail::TaskEntry>> tasks;
  std::uint64_t nextTaskId = 1;
  TaskId startTask(Behaviour& owner, Task task);
  void stopTask(Behaviour& owner, TaskId id);
  void stopTasksOf(Behaviour& owner);
  void runTasks();
  void sweepTasks();

  // ---- delayed calls ----
  std::vector<std::unique_ptr<detail::PendingCall>> calls;
  std::uint64_t nextCallSeq = 1;
  void schedule(Behaviour& target, std::string_view name, float delay, float interval, bool repeating);
  void cancelCalls(Behaviour& target, std::optional<std::string_view> name);
  bool hasCall(const Behaviour& target, std::string_view name) const;
  void runCalls();
  void sweepCalls();

 private:
  void resume(detail::TaskEntry& e);
  void stop(detail::TaskEntry& e);
};

}  // namespace engine
