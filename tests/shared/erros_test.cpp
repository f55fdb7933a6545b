// The error routine: its texts, its decisions (record, box, end of the program) and the helper that
// resumes at the next statement.
#include <QDir>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/cp1252.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "support/program_folder.h"

namespace {

using namespace Funções_Públicas;

// Texts and boxes break lines with a bare CR, while the records in the log end their lines with CR
// LF.
const QString CR = QStringLiteral("\r");
// Duplicates, locked rows and refused values all arrive under the number Erro_Múltiplas_Etapas, so
// the description alone tells them apart. The wording here is therefore part of the test input,
// not decoration.
const QString Descrição_Duplicidade = QStringLiteral(
    "The changes you requested to the table were not successful because they would create duplicate values in the "
    "index, primary key, or relationship.");
// The same condition as worded by a Portuguese installation; it has to lead to the same text and
// box as the English one.
const QString Descrição_Duplicidade_Pt =
    QStringLiteral("As alterações solicitadas para a tabela não foram bem-sucedidas porque criariam valores "
                   "duplicados no índice.");
// A multiple-step error a retry may cure (a row locked while the save repeats)…
const QString Descrição_Etapas =
    QStringLiteral("Multiple-step OLE DB operation generated errors. Could not update; currently locked by another user.");
// …and a value the column refuses, which no retry cures.
const QString Descrição_Valor_Recusado = QStringLiteral(
    "Multiple-step OLE DB operation generated errors. Check each OLE DB status value, if available. No work was "
    "done. The text is too long for the field 'Resposta_Correta' (50 characters).");
// The field name is taken from between the quotes of the description above. The box then repeats
// that description in full below this sentence.
const QString Texto_Valor_Recusado = QStringLiteral("O banco de dados recusou o valor informado no campo Resposta_Correta");
const QString Texto_Não_Especificado = QStringLiteral(
    "Ou informação foi excluída do banco de dados, ou não foi possível executar a instrução SQL, ou a informação "
    "encontra-se atualmente bloqueada para sofrer atualização");

// Gives each test a clean error state and a way to observe a call that may end the program. The
// routine keeps its state in globals, so a test that skipped this reset could inherit a count or a
// duplicate flag from the one before it.
class ErroTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    var_Mensagem_Erro.clear();
    var_Repetições_Erro = 0;
    var_Duplicidade_Tratada = var_Duplicidade_Exibida = var_Exibe_Duplicidade = false;
    // Operation and user are copied into the record; the console test at the end of the log
    // section expects exactly these two values.
    var_Operação_Atual = QStringLiteral("Inclusão");
    var_Usuário_Atual = QStringLiteral("Supervisor");
  }

  // Calls the routine and tells whether it ended the program.
  bool trata(std::int32_t número, const QString& descrição, const QString& procedimento,
             const QString& módulo = QStringLiteral("Funções Públicas"), std::int32_t linha = 0) {
    // The end of the program surfaces here as a ProgramEnded exception. A false result therefore
    // means that Trata_Erro returned and its caller would go on; any other exception is let
    // through and fails the test.
    try {
      Trata_Erro(número, descrição, linha, módulo, procedimento);
      return false;
    } catch (const desktop::ProgramEnded&) {
      return true;
    }
  }

  // The log is stored in code page 1252, so it is decoded before being compared with Unicode
  // texts. Comparing the raw bytes would fail on the first accented letter.
  QString log() const { return text::fromCp1252(readFile(QStringLiteral("Log de Ocorrências.Log"))); }
};

// ---- The decisions, case by case ----

enum class Caixa { Nenhuma, Duplicidade, Curta, Longa, Recusa };

