#pragma once
// Bounds a wait of the program under test on the fake desktop: once the limit has passed, the next
// DoEvents or Sleep of the program throws Espera_Sem_Fim, so that a loop that would wait for ever
// fails its test instead of stopping the suite. Call the program's procedure directly (not through
// a click), so that the exception reaches the test.
#include <chrono>
#include <functional>
#include <stdexcept>

#include "platform/ado/sqlite_opener.h"
#include "support/fake_desktop.h"

namespace testsupport {

struct Espera_Sem_Fim : std::runtime_error {
  Espera_Sem_Fim() : std::runtime_error("the program was still waiting at the watchdog's limit") {}
};

class Vigia {
 public:
  Vigia(FakeDesktop& fake, std::chrono::seconds limite) : fake_(fake), anterior_(fake.onEvents) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    fake_.onEvents = [this, fim] {
      if (anterior_) anterior_();
      if (std::chrono::steady_clock::now() > fim) throw Espera_Sem_Fim();
    };
  }
  ~Vigia() { fake_.onEvents = anterior_; }
  Vigia(const Vigia&) = delete;
  Vigia& operator=(const Vigia&) = delete;

 private:
  FakeDesktop& fake_;
  std::function<void()> anterior_;
};

// A shorter busy time-out for one test: a wait for a lock is told after it rather than after 15 s.
class Espera_Curta {
 public:
  explicit Espera_Curta(int milissegundos) : anterior_(ado::busyTimeoutMs()) { ado::setBusyTimeoutMs(milissegundos); }
  ~Espera_Curta() { ado::setBusyTimeoutMs(anterior_); }
  Espera_Curta(const Espera_Curta&) = delete;
  Espera_Curta& operator=(const Espera_Curta&) = delete;

 private:
  int anterior_;
};

}  // namespace testsupport
