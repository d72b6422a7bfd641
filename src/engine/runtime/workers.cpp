#include "engine/runtime/workers.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/static.h"

namespace Tarnix::Workers {
namespace {

/// How far below the main thread a pool of background threads runs: the most a thread may lower
/// itself by. Their work still gets a share of a busy core, so it is never starved.
constexpr int kBackgroundNiceness = 19;

/// Threads, started when first needed, that take jobs in the order given.
class Pool {
 public:
  /// A background pool's threads give way to every other thread of the game on a core that they
  /// share, and take the time that the frames leave.
  explicit Pool(size_t maxThreads, bool background = false)
      : _maxThreads(maxThreads), _background(background) {}
  ~Pool() {
    {
      const std::lock_guard lock(_mutex);
      _closing = true;
    }
    _changed.notify_all();
    for (std::thread& thread : _threads) thread.join();
  }

  void Add(std::function<void()> job) {
    const std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
    ++_unfinished;
    if (_threads.size() < std::min(_maxThreads, _unfinished))
      _threads.emplace_back([this] { Work(); });
    _changed.notify_all();
  }

  void WaitUntilIdle() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _unfinished == 0; });
  }

 private:
  void Work() {
    // A thread's niceness is its own on this system; a failure leaves it at its parent's.
    if (_background) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNiceness);
    std::unique_lock lock(_mutex);
    while (true) {
      _changed.wait(lock, [this] { return _closing || !_jobs.empty(); });
      if (_jobs.empty()) return;
      std::function<void()> job = std::move(_jobs.front());
      _jobs.pop_front();
      lock.unlock();
      std::exchange(job, nullptr)();
      lock.lock();
      --_unfinished;
      _changed.notify_all();
    }
  }

  const size_t _maxThreads;
  const bool _background;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<std::function<void()>> _jobs;
  std::vector<std::thread> _threads;
  size_t _unfinished = 0;
  bool _closing = false;
};

/// What workers leave for the main thread.
struct Mailbox {
  std::vector<int64_t> finishedJobs;
  std::vector<std::function<void()>> actions;
};

struct State {
  // Main thread only: a delegate's target never travels to a worker.
  std::map<int64_t, Delegate<void()>> continuations;
  int64_t lastJob = 0;

  std::mutex mailboxMutex;
  Mailbox mailbox;

  Pool anyOrder{3};
  // Files written in order are kept for later: while the frames keep a core busy, a save waits
  // for the time between them rather than lengthening them.
  Pool inOrder{1, true};
};

Static<State> state;

void Submit(Pool& pool, std::function<void()> work, Delegate<void()> then) {
  const int64_t job = ++state->lastJob;
  state->continuations[job] = std::move(then);
  pool.Add([&shared = *state, job, work = std::move(work)] {
    Log::Guard("a worker", [&] { work(); });
    const std::lock_guard lock(shared.mailboxMutex);
    shared.mailbox.finishedJobs.push_back(job);
  });
}

}  // namespace

void Run(std::function<void()> work, Delegate<void()> then) {
  Submit(state->anyOrder, std::move(work), std::move(then));
}

void RunInOrder(std::function<void()> work, Delegate<void()> then) {
  Submit(state->inOrder, std::move(work), std::move(then));
}

void WaitUntilIdle() {
  state->anyOrder.WaitUntilIdle();
  state->inOrder.WaitUntilIdle();
}

void PostToMainThread(std::function<void()> action) {
  const std::lock_guard lock(state->mailboxMutex);
  state->mailbox.actions.push_back(std::move(action));
}

void RunContinuations() {
  Mailbox mail;
  {
    const std::lock_guard lock(state->mailboxMutex);
    std::swap(mail, state->mailbox);
  }
  // In the order asked, not the order finished, so that a stepped run repeats.
  std::ranges::sort(mail.finishedJobs);
  for (const int64_t job : mail.finishedJobs) {
    Log::Guard("a worker's continuation", state->continuations.extract(job).mapped());
  }
  for (const std::function<void()>& action : mail.actions) Log::Guard("a posted action", action);
}

void Shutdown() {
  WaitUntilIdle();
  state.Reset();
}

}  // namespace Tarnix::Workers
