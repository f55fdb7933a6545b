// The test program: one QApplication on the offscreen platform for every test. Started with
// "--child NAME ARGS...", it runs one of the registered child routines instead, so that a test can
// have a second real process (two copies of the program sharing one database).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/desktop/threads.h"
#include "support/child_process.h"

namespace {

int Run(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return testsupport::runChild(QString::fromLocal8Bit(argv[2]), args);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int status = Run(argc, argv);
  // The threads Qt started for the tests (its pool's, after a large picture) end wholly before the
  // process exits, so that nothing at the exit meets a thread half torn down.
  if (!desktop::AwaitOtherThreads(10000))
    std::fprintf(stderr, "quiribo_tests: threads of the process still running at its end\n");
  return status;
}
