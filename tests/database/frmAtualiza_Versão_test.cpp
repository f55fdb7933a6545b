// The start-up run of the database window: a first start that installs everything, the starts that
// bring older databases up to date, starts that stopped half-way, and the content packs it takes in.
#include "database/frmAtualiza_Versão.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/atualizações.h"
#include "database/pacote_fixture.h"
#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/zip/zip_fixture.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/arvore_funda.h"
#include "support/troca_em_remocao.h"
#include "support/banco_instalado.h"
#include "support/log_lido.h"
#include "support/nomes_plantados.h"
#include "support/usuario_comum.h"

using namespace Funções_Públicas;
using testsupport::Executa_Início;
using testsupport::Partida;

namespace {

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// A start stopped from outside (the machine went down).
struct Parada {};

// The schema of both databases, as the golden file writes it.
QString esquema() {
  QString saída;
  for (const QString& banco : {L("Dados.Mdb"), L("Manutenção.Mdb")}) {
    auto catálogo = ado::make_catalog();
    catálogo->setActiveConnection(adotest::openString(banco));
    saída += banco + u'\n' + adotest::describe(catálogo);
  }
  return saída;
}

QString esquema_esperado() {
  QFile golden(QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/database/golden/esquema.txt"));
  if (!golden.open(QIODevice::ReadOnly)) return QStringLiteral("<no golden file>");
  return QString::fromUtf8(golden.readAll());
}

// The rows of a query on a database of the program folder, their fields joined by "|".
QStringList linhas(const QString& sql, const QString& banco = L("Dados.Mdb")) {
  auto conexão = ado::make_connection();
  conexão->Open(adotest::openString(banco));
  QStringList saída;
  auto rs = conexão->Execute(sql);
  for (; !rs->EOF_(); rs->MoveNext()) {
    QStringList campos;
    for (int i = 0; i < rs->Fields().Count(); ++i) campos << pacote::texto(rs->Fields(i).Value());
    saída << campos.join(u'|');
  }
  conexão->Close();
  return saída;
}

void executa(const QString& sql) {
  auto conexão = ado::make_connection();
  conexão->Open(adotest::openString(L("Dados.Mdb")));
  conexão->Execute(sql);
  conexão->Close();
}

// The thresholds of the steps above `de`, up to `até`.
QList<std::int32_t> limiares(std::int32_t de, std::int32_t até = 4014010) {
  QList<std::int32_t> saída;
  for (const auto& passo : Passos_de_Atualização())
    if (passo.limiar > de && passo.limiar <= até) saída << passo.limiar;
  return saída;
}

std::int32_t código(int maior, int menor, int revisão) { return Versão_Numérica(maior, menor, revisão).toInt(); }

class InícioTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Reinicia_Estado_Compartilhado();
  }
  void TearDown() override {
    Reinicia_Estado_Compartilhado();
    ProgramFolderTest::TearDown();
  }

  // The program's next start: a new process, with nothing open.
  Partida próximo_início(const std::function<void(frmAtualiza_Versão&)>& prepara = nullptr) {
    Reinicia_Estado_Compartilhado();
    fake.boxes.clear();
    fake.ends.clear();
    return Executa_Início(prepara);
  }

  // The databases as a program of that version installed them.
  void instala_versão(int maior, int menor, int revisão) {
    const Partida partida = próximo_início([&](frmAtualiza_Versão& janela) {
      janela.Versão_Maior = maior;
      janela.Versão_Menor = menor;
      janela.Versão_Revisão = revisão;
    });
    ASSERT_TRUE(partida.encerrou);
    ASSERT_EQ(partida.passos, limiares(0, código(maior, menor, revisão)));
    Reinicia_Estado_Compartilhado();
  }

  QString versão_guardada() {
    return linhas(L("Select Versão_Maior, Versão_Menor, Versão_Revisão From tblConfigur")).join(u'/');
  }
};

TEST_F(InícioTest, AFirstStartInstallsEveryTableAndEndsTheProgram) {
  // A folder "Temp" beside the program goes at the first start.
  writeFile(L("Temp/velho.txt"), "x");
  QStringList rótulos;
  const Partida primeira = Executa_Início([&](frmAtualiza_Versão& janela) {
    janela.Após_Passo = [&](std::int32_t) {
      if (rótulos.isEmpty())
        rótulos << janela.Label1->text() << janela.Label2->text() << janela.lblStatus->text() << janela.windowTitle();
    };
  });

  EXPECT_TRUE(primeira.encerrou);
  EXPECT_EQ(fake.ends, std::vector<int>{0});
  EXPECT_EQ(primeira.passos, limiares(0));
  EXPECT_EQ(primeira.passos.size(), 32);
  EXPECT_EQ(rótulos, (QStringList{L("Quiribo"), L("versão 4.14.10"), L("Atualizando informações do banco de dados..."), L(" ")}));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.startsWith(L("Uma nova versão do sistema Quiribo foi instalada com sucesso!!! ")));
  EXPECT_TRUE(fake.boxes[0].prompt.endsWith(L("para acessá-lo normalmente!!!")));
  EXPECT_EQ(fake.boxes[0].title, L("Atenção!!!"));

  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(versão_guardada(), L("4|14|10"));
  EXPECT_EQ(linhas(L("Select * From tblConfigur")),
            QStringList{L("Colocar aqui a razão social da empresa!!!!!!|4|14|10|true|0")});
  const QString ícones = App::File(L("Ícones"));
  EXPECT_EQ(linhas(L("Select * From tblUsuário Order By Código_Usuário")),
            (QStringList{L("Rezozadu Vodiri|1|12278|") + ícones + u'|' + ícones + L("|false|0"),
                         L("Supervisor|2|8282|") + ícones + u'|' + ícones + L("|false|0")}));
  const QStringList estados = linhas(L("Select Código_Estado, Iniciais_Estado, Estado From tblEstado Order By Código_Estado"));
  ASSERT_EQ(estados.size(), 28);
  EXPECT_EQ(estados.first(), L("1|Ac|Acre"));
  EXPECT_EQ(estados[3], L("4|Ap|Amapá"));
  EXPECT_EQ(estados[21], L("22|Ro|Rondônia"));
  EXPECT_EQ(estados.last(), L("28|Ex|Exterior"));
  for (const char* vazia : {"tblPergunta", "tblPontuação", "tblPermissão", "tblPergunta_Já_Mostrada",
                            "tblCritério_de_Consulta", "tblDinâmica", "tblAdaptação", "tblRevelação"})
    EXPECT_EQ(linhas(L("Select Count (*) From ") + L(vazia)), QStringList{L("0")}) << vazia;
  // The run's saves leave no audit row.
  EXPECT_EQ(linhas(L("Select Count (*) From tblManutenção_Banco_de_Dados"), L("Manutenção.Mdb")), QStringList{L("0")});
  EXPECT_FALSE(QDir(file(L("Temp"))).exists());

  // The second start finds its version and goes through without a step.
  const Partida segunda = próximo_início();
  EXPECT_FALSE(segunda.encerrou);
  EXPECT_TRUE(segunda.passos.isEmpty());
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(versão_guardada(), L("4|14|10"));
  for (const auto& conexão : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                              var_Conexão_Quaternária, var_Conexão_Temporária, var_Conexão_Dbf, var_Conexão_Manutenção})
    EXPECT_EQ(conexão->State(), ado::adStateOpen);
  EXPECT_EQ(var_Tabela_Manutenção->State(), ado::adStateOpen);
  EXPECT_EQ(var_Tabela_Manutenção->Source(), L("tblManutenção_Banco_de_Dados"));
  EXPECT_EQ(var_Tabela_Principal->State(), ado::adStateClosed);
  EXPECT_EQ(var_Catálogo->ActiveConnection(), var_Conexão_Principal);
}