// One call of the routine: its arguments, the global state before it, and the effects expected
// after it. The defaults describe a call that stays silent, logs nothing and returns, so a case
// spells out only what differs. Designated initialisers must follow the order of declaration, so a
// new field has to be placed with that in mind.
struct Caso {
  const char* nome;
  std::int32_t número;
  QString descrição;
  // The procedure name influences the decision. Exibir_Campos makes a multiple-step error fatal at
  // the first occurrence, and a name starting with Abre_Tabela adds the reinstall advice to the
  // unspecified error; Abre_Tabel, one letter short, does not get it.
  QString procedimento;
  // State before the call.
  bool exibe_duplicidade = false;
  // When already set, a further duplicate of the same save is handled without a box.
  bool duplicidade_exibida = false;
  // Stays set after an unrelated error, but does not protect that error: number 91 still logs,
  // shows its box and ends the program.
  bool duplicidade_tratada = false;
  // Run of multiple-step errors so far. Other outcomes bring it back to zero: a duplicate entered
  // with 7 leaves 0, and number 3022 entered with 50 leaves 0 too.
  int repetições = 0;
  // Being started with arguments suppresses the long box of a fatal error, yet the short box of
  // number 3022 still appears.
  bool argumentos = false;
  // What the call does.
  QString texto;
  bool registra = false;
  // Nenhuma means no box at all. The other kinds differ in style and in what surrounds the text,
  // as the switch in the test body spells out.
  Caixa caixa = Caixa::Nenhuma;
  bool termina = false;
  // Counts the current error as well, so 99 before gives 100 after, and a fatal first occurrence
  // leaves 1.
  int repetições_depois = 0;
  bool tratada_depois = false;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of a dump of the bytes of the structure.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class TrataErroCaso : public ErroTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(TrataErroCaso, TextRecordBoxAndEnd) {
  const Caso& c = GetParam();
  // These assignments come after SetUp has reset the same globals, so the values of the case are
  // what the routine sees.
  var_Exibe_Duplicidade = c.exibe_duplicidade;
  var_Duplicidade_Exibida = c.duplicidade_exibida;
  var_Duplicidade_Tratada = c.duplicidade_tratada;
  var_Repetições_Erro = c.repetições;
  // Written in every case, false included, so the outcome does not depend on what the flag held
  // before.
  App::setStartedWithArguments(c.argumentos);

  const bool terminou = trata(c.número, c.descrição, c.procedimento);

  EXPECT_EQ(var_Mensagem_Erro, c.texto);
  EXPECT_EQ(terminou, c.termina);
  // A fatal error has to end the program exactly once, not merely throw.
  EXPECT_EQ(fake.ends.size(), c.termina ? 1u : 0u);
  EXPECT_EQ(var_Repetições_Erro, c.repetições_depois);
  EXPECT_EQ(var_Duplicidade_Tratada, c.tratada_depois);

  // The text must open the file, which also shows that nothing was logged ahead of it. In the
  // other branch even an empty log file would be a failure.
  if (c.registra)
    EXPECT_TRUE(log().startsWith(QStringLiteral("Descrição do Erro: ") + c.texto + QStringLiteral(".\r\n"))) << log().toStdString();
  else
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Log de Ocorrências.Log"))));

  if (c.caixa == Caixa::Nenhuma) {
    // The streamed message is evaluated only when the expectation fails, that is when a box
    // exists, so front() is never called on an empty list.
    EXPECT_TRUE(fake.boxes.empty()) << fake.boxes.front().prompt.toStdString();
    return;
  }
  // Must be an ASSERT: front() on the next line needs at least one box, and a second box would
  // mean that the same error was told twice.
  ASSERT_EQ(fake.boxes.size(), 1u);
  const testsupport::BoxCall& caixa = fake.boxes.front();
  EXPECT_EQ(caixa.title, QStringLiteral("Quiribo"));
  switch (c.caixa) {
    case Caixa::Duplicidade:
      EXPECT_EQ(caixa.style, desktop::vbExclamation);
      // The texts are kept without their final full stop; the box adds it.
      EXPECT_EQ(caixa.prompt, c.texto + u'.');
      break;
    case Caixa::Curta:
      EXPECT_EQ(caixa.style, desktop::vbCritical);
      EXPECT_EQ(caixa.prompt, c.texto + u'.');
      break;
    case Caixa::Recusa:
      EXPECT_EQ(caixa.style, desktop::vbCritical);
      // The user gets the translated sentence first and the provider's own description after it,
      // because only the latter gives details such as the limit of 50 characters.
      EXPECT_EQ(caixa.prompt, c.texto + QStringLiteral(".\r\r") + c.descrição);
      break;
    // Longa arrives here, since Nenhuma has already returned. Only the beginning of the long box
    // is compared; its complete wording is checked once, in the test of the whole error box.
    default:
      EXPECT_EQ(caixa.style, desktop::vbCritical);
      EXPECT_TRUE(caixa.prompt.startsWith(QStringLiteral("Ocorrência de erro...\r\r(Código ") +
                                          QString::number(c.número) + QStringLiteral(") -> ") + c.texto +
                                          QStringLiteral(".\r\r")))
          << caixa.prompt.toStdString();
      break;
  }
}

// A listed number replaces the description it came with, so File not found never reaches the user.
// The tests of an unwritable log rely on this text as well.
const QString Texto_53 = QStringLiteral("O arquivo informado não existe no local informado");

// The order of decisions shows in pairs of cases that differ in one value. With 99 errors before
// it, a multiple-step error passes silently; with 100 it is the 101st and is logged, shown and
// fatal. A duplicate is shown only if var_Exibe_Duplicidade is set and it has not been shown yet,
// but it counts as handled either way. The names become test names, so they must be unique and
// hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Casos, TrataErroCaso,
    ::testing::Values(
        // Errors without a way out: record, box, end.
        Caso{.nome = "Listed", .número = 53, .descrição = QStringLiteral("File not found"),
             .procedimento = QStringLiteral("Grava"), .texto = Texto_53, .registra = true, .caixa = Caixa::Longa,
             .termina = true},
        Caso{.nome = "UnlistedUsesDescription", .número = 24, .descrição = QStringLiteral("Device timeout"),
             .procedimento = QStringLiteral("Grava"), .texto = QStringLiteral("Device timeout"), .registra = true,
             .caixa = Caixa::Longa, .termina = true},
        Caso{.nome = "StartedWithArgumentsNoBox", .número = 53, .descrição = QStringLiteral("File not found"),
             .procedimento = QStringLiteral("Grava"), .argumentos = true, .texto = Texto_53, .registra = true,
             .caixa = Caixa::Nenhuma, .termina = true},
        Caso{.nome = "TooManyIndexes", .número = Erro_Índices_em_Excesso, .descrição = QStringLiteral("Too many"),
             .procedimento = QStringLiteral("Abre_Tabela"),
             .texto = QStringLiteral("Propriedade INDEX da tabela foi definida em excesso. ") + CR + CR +
                      QStringLiteral("É necessário rearranjar a ordem de disposição das tabelas e dos índices.") +
                      CR + CR + QStringLiteral("Too many"),
             .registra = true, .caixa = Caixa::Longa, .termina = true},
        Caso{.nome = "DriversMissing", .número = 430, .descrição = QStringLiteral("Class does not support Automation"),
             .procedimento = QStringLiteral("Abre_Tabela"),
             .texto = QStringLiteral("O sistema Quiribo requer que os driver´s de acesso a banco de dados da "
                                     "Microsoft estejam instalados no computador.") +
                      CR + CR +
                      QStringLiteral("Para instalá-los, basta novamente executar o programa de instalação do "
                                     "sistema Quiribo e, na tela \"ATENÇÃO!!!\" que lhe for mostrada, clicar nos "
                                     "link´s correspondentes à sua versão do Windows para iniciar o download dos "
                                     "driver´s e instalá-los"),
             .registra = true, .caixa = Caixa::Longa, .termina = true},
        // A duplicate handled by an earlier save exempts that duplicate only.
        Caso{.nome = "AfterAHandledDuplicate", .número = 91, .descrição = QStringLiteral("Object variable not set"),
             .procedimento = QStringLiteral("Form_Load"), .duplicidade_tratada = true,
             .texto = QStringLiteral("O objeto ou variável não foi inicializada"), .registra = true,
             .caixa = Caixa::Longa, .termina = true, .tratada_depois = true},

        // Recoverable: a short box, no record, the caller goes on.
        Caso{.nome = "AlreadyStored", .número = 3022, .descrição = QStringLiteral("Duplicate"),
             .procedimento = QStringLiteral("Grava"), .repetições = 50,
             .texto = QStringLiteral("Esta informação já está cadastrada no Banco de Dados"), .caixa = Caixa::Curta},
        Caso{.nome = "AlreadyStoredWithArgumentsStillBoxes", .número = 3022, .descrição = QStringLiteral("Duplicate"),
             .procedimento = QStringLiteral("Grava"), .argumentos = true,
             .texto = QStringLiteral("Esta informação já está cadastrada no Banco de Dados"), .caixa = Caixa::Curta},
        Caso{.nome = "UnspecifiedInATableOpener", .número = Erro_Não_Especificado,
             .descrição = QStringLiteral("Unspecified error"), .procedimento = QStringLiteral("Abre_Tabela_Secundária"),
             .texto = Texto_Não_Especificado + u'.' + CR + CR +
                      QStringLiteral("É necessário reinstalar os softwares MDAC 2.8 e JET 4 neste computador"),
             .caixa = Caixa::Curta},
        Caso{.nome = "UnspecifiedElsewhere", .número = Erro_Não_Especificado,
             .descrição = QStringLiteral("Unspecified error"), .procedimento = QStringLiteral("Abre_Tabel"),
             .texto = Texto_Não_Especificado, .caixa = Caixa::Curta},

        // Duplicate keys while saving.
        Caso{.nome = "DuplicateShownOnce", .número = Erro_Múltiplas_Etapas, .descrição = Descrição_Duplicidade,
             .procedimento = QStringLiteral("Grava"), .exibe_duplicidade = true, .repetições = 7,
             .texto = Texto_Duplicidade, .caixa = Caixa::Duplicidade, .tratada_depois = true},
        Caso{.nome = "DuplicatePortugueseDescription", .número = Erro_Múltiplas_Etapas,
             .descrição = Descrição_Duplicidade_Pt, .procedimento = QStringLiteral("Grava"),
             .exibe_duplicidade = true, .texto = Texto_Duplicidade, .caixa = Caixa::Duplicidade,
             .tratada_depois = true},
        Caso{.nome = "DuplicateAlreadyShownThisSave", .número = Erro_Múltiplas_Etapas,
             .descrição = Descrição_Duplicidade, .procedimento = QStringLiteral("Grava"), .exibe_duplicidade = true,
             .duplicidade_exibida = true, .texto = Texto_Duplicidade, .tratada_depois = true},
        Caso{.nome = "DuplicateNotToBeShown", .número = Erro_Múltiplas_Etapas, .descrição = Descrição_Duplicidade,
             .procedimento = QStringLiteral("Grava"), .texto = Texto_Duplicidade, .tratada_depois = true},
        Caso{.nome = "DuplicateInExibirCampos", .número = Erro_Múltiplas_Etapas, .descrição = Descrição_Duplicidade,
             .procedimento = QStringLiteral("Exibir_Campos"), .texto = Texto_Duplicidade, .tratada_depois = true},

        // Other multiple-step errors: counted, silent up to 100 in a row.
        Caso{.nome = "MultipleStepCounted", .número = Erro_Múltiplas_Etapas, .descrição = Descrição_Etapas,
             .procedimento = QStringLiteral("Grava"), .repetições = 99, .texto = Descrição_Etapas,
             .repetições_depois = 100},
        Caso{.nome = "MultipleStep101st", .número = Erro_Múltiplas_Etapas, .descrição = Descrição_Etapas,
             .procedimento = QStringLiteral("Grava"), .repetições = 100, .texto = Descrição_Etapas, .registra = true,
             .caixa = Caixa::Longa, .termina = true, .repetições_depois = 101},
        // A value the column refuses: told once in Portuguese, naming the field; nothing logged, no end.
        Caso{.nome = "ValueRefusedIsToldAndTheProgramGoesOn", .número = Erro_Múltiplas_Etapas,
             .descrição = Descrição_Valor_Recusado, .procedimento = QStringLiteral("cmdOk_Click"), .repetições = 7,
             .texto = Texto_Valor_Recusado, .caixa = Caixa::Recusa},
        Caso{.nome = "MultipleStepInExibirCampos", .número = Erro_Múltiplas_Etapas, .descrição = Descrição_Etapas,
             .procedimento = QStringLiteral("Exibir_Campos"), .texto = Descrição_Etapas, .registra = true,
             .caixa = Caixa::Longa, .termina = true, .repetições_depois = 1},
        Caso{.nome = "MultipleStepAfterHandledDuplicate", .número = Erro_Múltiplas_Etapas,
             .descrição = Descrição_Etapas, .procedimento = QStringLiteral("Exibir_Campos"),
             .duplicidade_tratada = true, .texto = Descrição_Etapas, .registra = true, .caixa = Caixa::Longa,
             .termina = true, .repetições_depois = 1, .tratada_depois = true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Whole outputs ----

TEST_F(ErroTest, TheErrorBoxTellsWhereTheErrorHappenedAndWhereToLookForHelp) {
  // The title goes into the box twice: as its caption, and in capitals inside the menu path of the
  // help text.
  App::setTitle(QStringLiteral("Quiribo Jr"));
  trata(11, QStringLiteral("Division by zero"), QStringLiteral("Barra_de_Progresso"),
        QStringLiteral("Funções Públicas"), 42);
  // Put back before the first ASSERT, which would leave the function on failure and let the
  // changed title spoil tests that expect the usual one.
  App::setTitle(QStringLiteral("Quiribo"));
  ASSERT_EQ(fake.boxes.size(), 1u);
  // Compared whole, so any change to a label, a dotted filler or the order of the lines is
  // noticed. The line labelled Sistema carries the program folder, which differs from run to run
  // and is therefore inserted from dir_.
  EXPECT_EQ(fake.boxes[0].prompt,
            QStringLiteral("Ocorrência de erro...\r\r(Código 11) -> Tentou-se dividir algum valor por zero.\r\r"
                           "Código-Fonte: Funções Públicas\r\rSub-Rotina ..: Barra_de_Progresso()\r\r"
                           "Nº. da Linha .: 42\r\rSistema ......: ") +
                dir_.path() +
                QStringLiteral("\r\rEstas mensagens de erro podem ser resolvidas consultando o artigo RESPOSTAS ÀS "
                               "PERGUNTAS MAIS COMUNS que acompanha esse software.\r\rAs mesmas podem ser acessadas "
                               "através do atalho MENU INICIAR, PROGRAMAS, QUIRIBO JR, RESPOSTAS ÀS PERGUNTAS MAIS "
                               "COMUNS.\r\rCaso o problema persista após ter consultado o artigo, relate-nos este "
                               "problema através do endereço de e-mail suporte@norvale-roziraatica.com.br"));
  EXPECT_EQ(fake.boxes[0].title, QStringLiteral("Quiribo Jr"));
}

TEST_F(ErroTest, HundredMultipleStepErrorsPassSilentlyAndTheNextEndsTheProgram) {
  // The counter starts at 0 and reaches 100 here without a box or a log file; the limit is passed
  // only by the call after it.
  for (int i = 1; i <= 100; ++i) ASSERT_FALSE(trata(Erro_Múltiplas_Etapas, Descrição_Etapas, QStringLiteral("Grava")));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("Log de Ocorrências.Log"))));

