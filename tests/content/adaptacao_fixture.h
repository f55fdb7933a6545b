#pragma once
// The register of adaptation requests opened on the databases a new installation's login leaves,
// with the program folder in a folder of its own below a mount point of the test's mount table (so
// that the folder's name after its drive's root is known), tblAdaptação emptied and the audit switch
// on. The maker's computer is var_Unidade_Norvale, set by the test.
#include <QStringList>
#include <QVariant>
#include <memory>

#include "content/frmAdaptação.h"
#include "main/usuario_fixture.h"

namespace adaptacaotest {

class AdaptacaoTest : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the program to <test folder>/<pasta> (after the drive's root), on freshly installed
  // databases. SetUp puts it in "igreja central"; "Norvale Sistemas" is the maker's folder.
  void instalaEm(const QString& pasta);
  // The maker's computer on or off.
  static void computadorDoFabricante(bool sim);
  // tblSistema in Dados.Mdb, with the systems named (codes from 1 in that order).
  void criaSistemas(const QStringList& nomes);

  // The window opened by the logged-in user, on its first request.
  void abre(const QString& usuário = QStringLiteral("Supervisor"));
  // A stored request; gives back its code.
  int insereAdaptação(const QString& texto, const QDate& data = QDate(2026, 1, 15), int código = 0,
                      const QVariant& nome = QStringLiteral("Igreja Central"));
  // The stored requests "Adaptação|dd/MM/yyyy|Código_Sistema|Nome_Sistema" in code order (Null as
  // "<null>"), from the main database or the connection given.
  QStringList adaptações(const ado::ConnectionPtr& conexão = nullptr, const QString& tabela = QStringLiteral("tblAdaptação"));
  // Types into a box after selecting what it holds.
  void preenche(QWidget* caixa, const QString& texto);

  QString pasta_;          // the folder holding the program folder: the drive's root
  QString tabela_montagens_;
  std::unique_ptr<frmAdaptação> janela;
};

}  // namespace adaptacaotest