// A link standing where the folder "Temp" was, pointing at a folder outside the program or at the
// program folder itself, goes as a link: nothing behind it is deleted. (Not "..": on a program that
// went through it, that would be the system's temporary folder.)
TEST_F(InícioTest, ALinkInThePlaceOfTheFolderTempGoesAsALink) {
  QTemporaryDir fora;
  zipfixture::writeBytes(fora.filePath(L("Guardado.txt")), "de outro programa");
  for (const QString& alvo : {fora.path(), L(".")}) {
    SCOPED_TRACE(alvo.toStdString());
    for (const char* banco : {"Dados/Dados.Mdb", "Dados/Manutenção.Mdb"}) QFile::remove(file(L(banco)));
    ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(file(L("Temp"))).constData()), 0);
    writeFile(L("Notas.txt"), "do programa");

    EXPECT_TRUE(próximo_início().encerrou);

    EXPECT_FALSE(QFileInfo(file(L("Temp"))).isSymLink());
    EXPECT_EQ(zipfixture::readBytes(fora.filePath(L("Guardado.txt"))), QByteArray("de outro programa"));
    EXPECT_EQ(readFile(L("Notas.txt")), QByteArray("do programa"));
    EXPECT_TRUE(QFileInfo::exists(file(L("Dados/Dados.Mdb"))));
    QFile::remove(file(L("Temp")));
  }
}

// A folder "Temp" whose inner folder another member swaps for a link while the first start removes
// it: the start installs, and every file of the user's folder behind the link stays.
TEST_F(InícioTest, TheFolderTempSwappedForALinkWhileItIsRemovedReachesNothingBehindIt) {
  testsupport::Remove_Com_Troca(
      file(L("Temp")),
      [&] {
        for (const char* banco : {"Dados/Dados.Mdb", "Dados/Manutenção.Mdb"}) QFile::remove(file(L(banco)));
        EXPECT_TRUE(próximo_início().encerrou);
      },
      [&] {
        EXPECT_FALSE(QFileInfo::exists(file(L("Temp"))) || QFileInfo(file(L("Temp"))).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(file(L("Dados/Dados.Mdb"))));
      });
}