  // Any other error in between starts the count again.
  ASSERT_FALSE(trata(3022, QStringLiteral("Duplicate"), QStringLiteral("Grava")));
  // A full hundred fits again only because number 3022 reset the counter. Without that reset the
  // first call of this loop would be the 101st and would end the program.
  for (int i = 1; i <= 100; ++i) ASSERT_FALSE(trata(Erro_Múltiplas_Etapas, Descrição_Etapas, QStringLiteral("Grava")));
  EXPECT_TRUE(trata(Erro_Múltiplas_Etapas, Descrição_Etapas, QStringLiteral("Grava")));
  // The record of the fatal call stands at the very start of the file, so none of the 200 silent
  // errors before it was logged.
  EXPECT_TRUE(log().startsWith(QStringLiteral("Descrição do Erro: ") + Descrição_Etapas + u'.'));
}

TEST_F(ErroTest, OnlyTheDuplicateItselfIsExemptWithinTheSameRun) {
  // A save meets a duplicate: handled, the run goes on.
  var_Exibe_Duplicidade = true;
  // The test never sets var_Duplicidade_Exibida itself. That the next call shows no second box
  // means the routine remembers on its own that the user has been told.
  ASSERT_FALSE(trata(Erro_Múltiplas_Etapas, Descrição_Duplicidade, QStringLiteral("Grava")));
  // A second duplicate of the same save shows nothing more.
  ASSERT_FALSE(trata(Erro_Múltiplas_Etapas, Descrição_Duplicidade, QStringLiteral("Grava")));
  EXPECT_EQ(fake.boxes.size(), 1u);
  // A later error elsewhere is logged and ends the program.
  EXPECT_TRUE(trata(3021, QStringLiteral("BOF or EOF"), QStringLiteral("Exibir_Campos"),
                    QStringLiteral("frmPergunta"), 7));
  // The record for number 3021 opens the log, so neither duplicate was recorded. It carries the
  // listed text instead of the description passed in.
  EXPECT_TRUE(log().startsWith(QStringLiteral("Descrição do Erro: Não há nenhum registro corrente.\r\n"
                                              "Código-Fonte: frmPergunta   Sub-Rotina: Exibir_Campos()")));
}

