#include "platform/desktop/threads.h"

#include <QThreadPool>
#include <chrono>
#include <dirent.h>
#include <thread>

namespace desktop {

namespace {

// The threads of this process as the kernel lists them; -1 when the list cannot be read.
int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

}  // namespace

bool AwaitOtherThreads(int timeoutMs) {
  // The application's end stops the pool and lets it go (there is none to ask for then); without
  // an application object the pool is stopped here.
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int count = ThreadCount();
    if (count == 1) return true;
    if (count < 1 || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace desktop
