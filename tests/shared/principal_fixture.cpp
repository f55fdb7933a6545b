/*
 * Sets up what the tests of the main window share: two databases, the program's global connections
 * opened on them, and a small frmPrincipal. SetUp resets the global state, builds and fills the
 * tables, opens the connections and creates the window last; TearDown drops the window first and
 * closes the databases after the reset. The remaining methods let a test store a user or read back
 * a value. They go through banco and manutenção instead of the global connections, so they work
 * only between SetUp and TearDown.
 */
#include "shared/principal_fixture.h"

#include "platform/desktop/app.h"
#include "platform/desktop/wallpaper.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

namespace principaltest {

using namespace Funções_Públicas;
using adotest::Col;

frmPrincipal::frmPrincipal() {
  setObjectName(QStringLiteral("frmPrincipal"));
  // The window is the parent of its three controls and deletes them with itself. The object names
  // let findChild reach them.
  txtRevelações_de_Deus = new QPlainTextEdit(this);
  txtRevelações_de_Deus->setObjectName(QStringLiteral("txtRevelações_de_Deus"));
  imgFundo = new QLabel(this);
  imgFundo->setObjectName(QStringLiteral("imgFundo"));
  filImagens = new desktop::FileListBox(this);
  filImagens->setObjectName(QStringLiteral("filImagens"));
}

void PrincipalTest::SetUp() {
  AdoTest::SetUp();
  Reinicia_Estado_Compartilhado();
  // Points the wallpaper at a path in the test's own folder, so that a change of background does
  // not depend on the desktop of the machine; TearDown clears the path.
  desktop::setWallpaperFile(file(QStringLiteral("Área de trabalho/Wallpaper.bmp")));

  // The tables of this database must be built before the second createDatabase below, because the
  // same catalog serves both.
  banco = createDatabase(QStringLiteral("Dados.Mdb"));
  adotest::buildTable(catalog, QStringLiteral("tblConfigur"),
                      {{QStringLiteral("Razão_Social"), ado::adWChar, 50},
                       {QStringLiteral("Versão_Maior"), ado::adInteger},
                       {QStringLiteral("Versão_Menor"), ado::adInteger},
                       {QStringLiteral("Versão_Revisão"), ado::adInteger},
                       {QStringLiteral("Monitora_Log_das_Atividades"), ado::adBoolean},
                       {QStringLiteral("Versão_Revelações_de_Deus"), ado::adInteger}});
  adotest::buildTable(catalog, QStringLiteral("tblUsuário"),
                      {{QStringLiteral("Usuário"), ado::adWChar, 20},
                       {QStringLiteral("Código_Usuário"), ado::adInteger, 0, true},
                       {QStringLiteral("Senha"), ado::adInteger},
                       {QStringLiteral("Biblioteca_Imagens_Local"), ado::adWChar, 150, false, true},
                       {QStringLiteral("Biblioteca_Imagens_Rede"), ado::adWChar, 150, false, true},
                       {QStringLiteral("Muda_Fundo_de_Tela"), ado::adBoolean},
                       {QStringLiteral("Quantidade_Execuções"), ado::adInteger}},
                      {QStringLiteral("idxCódigo_Usuário:Código_Usuário")},
                      {QStringLiteral("idxUsuário:1:Usuário")});
  // Stores the single row of tblConfigur, version 4.14.10 with the log of activities switched on.
  // daConfiguração selects without a condition and relies on there being one row.
  auto configuração = ado::make_recordset();
  configuração->Open(QStringLiteral("tblConfigur"), banco, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  configuração->AddNew();
  configuração->Fields(QStringLiteral("Razão_Social")).setValue(QStringLiteral("Igreja Teste"));
  configuração->Fields(QStringLiteral("Versão_Maior")).setValue(4);
  configuração->Fields(QStringLiteral("Versão_Menor")).setValue(14);
  configuração->Fields(QStringLiteral("Versão_Revisão")).setValue(10);
  configuração->Fields(QStringLiteral("Monitora_Log_das_Atividades")).setValue(true);
  configuração->Fields(QStringLiteral("Versão_Revelações_de_Deus")).setValue(0);
  configuração->Update();
  configuração->Close();

  manutenção = createDatabase(QStringLiteral("Manutenção.Mdb"));
  adotest::buildTable(catalog, QStringLiteral("tblManutenção_Banco_de_Dados"),
                      {{QStringLiteral("Manutenção"), ado::adWChar, 100},
                       {QStringLiteral("Código_Manutenção_Banco_de_Dados"), ado::adInteger, 0, true},
                       {QStringLiteral("Usuário"), ado::adWChar, 20},
                       {QStringLiteral("Data_Manutenção"), ado::adDate},
                       {QStringLiteral("Hora_Manutenção"), ado::adWChar, 8}},
                      {QStringLiteral("idxCódigo_Manutenção_Banco_de_Dados:Código_Manutenção_Banco_de_Dados"),
                       QStringLiteral("idxUsuário_Data_Manutenção_Hora_Manutenção:Usuário,Data_Manutenção,Hora_Manutenção")});

  const QString dados = adotest::openString(QStringLiteral("Dados.Mdb"));
  // The five connections are separate objects on the same file, as the program uses them. The loop
  // goes over pointers, so Open acts on the shared connections themselves.
  for (const auto& conexão : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                              var_Conexão_Quaternária, var_Conexão_Temporária})
    conexão->Open(dados, QString(), QString(), -1);
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + App::Path().left(3) +
                            QStringLiteral(";Extended Properties=Dbase IV;"),
                        QString(), QString(), -1);
  var_Conexão_Manutenção->Open(adotest::openString(QStringLiteral("Manutenção.Mdb")), QString(), QString(), -1);
  // Comes after the maintenance connection has been opened and the table has been built.
  Abre_Tabela_Manutenção(QStringLiteral("tblManutenção_Banco_de_Dados"));
  var_Registra_Atividades = true;