// A tree 1,000 folders deep at "Temp", its paths longer than a path may be, with links to a folder
// of the user's in it: the first start removes it whole (the links as links) and installs.
TEST_F(InícioTest, AFirstStartRemovesATempTreeOfAThousandFolders) {
  QTemporaryDir fora;
  QFile(fora.filePath(QStringLiteral("guardado"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(testsupport::Planta_Funda(file(QStringLiteral("Temp")), fora.path()));

  EXPECT_TRUE(testsupport::Executa_Início().encerrou);

  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Temp"))));
  EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Dados/Dados.Mdb"))));
  EXPECT_TRUE(QFile::exists(fora.filePath(QStringLiteral("guardado"))));
  // No error was told.
  for (const auto& caixa : fake.boxes) EXPECT_FALSE(caixa.prompt.contains(QStringLiteral("Temp"))) << caixa.prompt.toStdString();
}

// --- older databases -----------------------------------------------------------------------------

struct Versão {
  int maior, menor, revisão;
};
void PrintTo(const Versão& v, std::ostream* os) { *os << v.maior << '.' << v.menor << '.' << v.revisão; }

class VersãoAntigaTest : public InícioTest, public ::testing::WithParamInterface<Versão> {};

// A database that a program of an older version installed runs exactly the steps above its version.
TEST_P(VersãoAntigaTest, RunsTheStepsAboveItsVersionOnly) {
  const Versão v = GetParam();
  instala_versão(v.maior, v.menor, v.revisão);
  EXPECT_EQ(versão_guardada(), QStringLiteral("%1|%2|%3").arg(v.maior).arg(v.menor).arg(v.revisão));

  const Partida partida = próximo_início();
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(partida.passos, limiares(código(v.maior, v.menor, v.revisão)));
  EXPECT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(versão_guardada(), L("4|14|10"));
}

// 1.9.1 changed nothing in the database: a database at 1.8.1 and one at 1.9.1 run the same steps.
INSTANTIATE_TEST_SUITE_P(Versões, VersãoAntigaTest,
                         ::testing::Values(Versão{1, 1, 3}, Versão{1, 8, 1}, Versão{1, 9, 1}, Versão{2, 4, 14},
                                           Versão{4, 11, 87}));

TEST_F(InícioTest, AnOlderDatabaseKeepsItsDataThroughTheSteps) {
  instala_versão(1, 8, 1);
  // What a database of 1.8.1 may hold.
  executa(L("Update tblUsuário Set Senha = 1, Imagens = 'C:\\Fotos' Where Usuário = 'Rezozadu Vodiri'"));
  executa(L("Insert Into tblUsuário (Usuário, Senha) Values ('  REZOZADU vodiri ', 9)"));
  executa(L("Insert Into tblUsuário (Usuário, Senha) Values ('Rezozadu  Vodiri', 7)"));
  for (const char* pergunta : {"('Quem?', 'Noé', 'a', 'b', 'c', 'Ana', 'B')", "('Onde?', 'Ur', 'a', 'b', 'c', 'Ana', 'G')",
                               "('Quando?', 'Já', 'a', 'b', 'c', 'Bia', 'x')"})
    executa(L("Insert Into tblPergunta (Pergunta, Resposta_Correta, Resposta_Incorreta_1, Resposta_Incorreta_2, "
              "Resposta_Incorreta_3, Usuário, Tipo) Values ") + L(pergunta));
  executa(L("Update tblPergunta Set Já_Comparada = True, Já_Verificada = True"));
  for (const char* rotina : {"frmImpressão_Mensagens_De_Erro", " frmImpressão_Mensagens_De_Erro  ",
                             "FRMIMPRESSÃO_MENSAGENS_DE_ERRO", "frmPergunta"})
    executa(L("Insert Into tblPermissão (Rotina, Usuário) Values ('") + L(rotina) + L("', 'Supervisor')"));
  for (const char* pontuação : {"('Ana', 120)", "('Bia', 80)", "('Caio', 120)"})
    executa(L("Insert Into tblPontuação (Jogador, Pontuação) Values ") + L(pontuação));
  executa(L("Update tblConfigur Set Distrito = 7"));
  {
    // The audit table that older versions kept inside the main database.
    auto catálogo = ado::make_catalog();
    catálogo->setActiveConnection(adotest::openString(L("Dados.Mdb")));
    adotest::buildTable(catálogo, L("tblManutenção_Banco_de_Dados"), {{L("Manutenção"), ado::adWChar, 100}});
  }
  // The old error file and its help page; the activity log already holds records.
  writeFile(L("Erro.Txt"), "registro antigo\r\n");
  writeFile(L("Log de Ocorrências.Log"), "registro atual\r\n");
  writeFile(L("Ajuda/Impressão das Mensagens de Erro.Html"), "<html/>");

  QString legenda;
  int barra = 0;
  const Partida partida = próximo_início([&](frmAtualiza_Versão& janela) {
    janela.Após_Passo = [&](std::int32_t limiar) {
      if (limiar != 2000019) return;
      legenda = janela.windowTitle();
      barra = janela.pgbBarra_De_Progresso->value();
    };
  });
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(partida.passos, limiares(1008001));
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(legenda, L("Terminará em 0 dias e 00:00:00 hs    Processando 3 de 3    (100,00%)"));
  EXPECT_EQ(barra, 3);

  // Every question is a general one with an empty original text; the flags of earlier steps stay.
  EXPECT_EQ(linhas(L("Select Pergunta, Tipo, Já_Comparada, Já_Verificada, Pergunta_Original From tblPergunta "
                     "Order By Código_Pergunta")),
            (QStringList{L("Quem?|G|true|true|"), L("Onde?|G|true|true|"), L("Quando?|G|true|true|")}));
  // Only the exact name of the old window loses its rights (blanks aside).
  EXPECT_EQ(linhas(L("Select Rotina From tblPermissão Order By Código_Permissão")),
            (QStringList{L("FRMIMPRESSÃO_MENSAGENS_DE_ERRO"), L("frmPergunta")}));
  // The developer's password is its own again, whatever the letter case and blanks around the name.
  const QString ícones = App::File(L("Ícones"));
  EXPECT_EQ(linhas(L("Select Usuário, Senha, Biblioteca_Imagens_Local, Biblioteca_Imagens_Rede, Muda_Fundo_de_Tela, "
                     "Quantidade_Execuções From tblUsuário Order By Código_Usuário")),
            (QStringList{L("Rezozadu Vodiri|12278|") + ícones + u'|' + ícones + L("|false|0"),
                         L("Supervisor|8282|") + ícones + u'|' + ícones + L("|false|0"),
                         L("  REZOZADU vodiri |12278|") + ícones + u'|' + ícones + L("|false|0"),
                         L("Rezozadu  Vodiri|7|") + ícones + u'|' + ícones + L("|false|0")}));
  // Every score is kept, and scores may have fractions now.
  EXPECT_EQ(linhas(L("Select Jogador, Pontuação From tblPontuação Order By Jogador")),
            (QStringList{L("Ana|120"), L("Bia|80"), L("Caio|120")}));
  executa(L("Insert Into tblPontuação (Jogador, Pontuação) Values ('Duda', 7.5)"));
  EXPECT_EQ(linhas(L("Select Pontuação From tblPontuação Where Jogador = 'Duda'")), QStringList{L("7.5")});
  EXPECT_EQ(linhas(L("Select Monitora_Log_das_Atividades, Versão_Revelações_de_Deus From tblConfigur")),
            QStringList{L("true|0")});
  // The old error records come first in the log as its report reads it, before those it already
  // held, which stay as they were.
  EXPECT_EQ(testsupport::Log_Lido(dir_.path()), QByteArray("registro antigo\r\nregistro atual\r\n"));
  EXPECT_EQ(readFile(L("Log de Ocorrências.Log")), QByteArray("registro atual\r\n"));
  EXPECT_FALSE(QFile::exists(file(L("Erro.Txt"))));
  EXPECT_FALSE(QFile::exists(file(L("Ajuda/Impressão das Mensagens de Erro.Html"))));
  EXPECT_FALSE(QFile::exists(file(L("Dados/Cópia do Banco de Dados.Mdb"))));
  EXPECT_EQ(linhas(L("Select Count (*) From tblManutenção_Banco_de_Dados"), L("Manutenção.Mdb")), QStringList{L("0")});
}

TEST_F(InícioTest, TheQuestionsAlreadyDrawnGetPastDaysInTheOrderVisited) {
  instala_versão(2, 4, 14);
  for (const char* código : {"5", "9", "2"})
    executa(L("Insert Into tblPergunta_Já_Mostrada (Código_Pergunta) Values (") + L(código) + u')');
  próximo_início();  // the clock stands at 12/12/2026
  EXPECT_EQ(linhas(L("Select Código_Pergunta, Data_Jogo From tblPergunta_Já_Mostrada")),
            (QStringList{L("5|2026-12-11T00:00:00.000"), L("9|2026-12-10T00:00:00.000"),
                         L("2|2026-12-09T00:00:00.000")}));
}

// The old error file becomes part of the activity log without losing a record of either: it waits
// under the report's next work name, so that the report reads its records before the log's; the
// log is not rewritten, and no work file standing is replaced.
TEST_F(InícioTest, TheOldErrorFileIsTakenIntoTheLog) {
  instala_versão(1, 11, 4);
  struct Caso {
    const char* nome;
    const char* erro;      // Erro.Txt; nullptr: none
    const char* log;       // the log before the start; nullptr: none
    const char* trabalho;  // a work file an earlier report left; nullptr: none
    const char* fica;      // the log after it, as its report reads it
  };
  const Caso casos[] = {
      {"no log yet", "antigo\r\n", nullptr, nullptr, "antigo\r\n"},
      {"a log with records", "antigo\r\n", "atual\r\n", nullptr, "antigo\r\natual\r\n"},
      {"a work file left", "antigo\r\n", "atual\r\n", "anterior\r\n", "anterior\r\nantigo\r\natual\r\n"},
      // A start of an earlier version that stopped after writing the log, before deleting the old file.
      {"taken in already", "antigo\r\n", "antigo\r\natual\r\n", nullptr, "antigo\r\natual\r\n"},
      {"no old file", nullptr, "atual\r\n", nullptr, "atual\r\n"},
  };
  for (const Caso& c : casos) {
    testsupport::Apaga_Log_Lido(dir_.path());
    if (c.erro) writeFile(L("Erro.Txt"), c.erro);
    if (c.log) writeFile(L("Log de Ocorrências.Log"), c.log);
    if (c.trabalho) writeFile(L("Log de Ocorrências.Log.Imprimindo"), c.trabalho);
    writeFile(L("Ajuda/Impressão das Mensagens de Erro.Html"), "<html/>");
    executa(L("Update tblConfigur Set Versão_Maior = 1, Versão_Menor = 11, Versão_Revisão = 4"));

    EXPECT_TRUE(próximo_início().encerrou) << c.nome;
    EXPECT_EQ(testsupport::Log_Lido(dir_.path()), QByteArray(c.fica)) << c.nome;
    EXPECT_EQ(readFile(L("Log de Ocorrências.Log")), QByteArray(c.log ? c.log : "")) << c.nome;
    EXPECT_FALSE(QFile::exists(file(L("Erro.Txt")))) << c.nome;
    // The help page of the old file goes with it.
    EXPECT_EQ(QFile::exists(file(L("Ajuda/Impressão das Mensagens de Erro.Html"))), c.erro == nullptr) << c.nome;
    Reinicia_Estado_Compartilhado();
  }
}

// A link or a second name at "Erro.Txt" is nobody's old log: the name goes alone, nothing behind it
// is copied into the log, and the file behind it keeps its bytes and its mode.
TEST_F(InícioTest, ALinkAtTheOldErrorFilesNameIsNotTakenIn) {
  instala_versão(1, 11, 4);
  testsupport::Plantio plantio;
  const QString erro = file(L("Erro.Txt"));
  for (const auto& planta : plantio.Plantas()) {
    SCOPED_TRACE(planta.nome);
    testsupport::Plantio::Remove(erro);
    writeFile(L("Log de Ocorrências.Log"), "atual\r\n");
    ASSERT_TRUE(planta.faz(erro));
    executa(L("Update tblConfigur Set Versão_Maior = 1, Versão_Menor = 11, Versão_Revisão = 4"));

    EXPECT_TRUE(próximo_início().encerrou);
    EXPECT_EQ(readFile(L("Log de Ocorrências.Log")), QByteArray("atual\r\n"));
    struct stat st {};
    EXPECT_NE(::lstat(QFile::encodeName(erro).constData(), &st), 0);
    plantio.Confere();
    Reinicia_Estado_Compartilhado();
  }
}

// Whether a box of the error routine told `número`.
bool Contou(const testsupport::FakeDesktop& fake, int número) {
  for (const auto& caixa : fake.boxes)
    if (caixa.prompt.contains(QStringLiteral("(Código %1)").arg(número)) ||
        caixa.prompt.contains(QStringLiteral("Erro em tempo de execução '%1'").arg(número)))
      return true;
  return false;
}

// A pipe or a folder at the old error file's name is nobody's old log: the start goes on and leaves
// it. One at the log's name, with an old error file to take in, is error 75, told at once, and the
// old file's records stay where they are for the next start: never a start that waits for ever.
TEST_F(InícioTest, NoPipeOrFolderAtTheOldErrorFileOrTheLogHoldsTheStart) {
  instala_versão(1, 11, 4);
  const QString erro = file(L("Erro.Txt"));
  const QString log = file(L("Log de Ocorrências.Log"));
  for (const bool no_log : {false, true}) {
    for (const auto& planta : testsupport::Plantio::Plantas_Especiais()) {
      SCOPED_TRACE(std::string(no_log ? "at the log / " : "at Erro.Txt / ") + planta.nome);
      testsupport::Plantio::Remove(erro);
      testsupport::Plantio::Remove(log);
      if (no_log) {
        writeFile(L("Erro.Txt"), "antigo\r\n");
        ASSERT_TRUE(planta.faz(log));
      } else {
        writeFile(L("Log de Ocorrências.Log"), "atual\r\n");
        ASSERT_TRUE(planta.faz(erro));
      }
      executa(L("Update tblConfigur Set Versão_Maior = 1, Versão_Menor = 11, Versão_Revisão = 4"));

      {
        testsupport::Vigia_de_Fila vigia({erro, log}, std::chrono::seconds(10));
        próximo_início();
        EXPECT_FALSE(vigia.Precisou()) << "the start waited on the pipe";
      }

      if (no_log) {
        EXPECT_TRUE(Contou(fake, 75));
        EXPECT_EQ(readFile(L("Erro.Txt")), QByteArray("antigo\r\n"));
      } else {
        EXPECT_FALSE(Contou(fake, 75));
        EXPECT_EQ(readFile(L("Log de Ocorrências.Log")), QByteArray("atual\r\n"));
        EXPECT_NE(testsupport::Plantio::Arquivo_Próprio(erro), true);
      }
      Reinicia_Estado_Compartilhado();
    }
  }
  testsupport::Plantio::Remove(erro);
  testsupport::Plantio::Remove(log);
}

// An old error file this user may not read (another user's, at 0600) is told as what it is, 70,
// and stays with its records.
TEST_F(InícioTest, AnOldErrorFileThisUserMayNotReadIsToldWith70AndKept) {
  COMO_USUÁRIO_COMUM();
  instala_versão(1, 11, 4);
  writeFile(L("Erro.Txt"), "antigo\r\n");
  writeFile(L("Log de Ocorrências.Log"), "atual\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(file(L("Erro.Txt"))).constData(), 0), 0);
  executa(L("Update tblConfigur Set Versão_Maior = 1, Versão_Menor = 11, Versão_Revisão = 4"));
  próximo_início();
  EXPECT_TRUE(Contou(fake, 70)) << (fake.boxes.empty() ? std::string("no box") : fake.boxes.back().prompt.toStdString());
  EXPECT_TRUE(QFileInfo::exists(file(L("Erro.Txt"))));
  EXPECT_TRUE(readFile(L("Log de Ocorrências.Log")).startsWith("atual\r\n"));
}

// --- starts that stopped half-way ------------------------------------------------------------------

struct Interrupção {
  Versão base;
  int passos;  // steps done before the stop
};
void PrintTo(const Interrupção& i, std::ostream* os) {
  PrintTo(i.base, os);
  *os << " stopped after " << i.passos << " steps";
}

class InterrupçãoTest : public InícioTest, public ::testing::WithParamInterface<Interrupção> {};

// The stored version is written only after the last step: the next start runs the same steps again
// and must reach the same database, with every row kept and none doubled.
TEST_P(InterrupçãoTest, TheNextStartFinishesTheSteps) {
  const Interrupção caso = GetParam();
  const std::int32_t base = código(caso.base.maior, caso.base.menor, caso.base.revisão);
  if (base > 0) {
    instala_versão(caso.base.maior, caso.base.menor, caso.base.revisão);
    for (const char* pergunta : {"'Quem?', 'B'", "'Onde?', 'B'"})
      executa(L("Insert Into tblPergunta (Pergunta, Tipo) Values (") + L(pergunta) + u')');
    for (const char* pontuação : {"('Ana', 120)", "('Bia', 80)"})
      executa(L("Insert Into tblPontuação (Jogador, Pontuação) Values ") + L(pontuação));
  }

  int feitos = 0;
  EXPECT_THROW(próximo_início([&](frmAtualiza_Versão& janela) {
                 janela.Após_Passo = [&](std::int32_t) {
                   if (++feitos == caso.passos) throw Parada{};
                 };
               }),
               Parada);

  const Partida partida = próximo_início();
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(partida.passos, limiares(base));
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(versão_guardada(), L("4|14|10"));
  EXPECT_EQ(linhas(L("Select Usuário, Senha From tblUsuário Order By Código_Usuário")),
            (QStringList{L("Rezozadu Vodiri|12278"), L("Supervisor|8282")}));
  EXPECT_EQ(linhas(L("Select Count (*) From tblEstado")), QStringList{L("28")});
  if (base > 0) {
    EXPECT_EQ(linhas(L("Select Pergunta, Tipo, Já_Comparada From tblPergunta Order By Código_Pergunta")),
              (QStringList{L("Quem?|G|false"), L("Onde?|G|false")}));
    EXPECT_EQ(linhas(L("Select Jogador, Pontuação From tblPontuação Order By Jogador")),
              (QStringList{L("Ana|120"), L("Bia|80")}));
  }
}

std::vector<Interrupção> Interrupções() {
  std::vector<Interrupção> casos;
  for (int n = 1; n <= limiares(0).size(); ++n) casos.push_back({{0, 0, 0}, n});
  for (int n = 1; n <= limiares(1000003).size(); ++n) casos.push_back({{1, 0, 3}, n});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Passos, InterrupçãoTest, ::testing::ValuesIn(Interrupções()),
                         [](const ::testing::TestParamInfo<Interrupção>& info) {
                           return (info.param.base.maior ? std::string("From103_") : std::string("New_")) +
                                  std::to_string(info.param.passos);
                         });

class PontuaçãoInterrompidaTest : public InícioTest, public ::testing::WithParamInterface<int> {};

// The scores of a database at 4.11.87 go through a work copy while their column becomes a double;
// a start stopped anywhere in between keeps them all.
TEST_P(PontuaçãoInterrompidaTest, KeepsEveryScore) {
  instala_versão(4, 11, 87);
  for (const char* pontuação : {"('Ana', 120)", "('Bia', 80)", "('Caio', 120)"})
    executa(L("Insert Into tblPontuação (Jogador, Pontuação) Values ") + L(pontuação));

  // One pass of the event loop after each row deleted (3), then after each row put back (3).
  int eventos = 0;
  EXPECT_THROW(próximo_início([&](frmAtualiza_Versão&) {
                 fake.onEvents = [&] {
                   if (++eventos == GetParam()) throw Parada{};
                 };
               }),
               Parada);
  fake.onEvents = nullptr;

  const Partida partida = próximo_início();
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(partida.passos, QList<std::int32_t>{4011106});
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(linhas(L("Select Jogador, Pontuação From tblPontuação Order By Jogador")),
            (QStringList{L("Ana|120"), L("Bia|80"), L("Caio|120")}));
  EXPECT_EQ(QDir(file(L("Dados"))).entryList({L("Cópia*")}), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Eventos, PontuaçãoInterrompidaTest, ::testing::Values(1, 3, 4, 6));

TEST_F(InícioTest, AWorkCopyLeftBeforeTheScoresChangedIsMadeAgain) {
  instala_versão(4, 11, 87);
  executa(L("Insert Into tblPontuação (Jogador, Pontuação) Values ('Ana', 120)"));
  writeFile(L("Dados/Cópia do Banco de Dados.Mdb"), "left over from another day");
  próximo_início();
  EXPECT_EQ(linhas(L("Select Jogador, Pontuação From tblPontuação")), QStringList{L("Ana|120")});
  EXPECT_FALSE(QFile::exists(file(L("Dados/Cópia do Banco de Dados.Mdb"))));
}

// A link planted in the place of the work copy of a start that stopped half-way is no copy: it goes
// as a link, and the scores behind it (here the live database's own) are neither read nor removed.
TEST_F(InícioTest, ALinkInThePlaceOfTheScoresWorkCopyGoesAsALink) {
  instala_versão(4, 11, 87);
  for (const char* pontuação : {"('Ana', 120)", "('Bia', 80)", "('Caio', 120)"})
    executa(L("Insert Into tblPontuação (Jogador, Pontuação) Values ") + L(pontuação));
  int eventos = 0;
  EXPECT_THROW(próximo_início([&](frmAtualiza_Versão&) {
                 fake.onEvents = [&] {
                   if (++eventos == 1) throw Parada{};
                 };
               }),
               Parada);
  fake.onEvents = nullptr;
  const QString cópia = file(L("Dados/Cópia do Banco de Dados.Mdb"));
  ASSERT_TRUE(QFile::remove(cópia));
  ASSERT_EQ(::symlink("Dados.Mdb", QFile::encodeName(cópia).constData()), 0);

  EXPECT_TRUE(próximo_início().encerrou);

  EXPECT_FALSE(QFileInfo(cópia).isSymLink());
  EXPECT_TRUE(QFileInfo(file(L("Dados/Dados.Mdb"))).isFile());
  // The players stay: the score of each went with the work copy the link took the place of.
  EXPECT_EQ(linhas(L("Select Jogador From tblPontuação Order By Jogador")),
            (QStringList{L("Ana"), L("Bia"), L("Caio")}));
}

TEST_F(InícioTest, DatabasesLeftHalfMadeAreCompleted) {
  // A first start stopped right after creating the files.
  for (const char* banco : {"Dados.Mdb", "Manutenção.Mdb"}) ado::make_catalog()->Create(adotest::createString(L(banco)));
  const Partida partida = próximo_início();
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(versão_guardada(), L("4|14|10"));
}

// The built-in states go in as one batch: a name the table's column refuses stops the run with
// one box naming the field, and not one state of the list is left behind.
TEST_F(InícioTest, BuiltInRowsGoInWholeOrNotAtAll) {
  ado::make_catalog()->Create(adotest::createString(L("Dados.Mdb")));
  {
    auto catálogo = ado::make_catalog();
    catálogo->setActiveConnection(adotest::openString(L("Dados.Mdb")));
    adotest::buildTable(catálogo, L("tblEstado"),
                        {{L("Estado"), ado::adWChar, 12}, {L("Código_Estado"), ado::adInteger, 0, true},
                         {L("Iniciais_Estado"), ado::adWChar, 2}});
  }
  executa(L("Insert Into tblEstado (Estado, Iniciais_Estado) Values ('Acre', 'Ac')"));

  const Partida partida = próximo_início();
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(linhas(L("Select Estado, Iniciais_Estado From tblEstado")), QStringList{L("Acre|Ac")});
  QStringList caixas;
  for (const auto& caixa : fake.boxes) caixas << caixa.prompt;
  ASSERT_EQ(caixas.size(), 1) << caixas.join(u'\n').toStdString();
  EXPECT_TRUE(caixas[0].contains(L("campo Estado"))) << caixas[0].toStdString();
  EXPECT_TRUE(caixas[0].contains(L("A atualização será refeita no próximo início do sistema")));
  EXPECT_EQ(linhas(L("Select Usuário From tblUsuário Order By Usuário")),
            (QStringList{L("Rezozadu Vodiri"), L("Supervisor")}));
}

TEST_F(InícioTest, AColumnLeftWithoutItsEmptyTextRuleGetsItAtTheNextStart) {
  // A start stopped between appending Pergunta_Original and allowing it to be empty.
  instala_versão(1, 9, 1);
  executa(L("Insert Into tblPergunta (Pergunta, Resposta_Correta) Values ('Quem construiu a arca?', 'Noé')"));
  auto catálogo = ado::make_catalog();
  catálogo->setActiveConnection(adotest::openString(L("Dados.Mdb")));
  catálogo->Tables(L("tblPergunta"))->Columns().Append(L("Pergunta_Original"), ado::adWChar, 124);
  catálogo.reset();

  próximo_início();
  EXPECT_EQ(esquema(), esquema_esperado());
  EXPECT_EQ(versão_guardada(), L("4|14|10"));
  EXPECT_EQ(linhas(L("Select Pergunta, Pergunta_Original From tblPergunta")), QStringList{L("Quem construiu a arca?|")});
}

// --- versions ----------------------------------------------------------------------------------

TEST(VersãoNumérica, JoinsThePartsWithThreeDigitsEach) {
  const std::tuple<int, int, int, const char*> casos[] = {
      {4, 14, 10, "4014010"}, {0, 0, 0, "0"}, {1, 2, 3, "1002003"}, {1, 2, 618, "1002618"}, {10, 0, 0, "10000000"}};
  for (const auto& [maior, menor, revisão, esperado] : casos)
    EXPECT_EQ(Versão_Numérica(maior, menor, revisão), L(esperado)) << esperado;
}

class InstaladoTest : public testsupport::BancoInstaladoTest {};

// Versions compare as numbers: a database of a newer program (10.0.0 has more digits than 4.14.10)
// is left as it is, and a program of 10.0.0 upgrades a database of 9.0.0.
TEST_F(InstaladoTest, VersionsCompareAsNumbers) {
  executa(L("Update tblConfigur Set Versão_Maior = 10, Versão_Menor = 0, Versão_Revisão = 0"));
  Reinicia_Estado_Compartilhado();
  Partida partida = Executa_Início();
  EXPECT_FALSE(partida.encerrou);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(linhas(L("Select Versão_Maior, Versão_Menor, Versão_Revisão From tblConfigur")), QStringList{L("10|0|0")});

  executa(L("Update tblConfigur Set Versão_Maior = 9"));
  Reinicia_Estado_Compartilhado();
  partida = Executa_Início([](frmAtualiza_Versão& janela) {
    janela.Versão_Maior = 10;
    janela.Versão_Menor = 0;
    janela.Versão_Revisão = 0;
  });
  EXPECT_TRUE(partida.encerrou);
  EXPECT_TRUE(partida.passos.isEmpty());
  EXPECT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(linhas(L("Select Versão_Maior, Versão_Menor, Versão_Revisão From tblConfigur")), QStringList{L("10|0|0")});
}

TEST_F(InstaladoTest, TheInstalledDatabasesAreOpenAsAStartLeavesThem) {
  for (const auto& conexão : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                              var_Conexão_Quaternária, var_Conexão_Temporária, var_Conexão_Dbf, var_Conexão_Manutenção})
    EXPECT_EQ(conexão->State(), ado::adStateOpen);
  EXPECT_EQ(var_Tabela_Manutenção->Source(), L("tblManutenção_Banco_de_Dados"));
  EXPECT_EQ(esquema(), esquema_esperado());
  const QString ícones = App::File(L("Ícones"));
  EXPECT_EQ(linhas(L("Select Usuário, Biblioteca_Imagens_Local, Biblioteca_Imagens_Rede From tblUsuário")),
            (QStringList{L("Rezozadu Vodiri|") + ícones + u'|' + ícones, L("Supervisor|") + ícones + u'|' + ícones}));
  // A save goes through as in any window.
  Inicia_Transação();
  Abre_Tabela(L("tblPergunta"));
  var_Tabela_Principal->AddNew();
  var_Tabela_Principal->Fields("Pergunta").setValue(L("Quem?"));
  Grava(var_Tabela_Principal, false);
  Finaliza_Transação();
  EXPECT_EQ(linhas(L("Select Pergunta From tblPergunta")), QStringList{L("Quem?")});
}

// --- content packs -------------------------------------------------------------------------------

// With the versions equal, a Temp.Mdb re-establishes the audit database (its rows stay) and is
// imported; a Temp.Zip is merged at every start.
TEST_F(InstaladoTest, ContentPacksAreTakenInAtAStartWithoutUpgrade) {
  executa(L("Insert Into tblPergunta (Pergunta, Tipo, Pergunta_Original) Values ('Velha?', 'G', 'Velha?')"));
  {
    auto auditoria = ado::make_connection();
    auditoria->Open(adotest::openString(L("Manutenção.Mdb")));
    auditoria->Execute(L("Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário) Values ('Incluindo', 'Ana')"));
    auditoria->Close();
  }
  pacote::Arquivo(file(L("Dados/Temp.Mdb"))).revelações({{L("amor, fé"), 1, 3}, {L("paz"), 2, 5}});
  pacote::Arquivo(file(L("pacote/Temp.Mdb")))
      .perguntas({{L("Nova?"), L("Sim"), L("a"), L("b"), L("c"), L("B"), false, false, L("Nova?")}});
  pacote::compacta(file(L("pacote/Temp.Mdb")), file(L("Dados/Temp.Zip")));
  QFile::remove(file(L("pacote/Temp.Mdb")));

  Reinicia_Estado_Compartilhado();
  const Partida partida = Executa_Início();
  EXPECT_FALSE(partida.encerrou);
  EXPECT_TRUE(partida.passos.isEmpty());
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(linhas(L("Select Palavra_Chave, Código_Revelação_de_Deus From tblRevelação Order By Código_Revelação")),
            (QStringList{L("amor, fé|1"), L("paz|2")}));
  EXPECT_EQ(linhas(L("Select Pergunta From tblPergunta Order By Código_Pergunta")),
            (QStringList{L("Velha?"), L("Nova?")}));
  EXPECT_EQ(QDir(file(L("Dados"))).entryList({L("Temp.*")}), QStringList{L("Temp.ldb")});  // its lock file stays
  EXPECT_EQ(linhas(L("Select Manutenção, Usuário From tblManutenção_Banco_de_Dados"), L("Manutenção.Mdb")),
            QStringList{L("Incluindo|Ana")});
  EXPECT_EQ(var_Tabela_Manutenção->State(), ado::adStateOpen);
  EXPECT_EQ(linhas(L("Select Versão_Maior, Versão_Menor, Versão_Revisão From tblConfigur")), QStringList{L("4|14|10")});
}

// Hostile content packs at a real start: only the pack's Temp.Mdb is ever taken out of the archive,
// and an archive beyond the caps writes nothing. After each start the user's backup is as it was,
// Dados holds no file the archive brought, the main database is sound, and one box tells.
TEST_F(InstaladoTest, AHostileContentPackTakesOnlyItsTempMdbAndPlantsNothing) {
  struct Caso {
    const char* nome;
    std::function<std::vector<zipfixture::Member>(const QByteArray& pacote)> membros;
    std::function<void(const QString& zip)> estraga;
    const char* aviso;
    bool mescla;  // the pack's question is merged and the archive goes
  };
  const auto nada = [](const QString&) {};
  const Caso casos[] = {
      {"files of the system's names beside the pack",
       [](const QByteArray& p) {
         return std::vector<zipfixture::Member>{{"Temp.Mdb", p},
                                                {"Cópia do Banco de Dados.Zip", "4 by"},
                                                {"Compactado.Mdb", "plantado"},
                                                {"DADOS.MDB", "plantado"},
                                                {"Temp.Zip", "plantado"}};
       },
       nada, "foram recusados", true},
      {"a pack stated beyond the cap",
       [](const QByteArray& p) { return std::vector<zipfixture::Member>{{"Temp.Mdb", p}}; },
       [](const QString& zip) { zipfixture::stateSize(zip, 0, 0xF0000000u); }, "maior do que um pacote", false},
      {"more entries than the cap",
       [](const QByteArray& p) {
         std::vector<zipfixture::Member> m{{"Temp.Mdb", p}};
         for (int i = 0; i < 12000; ++i) m.push_back({"m" + QByteArray::number(i), ""});
         return m;
       },
       nada, "maior do que um pacote", false},
      {"two packs in one archive",
       [](const QByteArray& p) {
         return std::vector<zipfixture::Member>{{"Temp.Mdb", p}, {"outro/TEMP.MDB", p}};
       },
       nada, "danificado", false},
  };
  int pergunta = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString nova = L("Nova %1?").arg(++pergunta);
    pacote::Arquivo(file(L("pacote/Temp.Mdb"))).perguntas({{nova, L("Sim"), L("a"), L("b"), L("c"), L("B"), false, false, nova}});
    const QString zip = file(L("Dados/Temp.Zip"));
    zipfixture::makeZip(zip, c.membros(zipfixture::readBytes(file(L("pacote/Temp.Mdb")))));
    c.estraga(zip);
    QFile::remove(file(L("pacote/Temp.Mdb")));
    writeFile(L("Dados/Cópia do Banco de Dados.Zip"), "a cópia do usuário");
    const QStringList antes = linhas(L("Select Pergunta From tblPergunta Order By Código_Pergunta"));
    fake.boxes.clear();

    Reinicia_Estado_Compartilhado();
    const Partida partida = Executa_Início();

    EXPECT_FALSE(partida.encerrou);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QString::fromUtf8(c.aviso))) << fake.boxes[0].prompt.toStdString();
    EXPECT_EQ(linhas(L("Select Pergunta From tblPergunta Order By Código_Pergunta")),
              c.mescla ? antes + QStringList{nova} : antes);
    {
      sqlite3* banco = nullptr;
      ASSERT_EQ(ado::openDatabaseFile(file(L("Dados/Dados.Mdb")), false, &banco), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(banco, "PRAGMA integrity_check", -1, &st, nullptr);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
      sqlite3_finalize(st);
      sqlite3_close(banco);
    }
    EXPECT_EQ(readFile(L("Dados/Cópia do Banco de Dados.Zip")), QByteArray("a cópia do usuário"));
    QStringList esperado{L("Cópia do Banco de Dados.Zip"), L("Dados.Mdb"), L("Manutenção.Mdb")};
    if (!c.mescla) esperado << L("Temp.Zip");
    QStringList obtido;
    for (const QString& nome : QDir(file(L("Dados"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      if (!nome.endsWith(L(".ldb"))) obtido << nome;
    esperado.sort();
    obtido.sort();
    EXPECT_EQ(obtido, esperado);
    QFile::remove(zip);
  }
}

TEST_F(InícioTest, AnUpgradeLeavesTheQuotationPackForTheNextStart) {
  pacote::Arquivo(file(L("Dados/Temp.Mdb"))).revelações({{L("paz"), 2, 5}});
  EXPECT_TRUE(próximo_início().encerrou);
  EXPECT_TRUE(QFile::exists(file(L("Dados/Temp.Mdb"))));
  EXPECT_EQ(linhas(L("Select Count (*) From tblRevelação")), QStringList{L("0")});

  const Partida segunda = próximo_início();
  EXPECT_FALSE(segunda.encerrou);
  EXPECT_TRUE(segunda.passos.isEmpty());
  EXPECT_FALSE(QFile::exists(file(L("Dados/Temp.Mdb"))));
  EXPECT_EQ(linhas(L("Select Palavra_Chave From tblRevelação")), QStringList{L("paz")});
}

// --- errors ----------------------------------------------------------------------------------------

TEST_F(InícioTest, AnErrorOfTheRunItselfEndsTheProgramWithTheRunTimeBox) {
  writeFile(L("Dados/Dados.Mdb"), "this is no database");
  const Partida partida = Executa_Início();
  EXPECT_TRUE(partida.encerrou);
  EXPECT_EQ(fake.ends, std::vector<int>{1});
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.startsWith(L("Erro em tempo de execução '-2147467259 (80004005)':\r\r")))
      << fake.boxes[0].prompt.toStdString();
  EXPECT_EQ(fake.boxes[0].style, desktop::vbCritical);
  EXPECT_EQ(fake.boxes[0].title, L("Quiribo"));
  EXPECT_FALSE(QFile::exists(file(L("Log de Ocorrências.Log"))));
}

}  // namespace
