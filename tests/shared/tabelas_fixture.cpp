/*
 * Builds two small Jet databases for a test, opens the program's seven shared connections and
 * reads results back from them. SetUp runs the base class first, then creates the tables, and
 * opens the connections last because they need the database files to exist. Tests then work
 * through the shared connection variables, while sample questions are written over a separate
 * connection.
 */
#include "shared/tabelas_fixture.h"

#include "platform/desktop/app.h"
#include "platform/text/vb.h"

using namespace Funções_Públicas;
using adotest::buildTable;
using ado::adDate;
using ado::adInteger;
using ado::adWChar;

namespace tabelastest {

QString connectionString(const QString& folder, const QString& file) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + folder + QStringLiteral("\\Dados\\") +
         file + QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

void BancoTest::SetUp() {
  EstadoLimpoTest::SetUp();

  auto dados = ado::make_catalog();
  dados->Create(adotest::createString("Dados.Mdb"));
  buildTable(dados, "tblPergunta",
             {{"Pergunta", adWChar, 100}, {"Código_Pergunta", adInteger, 0, true}, {"Tipo", adWChar, 1}}, {},
             {"idxPergunta:3:Pergunta"});
  auto manutenção = ado::make_catalog();
  manutenção->Create(adotest::createString("Manutenção.Mdb"));
  buildTable(manutenção, "tblManutenção_Banco_de_Dados",
             {{"Manutenção", adWChar, 100},
              {"Código_Manutenção_Banco_de_Dados", adInteger, 0, true},
              {"Usuário", adWChar, 20},
              {"Data_Manutenção", adDate},
              {"Hora_Manutenção", adWChar, 8}},
             {"idxCódigo_Manutenção_Banco_de_Dados:Código_Manutenção_Banco_de_Dados",
              "idxUsuário_Data_Manutenção_Hora_Manutenção:Usuário,Data_Manutenção,Hora_Manutenção"});

  // Five separate connections to the same file: each has a transaction of its own, and what one
  // commits can be read over another.
  for (const auto& conexão : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                              var_Conexão_Quaternária, var_Conexão_Temporária})
    conexão->Open(adotest::openString("Dados.Mdb"), "", "", -1);
  // The data source is the folder itself, since the dBase driver takes a folder as the database
  // and its files as the tables.
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + App::Path() +
                            QStringLiteral(";Extended Properties=Dbase IV;"),
                        "", "", -1);
  var_Conexão_Manutenção->Open(adotest::openString("Manutenção.Mdb"), "", "", -1);
}

void BancoTest::TearDown() {
  EstadoLimpoTest::TearDown();
}

// Works on its own connection, so the shared ones and the count remembered by Lastrec are not
// touched.
void BancoTest::inserePerguntas(const QStringList& perguntas, const QString& tipo) {
  auto conexão = ado::make_connection();
  conexão->Open(adotest::openString("Dados.Mdb"));
  for (const QString& pergunta : perguntas)
    conexão->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta, Tipo) Values ('%1', '%2')").arg(pergunta, tipo));
  conexão->Close();
}

// The text is only appended to the query, so a Where part may follow the table name.
int Consultas::conta(const QString& tabela, const ado::ConnectionPtr& conexão) {
  return adotest::scalar(conexão, QStringLiteral("Select Count (*) From ") + tabela).toInt();
}

// Sorted by the auto-increment key, so the rows come in the order they were written.
QStringList Consultas::auditoria() {
  QStringList linhas;
  auto rs = var_Conexão_Manutenção->Execute(
      "Select * From tblManutenção_Banco_de_Dados Order By Código_Manutenção_Banco_de_Dados");
  while (!rs->EOF_()) {
    linhas << QStringList{rs->Fields("Manutenção").Value().toString(), rs->Fields("Usuário").Value().toString(),
                          vb::FormatDate(rs->Fields("Data_Manutenção").Value().toDateTime().date()),
                          rs->Fields("Hora_Manutenção").Value().toString()}
                  .join(u'|');
    rs->MoveNext();
  }
  return linhas;
}

// Gives the text that fake.pointers records for an icon, ready to compare.
QString Consultas::ponteiro(const QString& ícone) const {
  return QStringLiteral("99 ") + App::File(QStringLiteral("Ícones\\") + ícone);
}

}  // namespace tabelastest
