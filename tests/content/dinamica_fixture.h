#pragma once
// The dynamics register opened on the databases a new installation's login leaves, with
// tblDinâmica emptied and the audit switch on; rows are added straight into the table.
#include <QStringList>
#include <QVariant>
#include <memory>

#include "content/frmDinâmica.h"
#include "main/usuario_fixture.h"

namespace dinamicatest {

class DinamicaTest : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The window opened by the logged-in user, on its first dynamic.
  void abre(const QString& usuário = QStringLiteral("Supervisor"));
  // A stored dynamic; gives back its code.
  int insereDinâmica(const QString& nome, const QVariant& tipo = QStringLiteral("J.A."),
                     const QVariant& data = QVariant(), const QString& instruções = QStringLiteral("Siga em roda."),
                     const QString& materiais = QString());
  // The stored dynamics, "Dinâmica|Materiais|Instruções|Data_Última_Realização|Tipo_Dinâmica" in code
  // order (Null as "<null>").
  QStringList dinâmicas(const ado::ConnectionPtr& conexão = nullptr);
  // The window on the dynamic with that code, as browsing leaves it.
  void mostra(int código);
  // Types into a box after selecting what it holds.
  void preenche(QWidget* caixa, const QString& texto);

  std::unique_ptr<frmDinâmica> janela;
};

}  // namespace dinamicatest
