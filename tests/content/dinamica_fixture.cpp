/*
 * Opens the dynamics window on an emptied table and gives tests direct ways to store, read and
 * browse rows. SetUp empties the table once the base fixture has prepared the connections; a test
 * then inserts its rows and calls abre, which logs in, loads the window and discards the boxes and
 * audit rows this caused. mostra and preenche act on the open window, so they need abre first.
 * Reading goes through a connection of the caller's choice, so the register and an exported copy
 * can be compared in the same form.
 */
#include "content/dinamica_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ado/ado.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace dinamicatest {

void DinamicaTest::SetUp() {
  UsuarioTest::SetUp();
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblDinâmica"));
}

void DinamicaTest::TearDown() {
  // The window is destroyed before the base fixture takes down what it works on.
  janela.reset();
  UsuarioTest::TearDown();
}

void DinamicaTest::abre(const QString& usuário) {
  entra(usuário);
  janela = std::make_unique<frmDinâmica>();
  janela->Load();
  mostraAtiva(*janela);
  fake.boxes.clear();
  // What a test sees in the audit table is its own doing (the rights row the opening made is not).
  var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
}

int DinamicaTest::insereDinâmica(const QString& nome, const QVariant& tipo, const QVariant& data,
                                 const QString& instruções, const QString& materiais) {
  // An invalid QVariant as the date stores no value, which dinâmicas shows as "<null>".
  return insere(QStringLiteral("tblDinâmica"), {{"Dinâmica", nome},
                                               {"Materiais", materiais},
                                               {"Instruções", instruções},
                                               {"Data_Última_Realização", data},
                                               {"Tipo_Dinâmica", tipo}});
}

QStringList DinamicaTest::dinâmicas(const ado::ConnectionPtr& conexão) {
  QStringList linhas;
  auto rs = (conexão ? conexão : var_Conexão_Principal)
                ->Execute(QStringLiteral("Select * From tblDinâmica Order By Código_Dinâmica"));
  for (; !rs->EOF_(); rs->MoveNext()) {
    QStringList campos;
    for (const char* coluna : {"Dinâmica", "Materiais", "Instruções", "Data_Última_Realização", "Tipo_Dinâmica"}) {
      const QVariant valor = rs->Fields(coluna).Value();
      // An empty text stays empty and only a missing value becomes "<null>": a dynamic without
      // materials or date reads "Roda||Siga em roda.|<null>|Salão".
      campos << (valor.isValid() ? valor.toString() : QStringLiteral("<null>"));
    }
    linhas << campos.join(u'|');
  }
  return linhas;
}

void DinamicaTest::mostra(int código) {
  // Seek searches the index that is current, so the index is chosen first. Exibir_Campos then
  // shows the row the shared recordset stands on.
  var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Dinâmica"));
  var_Tabela_Principal->Seek(código);
  janela->Exibir_Campos();
}

void DinamicaTest::preenche(QWidget* caixa, const QString& texto) {
  caixa->setFocus();
  if (auto* linha = qobject_cast<QLineEdit*>(caixa)) linha->selectAll();
  if (auto* texto_longo = qobject_cast<QPlainTextEdit*>(caixa)) texto_longo->selectAll();
  digita(caixa, texto);
}

}  // namespace dinamicatest
