#include "support/usuario_comum.h"

#include <grp.h>
#include <unistd.h>

#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include "support/child_process.h"

namespace testsupport {

bool Repete_Como_Usuário_Comum() {
  if (::geteuid() != 0) return false;
  const ::testing::TestInfo* teste = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString nome = QString::fromUtf8(teste->test_suite_name()) + u'.' + QString::fromUtf8(teste->name());
  auto filho = startChild(QStringLiteral("como-usuário-comum"), {QString::number(Uid_Comum), nome});
  // A body that hangs is a failure, not a stopped suite.
  if (!filho->waitForFinished(240000)) {
    filho->kill();
    filho->waitForFinished(5000);
    ADD_FAILURE() << "the run as an unprivileged user did not end within four minutes\n"
                  << filho->readAllStandardOutput().toStdString() << filho->readAllStandardError().toStdString();
    return true;
  }
  const QByteArray saída = filho->readAllStandardOutput() + filho->readAllStandardError();
  EXPECT_EQ(filho->exitStatus(), QProcess::NormalExit) << saída.toStdString();
  EXPECT_EQ(filho->exitCode(), 0) << saída.toStdString();
  // The filter matched this very test and it ran there.
  EXPECT_TRUE(saída.contains("[  PASSED  ] 1 test")) << saída.toStdString();
  return true;
}

}  // namespace testsupport

// The child: drops root for good, then runs the one test named by the filter.
CHILD_ROUTINE("como-usuário-comum") {
  const auto uid = static_cast<uid_t>(args.value(0).toUInt());
  if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0) {
    std::printf("could not become uid %u\n", unsigned(uid));
    return 3;
  }
  // Files this account makes are its own; its temporary folders lie in /tmp, which it may write.
  ::setenv("HOME", "/tmp", 1);
  std::vector<std::string> argumentos = {"quiribo_tests", "--gtest_filter=" + args.value(1).toStdString()};
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argumentos.size());
  ::testing::InitGoogleTest(&argc, argv.data());
  return RUN_ALL_TESTS();
}
