// The test program: one QApplication on the offscreen platform for every test. Started with
// "--child NAME ARGS...", it runs one of the registered child routines instead, so that a test can
// have a second real process (two copies of the program sharing one database).
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "support/child_process.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return testsupport::runChild(QString::fromLocal8Bit(argv[2]), args);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