  principal = std::make_unique<frmPrincipal>();
  // Forgets the pointer changes made during the setup, so a test sees just those it causes.
  fake.pointers.clear();
}

void PrincipalTest::TearDown() {
  // The window goes while the shared state is still there; the databases are closed after that
  // state has been reset.
  principal.reset();
  Reinicia_Estado_Compartilhado();
  desktop::setWallpaperFile(QString());
  banco->Close();
  manutenção->Close();
  AdoTest::TearDown();
}

// Adds the user or changes the one already stored under this name. Password 0 and one execution
// are written just for a new user, so a second call to change the image folders keeps the count
// the program has reached.
void PrincipalTest::usuário(const QString& nome, const QString& local, const QString& rede, bool muda_fundo) {
  auto tabela = ado::make_recordset();
  // Seek needs a table opened directly and an index chosen beforehand, hence adCmdTableDirect here
  // and setIndex before the search.
  tabela->Open(QStringLiteral("tblUsuário"), banco, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  tabela->setIndex(QStringLiteral("idxUsuário"));
  tabela->Seek(nome);
  // A Seek that finds nothing leaves the recordset at its end; otherwise it stands on the user's
  // row and the fields below change that row.
  if (tabela->EOF_()) {
    tabela->AddNew();
    tabela->Fields(QStringLiteral("Usuário")).setValue(nome);
    tabela->Fields(QStringLiteral("Senha")).setValue(0);
    tabela->Fields(QStringLiteral("Quantidade_Execuções")).setValue(1);
  }
  tabela->Fields(QStringLiteral("Biblioteca_Imagens_Local")).setValue(local);
  tabela->Fields(QStringLiteral("Biblioteca_Imagens_Rede")).setValue(rede);
  tabela->Fields(QStringLiteral("Muda_Fundo_de_Tela")).setValue(muda_fundo);
  // Writes the row in both cases, the one just added and the one found.
  tabela->Update();
  tabela->Close();
}

// Opens the table anew for each question, so the answer is what is stored now. An unknown user
// gives an invalid QVariant, which a test can tell from a value.
QVariant PrincipalTest::doUsuário(const QString& nome, const QString& coluna) {
  auto tabela = ado::make_recordset();
  tabela->Open(QStringLiteral("tblUsuário"), banco, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  tabela->setIndex(QStringLiteral("idxUsuário"));
  tabela->Seek(nome);
  return tabela->EOF_() ? QVariant() : tabela->Fields(coluna).Value();
}

// The name goes into the SQL text as it stands, without brackets, so it has to be a plain column
// name.
QVariant PrincipalTest::daConfiguração(const QString& coluna) {
  return adotest::scalar(banco, QStringLiteral("Select ") + coluna + QStringLiteral(" From tblConfigur"));
}

// The code is numbered as rows are added, so ordering by it returns the maintenance texts from
// oldest to newest.
QStringList PrincipalTest::manutenções() {
  return adotest::column(manutenção,
                         QStringLiteral("Select * From tblManutenção_Banco_de_Dados Order By Código_Manutenção_Banco_de_Dados"),
                         QStringLiteral("Manutenção"));
}

}  // namespace principaltest
