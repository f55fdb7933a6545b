#include "platform/desktop/threads.h"

#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

// Whether a thread of this process, by the kernel's number, is asleep in a wait of its own (state
// S): a thread that is tearing itself down runs, or waits its turn to run (state R).
bool Adormecida(const char* número) {
  char caminho[64];
  std::snprintf(caminho, sizeof caminho, "/proc/self/task/%s/stat", número);
  FILE* arquivo = std::fopen(caminho, "re");
  if (!arquivo) return true;  // gone meanwhile
  char linha[512] = {};
  const size_t lidos = std::fread(linha, 1, sizeof linha - 1, arquivo);
  std::fclose(arquivo);
  linha[lidos] = '\0';
  // "tid (name) state ...": the name may hold anything, so the state follows its last ')'.
  const char* fim_do_nome = std::strrchr(linha, ')');
  return fim_do_nome && fim_do_nome[1] == ' ' && (fim_do_nome[2] == 'S' || fim_do_nome[2] == 'I');
}

// How the other threads of the process stand: -1 when the system's list cannot be read, 0 when
// there are none, 1 when every one sleeps in a wait of its own (threads that live until the
// process ends, as Qt's bus connection's), 2 while one of them still runs.
int Outras_Linhas() {
  DIR* tarefas = opendir("/proc/self/task");
  if (!tarefas) return -1;
  char própria[32];
  std::snprintf(própria, sizeof própria, "%ld", static_cast<long>(gettid()));
  int estado = 0;
  while (const dirent* entrada = readdir(tarefas)) {
    if (entrada->d_name[0] == '.' || std::strcmp(entrada->d_name, própria) == 0) continue;
    if (!Adormecida(entrada->d_name)) {
      estado = 2;
      break;
    }
    estado = 1;
  }
  closedir(tarefas);
  return estado;
}

}  // namespace

bool AwaitOtherThreads(int timeoutMs) {
  // The application's end stops the pool and lets it go (there is none to ask for then); without
  // an application object the pool is stopped here.
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Threads that end are gone from the list once wholly ended; threads that stay (Qt's bus
  // connection lives until the process ends) sleep in their waits. Either way nothing is half torn
  // down once the other threads have been gone or asleep at a few looks in a row.
  int calmas = 0;
  for (;;) {
    const int outras = Outras_Linhas();
    if (outras == 0) return true;
    if (outras < 0) return false;
    calmas = outras == 1 ? calmas + 1 : 0;
    if (calmas >= 5) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace desktop
