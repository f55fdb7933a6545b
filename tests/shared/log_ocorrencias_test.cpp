// The records the three programs append to "Log de Ocorrências.Log", compared byte for byte with
// files written from the record layouts.
#include <QDir>
#include <QFile>
#include <functional>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "comum/log_ocorrencias.h"
#include "support/nomes_plantados.h"
#include "support/program_folder.h"

namespace {

using namespace Funções_Públicas;

// Reads an expected log from the golden folder of the source tree. The file is opened without text
// translation, so its line ends stay as stored. Because the function returns a value, ASSERT_TRUE
// cannot be used here: a file that does not open is recorded as a failure and empty bytes come
// back.
QByteArray Golden(const char* name) {
  QFile f(QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/shared/golden/") + QString::fromUtf8(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

class LogTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Pinned so that a time written into a record matches the golden bytes on each run. Month,
    // day, hour, minute and second all have one digit, so the padding of such a time is compared
    // too.
    fake.clock = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
    // These globals outlive a test, so the state of the error handling is put back before the next
    // one starts.
    var_Repetições_Erro = 0;
    var_Duplicidade_Tratada = var_Duplicidade_Exibida = var_Exibe_Duplicidade = false;
  }
  QByteArray log() const { return readFile(QStringLiteral("Log de Ocorrências.Log")); }
};

TEST_F(LogTest, QuiriboErrorRecordsCreateTheLogAndFollowEachOther) {
  var_Operação_Atual = QStringLiteral("Alteração");
  var_Usuário_Atual = QStringLiteral("João");
  // Trata_Erro leaves by throwing desktop::ProgramEnded; catching it here lets a second error go
  // to the same log. The first record has an operation and a user, the second has both empty, and
  // one golden file holds the two in order.
  EXPECT_THROW(Trata_Erro(3021, QStringLiteral("Either BOF or EOF is True."), 120, QStringLiteral("Funções Públicas"),
                          QStringLiteral("Trava_Registro")),
               desktop::ProgramEnded);
  var_Operação_Atual.clear();
  var_Usuário_Atual.clear();
  EXPECT_THROW(Trata_Erro(Erro_Índices_em_Excesso, QStringLiteral("Too many indexes on table"), 0,
                          QStringLiteral("frmPergunta"), QStringLiteral("Abre_Tabelas")),
               desktop::ProgramEnded);
  EXPECT_EQ(log(), Golden("erro_quiribo.log"));
}

struct OutroRegistro {
  const char* golden;
  std::function<void()> grava;
};

// GoogleTest finds this overload by the argument's type and shows the golden file's name in its
// reports instead of the struct's raw bytes.
void PrintTo(const OutroRegistro& r, std::ostream* os) { *os << r.golden; }

class OtherProgramsRecordTest : public LogTest, public ::testing::WithParamInterface<OutroRegistro> {};

TEST_P(OtherProgramsRecordTest, AppendsItsRecordByteForByte) {
  // 0xE7 and 0xE3 are ç and ã in Latin-1 but do not form valid UTF-8, so a writer that decoded and
  // rewrote the old text as UTF-8 would fail the comparison.
  const QByteArray anterior = QByteArray("Registro anterior: ") + char(0xE7) + char(0xE3) + "o\r\n";
  writeFile(QStringLiteral("Log de Ocorrências.Log"), anterior);
  GetParam().grava();
  EXPECT_EQ(log(), anterior + Golden(GetParam().golden));
}

// Each test is named after its golden file up to the dot, erro_cofrelo for erro_cofrelo.log,
// because GoogleTest does not accept a dot in a parameter name. The part before the dot must
// therefore be unique.
INSTANTIATE_TEST_SUITE_P(
    Records, OtherProgramsRecordTest,
    ::testing::Values(
        OutroRegistro{"erro_cofrelo.log",
                      [] {
                        Log_de_Ocorrências::Grava_Erro_Cofrelo(
                            QStringLiteral("O arquivo informado não existe no local informado"),
                            QStringLiteral("frmCofrelo"), QStringLiteral("cmdOk_Click"), 0, 53,
                            QStringLiteral("Efetuando cofrelo do banco de dados"), QString());
                      }},
        OutroRegistro{"backup_cofrelo.log",
                      [] {
                        Log_de_Ocorrências::Grava_Backup_Cofrelo(
                            QStringLiteral("E:\\Cópias\\Cópia do Banco de Dados.Zip"));
                      }},
        OutroRegistro{"restauracao_cofrelo.log", [] { Log_de_Ocorrências::Grava_Restauração_Cofrelo(); }},
        OutroRegistro{"erro_renovex.log",
                      [] {
                        Log_de_Ocorrências::Grava_Erro_Renovex(
                            QStringLiteral("Host www.norvale-roziraatica.com.br not found"),
                            QStringLiteral("Funções_Sistema_Renovex"), QStringLiteral("Baixa_Nova_Versão"), 20,
                            -2147012889, 1, 8, QStringLiteral("/opt/Quiribo"), QStringLiteral("Renovex"));
                      }}),
    [](const auto& info) { return std::string(info.param.golden).substr(0, std::string(info.param.golden).find('.')); });

TEST_F(LogTest, ALogThatCannotBeWrittenRaisesTheRunTimeNumberOfTheFailure) {
  // A folder where the file should be.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Log de Ocorrências.Log")));
  // The error's number matters, so the exception is caught by hand; ADD_FAILURE reports a call
  // that throws nothing.
  try {
    Log_de_Ocorrências::Grava_Restauração_Cofrelo();
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number, 75);
  }
  // A program folder that is gone.
  App::setPath(dir_.path() + QStringLiteral("/sumiu"));
  try {
    Log_de_Ocorrências::Grava_Restauração_Cofrelo();
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number, 76);
  }
}

// Whatever was planted at the log's name goes as that name alone: the record lands in a log of the
// program's own, and nothing behind the name changes.
TEST_F(LogTest, ARecordNeverLandsBehindALinkAtTheLogsName) {
  testsupport::Plantio plantio;
  const QString log = file(QStringLiteral("Log de Ocorrências.Log"));
  for (const auto& planta : plantio.Plantas()) {
    SCOPED_TRACE(planta.nome);
    // Clears what the previous round left, so that each planting starts from a free name.
    testsupport::Plantio::Remove(log);
    // Stops the test if the planting fails: the log would then be an ordinary new file and the
    // checks below would pass without having tested a link.
    ASSERT_TRUE(planta.faz(log));
    Log_de_Ocorrências::Acrescenta({QStringLiteral("registro")});
    EXPECT_TRUE(testsupport::Plantio::Arquivo_Próprio(log));
    EXPECT_EQ(readFile(QStringLiteral("Log de Ocorrências.Log")), QByteArray("registro\r\n"));
    plantio.Confere();
  }
}

}  // namespace
