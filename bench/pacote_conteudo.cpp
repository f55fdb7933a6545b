// How long the start-up merge of a content pack takes: a Temp.Zip with 10,000 new questions (each
// added in a transaction of its own, after an index search), merged into a main database that
// already holds 1,000; then the same pack again, where every question is found and nothing added.
// Each is run several times (RODADAS, by default 3) and printed as its median (min-max).
// Run by hand: ./pacote_conteudo [questions] [folder for the program folder, default /tmp]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "database/importação.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/zip/zipkit.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "rodadas.h"

using namespace Funções_Públicas;

namespace {

// The creating and the opening string differ only in the blank after the provider; both carry the
// same password, so a file made by criaPerguntas can be opened by abreConexões.
QString conexão(const QString& caminho, bool criação) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + (criação ? QString() : QStringLiteral(" ")) +
         QStringLiteral("Data Source=") + caminho + QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

// tblPergunta as the main database holds it, filled with `quantidade` questions from `primeira` on.
void criaPerguntas(const QString& caminho, int primeira, int quantidade) {
  // The catalog creates the file, so the path must not hold a database yet; main gives it a fresh
  // folder in each round.
  auto catálogo = ado::make_catalog();
  catálogo->Create(conexão(caminho, true));
  auto tabela = ado::make_table();
  tabela->setName(QStringLiteral("tblPergunta"));
  tabela->setParentCatalog(catálogo);
  auto& colunas = tabela->Columns();
  colunas.Append(QStringLiteral("Pergunta"), ado::adWChar, 124);
  colunas.Append(QStringLiteral("Código_Pergunta"), ado::adInteger, 0);
  // The code column numbers itself, which is why the filling loop below never sets
  // Código_Pergunta.
  tabela->Columns(QStringLiteral("Código_Pergunta")).Properties(QStringLiteral("AutoIncrement")).setValue(true);
  for (const char* resposta : {"Resposta_Correta", "Resposta_Incorreta_1", "Resposta_Incorreta_2", "Resposta_Incorreta_3"})
    colunas.Append(QString::fromUtf8(resposta), ado::adWChar, 50);
  colunas.Append(QStringLiteral("Tipo"), ado::adWChar, 1);
  colunas.Append(QStringLiteral("Já_Comparada"), ado::adBoolean, 0);
  colunas.Append(QStringLiteral("Já_Verificada"), ado::adBoolean, 0);
  colunas.Append(QStringLiteral("Pergunta_Original"), ado::adWChar, 124);
  tabela->Columns(QStringLiteral("Pergunta_Original")).Properties(QStringLiteral("Jet OLEDB:Allow Zero Length")).setValue(true);
  catálogo->Tables().Append(tabela);
  // Fetched again from the catalog, so that the indexes go to the table now in the database and
  // not to the definition built above.
  tabela = catálogo->Tables(QStringLiteral("tblPergunta"));
  // Each index covers one column and is named after it, for example idxPergunta on Pergunta.
  for (const char* índice : {"Código_Pergunta", "Pergunta", "Pergunta_Original", "Já_Comparada", "Já_Verificada"}) {
    auto i = ado::make_index();
    i->setName(QStringLiteral("idx") + QString::fromUtf8(índice));
    i->Columns().Append(QString::fromUtf8(índice));
    tabela->Indexes().Append(i);
  }
  tabela.reset();

  auto base = catálogo->ActiveConnection();
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblPergunta"), base, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // One transaction around the whole filling spares a commit per row; this is preparation and
  // stays outside the measured time.
  base->BeginTrans();
  // The numbers run from primeira to primeira + quantidade - 1. With the defaults the main
  // database gets 1 to 1000 and the pack 1001 to 11000, so no text stands in both and the first
  // merge finds only new questions.
  for (int n = primeira; n < primeira + quantidade; ++n) {
    const QString texto = QStringLiteral("Pergunta número %1 do pacote?").arg(n);
    rs->AddNew();
    rs->Fields("Pergunta").setValue(texto);
    rs->Fields("Resposta_Correta").setValue(QStringLiteral("Certa %1").arg(n));
    rs->Fields("Resposta_Incorreta_1").setValue(QStringLiteral("Errada A"));
    rs->Fields("Resposta_Incorreta_2").setValue(QStringLiteral("Errada B"));
    rs->Fields("Resposta_Incorreta_3").setValue(QStringLiteral("Errada C"));
    rs->Fields("Tipo").setValue(n % 2 ? QStringLiteral("B") : QStringLiteral("G"));
    rs->Fields("Já_Comparada").setValue(false);
    rs->Fields("Já_Verificada").setValue(false);
    rs->Fields("Pergunta_Original").setValue(texto);
    rs->Update();
  }
  base->CommitTrans();
  rs->Close();
  // Closed before returning, because main zips the pack's file right after it is filled.
  base->Close();
}

// Opens the shared connections the merge works with, five of them on the same main database. The
// loop goes over pointers so that it opens the shared objects themselves.
void abreConexões(const QString& dados) {
  const QString texto = conexão(dados, false);
  for (auto* c : {&var_Conexão_Principal, &var_Conexão_Secundária, &var_Conexão_Terciária, &var_Conexão_Quaternária,
                  &var_Conexão_Temporária})
    (*c)->Open(texto, QString(), QString(), -1);
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/;Extended Properties=Dbase IV;"),
                        QString(), QString(), -1);
}

