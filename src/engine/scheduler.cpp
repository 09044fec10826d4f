// Frame tasks and delayed calls.
#include <algorithm>
#include <cassert>

#include "engine/object.h"
#include "engine/world.h"
#include "engine/world_internal.h"

namespace engine {

namespace {

// startTask sets this pointer before the first resume, so a task's body finds its own entry from
// its first wait on.
detail::TaskEntry& entryOf(Task::Handle h) {
  detail::TaskEntry* e = h.promise().entry;
  assert(e && "a frame task must be started by a behaviour before it can wait");
  return *e;
}
}  // namespace

namespace detail {

// The three wait functions only record what the task waits for; runTasks decides when it goes on.
// A wait made in frame 10 is looked at again in frame 11 at the earliest.
void waitFrames(Task::Handle h) {
  TaskEntry& e = entryOf(h);
  e.wait = TaskEntry::Wait::Frame;
  e.suspendedAt = e.world->time().frameCount;
}

void waitSeconds(Task::Handle h, float seconds) {
  TaskEntry& e = entryOf(h);
  e.wait = TaskEntry::Wait::Seconds;
  e.suspendedAt = e.world->time().frameCount;
  // A zero or negative delay still costs a frame, because suspendedAt is checked before wakeTime.
  e.wakeTime = e.world->time().time + seconds;
}

void waitUntil(Task::Handle h, std::function<bool()> condition) {
  TaskEntry& e = entryOf(h);
  e.wait = TaskEntry::Wait::Until;
  e.suspendedAt = e.world->time().frameCount;
  e.condition = std::move(condition);
}

}  // namespace detail

// ================================================================ frame tasks

TaskId World::Internal::startTask(Behaviour& owner, Task task) {
  // The coroutine frame now belongs to this function: each path below must destroy it or hand it
  // to an entry.
  Task::Handle h = task.release();
  if (!h) return {};
  if (owner.object().destroyed() || !owner.object().activeInHierarchy()) {
    world.log().write("a frame task cannot start on the inactive object \"" + owner.object().name() + "\"");
    h.destroy();
    return {};
  }
  auto entry = std::make_unique<detail::TaskEntry>();
  entry->id = nextTaskId++;
  entry->world = &world;
  entry->owner = &owner;
  entry->handle = h;
  // Needed before resume, since the first wait looks the entry up here. The entry sits on the
  // heap, so the pointer holds while the vector grows.
  h.promise().entry = entry.get();
  detail::TaskEntry& e = *entry;
  tasks.push_back(std::move(entry));
  TaskId id{e.id};
  resume(e);  // up to the first wait, inside the caller
  return id;
}

void World::Internal::resume(detail::TaskEntry& e) {
  // While this is set, stop only marks the task, sweepTasks keeps its entry and runTasks passes it
  // over.
  e.running = true;
  e.wait = detail::TaskEntry::Wait::None;
  e.handle.resume();
  e.running = false;
  // A step that stopped its own task (or deactivated its owner) ends here.
  if (e.finished || e.handle.done()) {
    e.finished = true;
    e.condition = nullptr;
    e.handle.destroy();
    e.handle = {};
  }
}

// A coroutine may be destroyed only while suspended. One that is stopped during its own step is
// just marked, and resume destroys it once the step returns. The entry stays listed until a sweep,
// so callers can loop over tasks.
void World::Internal::stop(detail::TaskEntry& e) {
  if (e.finished) return;
  e.finished = true;
  if (!e.running) {
    e.condition = nullptr;
    e.handle.destroy();
    e.handle = {};
  }
}

void World::Internal::stopTask(Behaviour& owner, TaskId id) {
  for (auto& e : tasks)
    if (e->id == id.value && e->owner == &owner) stop(*e);
}

void World::Internal::stopTasksOf(Behaviour& owner) {
  for (auto& e : tasks)
    if (e->owner == &owner) stop(*e);
}

void World::Internal::runTasks() {
  const int frame = world.time().frameCount;
  const double now = world.time().time;
  // Tasks started while this runs have just run their first step; they are
  // past the end of the count and wait for the next frame.
  const std::size_t count = tasks.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Resuming may start tasks and reallocate the vector, hence the index and a reference to the
    // entry itself.
    detail::TaskEntry& e = *tasks[i];
    if (e.finished || e.running || e.suspendedAt >= frame) continue;
    bool due = false;
    switch (e.wait) {
      case detail::TaskEntry::Wait::Frame:
        due = true;
        break;
      case detail::TaskEntry::Wait::Seconds:
        due = now + kTimeSlack >= e.wakeTime;
        break;
      case detail::TaskEntry::Wait::Until:
        due = e.condition && e.condition();
        break;
      case detail::TaskEntry::Wait::None:
        break;
    }
    if (due && !e.finished) resume(e);
  }
  // Swept only after the loop, as erasing earlier would shift the indexes.
  sweepTasks();
}