// ---- A log that cannot be written ----

TEST_F(ErroTest, ALogThatCannotBeWrittenIsReportedOnceAndTheUserStillSeesTheError) {
  // A folder standing at the path of the log makes opening it for writing fail, whatever rights
  // the account running the tests has.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Log de Ocorrências.Log")));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(trata(53, QStringLiteral("File not found"), QStringLiteral("Muda_Fundo_Tela")));
  ::testing::internal::GetCapturedStderr();

  // Two reports come out of one call: number 75 for the log itself, then the error that was being
  // handled. A third box would mean that the failure to log had been reported again.
  ASSERT_EQ(fake.boxes.size(), 2u);
  // First the failure of the log, reported by the routine as its own error…
  EXPECT_TRUE(fake.boxes[0].prompt.startsWith(
      QStringLiteral("Ocorrência de erro...\r\r(Código 75) -> Erro ao tentar acessar ao arquivo ou seu caminho: ") +
      App::File(QStringLiteral("Log de Ocorrências.Log")) +
      QStringLiteral(".\r\rCódigo-Fonte: Funções Públicas\r\rSub-Rotina ..: Trata_Erro()")))
      << fake.boxes[0].prompt.toStdString();
  // …then the error that was being reported.
  EXPECT_TRUE(fake.boxes[1].prompt.startsWith(QStringLiteral("Ocorrência de erro...\r\r(Código 53) -> ") + Texto_53 +
                                              QStringLiteral(".\r\rCódigo-Fonte: Funções Públicas\r\r"
                                                             "Sub-Rotina ..: Muda_Fundo_Tela()")));
  // Reporting the failed log must not end the program by itself, or the user would never see the
  // second box.
  EXPECT_EQ(fake.ends.size(), 1u);
}

