#pragma once
// A program folder as the main window finds it after the start-up run: Dados.Mdb with tblConfigur
// (one row) and tblUsuário built through the catalog, Manutenção.Mdb with the audit table, the
// program's connections open, the audit switch on (so every save leaves an audit row to count),
// and a stand-in main window "frmPrincipal" with the quotation pane, the background picture and the
// picture list.
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

#include "platform/ado/ado_fixture.h"
#include "platform/desktop/filelist.h"

namespace principaltest {

class frmPrincipal : public QWidget {
 public:
  frmPrincipal();
  QPlainTextEdit* txtRevelações_de_Deus;
  QLabel* imgFundo;
  desktop::FileListBox* filImagens;
};

class PrincipalTest : public adotest::AdoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A row of tblUsuário, added or rewritten.
  void usuário(const QString& nome, const QString& local, const QString& rede, bool muda_fundo);
  // A column of the user's row / of the configuration row, read afresh.
  QVariant doUsuário(const QString& nome, const QString& coluna);
  QVariant daConfiguração(const QString& coluna);
  // The texts of the audit rows, in order.
  QStringList manutenções();

  ado::ConnectionPtr banco;        // a connection of the test's own on Dados.Mdb
  ado::ConnectionPtr manutenção;   // and on Manutenção.Mdb
  std::unique_ptr<frmPrincipal> principal;
};

}  // namespace principaltest
