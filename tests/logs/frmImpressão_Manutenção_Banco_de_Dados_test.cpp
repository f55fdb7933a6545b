// The audit report on databases installed by the start-up run: the rows of one user and period
// printed with their count, what is skipped, the highlight, a cancelled dialog followed by a second
// report, the rights, and the secondary connection given back to Dados.Mdb however the window closes.
#define QTEST_QPA_MOUSE_HANDLING
#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "comum/conexão.h"
#include "main/usuario_fixture.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/desktop/datebox.h"
#include "platform/text/cp1252.h"
#include "shared/frmImpressão.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"
#include "support/janelas_modais.h"

using namespace Funções_Públicas;

namespace {

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// Path that corpo() reads back after a run; a report printed later in the same test is read from
// this same path.
const QString Relatório = L("Relatórios/Impressão das Manutenções Efetuadas no Banco de Dados.Rtf");

// Fixture for the report window. audita() writes rows, executa() drives the window and its dialog,
// and corpo() reads the result. cabeçalho(), registro() and total() build the lines expected in
// the file, so a test compares whole reports, not fragments.
class RelatorioManutencao : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    entra(L("Supervisor"));
    // With the activity log off, the rows written by audita() are the only ones a report can
    // count.
    var_Registra_Atividades = false;
    var_Razão_Social_Atual = L("Norvale Ruverovozod");
    var_Tamanho_Fonte = 0;
  }
  void TearDown() override {
    // A test that stops halfway can leave the report channel open, so it is closed before the base
    // class tears down.
    var_Canal_Relatório.close();
    UsuarioTest::TearDown();
  }

  // An audit row; a null `dia` leaves the day Null.
  void audita(const QString& usuário, const QString& dia, const QString& hora, const QString& texto) {
    auto tabela = ado::make_recordset();
    // Opened as a table, not through an Insert statement, so texts with braces, backslashes or an
    // arrow are stored without any SQL quoting.
    tabela->Open(L("tblManutenção_Banco_de_Dados"), var_Conexão_Manutenção, ado::adOpenKeyset, ado::adLockPessimistic,
                 ado::adCmdTableDirect);
    tabela->AddNew();
    tabela->Fields("Usuário").setValue(usuário);
    // An invalid QTime beside a valid date gives midnight, so the day column holds a plain day and
    // the hour stays in its own text column.
    if (!dia.isNull()) tabela->Fields("Data_Manutenção").setValue(QDateTime(QDate::fromString(dia, L("dd/MM/yyyy")), QTime()));
    tabela->Fields("Hora_Manutenção").setValue(hora);
    tabela->Fields("Manutenção").setValue(texto);
    tabela->Update();
  }

  // The window as the menu opens it: the user and the days typed, OK; the report dialog answered
  // with the highlight `cor`.
  void executa(const QString& usuário, const QString& primeiro = L("10/01/2026"),
               const QString& último = L("12/01/2026"), int cor = 1) {
    frmImpressão_Manutenção_Banco_de_Dados janela;
    // The handlers answer the modal windows in the order they appear: first the report window
    // itself, then the report dialog it opens.
    testsupport::Com_Janelas([&] { janela.Show_Modal(); },
                             {[&](QWidget&) { preenche(janela, usuário, primeiro, último); },
                              [&](QWidget& w) { responde(w, cor, true); }});
    // The window object still exists here, so the connection must be back on Dados.Mdb when
    // Show_Modal returns, without waiting for the destructor.
    EXPECT_EQ(var_Conexão_Secundária->ConnectionString(), Conexão_Dados(L("Dados.Mdb")));
    EXPECT_EQ(var_Conexão_Secundária->State(), ado::adStateOpen);
  }
  static void preenche(frmImpressão_Manutenção_Banco_de_Dados& janela, const QString& usuário, const QString& primeiro,
                       const QString& último) {
    janela.cboUsuário->setEditText(usuário);
    janela.dbData_Inicial->setText(primeiro);
    janela.dbData_Final->setText(último);
    bool cancela = false;
    // setText does not leave the field, so the check of the last day is called by hand. It is what
    // turns OK on; without it the next assertion fails.
    janela.dbData_Final_Validate(cancela);
    // A failed ASSERT leaves only this helper, not the test, and OK is then not clicked.
    ASSERT_TRUE(janela.cmdOk->isEnabled());
    QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
  }
  static void responde(QWidget& w, int cor, bool confirma) {
    // The cast to a reference throws if another window came up in place of the report dialog.
    auto& diálogo = dynamic_cast<frmImpressão&>(w);
    // `cor` is the index of the highlight option: 0 prints plain rows, 1 alternates the colour and
    // weight of the rows.
    diálogo.optDestaca_Impressão[cor]->setChecked(true);
    QTest::mouseClick(confirma ? diálogo.cmdOk : diálogo.cmdSair, Qt::LeftButton);
  }

  // The report's body: what follows the dialog's opening.
  QStringList corpo() const {
    // Every line ends in CR LF, so the split leaves an empty last item, which is dropped. If no
    // line starts with \paperh the result is an empty list, and a comparison with the expected
    // lines fails.
    QStringList linhas = text::fromCp1252(readFile(Relatório)).split(L("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    for (qsizetype i = 0; i < linhas.size(); ++i)
      if (linhas[i].startsWith(L("\\paperh"))) return linhas.mid(i + 1);
    return {};
  }
  // The text is padded to 137 columns before it is escaped. The other order would count the added
  // backslashes as columns and give lines with too few blanks.
  static QString linha(const QString& texto) { return Texto_Rtf(texto.leftJustified(137)) + L("\\par"); }
  // The day and hour take 29 columns. "10/01/2026, às 00:00:00 hs" has 26, so three blanks follow
  // and the text starts at column 30.
  static QString registro(const QString& quando, const QString& texto) {
    return linha(quando.leftJustified(29) + texto);
  }
  // Gives seven lines, so in a highlighted report item 7 of the body is the first colour switch
  // and item 8 the first row. The user is printed as typed, blanks included. The column heading is
  // 29 + 38 + 65 + 1 = 133 columns wide and linha() adds the last four.
  static QStringList cabeçalho(const QString& período, const QString& usuário) {
    return {L("\\fs14\\b\\i0"), linha(período), L("\\par"), linha(L("USUÁRIO: ") + usuário), L("\\fs14\\b0\\i0"),
            L("\\par"),
            linha(L("DATA E HORA DA MANUTENÇÃO:").leftJustified(29) + L("MANUTENÇÃO EFETUADA NO BANCO DE DADOS ") +
                  QString(65, u'.') + u':')};
  }
  // The count is right-aligned in six columns. The first item puts the colour back after
  // highlighted rows, so a report without highlight must leave it out.
  static QStringList total(int n) {
    return {L("\\cf0\\b0"), L("\\par"), L("\\fs14\\b\\i0"),
            linha(L("QUANTIDADE DE MANUTENÇÕES : ") + QStringLiteral("%1").arg(n, 6)), L("\\fs14\\b0\\i0"), L("}")};
  }
};

// Both ends of the period are inclusive: 10/01 at 00:00:00 and 12/01 at 23:59:59 are printed,
// while 09/01 at 23:59:59 and 13/01 at 00:00:00 are not. A row without a day is skipped, and so is
// "ana", because the user is compared with its case. The blanks typed around "Ana" do not prevent
// the match.
TEST_F(RelatorioManutencao, PrintsTheUsersRowsOfThePeriodAndSkipsTheRest) {
  audita(L("Ana"), L("09/01/2026"), L("23:59:59"), L("Antes"));
  audita(L("Ana"), QString(), L("10:00:00"), L("Sem data"));
  audita(L("Ana"), L("10/01/2026"), L("00:00:00"), L("Primeiro dia {chaves} \\barra\\ ação €"));
  audita(L("ana"), L("10/01/2026"), L("12:00:00"), L("Outra caixa"));
  audita(L("Ana"), L("10/01/2026"), L("23:59:59"), L("Seta → fim"));
  audita(L("Bia"), L("11/01/2026"), L("08:00:00"), L("Outra usuária"));
  audita(L("Ana"), L("11/01/2026"), L("9:5"), L("Hora curta"));
  audita(L("Ana"), L("12/01/2026"), L("23:59:59"), L("Último dia"));
  audita(L("Ana"), L("13/01/2026"), L("00:00:00"), L("Dia seguinte"));
  executa(L("  Ana  "));

  QStringList esperado = cabeçalho(L("PERÍODO: 10/01/2026 a 12/01/2026"), L("  Ana  "));
  // The highlight alternates over printed rows only. The skipped "ana" row lies between the first
  // two, and the second still gets \cf1; if skipped rows counted, it would get \cf0 again.
  esperado << L("\\cf0\\b0") << registro(L("10/01/2026, às 00:00:00 hs"), L("Primeiro dia {chaves} \\barra\\ ação €"))
           << L("\\cf1\\b1") << registro(L("10/01/2026, às 23:59:59 hs"), L("Seta → fim"))
           << L("\\cf0\\b0") << registro(L("11/01/2026, às 9:5 hs"), L("Hora curta"))
           << L("\\cf1\\b1") << registro(L("12/01/2026, às 23:59:59 hs"), L("Último dia"));
  esperado << total(4);
  // The writer's escapes, as they stand in the file.
  EXPECT_TRUE(corpo().value(8).startsWith(L("10/01/2026, às 00:00:00 hs   Primeiro dia \\{chaves\\} \\\\barra\\\\ ação")));
  EXPECT_TRUE(corpo().value(10).startsWith(L("10/01/2026, às 23:59:59 hs   Seta \\u8594? fim")));
  EXPECT_EQ(corpo().join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
  EXPECT_EQ(fake.opened.size(), 1);
}

// One search that must find nothing. `caso` labels the failure trace and also picks out the case
// that empties the table.
struct Vazio {
  const char* caso;
  const char* usuário;
  const char* primeiro;
  const char* último;
};

TEST_F(RelatorioManutencao, WhatFindsNoRowGivesTheEmptyReport) {
  const Vazio casos[] = {{"other case", "ANA", "10/01/2026", "12/01/2026"},
                         {"no rows", "Rezozadu Vodiri", "10/01/2026", "12/01/2026"},
                         {"first day after the last", "Ana", "12/01/2026", "10/01/2026"},
                         {"before any row", "Ana", "01/01/2025", "31/12/2025"},
                         {"empty table", "Ana", "10/01/2026", "12/01/2026"}};
  // The cases share one database. The first finds the table empty and writes a row for Ana on
  // 11/01/2026, the middle ones reuse it, and the last deletes it. Each search therefore misses a
  // row that exists, except the last.
  for (const Vazio& caso : casos) {
    SCOPED_TRACE(caso.caso);
    if (QString::fromUtf8(caso.caso) == L("empty table"))
      var_Conexão_Manutenção->Execute(L("Delete From tblManutenção_Banco_de_Dados"));
    else if (conta(L("tblManutenção_Banco_de_Dados"), var_Conexão_Manutenção) == 0)
      audita(L("Ana"), L("11/01/2026"), L("10:00:00"), L("Uma"));
    executa(L(caso.usuário), L(caso.primeiro), L(caso.último));
    QStringList esperado =
        cabeçalho(L("PERÍODO: ") + L(caso.primeiro) + L(" a ") + L(caso.último), L(caso.usuário));
    // An empty report still has its heading and a total of 0. The colour reset in total() is there
    // too, although no row switched the colour.
    esperado << total(0);
    EXPECT_EQ(corpo().join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
  }
}

TEST_F(RelatorioManutencao, WithoutHighlightEveryRowIsPlain) {
  audita(L("Ana"), L("10/01/2026"), L("01:00:00"), L("Um"));
  audita(L("Ana"), L("11/01/2026"), L("01:00:00"), L("Dois"));
  executa(L("Ana"), L("10/01/2026"), L("12/01/2026"), 0);
  QStringList esperado = cabeçalho(L("PERÍODO: 10/01/2026 a 12/01/2026"), L("Ana"));
  esperado << registro(L("10/01/2026, às 01:00:00 hs"), L("Um")) << registro(L("11/01/2026, às 01:00:00 hs"), L("Dois"));
  // mid(1) drops the colour reset, which is not written when no highlight was chosen.
  esperado << total(2).mid(1);
  EXPECT_EQ(corpo().join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
}

TEST_F(RelatorioManutencao, ASecondReportAfterACancelledDialogReadsTheAuditTable) {
  audita(L("Ana"), L("10/01/2026"), L("01:00:00"), L("Um"));
  frmImpressão_Manutenção_Banco_de_Dados janela;
  // A single Show_Modal covers all four steps: cancelling the dialog returns to the same window,
  // which then runs the second report.
  testsupport::Com_Janelas([&] { janela.Show_Modal(); },
                           {[&](QWidget&) { preenche(janela, L("Ana"), L("10/01/2026"), L("12/01/2026")); },
                            [&](QWidget& w) { responde(w, 1, false); },
                            // Back in the window: Dados.Mdb again, OK off until the last day is checked.
                            [&](QWidget&) {
                              EXPECT_EQ(var_Conexão_Secundária->ConnectionString(), Conexão_Dados(L("Dados.Mdb")));
                              EXPECT_FALSE(janela.cmdOk->isEnabled());
                              // The connection is on Dados.Mdb at this point, so the row found by
                              // the second report shows that the window goes back to the audit
                              // database for each run.
                              preenche(janela, L("Ana"), L("10/01/2026"), L("12/01/2026"));
                            },
                            [&](QWidget& w) { responde(w, 1, true); }});
  EXPECT_EQ(var_Conexão_Secundária->ConnectionString(), Conexão_Dados(L("Dados.Mdb")));
  QStringList esperado = cabeçalho(L("PERÍODO: 10/01/2026 a 12/01/2026"), L("Ana"));
  esperado << L("\\cf0\\b0") << registro(L("10/01/2026, às 01:00:00 hs"), L("Um")) << total(1);
  EXPECT_EQ(corpo().join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
}

TEST_F(RelatorioManutencao, TheCloseBoxDuringTheReportWaitsForItsEnd) {
  for (const char* hora : {"01:00:00", "02:00:00", "03:00:00"}) audita(L("Ana"), L("10/01/2026"), L(hora), L("Uma"));
  frmImpressão_Manutenção_Banco_de_Dados janela;
  bool fechou = false;
  // The hook may run many times, also outside the report. IsBusy() limits it to the time the
  // report is running, and `fechou` makes it close the window only once.
  fake.onEvents = [&] {
    if (fechou || !janela.IsBusy()) return;
    fechou = true;
    janela.close();
    // close() during the report is put off, not lost: the window stays visible with both buttons
    // off and is gone once Show_Modal has returned.
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(janela.cmdOk->isEnabled());
    EXPECT_FALSE(janela.cmdSair->isEnabled());
  };
  testsupport::Com_Janelas([&] { janela.Show_Modal(); },
                           {[&](QWidget&) { preenche(janela, L("Ana"), L("10/01/2026"), L("12/01/2026")); },
                            [&](QWidget& w) { responde(w, 0, true); }});
  // The lambda refers to locals of this test, while `fake` outlives them, so the hook must be
  // removed before they go out of scope.
  fake.onEvents = nullptr;
  // Proves that the close really happened while the report was running; otherwise the checks below
  // would say nothing about it.
  EXPECT_TRUE(fechou);
  EXPECT_FALSE(janela.isVisible());
  EXPECT_TRUE(corpo().contains(linha(L("QUANTIDADE DE MANUTENÇÕES :      3"))));
  // The progress went through every row read.
  EXPECT_EQ(janela.pgbBarra_De_Progresso->maximum(), 3);
  EXPECT_EQ(janela.pgbBarra_De_Progresso->value(), 3);
  EXPECT_EQ(var_Conexão_Secundária->ConnectionString(), Conexão_Dados(L("Dados.Mdb")));
}

TEST_F(RelatorioManutencao, NoRightClosesTheWindowAndTheCloseBoxGivesTheConnectionBack) {
  insereUsuário(L("Bia"), L("b"));
  inserePermissão(L("frmImpressão_Manutenção_Banco_de_Dados"), L("Bia"), "FFFF");
  entra(L("Bia"));
  {
    frmImpressão_Manutenção_Banco_de_Dados janela;
    // No handlers are needed: without the right, Show_Modal shows message 4 and returns 0 without
    // waiting for input.
    EXPECT_EQ(janela.Show_Modal(), 0);
    EXPECT_EQ(boxes(), QStringList{message(4)});
    EXPECT_EQ(var_Conexão_Secundária->ConnectionString(), Conexão_Dados(L("Dados.Mdb")));
  }
  entra(L("Supervisor"));
  frmImpressão_Manutenção_Banco_de_Dados janela;
  testsupport::Com_Janelas([&] { janela.Show_Modal(); },
                           {[&](QWidget&) {
                             EXPECT_EQ(var_Conexão_Secundária->ConnectionString(),
                                       Conexão_Dados(L("Manutenção.Mdb")));
                             // Bia was added after the fixture entered as Supervisor and still
                             // comes first, so the list does not follow the order of entry.
                             EXPECT_EQ(janela.cboUsuário->count(), 3);
                             EXPECT_EQ(janela.cboUsuário->itemText(0), L("Bia"));
                             EXPECT_EQ(janela.cboUsuário->itemText(2), L("Supervisor"));
                             EXPECT_EQ(janela.dbData_Inicial->text(), L("12/12/2026"));
                             EXPECT_FALSE(janela.cmdOk->isEnabled());
                             janela.close();
                           }});
  EXPECT_EQ(var_Conexão_Secundária->ConnectionString(), Conexão_Dados(L("Dados.Mdb")));
  EXPECT_EQ(var_Conexão_Secundária->State(), ado::adStateOpen);
}

// Columns count from 1 and both ends are included. "abc" in 2 to 6 gets two blanks, "123456" in 8
// to 10 is cut to "123", and column 7 keeps its x. The last field runs to 140 on a line of 137, so
// only "fi" fits and the line does not grow.
TEST(Preenche_Linha, WritesInPlaceBlankFillsAndCuts) {
  var_Linha_Impressão = QString(137, u'x');
  Preenche_Linha(L("abc"), 2, 6);
  Preenche_Linha(L("123456"), 8, 10);
  Preenche_Linha(L("fim"), 136, 140);
  EXPECT_EQ(var_Linha_Impressão, L("xabc  x123") + QString(125, u'x') + L("fi"));
  // The line is a global and this test has no fixture to reset it, so it is emptied for whatever
  // runs next.
  var_Linha_Impressão.clear();
}

}  // namespace
