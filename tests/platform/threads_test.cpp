// The end of a process whose pictures Qt scaled on its pool's threads: every such thread has ended
// wholly before the process exits. Under the sanitizer build the leak check looks at every thread
// at the exit, and a thread still tearing itself down then crashed it.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

int Linhas() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// A large picture scaled smoothly, as the main window scales its background: Qt shares the work
// out over its global pool. Prints how many threads the process had afterwards.
CHILD_ROUTINE("EscalaFiguraGrande") {
  (void)args;
  QImage figura(2400, 1800, QImage::Format_ARGB32);
  figura.fill(Qt::darkCyan);
  const QImage escalada = figura.scaled(1200, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::printf("linhas %d\n", Linhas());
  std::fflush(stdout);
  return escalada.isNull() ? 1 : 0;
}

TEST(FimDoProcesso, ThePoolsThreadsHaveEndedWhenAProcessThatScaledAPictureExits) {
  for (int vez = 0; vez < 5; ++vez) {
    auto filho = testsupport::startChild(QStringLiteral("EscalaFiguraGrande"));
    ASSERT_TRUE(filho->waitForFinished(60000));
    const QString saída = QString::fromLocal8Bit(filho->readAllStandardOutput());
    const QString erros = QString::fromLocal8Bit(filho->readAllStandardError());
    EXPECT_EQ(filho->exitStatus(), QProcess::NormalExit) << erros.toStdString();
    EXPECT_EQ(filho->exitCode(), 0) << erros.toStdString();
    // The case is only a case when the pool did start threads.
    EXPECT_GT(saída.section(u' ', 1).trimmed().toInt(), 1) << saída.toStdString();
    EXPECT_FALSE(erros.contains(QStringLiteral("still running"))) << erros.toStdString();
  }
}

}  // namespace
