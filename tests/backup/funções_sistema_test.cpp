// Cofrelo's error routine and its help key.
#include <QDir>
#include <gtest/gtest.h>

#include "backup/cofrelo_fixture.h"
#include "backup/funções_sistema.h"
#include "platform/error.h"

using namespace cofrelotest;
using Funções_Sistema::Trata_Erro;

namespace {

// Checks how Trata_Erro turns an error number into a message box, a log record and the end of the
// program, and how Ajuda opens a help page. One loop takes a table of cases through the routine,
// with box texts built by Caixa and, where the program ends, closed by Cauda. The end arrives as
// the exception desktop::ProgramEnded, so the loop can catch it and go on.
const QString Cauda = QStringLiteral("\r\rContacte o suporte técnico da NORVALE ROZIRAÁTICA para relatar este problema, "
                                     "através do e-mail suporte@norvale-roziraatica.com.br");

QString Caixa(std::int32_t número, const QString& texto) {
  return QStringLiteral("Ocorrência de erro...\r\r(Código %1) -> %2.\r\rCódigo-Fonte: frmCofrelo\r\r"
                        "Sub-Rotina ..: cmdOk_Click()\r\rNº. da Linha .: 0")
      .arg(número)
      .arg(texto);
}

struct Caso {
  std::int32_t número;
  QString descrição;
  QString caixa;   // "" when no box
  // Not compared when caixa is empty.
  int estilo;
  bool registra;
  bool encerra;
};

}  // namespace

TEST_F(CofreloTest, TrataErroTellsRecordsAndEndsAsEachNumberAsks) {
  // The routine's own wording for 53, expected in place of the description passed in.
  const QString texto53 = QStringLiteral("O arquivo informado não existe no local informado");
  // An unknown number shows its description and ends the program; others only warn, stay silent,
  // or, like 3167, are logged without ending. Keep 53 last, as the log it leaves is compared after
  // the loop.
  const std::vector<Caso> casos = {
      {424242, QStringLiteral("Algo que ninguém previu"), Caixa(424242, QStringLiteral("Algo que ninguém previu")) + Cauda,
       desktop::vbCritical, true, true},
      {3022, QStringLiteral("dup"), QStringLiteral("Esta informação já está cadastrada no Banco de Dados."),
       desktop::vbExclamation, false, false},
      {vb::hresult(0x80004005), QStringLiteral("Erro não especificado"), QStringLiteral("Erro não especificado."),
       desktop::vbExclamation, false, false},
      {-2147217887, QStringLiteral("The changes you requested"), QString(), 0, false, false},
      {3167, QStringLiteral("deleted"),
       Caixa(3167, QStringLiteral("Esta informação já foi eliminada recentemente por outro usuário")), desktop::vbCritical,
       true, false},
      {380, QString(),
       Caixa(380, QStringLiteral("O valor da propriedade é inválida. Se essa mensagem de erro está ocorrendo em um micro onde o "
                                 "Windows foi instalado recentemente, no PAINEL DE CONTROLE acesse CONFIGURAÇÕES "
                                 "REGIONAIS, guia DATA, e na opção ESTILO DATA ABREVIADA selecione dd/MM/aaaa")) +
           Cauda,
       desktop::vbCritical, true, true},
      {53, QStringLiteral("File not found"), Caixa(53, texto53) + Cauda, desktop::vbCritical, true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.número);
    // Without this, a log left by an earlier case would pass for a record of this one.
    QFile::remove(file(QStringLiteral("Log de Ocorrências.Log")));
    fake.boxes.clear();
    fake.ends.clear();
    bool encerrou = false;
    try {
      Trata_Erro(caso.número, caso.descrição, 0, QStringLiteral("frmCofrelo"), QStringLiteral("cmdOk_Click"));
    } catch (const desktop::ProgramEnded&) {
      encerrou = true;
    }
    EXPECT_EQ(encerrou, caso.encerra);
    if (caso.caixa.isEmpty()) {
      EXPECT_TRUE(fake.boxes.empty());
    } else {
      // Must stop the test here, since boxes[0] is read next.
      ASSERT_EQ(fake.boxes.size(), 1u);
      EXPECT_EQ(fake.boxes[0].prompt, caso.caixa);
      EXPECT_EQ(fake.boxes[0].style, caso.estilo);
    }
    EXPECT_EQ(QFileInfo::exists(file(QStringLiteral("Log de Ocorrências.Log"))), caso.registra);
  }
  // The record of 53 (the last case), whole.
  QFile golden(QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/backup/golden/erro_53.log"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(log(), QString::fromUtf8(golden.readAll()));
}

TEST_F(CofreloTest, ALogThatCannotBeWrittenIsToldOnceAndTheRoutineDoesNotCallItselfWithoutEnd) {
  // A folder under the log's name makes opening it for writing fail, whatever the user's
  // permissions.
  QDir().mkpath(file(QStringLiteral("Log de Ocorrências.Log")));
  EXPECT_THROW(Trata_Erro(53, QStringLiteral("File not found"), 7, QStringLiteral("frmCofrelo"), QStringLiteral("Form_Load")),
               desktop::ProgramEnded);
  // The failure to write comes first, reported under Trata_Erro's own name, and then the error
  // that was passed in.
  ASSERT_EQ(fake.boxes.size(), 2u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains(QStringLiteral("Código-Fonte: Funções do Sistema\r\rSub-Rotina ..: Trata_Erro()")));
  EXPECT_TRUE(fake.boxes[1].prompt.startsWith(QStringLiteral("Ocorrência de erro...\r\r(Código 53) -> ")));
  // A single end, although two errors were told: reporting the log failure does not end the
  // program by itself.
  EXPECT_EQ(fake.ends, std::vector<int>{1});
}

TEST_F(CofreloTest, AjudaOpensThePageWithTheClockPointer) {
  Funções_Sistema::Ajuda(QStringLiteral("Cofrelo"));
  EXPECT_EQ(fake.opened, QStringList{file(QStringLiteral("Ajuda/Cofrelo.Html"))});
  EXPECT_EQ(fake.pointers, (QStringList{QStringLiteral("99 ") + file(QStringLiteral("Ícones/Relógio.Ico")), QStringLiteral("0")}));
}
