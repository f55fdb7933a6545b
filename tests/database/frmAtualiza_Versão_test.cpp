// The start-up run of the database window: a first start that installs everything, the starts that
// bring older databases up to date, starts that stopped half-way, and the content packs it takes in.
#include "database/frmAtualiza_Versão.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "database/atualizações.h"
#include "database/pacote_fixture.h"
#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/banco_instalado.h"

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

}  // namespace