TEST_F(ErroTest, ALogThatCannotBeWrittenSendsTheRecordToTheConsoleWhenNoBoxMayShow) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Log de Ocorrências.Log")));
  // With boxes ruled out and the log unusable, the console is the last place left for the record.
  App::setStartedWithArguments(true);
  ::testing::internal::CaptureStderr();
  // The result is kept in a variable so that the capture can be closed before anything is checked.
  const bool terminou = trata(53, QStringLiteral("File not found"), QStringLiteral("Muda_Fundo_Tela"));
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(terminou);
  EXPECT_TRUE(fake.boxes.empty());
  // The record has the same fields as in the log, but its lines end in a plain line feed. The line
  // number is the default 0 of the helper, and date and hour come from the fake clock.
  EXPECT_NE(console.find("Descrição do Erro: O arquivo informado não existe no local informado.\n"
                         "Código-Fonte: Funções Públicas   Sub-Rotina: Muda_Fundo_Tela()   Nº. da Linha: 0\n"
                         "Operação: Inclusão   Código: 53   Usuário: Supervisor   Data: 12/12/2026   Hora: 14:30:00 hs"),
            std::string::npos)
      << console;
}

// ---- The table of texts ----

TEST(TextoDoErro, EveryListedNumberHasItsOwnText) {
  // An unlisted number gives back the description unchanged. Passing a question mark as
  // description thus makes every number with a text of its own stand out, without repeating the
  // table here.
  int listados = 0;
  for (std::int32_t n = 0; n <= 40000; ++n)
    if (Texto_do_Erro(n, QStringLiteral("?"), QStringLiteral("Grava")) != QStringLiteral("?")) ++listados;
  // These two are counted separately from the loop; a number falling within 0 to 40000 would be
  // counted twice.
  for (std::int32_t n : {Erro_Índices_em_Excesso, Erro_Não_Especificado})
    if (Texto_do_Erro(n, QStringLiteral("?"), QStringLiteral("Grava")) != QStringLiteral("?")) ++listados;
  // The loops find 160 texts and the duplicate key adds one. Adding or removing a listed number
  // means changing this total.
  EXPECT_EQ(listados + 1, 161);  // the duplicate key's text depends on its description
}