// Counts through the shared main connection, so it needs abreConexões first and must run before
// the shared state is reset.
long long contaPerguntas() {
  return var_Conexão_Principal->Execute(QStringLiteral("Select Count (*) From tblPergunta"))
      ->Fields(0)
      .Value()
      .toLongLong();
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is built, since Qt picks its platform there; a value from
  // the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rodadas = bancada::Rodadas(3);
  bancada::Série novas, repetidas;
  bool certo = true;
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    // A new folder for each round, removed with its contents when the round ends, so no round sees
    // rows merged by an earlier one.
    QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
    QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
    QDir(pasta.path()).mkpath(QStringLiteral("montagem"));
    App::setPath(pasta.path());

    const QString dados = App::File(QStringLiteral("Dados/Dados.Mdb"));
    const QString montagem = App::File(QStringLiteral("montagem/Temp.Mdb"));
    const QString zip = App::File(QStringLiteral("Dados/Temp.Zip"));
    criaPerguntas(dados, 1, 1000);
    criaPerguntas(montagem, 1001, quantidade);
    zipkit::ZipSettings ajustes;
    ajustes.archive = zip;
    ajustes.include = {montagem};
    if (zipkit::zip(ajustes).status != zipkit::Ok) return 1;
    // The pack's bytes are kept in memory, so the second merge gets the identical file whatever
    // the first one did to it.
    const QByteArray pacote = [&] {
      QFile f(zip);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();

    abreConexões(dados);
    QWidget janela;
    (new QProgressBar(&janela))->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));

    // The clock starts only here, leaving the building of both databases, the zipping and the
    // opening of the connections out of the time.
    QElapsedTimer relógio;
    relógio.start();
    Importação_de_Conteúdo_Zip(janela);
    novas.acrescenta(relógio.elapsed() / 1000.0);
    const long long depois = contaPerguntas();

    {
      // The inner block closes the file, and so flushes it, before the second merge reads it.
      QFile f(zip);
      f.open(QIODevice::WriteOnly);
      f.write(pacote);
    }
    relógio.restart();
    Importação_de_Conteúdo_Zip(janela);
    repetidas.acrescenta(relógio.elapsed() / 1000.0);
    const long long final = contaPerguntas();
    // Both counts are already taken; the reset comes before the folder goes away and before the
    // next round opens the connections again.
    Reinicia_Estado_Compartilhado();
    // By default the first merge must leave 1000 + 10000 = 11000 questions and the second must
    // leave that count unchanged. A wrong count is printed and remembered, but the remaining
    // rounds still run.
    if (depois != 1000 + quantidade || final != depois) {
      std::printf("run %d: %lld stored after the merge, %lld after the same pack again (expected %d)\n", rodada + 1,
                  depois, final, 1000 + quantidade);
      certo = false;
    }
  }
  const QByteArray nova = QByteArray("merge of ") + QByteArray::number(quantidade) + " new questions into 1000 stored";
  bancada::Imprime_Série(nova.constData(), novas);
  bancada::Imprime_Série("same pack again, every question found", repetidas);
  // The times are printed even when a count was wrong; the exit code 2 tells it, while 1 means the
  // pack could not be zipped.
  return certo ? 0 : 2;
}
