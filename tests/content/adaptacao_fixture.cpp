/*
 * Puts a window for adaptation requests on a fresh installation whose place on its drive is fixed
 * by a mount table written for the test. SetUp writes that table and then calls instalaEm, which a
 * test may call again to move the program to another folder. After that come the maker's switch,
 * the systems and the stored requests, and only then abre, which logs in and builds the window.
 * The helpers share the program's global connections and catalog, so a window is destroyed before
 * the databases are replaced.
 */
#include "content/adaptacao_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/drives.h"
#include "platform/text/vb.h"
#include "database/esquema.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace adaptacaotest {

void AdaptacaoTest::SetUp() {
  UsuarioTest::SetUp();
  pasta_ = dir_.path();
  tabela_montagens_ = dir_.filePath(QStringLiteral("montagens"));
  QFile montagens(tabela_montagens_);
  ASSERT_TRUE(montagens.open(QIODevice::WriteOnly));
  // Two mounts, the root and the test folder. With the second one, the path after the drive's root
  // is just "igreja central" and not the whole temporary path.
  montagens.write(("/dev/root / ext4 rw 0 0\ntmpfs " + pasta_.toUtf8() + " tmpfs rw 0 0\n"));
  montagens.close();
  desktop::SetMountTable(tabela_montagens_);
  instalaEm(QStringLiteral("igreja central"));
}

void AdaptacaoTest::TearDown() {
  // The window goes while the databases and the shared state it works on are still there.
  janela.reset();
  // This is a global: a value left here would make the next test run as the maker's computer.
  var_Unidade_Norvale.clear();
  desktop::SetMountTable(QString());
  UsuarioTest::TearDown();
}

void AdaptacaoTest::instalaEm(const QString& pasta) {
  // The order matters when a test calls this a second time: the old window goes first, then the
  // connections are closed and the shared state is reset, and only then does the path change.
  // Instala_Banco takes no folder, so App::setPath has to come before it.
  janela.reset();
  testsupport::Fecha_Conexões();
  Reinicia_Estado_Compartilhado();
  const QString programa = pasta_ + u'/' + pasta;
  for (const char* sub : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
    ASSERT_TRUE(QDir(programa).mkpath(QString::fromUtf8(sub)));
  App::setPath(programa);
  testsupport::Instala_Banco();
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = True"));
  // Requests already in the installed table would mix with the rows a test inserts and compares in
  // full.
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
  fake.boxes.clear();
}

void AdaptacaoTest::computadorDoFabricante(bool sim) {
  var_Unidade_Norvale = sim ? QStringLiteral("/mnt/norvale") : QString();
}

void AdaptacaoTest::criaSistemas(const QStringList& nomes) {
  // Cria_Tabela is given no connection, so the shared catalog is pointed at the main database
  // first.
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  Cria_Tabela(QStringLiteral("tblSistema"),
              {{QStringLiteral("Sistema"), ado::adWChar, 50}, {QStringLiteral("Código_Sistema"), ado::adInteger, 0, true}},
              {{QStringLiteral("idxCódigo_Sistema"), {QStringLiteral("Código_Sistema")}},
               {QStringLiteral("idxSistema"), {QStringLiteral("Sistema")}}});
  // Only the name is inserted and the code is left to the database: with Cofrelo and Quiribo in
  // that order, Quiribo gets code 2.
  for (const QString& nome : nomes) insere(QStringLiteral("tblSistema"), {{"Sistema", nome}});
}

void AdaptacaoTest::abre(const QString& usuário) {
  entra(usuário);
  janela = std::make_unique<frmAdaptação>();
  janela->Load();
  mostraAtiva(*janela);
  // Boxes and audit rows made by logging in and opening are dropped, so a test can compare both
  // lists exactly with what it did itself.
  fake.boxes.clear();
  var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
}

int AdaptacaoTest::insereAdaptação(const QString& texto, const QDate& data, int código, const QVariant& nome) {
  return insere(QStringLiteral("tblAdaptação"), {{"Data_Solicitação", data},
                                                {"Adaptação", texto},
                                                {"Código_Sistema", código},
                                                {"Nome_Sistema", nome}});
}

QStringList AdaptacaoTest::adaptações(const ado::ConnectionPtr& conexão, const QString& tabela) {
  QStringList linhas;
  // Without a connection the main database is read; a test passes its own to read an interchange
  // file with the same columns.
  auto rs = (conexão ? conexão : var_Conexão_Principal)
                ->Execute(QStringLiteral("Select * From ") + tabela + QStringLiteral(" Order By Código_Adaptação"));
  for (; !rs->EOF_(); rs->MoveNext()) {
    QStringList campos;
    for (const char* coluna : {"Adaptação", "Data_Solicitação", "Código_Sistema", "Nome_Sistema"}) {
      const QVariant valor = rs->Fields(coluna).Value();
      // The date gets a fixed format so that it compares as text: QDate(2026, 1, 15) with code 2
      // gives "um|15/01/2026|2|Quiribo".
      campos << (!valor.isValid() || valor.isNull() ? QStringLiteral("<null>")
                 : QString(coluna) == QStringLiteral("Data_Solicitação") ? valor.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                         : valor.toString());
    }
    linhas << campos.join(u'|');
  }
  return linhas;
}

void AdaptacaoTest::preenche(QWidget* caixa, const QString& texto) {
  caixa->setFocus();
  // At most one of the two casts succeeds. The selection makes the typed text replace the old one;
  // in a widget of another kind nothing is selected first.
  if (auto* linha = qobject_cast<QLineEdit*>(caixa)) linha->selectAll();
  if (auto* texto_longo = qobject_cast<QPlainTextEdit*>(caixa)) texto_longo->selectAll();
  digita(caixa, texto);
}

}  // namespace adaptacaotest