// A sample compared character by character, spelling and capitals included, so correcting a text
// in the table needs the same change here. Some numbers share one text on purpose of the lookup: 7
// with 31001, and 3189 with 3261.
TEST(TextoDoErro, TextsAsWritten) {
  const struct {
    std::int32_t número;
    const char* texto;
  } casos[] = {
      {3, "Comando RETURN não possui comando GOSUB correspondente"},
      {7, "Falta de memória no equipamento"},
      {31001, "Falta de memória no equipamento"},
      {18, "processamento interrompido pelo usuário"},
      {47, "Excesso de chamadas para aplicações DLL´s clientes"},
      {339, "As DLL´s do sistema não foram instaladas. Baixe-as através do link "
            "http://www.norvale-roziraatica.com.br/downloads/DLLs_da_Norvale.exe"},
      {3109, "As imformações não puderam ser eliminadas do Banco de Dados porque o usuário não possui permissão "
             "para eliminar dados"},
      {3189, "A tabela está bloqueada de forma exclusiva por outro usuário"},
      {3261, "A tabela está bloqueada de forma exclusiva por outro usuário"},
      {31037, "Ocorreu um erro durante processo de leitura do arquivo"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Texto_do_Erro(c.número, QStringLiteral("?"), QString()), QString::fromUtf8(c.texto)) << c.número;
}

// ---- Resuming at the next statement ----

TEST_F(ErroTest, ProssegueHandsTheErrorOverAndTheCallerGoesOn) {
  // Collects what really ran, in order, which is how the test sees where execution resumed.
  QStringList feitos;
  EXPECT_TRUE(Prossegue(QStringLiteral("frmPergunta"), QStringLiteral("cmdOk_Click"), 10,
                        [&] { feitos << QStringLiteral("primeira"); }));
  // False tells that the step failed and the error was dealt with. The unit of resumption is the
  // whole lambda: what follows the throw inside it is lost, and the next statement is the one
  // after the call.
  EXPECT_FALSE(Prossegue(QStringLiteral("frmPergunta"), QStringLiteral("cmdOk_Click"), 11, [&] {
    throw vb::Error(3022, QStringLiteral("Duplicate"));
    feitos << QStringLiteral("nunca");
  }));
  feitos << QStringLiteral("seguinte");
  EXPECT_EQ(feitos, QStringList({QStringLiteral("primeira"), QStringLiteral("seguinte")}));
  // The one box belongs to number 3022, so the successful step reported nothing.
  EXPECT_EQ(fake.boxes.size(), 1u);

  // A fatal error does not come back.
  EXPECT_THROW(Prossegue(QStringLiteral("frmPergunta"), QStringLiteral("cmdOk_Click"), 12,
                         [] { throw vb::Error(76, QStringLiteral("Path not found")); }),
               desktop::ProgramEnded);
  // The module, procedure and line handed to Prossegue reach the record, as the 12 of the failing
  // call shows.
  EXPECT_TRUE(log().contains(QStringLiteral("Código-Fonte: frmPergunta   Sub-Rotina: cmdOk_Click()   Nº. da Linha: 12\r\n")));
}

}  // namespace
