#pragma once
// A fresh program folder for every test: a temporary directory with the folders the program
// expects, App::Path pointing at it, and the fake desktop installed.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/fake_desktop.h"

namespace testsupport {

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Path of a file in the program folder ("Dados/Dados.Mdb").
  QString file(const QString& relative) const;
  QByteArray readFile(const QString& relative) const;
  void writeFile(const QString& relative, const QByteArray& bytes) const;

  QTemporaryDir dir_;
  ScopedFakeDesktop desktop_;
  FakeDesktop& fake = desktop_.fake;
};

}  // namespace testsupport