void World::Internal::sweepTasks() {
  std::erase_if(tasks, [](auto& e) { return e->finished && !e->running; });
}

// ============================================================== delayed calls

void World::Internal::schedule(Behaviour& target, std::string_view name, float delay, float interval, bool repeating) {
  if (!target.calls_.contains(name)) {
    assert(false && "invoke names an operation the behaviour never registered");
    world.log().write("invoke of the unregistered operation \"" + std::string(name) + "\" on \"" +
                      target.object().name() + "\" ignored");
    return;
  }
  auto c = std::make_unique<detail::PendingCall>();
  c->target = &target;
  c->name = std::string(name);
  // A negative delay counts as zero. A call made by an operation inside runCalls is not in that
  // run's due list, so it waits for the next run.
  c->due = world.time().time + std::max(0.0f, delay);
  c->interval = interval;
  c->repeating = repeating;
  c->seq = nextCallSeq++;
  calls.push_back(std::move(c));
}

void World::Internal::cancelCalls(Behaviour& target, std::optional<std::string_view> name) {
  // Only marked, not erased: runCalls may hold pointers to these entries.
  for (auto& c : calls)
    if (c->target == &target && (!name || c->name == *name)) c->cancelled = true;
}

// A one-shot call no longer counts while its own operation runs; a repeating one still does.
bool World::Internal::hasCall(const Behaviour& target, std::string_view name) const {
  return std::any_of(calls.begin(), calls.end(),
                     [&](auto& c) { return c->target == &target && !c->cancelled && c->name == name; });
}

void World::Internal::runCalls() {
  const double now = world.time().time;
  std::vector<detail::PendingCall*> due;
  for (auto& c : calls)
    if (!c->cancelled && now + kTimeSlack >= c->due) due.push_back(c.get());
  // Earliest first; calls due at the same moment in the order they were made.
  std::sort(due.begin(), due.end(),
            [](auto* a, auto* b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
  for (detail::PendingCall* c : due) {
    if (c->cancelled) continue;  // an earlier call of this frame cancelled it
    Behaviour& target = *c->target;
    // Settled before the operation runs, so it can cancel its own repetition. Due at 1.0 with
    // interval 0.5 and run at 1.02, the next is due at 1.5, so lateness does not add up. Run at
    // 3.0 instead, it is due just after 3.0, and the missed repeats are dropped.
    if (c->repeating) {
      // At most once a frame, however short the interval.
      c->due = std::max(c->due + static_cast<double>(c->interval), now + kTimeSlack * 2);
    } else {
      c->cancelled = true;
    }
    // Looked up by name at run time: an operation registered anew since scheduling runs in its new
    // form, and a removed one is skipped.
    auto it = target.calls_.find(c->name);
    if (it != target.calls_.end()) {
      auto op = it->second;  // a copy: the call may re-register or remove its behaviour
      op();
    }
  }
  sweepCalls();
}

void World::Internal::sweepCalls() {
  std::erase_if(calls, [](auto& c) { return c->cancelled; });
}

}  // namespace engine
