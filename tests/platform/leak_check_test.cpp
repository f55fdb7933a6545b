// The sanitizer run's options keep the leak check on: a process that loses memory fails at its
// exit. Only the sanitizer build has the check; elsewhere the test says so and passes over it.
#include <QProcessEnvironment>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

void* volatile g_fuga = nullptr;

// Loses a block on purpose: the only pointer to it is dropped before the process ends.
[[gnu::noinline]] void Perde_Memória() {
  g_fuga = std::malloc(4096);
  static_cast<char*>(g_fuga)[0] = 1;
  g_fuga = nullptr;
}

CHILD_ROUTINE("PerdeMemória") {
  (void)args;
  Perde_Memória();
  return 0;
}

TEST(VerificaçãoDeVazamentos, AProcessThatLosesMemoryFailsAtItsExit) {
#if defined(__SANITIZE_ADDRESS__)
  const QString opções = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ASAN_OPTIONS"));
  if (opções.contains(QStringLiteral("detect_leaks=0")))
    GTEST_SKIP() << "the leak check is off in this run (ASAN_OPTIONS=" << opções.toStdString() << ")";
  auto filho = testsupport::startChild(QStringLiteral("PerdeMemória"));
  ASSERT_TRUE(filho->waitForFinished(60000));
  const QString erros = QString::fromLocal8Bit(filho->readAllStandardError());
  EXPECT_NE(filho->exitCode(), 0) << erros.toStdString();
  EXPECT_TRUE(erros.contains(QStringLiteral("LeakSanitizer: detected memory leaks"))) << erros.toStdString();
  EXPECT_FALSE(erros.contains(QStringLiteral("Tracer caught signal"))) << erros.toStdString();
#else
  GTEST_SKIP() << "only the sanitizer build checks for leaks";
#endif
}

}  // namespace
