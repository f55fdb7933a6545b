// Every register window through one table of scenarios, driven as a user drives them: the real search
// dialog left without a hit or without a choice, a deletion inside a search result, and another copy
// of the program (a real second process) saving or deleting the record on screen. Each scenario ends
// on the empty register or on a row of the search result, never on another row, and whatever another
// copy saved meanwhile is kept.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

#include "comum/conexão.h"
#include "content/adaptacao_fixture.h"
#include "content/frmAdaptação.h"
#include "content/frmDinâmica.h"
#include "logs/frmManutenção_Banco_de_Dados.h"
#include "main/frmConfiguração.h"
#include "main/frmUsuário.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/desktop/app.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/sortedlist.h"
#include "quiz/frmPergunta.h"
#include "search/frmCritério_de_Consulta.h"
#include "search/frmLocaliza_Roziraação.h"
#include "search/itens_campo.h"
#include "search/pesquisa_fixture.h"
#include "shared/janela_cadastro.h"
#include "shared/senha.h"
#include "shared/tabelas.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"
#include "support/disco_pequeno.h"
#include "support/escritor_livre.h"
#include "platform/ado/sqlite_opener.h"
#include <QFile>
#include <iostream>
#include <string>

using namespace Funções_Públicas;

namespace {

// The caption of an empty register starts with these words; códigoExibido() turns it into code 0.
const QString Sem_Registro = QStringLiteral("Dúvidas como cadastrar");

// Another copy of the program on the same Dados.Mdb, with a connection of its own:
//   altera TABLE KEY CODE COLUMN LITERAL   stores the value (a Jet literal) in the row;
//   exclui TABLE KEY CODE                  deletes the row;
//   grava                                  adds a question in a transaction, as any save does.
// It prints "GRAVOU" when its save is committed, else "FALHOU " and the error.
CHILD_ROUTINE("cenário-outra-cópia") {
  // args holds the program folder first, then the action, then that action's own values from index
  // 2 on. The connection belongs to this process, so its locks compete with the test's as those of
  // a second running program would.
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  const QString ação = args.value(1);
  try {
    conexão->BeginTrans();
    if (ação == QStringLiteral("altera")) {
      // The five-argument form of arg fills all the places in one go, so a percent sign inside the
      // literal is not taken for another place. An example is Update tblPergunta Set
      // Resposta_Correta = 'Outra Certa' Where Código_Pergunta = 7.
      conexão->Execute(QStringLiteral("Update %1 Set %4 = %5 Where %2 = %3")
                           .arg(args.value(2), args.value(3), args.value(4), args.value(5), args.value(6)));
    } else if (ação == QStringLiteral("exclui")) {
      conexão->Execute(QStringLiteral("Delete From %1 Where %2 = %3").arg(args.value(2), args.value(3), args.value(4)));
    } else {
      // Any action other than the first two lands here, not only "grava".
      conexão->Execute(QStringLiteral(
          "Insert Into tblPergunta (Pergunta, Resposta_Correta, Resposta_Incorreta_1, Resposta_Incorreta_2, "
          "Resposta_Incorreta_3, Tipo, Já_Comparada, Já_Verificada, Pergunta_Original) "
          "Values ('Da outra cópia', 'Certa', 'Um', 'Dois', 'Três', 'G', False, False, ' ')"));
    }
    // The commit comes before the line is printed, so once the parent has read "GRAVOU" the change
    // can be seen by its own connections.
    conexão->CommitTrans();
    std::printf("GRAVOU\n");
  } catch (const vb::Error& e) {
    std::printf("FALHOU %s\n", e.description.toUtf8().constData());
  }
  // Output to a pipe is buffered, and the parent is waiting for this line.
  std::fflush(stdout);
  return 0;
}

// Registro's insert function takes the fixture, and the fixture takes Registro as its parameter,
// so one of the two has to be declared ahead.
class Cenários;

// One register window as the scenarios use it.
struct Registro {
  // Becomes part of the test's name, where gtest accepts only plain letters and digits; that is
  // why the names in the table carry no accents.
  const char* nome = "";
  QString tabela;  // its table, in Dados.Mdb (the audit browser's is in Manutenção.Mdb)
  QString chave;   // the code column
  QString campo;   // the text column the search looks through
  // Stores one row with the given text in the column campo and returns its code.
  std::function<int(Cenários&, const QString& texto)> insere;
  // Makes the window without loading it; abre() does the loading and showing.
  std::function<std::unique_ptr<Janela_Cadastro>()> cria;
  bool exclui = true;  // Exclusão deletes the row on screen
  // The alteration: the column another copy changes and its Jet literal, what this window's user
  // changes, and the two stored values expected afterwards.
  struct Alteração {
    // This column must differ from coluna_nossa, or one save would hide the other and the test
    // could not tell whether both were kept.
    QString coluna_outra, literal_outra;
    std::function<void(Janela_Cadastro&)> muda;
    QString coluna_nossa;
    // The type of the expected value matters as well: igual() converts the stored value to it
    // before comparing.
    QVariant valor_outra, valor_nosso;
  };
  // Left empty where the window has no alteration to try; the scenarios that need one then skip
  // themselves.
  std::optional<Alteração> alteração;
  QString usuário = QStringLiteral("Supervisor");  // who uses the window in the alteration
  QString senha = QStringLiteral("pravo");         // and that user's password
};

// gtest finds this by argument lookup and prints the window's name in a failure instead of the
// bytes of the struct.
void PrintTo(const Registro& r, std::ostream* os) { *os << r.nome; }

// Fills only what every window needs. The deletion flag, the alteration and its user keep their
// defaults, and the table changes them afterwards where a window differs.
Registro Um_Registro(const char* nome, const QString& tabela, const QString& chave, const QString& campo,
                     std::function<int(Cenários&, const QString&)> insere,
                     std::function<std::unique_ptr<Janela_Cadastro>()> cria) {
  Registro r;
  r.nome = nome;
  r.tabela = tabela;
  r.chave = chave;
  r.campo = campo;
  r.insere = std::move(insere);
  r.cria = std::move(cria);
  return r;
}

class Cenários : public adaptacaotest::AdaptacaoTest, public ::testing::WithParamInterface<Registro> {
 protected:
  // The base class opens the program's connections first. The emptied tables then hold only rows a
  // scenario inserts; tblUsuário and tblAdaptação are not among them, which is one reason why the
  // scenarios compare counts with an earlier count instead of fixed numbers.
  void SetUp() override {
    AdaptacaoTest::SetUp();
    for (const char* t : {"tblPergunta", "tblDinâmica", "tblCritério_de_Consulta"})
      var_Conexão_Quaternária->Execute(QStringLiteral("Delete From ") + QString::fromUtf8(t));
    var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
    entra(QStringLiteral("Supervisor"));
  }
  // A scenario can stop early at an ASSERT with its window open. The window is unloaded before it
  // is destroyed, and the transaction is finished before the base class takes its part down.
  void TearDown() override {
    if (cadastro) cadastro->Unload();
    cadastro.reset();
    Finaliza_Transação();
    AdaptacaoTest::TearDown();
  }

 public:
  int insereManutenção(const QString& texto) {
    // This insert names its code itself, so the fixture counts codes from 1, which cannot clash
    // because SetUp emptied the table.
    const int código = ++último_código_;
    var_Conexão_Manutenção->Execute(
        QStringLiteral("Insert Into tblManutenção_Banco_de_Dados (Código_Manutenção_Banco_de_Dados, Manutenção, "
                       "Usuário, Data_Manutenção, Hora_Manutenção) Values (%1, %2, 'Supervisor', CDate('10/01/2026'), "
                       "'10:00:00')")
            .arg(código)
            .arg(ado::jet::quoteText(texto)));
    return código;
  }
  using UsuarioTest::insere;
  using UsuarioTest::insereUsuário;

 protected:
  const Registro& r() const { return GetParam(); }
  ado::ConnectionPtr conexão() const {
    // The audit table lives in another database file, so counts and values for it must go through
    // that file's connection.
    if (r().tabela != QStringLiteral("tblManutenção_Banco_de_Dados")) return var_Conexão_Quaternária;
    return var_Conexão_Manutenção;
  }
  // Rows "Arca 01" … "Arca nn" (just "Arca" when one), then "Outra 1" … "Outra n", so that the
  // table's last row lies outside the search; the codes of the Arca rows.
  QList<int> linhas(int outras, int arcas) {
    QList<int> códigos;
    // The two-digit number keeps text order equal to insertion order: "Arca 02" sorts before "Arca
    // 10", as "Arca 2" would not. The returned codes can therefore be used by position in the
    // search result.
    for (int i = 1; i <= arcas; ++i)
      códigos << r().insere(*this, arcas == 1 ? QStringLiteral("Arca") : QStringLiteral("Arca %1").arg(i, 2, 10, QChar(u'0')));
    for (int i = 1; i <= outras; ++i) r().insere(*this, QStringLiteral("Outra %1").arg(i));
    return códigos;
  }
  // Without a condition this counts the whole table.
  int conta(const QString& condição = QString()) {
    auto rs = conexão()->Execute(QStringLiteral("Select Count(*) From ") + r().tabela +
                                 (condição.isEmpty() ? QString() : QStringLiteral(" Where ") + condição));
    return rs->Fields(0).Value().toInt();
  }
  // The rows the search for "arca" leaves out.
  int outras() { return conta(r().campo + QStringLiteral(" Not Like '%arca%'")); }
  // Reads the database and not the window, so it shows what was really saved. A row that is gone
  // gives an invalid QVariant, which the deletion scenarios test for.
  QVariant valor(int código, const QString& coluna) {
    auto rs = conexão()->Execute(QStringLiteral("Select * From %1 Where %2 = %3").arg(r().tabela, r().chave).arg(código));
    return rs->EOF_() ? QVariant() : rs->Fields(coluna).Value();
  }

  // A stored value read as the expected one's kind.
  static bool igual(const QVariant& lido, const QVariant& esperado) {
    // The database may hand a value back in another type than the test wrote down, such as a
    // number for a Boolean, so the expected value decides the conversion.
    switch (esperado.typeId()) {
      case QMetaType::Bool: return lido.toBool() == esperado.toBool();
      case QMetaType::QDate: return lido.toDate() == esperado.toDate();
      case QMetaType::Int: return lido.toInt() == esperado.toInt();
      default: return lido.toString() == esperado.toString();
    }
  }

  void abre() {
    // No audit rows of the scenarios' own saves mix with the audit browser's rows.
    var_Registra_Atividades = false;
    // Assigning here destroys an earlier window, so a scenario that opens a second one unloads the
    // first beforehand. The boxes are cleared last so that nothing shown while opening is counted.
    cadastro = r().cria();
    cadastro->Load();
    mostraAtiva(*cadastro);
    fake.boxes.clear();
  }
  // The real search dialog over the window: the field, "contains", the text, OK; then `escolha`.
  void pesquisa(const QString& texto, const std::function<void(frmLocaliza_Roziraação&)>& escolha) {
    bool viu = false;
    // The click on cmdLocaliza at the end does not return while the modal dialog is open, so the
    // work on the dialog is queued before it and runs in the dialog's own event loop. The locals
    // captured by reference are still alive then.
    QTimer::singleShot(0, [&] {
      auto* diálogo = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
      // An ASSERT inside the lambda leaves only the lambda; viu then stays false and the check at
      // the end of the function fails too.
      ASSERT_NE(diálogo, nullptr);
      viu = true;
      // The list shows field names in display form, so each is turned back into its column name
      // before it is compared with the column to search.
      for (int i = 0; i < diálogo->cboCampo_de_Pesquisa->ListCount(); ++i)
        if (Nome_Campo_Mostrado(diálogo->cboCampo_de_Pesquisa->List(i)) == r().campo)
          diálogo->cboCampo_de_Pesquisa->setListIndex(i);
      QTest::mouseClick(diálogo->optOpção[6], Qt::LeftButton);
      QTest::mouseClick(diálogo->txtConteúdo, Qt::LeftButton);
      QTest::keyClicks(diálogo->txtConteúdo, texto);
      QTest::mouseClick(diálogo->cmdOk, Qt::LeftButton);
      // A search may close the dialog by itself, as one with a single hit does; there is nothing
      // left to choose then, and escolha is not called.
      if (diálogo->isVisible()) escolha(*diálogo);
    });
    clica(cadastro->cmdLocaliza);
    EXPECT_TRUE(viu);
  }
  static void sai(frmLocaliza_Roziraação& diálogo) { QTest::mouseClick(diálogo.cmdSair, Qt::LeftButton); }

  // The code the caption shows; 0 for the empty register's caption.
  int códigoExibido() const {
    // Only the part before the first " | " is read, since the search note follows it. A caption
    // whose first part ends in 1.234 gives 1234 once the thousands dots are removed. A caption
    // with no number at its end gives -1, which matches neither a row nor the empty register.
    const QString título = cadastro->windowTitle();
    if (título.startsWith(Sem_Registro)) return 0;
    const auto achado = QRegularExpression(QStringLiteral("(\\d[\\d.]*)$")).match(título.section(QStringLiteral(" | "), 0, 0));
    return achado.hasMatch() ? achado.captured(1).remove(u'.').toInt() : -1;
  }

  void outraCópia(const QStringList& args) {
    // The program folder goes in front because the child reads it as args[0]. The function returns
    // only after the child has committed and been given time to finish, so the next step of a
    // scenario already meets the changed row.
    auto outra = testsupport::startChild(QStringLiteral("cenário-outra-cópia"), QStringList{App::Path()} + args);
    ASSERT_TRUE(testsupport::waitForLine(*outra, QStringLiteral("GRAVOU"))) << outra->readAll().toStdString();
    outra->waitForFinished(10000);
  }

  // Sair leaves the window at once, whatever field holds the focus.
  void saiSemEntraves() {
    // Cleared first, so that the empty list at the end speaks only of this exit.
    fake.boxes.clear();
    clica(cadastro->cmdSair);
    EXPECT_FALSE(cadastro->isVisible());
    EXPECT_EQ(boxes(), QStringList{});
  }

  // Owned by the fixture so that TearDown can close it however the scenario ended.
  std::unique_ptr<Janela_Cadastro> cadastro;

 private:
  int último_código_ = 0;
};

TEST_P(Cenários, ASearchWithNoHitThenSairShowsTheEmptyRegisterAndActsOnNoRow) {
  // Only "Outra" rows, so a search for "zzz" finds nothing although the table has rows the
  // register could wrongly fall back on.
  linhas(3, 0);
  abre();
  const int antes = conta();
  pesquisa(QStringLiteral("zzz"), sai);
  EXPECT_EQ(códigoExibido(), 0) << cadastro->windowTitle().toStdString();
  if (r().exclui) {
    // With no row on screen, Exclusão must not delete the row the recordset happens to stand on;
    // the count would show it.
    clica(cadastro->cmdExclusão);
    EXPECT_EQ(conta(), antes);
    EXPECT_EQ(códigoExibido(), 0);
  }
  EXPECT_TRUE(fake.ends.empty());
}

TEST_P(Cenários, ASearchLeftWithoutAChoiceShowsNoRowOutsideTheResult) {
  const QList<int> arcas = linhas(3, 4);
  abre();
  const int antes = outras();
  pesquisa(QStringLiteral("arca"), sai);
  const int código = códigoExibido();
  // Both endings are allowed, the empty register or a row of the result. Only a code from outside
  // the result is wrong.
  EXPECT_TRUE(código == 0 || arcas.contains(código)) << cadastro->windowTitle().toStdString();
  if (r().exclui) {
    clica(cadastro->cmdExclusão);
    // The deletion may rightly remove an "Arca" row, so the whole count may change; only the rows
    // outside the search have to stay.
    EXPECT_EQ(outras(), antes);
  }
  EXPECT_TRUE(fake.ends.empty());
}

TEST_P(Cenários, DeletingTheOnlyRowOfAResultEmptiesTheRegisterAndSairStillLeaves) {
  if (!r().exclui) GTEST_SKIP() << "no deletion of a row";
  const QList<int> arcas = linhas(3, 1);
  abre();
  const int antes = outras();
  // One hit needs no choice, so the function passed in does nothing.
  pesquisa(QStringLiteral("arca"), [](frmLocaliza_Roziraação&) {});
  ASSERT_EQ(códigoExibido(), arcas[0]) << cadastro->windowTitle().toStdString();
  clica(cadastro->cmdExclusão);
  EXPECT_FALSE(valor(arcas[0], r().chave).isValid());
  EXPECT_EQ(códigoExibido(), 0) << cadastro->windowTitle().toStdString();
  // The register is empty although the table still has rows: these lie outside the search and must
  // be neither shown nor deleted.
  EXPECT_EQ(outras(), antes);
  // Wherever the focus landed, no field check holds the user there: Tab moves on, Sair leaves.
  fake.boxes.clear();
  QWidget* foco = QApplication::focusWidget();
  ASSERT_NE(foco, nullptr);
  // With no row left the fields are empty, and a required-field check here would trap the user.
  // Tab has to move the focus without a message.
  QTest::keyClick(foco, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), foco);
  EXPECT_EQ(boxes(), QStringList{});
  saiSemEntraves();
  EXPECT_TRUE(fake.ends.empty());
}

TEST_P(Cenários, DeletingTheRowOfAOneRowLastPageShowsTheRowNowLastInTheResult) {
  if (!r().exclui) GTEST_SKIP() << "no deletion of a row";
  // The dialog pages by 14 rows, so 15 hits leave a single row on the second page; the two other
  // rows let a register that drifts out of the result be noticed.
  const QList<int> arcas = linhas(2, 15);
  abre();
  const int antes = outras();
  pesquisa(QStringLiteral("arca"), [](frmLocaliza_Roziraação& diálogo) {
    // Next page, then its first line: that is the fifteenth hit, arcas[14], counting from 0.
    QTest::mouseClick(diálogo.cmdPróximos_14, Qt::LeftButton);
    pesquisatest::Clica_Linha(diálogo, 1);
  });
  ASSERT_EQ(códigoExibido(), arcas[14]) << cadastro->windowTitle().toStdString();
  clica(cadastro->cmdExclusão);
  EXPECT_FALSE(valor(arcas[14], r().chave).isValid());
  // Deleting the fifteenth leaves the fourteenth as the last row of the result, and arcas[13] must
  // be on screen, still under the search caption.
  EXPECT_EQ(códigoExibido(), arcas[13]) << cadastro->windowTitle().toStdString();
  EXPECT_TRUE(cadastro->windowTitle().contains(QStringLiteral(" | Mostrando apenas ")));
  EXPECT_EQ(outras(), antes);
  // Browsing goes on inside the result.
  clica(cadastro->cmdMovimenta_Registro[1]);
  // One step back from arcas[13]; a register that had lost its search could land on another row.
  EXPECT_EQ(códigoExibido(), arcas[12]);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_P(Cenários, AnotherCopysSaveOfTheRowOnScreenIsKeptThroughThisWindowsAlteration) {
  if (!r().alteração) GTEST_SKIP() << "no alteration of a row here (the criteria's lists need a real table: their own tests cover it)";
  const Registro::Alteração& a = *r().alteração;
  linhas(2, 0);
  const int alvo = r().insere(*this, QStringLiteral("Alvo"));
  entra(r().usuário);
  abre();
  pesquisa(QStringLiteral("alvo"), [](frmLocaliza_Roziraação&) {});
  ASSERT_EQ(códigoExibido(), alvo) << cadastro->windowTitle().toStdString();

  // Saved after this window has already read the row. If the window later wrote back all the
  // fields as it first read them, this change would be lost.
  outraCópia({QStringLiteral("altera"), r().tabela, r().chave, QString::number(alvo), a.coluna_outra, a.literal_outra});
  clica(cadastro->cmdAlteração, r().senha);
  ASSERT_TRUE(cadastro->cmdOk->isEnabled());
  // Changes only the window's own column, so the old value of the other column could come back
  // only from the window.
  a.muda(*cadastro);
  clica(cadastro->cmdOk);
  // Both columns are read from the table: one must hold the other copy's value, the next check the
  // value typed here.
  EXPECT_TRUE(igual(valor(alvo, a.coluna_outra), a.valor_outra)) << valor(alvo, a.coluna_outra).toString().toStdString();
  EXPECT_TRUE(igual(valor(alvo, a.coluna_nossa), a.valor_nosso)) << valor(alvo, a.coluna_nossa).toString().toStdString();
  EXPECT_EQ(códigoExibido(), alvo);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_P(Cenários, DeletingARowAnotherCopyDeletedIsToldAndEndsNothing) {
  if (!r().exclui) GTEST_SKIP() << "no deletion of a row";
  linhas(2, 0);
  const int alvo = r().insere(*this, QStringLiteral("Alvo"));
  abre();
  pesquisa(QStringLiteral("alvo"), [](frmLocaliza_Roziraação&) {});
  ASSERT_EQ(códigoExibido(), alvo);
  const int antes = conta();

  // The row disappears behind the window's back, while it is still on screen.
  outraCópia({QStringLiteral("exclui"), r().tabela, r().chave, QString::number(alvo)});
  fake.boxes.clear();
  clica(cadastro->cmdExclusão);
  // Looks for the message among all the boxes, because the question that asks to confirm may stand
  // beside it.
  EXPECT_TRUE(boxes().contains(message(23))) << boxes().join(u'\n').toStdString();
  // Just one row less, the one the other copy took; a second one missing would mean the window
  // deleted a neighbour in its place.
  EXPECT_EQ(conta(), antes - 1);
  EXPECT_NE(códigoExibido(), alvo);
  EXPECT_TRUE(fake.ends.empty());
}

// The disk is full: the deletion the user confirmed is refused. It is told once, the row stays
// stored and on screen, the count stays, and with room again the same deletion goes through.
TEST_P(Cenários, ADeletionTheDatabaseRefusesKeepsTheRowOnScreen) {
  if (!r().exclui) GTEST_SKIP() << "no deletion of a row";
  testsupport::DiscoPequeno disco;
  PULA_SEM_DISCO(disco);
  // Moves the program folder onto the small disk, so the login is done again and the rows are
  // inserted there.
  testsupport::Muda_Programa(disco.ponto() + QStringLiteral("/programa"));
  entra(QStringLiteral("Supervisor"));
  linhas(3, 0);
  abre();
  // Outside a search: the row the register opened on, with rows after it (past the built-in users,
  // which are never deleted).
  while (r().tabela == QStringLiteral("tblUsuário") && códigoExibido() <= 2) {
    // The window shows the row of this shared recordset, so moving it has no visible effect until
    // Exibir_Campos draws the fields again.
    var_Tabela_Principal->MoveNext();
    cadastro->Exibir_Campos();
  }
  const int alvo = códigoExibido();
  ASSERT_GT(alvo, 0) << cadastro->windowTitle().toStdString();
  const int antes = conta();

  fake.boxes.clear();
  // No room is left only during the click, so the deletion is what fails. The -1 afterwards gives
  // the room back before anything is read or retried.
  disco.enche(0);
  clica(cadastro->cmdExclusão);
  disco.enche(-1);
  ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();  // the question and the refusal
  EXPECT_EQ(conta(), antes);
  EXPECT_EQ(códigoExibido(), alvo) << cadastro->windowTitle().toStdString();
  // A refused deletion must not leave the transaction marked as begun, or the retry below would
  // start inside it.
  EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));

  // The same click again, without reopening the window: a refusal must leave it fit for use.
  clica(cadastro->cmdExclusão);
  EXPECT_EQ(conta(), antes - 1);
  EXPECT_FALSE(valor(alvo, r().chave).isValid());
  EXPECT_TRUE(fake.ends.empty());
  // The window goes before the program returns to its usual folder, and both happen before disco
  // is destroyed at the end of the test.
  cadastro->Unload();
  cadastro.reset();
  testsupport::Volta_ao_Programa(dir_.path());
}

// Another program reads Dados.Mdb past the busy time-out while the alteration and the deletion
// commit. Each refused commit is told once, after the question; the row stays stored as it was and
// on screen; no connection stays inside its transaction; once the reader is done, a plain writer
// writes at once, and the same operations go through.
TEST_P(Cenários, ACommitRefusedByAReaderIsToldOnceAndLeavesTheRowAsStored) {
  if (!r().exclui || !r().alteração) GTEST_SKIP() << "neither an alteration nor a deletion of a row here";
  const Registro::Alteração& a = *r().alteração;
  linhas(2, 0);
  const int alvo = r().insere(*this, QStringLiteral("Alvo"));
  // The value before any attempt, so that the alteration can be shown to have left the row as it
  // was.
  const QVariant guardado = valor(alvo, a.coluna_nossa);
  const int antes = conta();
  // The window on the row, the alteration by the window's user, the deletion by the Supervisor.
  auto prepara = [&](bool exclui) {
    // abre() replaces the window, so the earlier one is unloaded first. On the first pass there is
    // none.
    if (cadastro) cadastro->Unload();
    entra(exclui ? QStringLiteral("Supervisor") : r().usuário);
    abre();
    pesquisa(QStringLiteral("alvo"), [](frmLocaliza_Roziraação&) {});
    ASSERT_EQ(códigoExibido(), alvo) << cadastro->windowTitle().toStdString();
    fake.boxes.clear();
  };
  auto opera = [&](bool exclui) {
    if (exclui) {
      clica(cadastro->cmdExclusão, QStringLiteral("pravo"));
      return;
    }
    clica(cadastro->cmdAlteração, r().senha);
    ASSERT_TRUE(cadastro->cmdOk->isEnabled());
    a.muda(*cadastro);
    // Cleared just before OK, so the boxes counted later are only those of the save: the question
    // and the refusal.
    fake.boxes.clear();
    clica(cadastro->cmdOk);
  };

  // The time-out is a setting shared by all the connections; it is kept here to be put back in
  // every pass.
  const int espera = ado::busyTimeoutMs();
  for (bool exclui : {false, true}) {
    SCOPED_TRACE(exclui ? "exclusão" : "alteração");
    prepara(exclui);
    // Shortened only after the window is open, so the opening and the search run with the usual
    // time-out, while a blocked commit gives up after 200 ms.
    ado::setBusyTimeoutMs(200);
    auto leitor = testsupport::Inicia_Leitor(App::File("Dados/Dados.Mdb"));
    // The reader must already hold its lock when the operation starts, otherwise the commit could
    // slip through.
    ASSERT_TRUE(testsupport::waitForLine(*leitor, QStringLiteral("READY"))) << leitor->readAllStandardError().toStdString();
    opera(exclui);
    // The word ends the reader, and closing the channel tells it that no more will come. It is
    // waited for, so the checks below run with its lock gone.
    leitor->write("fim\n");
    leitor->closeWriteChannel();
    leitor->waitForFinished(10000);
    ado::setBusyTimeoutMs(espera);

    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();  // the question and the refusal
    EXPECT_TRUE(igual(valor(alvo, a.coluna_nossa), guardado)) << valor(alvo, a.coluna_nossa).toString().toStdString();
    EXPECT_EQ(conta(), antes);
    EXPECT_EQ(códigoExibido(), alvo) << cadastro->windowTitle().toStdString();
    // The refused commit must be rolled back and not left open; the state text and the connections
    // themselves are both checked.
    EXPECT_EQ(var_Estado_Transação, QStringLiteral("Desfez Transação"));
    // Any of these may have taken part in the operation. One left in a transaction could go on
    // blocking other programs, which the writer below would feel.
    for (const auto& c : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                          var_Conexão_Quaternária, var_Conexão_Temporária})
      EXPECT_FALSE(c->InTransaction());
    EXPECT_TRUE(testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb")));
  }

  // With the reader gone the same deletion goes through.
  prepara(true);
  opera(true);
  EXPECT_EQ(conta(), antes - 1);
  EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();  // the question
  EXPECT_TRUE(fake.ends.empty());
}

// Inclusão, something typed, Cancelar: the screen shows the stored row the register stood on, and
// Exclusão then deletes that row, the one the person sees. On an empty register the hint comes back.
TEST_P(Cenários, ACancelledInclusionShowsTheStoredRowThatExclusãoThenDeletes) {
  if (!r().exclui) GTEST_SKIP() << "no inclusion nor deletion of a row";
  linhas(3, 0);
  abre();
  // Past the built-in users, which are never deleted.
  while (r().tabela == QStringLiteral("tblUsuário") && códigoExibido() <= 2) {
    var_Tabela_Principal->MoveNext();
    cadastro->Exibir_Campos();
  }
  const int alvo = códigoExibido();
  ASSERT_GT(alvo, 0) << cadastro->windowTitle().toStdString();
  // Kept whole, and not only its code, so that the caption after the cancel can be compared word
  // for word.
  const QString título = cadastro->windowTitle();
  const int antes = conta();

  const QString digitado = QStringLiteral("DigitadoDesistido");  // no blank: a blank opens a list
  // One inclusion begun and given up. Cancelar is enabled only while an operation is under way, so
  // its state shows that the inclusion started, that typing did not end it, and that the cancel
  // brought browsing back.
  auto incluiEDesiste = [&] {
    clica(cadastro->cmdInclusão);
    ASSERT_TRUE(cadastro->cmdCancelar->isEnabled());
    // Types into whichever field the window focused, so the same steps serve every window.
    if (QWidget* foco = QApplication::focusWidget()) QTest::keyClicks(foco, digitado);
    ASSERT_TRUE(cadastro->cmdCancelar->isEnabled()) << boxes().join(u'\n').toStdString();
    clica(cadastro->cmdCancelar);
    ASSERT_FALSE(cadastro->cmdCancelar->isEnabled()) << boxes().join(u'\n').toStdString();
  };
  // Looks through every one-line and many-line box, because the field that received the text
  // differs from window to window.
  auto mostraDigitado = [&] {
    for (const QLineEdit* caixa : cadastro->findChildren<QLineEdit*>())
      if (caixa->text().contains(digitado)) return true;
    for (const QPlainTextEdit* caixa : cadastro->findChildren<QPlainTextEdit*>())
      if (caixa->toPlainText().contains(digitado)) return true;
    return false;
  };
  incluiEDesiste();
  EXPECT_EQ(cadastro->windowTitle(), título);
  EXPECT_FALSE(mostraDigitado());
  ASSERT_EQ(códigoExibido(), alvo) << cadastro->windowTitle().toStdString();

  fake.boxes.clear();
  // The caption could be right while the recordset stands elsewhere; deleting and then looking for
  // alvo shows which row the window really acts on.
  clica(cadastro->cmdExclusão);
  EXPECT_EQ(conta(), antes - 1);
  EXPECT_FALSE(valor(alvo, r().chave).isValid());
  EXPECT_NE(códigoExibido(), alvo);

  // The user table is left out, since emptying it would also remove the built-in users.
  if (r().tabela != QStringLiteral("tblUsuário")) {
    conexão()->Execute(QStringLiteral("Delete From ") + r().tabela);
    // The open window still holds the old rows, so it is closed and a new one opened on the empty
    // table.
    cadastro->Unload();
    abre();
    ASSERT_EQ(códigoExibido(), 0) << cadastro->windowTitle().toStdString();
    const QString vazio = cadastro->windowTitle();
    incluiEDesiste();
    EXPECT_EQ(cadastro->windowTitle(), vazio);
    EXPECT_FALSE(mostraDigitado());
    // The cancelled inclusion must not have stored a row.
    EXPECT_EQ(conta(), 0);
  }
  EXPECT_TRUE(fake.ends.empty());
}

// ---- The table: every register window ----

int inserePergunta(Cenários& t, const QString& texto) {
  // The searched column takes the text and the others get fixed values. "Certa" and "Um" are the
  // starting values that the alteration in the table changes.
  return t.insere(QStringLiteral("tblPergunta"), {{"Pergunta", texto},
                                                  {"Resposta_Correta", QStringLiteral("Certa")},
                                                  {"Resposta_Incorreta_1", QStringLiteral("Um")},
                                                  {"Resposta_Incorreta_2", QStringLiteral("Dois")},
                                                  {"Resposta_Incorreta_3", QStringLiteral("Três")},
                                                  {"Tipo", QStringLiteral("G")},
                                                  {"Já_Comparada", true},
                                                  {"Já_Verificada", false},
                                                  {"Pergunta_Original", QStringLiteral(" ")}});
}

int insereDinâmica(Cenários& t, const QString& texto) {
  return t.insere(QStringLiteral("tblDinâmica"), {{"Dinâmica", texto},
                                                  {"Materiais", QStringLiteral("Nenhum")},
                                                  {"Instruções", QStringLiteral("Siga em roda.")},
                                                  {"Tipo_Dinâmica", QStringLiteral("J.A.")}});
}

int insereAdaptação(Cenários& t, const QString& texto) {
  // The date is 15 January 2026, so the 1 February written by the other copy can be told from it.
  return t.insere(QStringLiteral("tblAdaptação"), {{"Data_Solicitação", QDate(2026, 1, 15)},
                                                   {"Adaptação", texto},
                                                   {"Código_Sistema", 0},
                                                   {"Nome_Sistema", QStringLiteral("Igreja Central")}});
}

int insereCritério(Cenários& t, const QString& texto) {
  // The text stands where a table's name would be, and no such table exists. That is enough to
  // search and delete, but not to alter.
  return t.insere(QStringLiteral("tblCritério_de_Consulta"), {{"Tabela", texto},
                                                              {"Usuário", QStringLiteral("Supervisor")},
                                                              {"Campo_de_Pesquisa", 0},
                                                              {"Primeiro_Campo_de_Consulta", 0},
                                                              {"Segundo_Campo_de_Consulta", 0}});
}

// The password must be the one the table gives for the alteration's user, because the row inserted
// there is also the one who logs in.
int insereUsuário(Cenários& t, const QString& texto) { return t.insereUsuário(texto, QStringLiteral("alvo1")); }

// Gives each window a plain function returning the base type, which is what Registro::cria stores.
template <typename Janela>
std::unique_ptr<Janela_Cadastro> cria() {
  return std::make_unique<Janela>();
}

// gtest builds this list before any test runs, so the entries hold only texts, values and
// functions; windows and rows are made later, inside the scenario.
std::vector<Registro> Registros() {
  std::vector<Registro> todos;

  Registro pergunta = Um_Registro("Perguntas", QStringLiteral("tblPergunta"), QStringLiteral("Código_Pergunta"),
                    QStringLiteral("Pergunta"), inserePergunta, cria<frmPergunta>);
  // The other copy changes the right answer from "Certa" to "Outra Certa" while this window
  // changes the first wrong one from "Um" to "Nova"; both must be stored in the end.
  pergunta.alteração = Registro::Alteração{
      QStringLiteral("Resposta_Correta"), QStringLiteral("'Outra Certa'"),
      [](Janela_Cadastro& j) { static_cast<frmPergunta&>(j).txtResposta_Incorreta_1->setText(QStringLiteral("Nova")); },
      QStringLiteral("Resposta_Incorreta_1"), QStringLiteral("Outra Certa"), QStringLiteral("Nova")};
  todos.push_back(pergunta);

  Registro dinâmica = Um_Registro("Dinamicas", QStringLiteral("tblDinâmica"), QStringLiteral("Código_Dinâmica"),
                    QStringLiteral("Dinâmica"), insereDinâmica, cria<frmDinâmica>);
  // Here the other copy writes the materials, and the user replaces the instructions.
  dinâmica.alteração = Registro::Alteração{
      QStringLiteral("Materiais"), QStringLiteral("'Corda e giz'"),
      [](Janela_Cadastro& j) {
        static_cast<frmDinâmica&>(j).txtInstruções->setPlainText(QStringLiteral("Novas instruções."));
      },
      QStringLiteral("Instruções"), QStringLiteral("Corda e giz"), QStringLiteral("Novas instruções.")};
  todos.push_back(dinâmica);

  Registro adaptação = Um_Registro("Adaptacoes", QStringLiteral("tblAdaptação"), QStringLiteral("Código_Adaptação"),
                     QStringLiteral("Adaptação"), insereAdaptação, cria<frmAdaptação>);
  // The literal is read day first: 01/02/2026 is 1 February, the QDate expected below. Being a
  // QDate, it also makes igual() compare dates and not their texts.
  adaptação.alteração = Registro::Alteração{
      QStringLiteral("Data_Solicitação"), QStringLiteral("CDate('01/02/2026')"),
      [](Janela_Cadastro& j) {
        static_cast<frmAdaptação&>(j).txtAdaptação->setPlainText(QStringLiteral("Pedido revisto"));
      },
      QStringLiteral("Adaptação"), QDate(2026, 2, 1), QStringLiteral("Pedido revisto")};
  todos.push_back(adaptação);

  // No alteration is given, so the scenarios that need one skip this window.
  todos.push_back(Um_Registro("Criterios", QStringLiteral("tblCritério_de_Consulta"),
                           QStringLiteral("Código_Critério_de_Consulta"), QStringLiteral("Tabela"), insereCritério,
                              cria<frmCritério_de_Consulta>));

  Registro usuário = Um_Registro("Usuarios", QStringLiteral("tblUsuário"), QStringLiteral("Código_Usuário"),
                   QStringLiteral("Usuário"), insereUsuário, cria<frmUsuário>);
  usuário.alteração = Registro::Alteração{
      QStringLiteral("Muda_Fundo_de_Tela"), QStringLiteral("True"),
      [](Janela_Cadastro& j) {
        auto& janela = static_cast<frmUsuário&>(j);
        // The password and its confirmation must agree for the save to go through, so both boxes
        // are filled.
        janela.txtSenha->setText(QStringLiteral("nova1"));
        janela.txtSenha_Confirmação->setText(QStringLiteral("nova1"));
      },
      QStringLiteral("Senha"), true, Codifica_Senha(QStringLiteral("nova1"))};
  // The alteration is made by the user on the row itself: the scenario inserts "Alvo", logs in as
  // that user and confirms with that password.
  usuário.usuário = QStringLiteral("Alvo");
  usuário.senha = QStringLiteral("alvo1");
  todos.push_back(usuário);

  Registro manutenção = Um_Registro("Auditoria", QStringLiteral("tblManutenção_Banco_de_Dados"),
                      QStringLiteral("Código_Manutenção_Banco_de_Dados"), QStringLiteral("Manutenção"),
                      [](Cenários& t, const QString& texto) { return t.insereManutenção(texto); },
                      cria<frmManutenção_Banco_de_Dados>);
  manutenção.exclui = false;  // its deletion is by user and period
  todos.push_back(manutenção);
  return todos;
}

// Runs every scenario once for each window and uses the window's name as the last part of the
// test's name, so one window can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Registros, Cenários, ::testing::ValuesIn(Registros()),
                         [](const ::testing::TestParamInfo<Registro>& info) { return std::string(info.param.nome); });

// ---- What only some windows have ----

class CenáriosDeUmaJanela : public adaptacaotest::AdaptacaoTest {
 protected:
  void TearDown() override {
    // A test opens only the windows it needs, so null ones are passed over. The casts give the
    // list a single element type.
    for (desktop::Form* j : {static_cast<desktop::Form*>(usuários.get()), static_cast<desktop::Form*>(adaptações.get()),
                             static_cast<desktop::Form*>(auditoria.get()), static_cast<desktop::Form*>(configuração.get())})
      if (j) j->Unload();
    usuários.reset();
    adaptações.reset();
    auditoria.reset();
    configuração.reset();
    Finaliza_Transação();
    AdaptacaoTest::TearDown();
  }
  void abreUsuários() {
    entra(QStringLiteral("Supervisor"));
    usuários = std::make_unique<frmUsuário>();
    usuários->Load();
    mostraAtiva(*usuários);
  }
  // The user chosen through the real search dialog (the only one whose name holds `texto`).
  void escolheUsuário(const QString& texto) {
    // Queued before the click for the same reason as in Cenários::pesquisa: the modal dialog keeps
    // clica from returning until it closes.
    QTimer::singleShot(0, [&] {
      auto* diálogo = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
      ASSERT_NE(diálogo, nullptr);
      pesquisatest::Pesquisa_Como_Usuário(*diálogo, 6, texto);
    });
    clica(usuários->cmdLocaliza);
  }
  void outraCópia(const QStringList& args) {
    auto outra = testsupport::startChild(QStringLiteral("cenário-outra-cópia"), QStringList{App::Path()} + args);
    ASSERT_TRUE(testsupport::waitForLine(*outra, QStringLiteral("GRAVOU"))) << outra->readAll().toStdString();
    outra->waitForFinished(10000);
  }

  // Whether another connection finds the configuration row held.
  static bool configuraçãoTravada() {
    auto conexão = ado::make_connection();
    conexão->Open(Conexão_Dados(QStringLiteral("Dados.Mdb")));
    auto tabela = ado::make_recordset();
    // Pessimistic locking asks for the row as soon as a field is set, not at the update, so a held
    // row shows itself at the first assignment.
    tabela->Open(QStringLiteral("tblConfigur"), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
    try {
      // Writes the value the field already has, and CancelUpdate then drops the edit, so testing
      // the lock changes nothing in the row.
      tabela->Fields(0).setValue(tabela->Fields(0).Value());
      tabela->CancelUpdate();
      return false;
    } catch (const vb::Error&) {
      // Any database error from the edit counts as held.
      return true;
    }
  }

  std::unique_ptr<frmUsuário> usuários;
  std::unique_ptr<frmAdaptação> adaptações;
  std::unique_ptr<frmManutenção_Banco_de_Dados> auditoria;
  std::unique_ptr<frmConfiguração> configuração;
};

TEST_F(CenáriosDeUmaJanela, UserDeletionActsOnTheUserShownAfterAGivenUpPasswordOrANameTypedOver) {
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana1"));
  insereUsuário(QStringLiteral("Bia"), QStringLiteral("bia1"));
  inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Ana"), "TTTT");
  abreUsuários();
  // Kept for comparison at the end. The list must not be empty, or its being unchanged would prove
  // nothing.
  const QStringList do_supervisor = permissões(QStringLiteral("Supervisor"));
  ASSERT_FALSE(do_supervisor.isEmpty());
  escolheUsuário(QStringLiteral("ana"));
  ASSERT_EQ(usuários->txtUsuário->text(), QStringLiteral("Ana"));

  // Each operation given up at the password leaves the register as it was.
  for (QAbstractButton* botão : {static_cast<QAbstractButton*>(usuários->cmdExclusão),
                                 static_cast<QAbstractButton*>(usuários->cmdAlteração),
                                 static_cast<QAbstractButton*>(usuários->cmdInclusão)}) {
    // The empty password stands for a user who gives up at the prompt.
    clica(botão, QString());
    EXPECT_EQ(usuários->txtUsuário->text(), QStringLiteral("Ana"));
  }
  // A name typed over the box while browsing names no one.
  usuários->txtUsuário->setText(QStringLiteral("Bia"));
  fake.boxes.clear();
  clica(usuários->cmdExclusão);
  // One question and nothing else: the typed name causes no message of its own.
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma EXCLUSÃO?")});
  // The box said Bia, but the row on screen was Ana's, so Ana goes together with her permissions,
  // while Bia and the Supervisor stay.
  EXPECT_FALSE(doUsuário(QStringLiteral("Ana"), QStringLiteral("Código_Usuário")).isValid());
  EXPECT_TRUE(permissões(QStringLiteral("Ana")).isEmpty());
  EXPECT_TRUE(doUsuário(QStringLiteral("Bia"), QStringLiteral("Código_Usuário")).isValid());
  EXPECT_TRUE(doUsuário(QStringLiteral("Supervisor"), QStringLiteral("Código_Usuário")).isValid());
  EXPECT_EQ(permissões(QStringLiteral("Supervisor")), do_supervisor);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(CenáriosDeUmaJanela, AnotherCopysChangeOfAUsersRightsIsKeptThroughAnUntouchedAlteration) {
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana1"));
  // The four letters are the rights, all refused here; the row's code is kept so that the other
  // copy can find it.
  const int direito = inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Ana"), "FFFF");
  abreUsuários();
  escolheUsuário(QStringLiteral("ana"));
  ASSERT_EQ(usuários->txtUsuário->text(), QStringLiteral("Ana"));

  // Comes after the user was chosen, so the window may already have read the old right.
  outraCópia({QStringLiteral("altera"), QStringLiteral("tblPermissão"), QStringLiteral("Código_Permissão"),
              QString::number(direito), QStringLiteral("Permissão_De_Consulta"), QStringLiteral("True")});
  clica(usuários->cmdAlteração);
  // The grid shows the new right once the alteration begins, so the window has read the rights
  // after the other copy's save.
  EXPECT_EQ(usuários->flxPermissão_de_Acesso->TextMatrix(1, 4), QStringLiteral("  Sim"));
  clica(usuários->cmdOk);
  // OK without touching the grid must store what it now shows: only the last letter, the right to
  // consult, has become T.
  EXPECT_EQ(permissões(QStringLiteral("Ana")), QStringList{QStringLiteral("frmDinâmica|FFFT")});
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(CenáriosDeUmaJanela, NoFieldCheckHoldsTheUserWhileTheUserRegisterOnlyShows) {
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana1"));
  abreUsuários();
  escolheUsuário(QStringLiteral("ana"));
  fake.boxes.clear();
  // Another user's password box is empty: leaving it with Tab is no attempt to save it.
  usuários->txtSenha->setFocus();
  QTest::keyClick(usuários->txtSenha, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), usuários->txtSenha);
  usuários->txtUsuário->setFocus();
  // An empty user name would be refused in an inclusion; while browsing it must not stop the way
  // out.
  usuários->txtUsuário->clear();
  // Alt+S is the access key that leaves the window, pressed with the focus still in the empty box.
  QTest::keyClick(usuários->txtUsuário, Qt::Key_S, Qt::AltModifier);
  QTest::qWait(300);  // an access key clicks after a short animation
  EXPECT_FALSE(usuários->isVisible());
  EXPECT_EQ(boxes(), QStringList{});
}

TEST_F(CenáriosDeUmaJanela, AnEmptyAdaptationRegisterLetsTheUserLeaveOrIncludeFromTheRequestBox) {
  // Two passes, each on a new window: the first leaves with Sair, the second begins an inclusion
  // and cancels it.
  for (bool inclui : {false, true}) {
    SCOPED_TRACE(inclui ? "Inclusão" : "Sair");
    entra(QStringLiteral("Supervisor"));
    adaptações = std::make_unique<frmAdaptação>();
    adaptações->Load();
    mostraAtiva(*adaptações);
    fake.boxes.clear();
    // A text editor receives its mouse clicks in the viewport, so the click is sent there; the
    // focus still belongs to the editor.
    QTest::mouseClick(adaptações->txtAdaptação->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), adaptações->txtAdaptação);
    if (inclui) {
      clica(adaptações->cmdInclusão);
      EXPECT_TRUE(adaptações->windowTitle().startsWith(QStringLiteral("Inclusão")));
      clica(adaptações->cmdCancelar);
    } else {
      clica(adaptações->cmdSair);
      EXPECT_FALSE(adaptações->isVisible());
    }
    // The empty request box had the focus when the button was clicked, and its check must have
    // stayed silent in both passes.
    EXPECT_EQ(boxes(), QStringList{});
    adaptações.reset();
  }
}

TEST_F(CenáriosDeUmaJanela, PagingTheAuditBrowserEndsItsDeletionAndOKThenDeletesNothing) {
  entra(QStringLiteral("Supervisor"));
  // Keeps the program from adding audit rows of its own, which would spoil the count of 3.
  var_Registra_Atividades = false;
  var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
  for (int código = 1; código <= 3; ++código)
    var_Conexão_Manutenção->Execute(
        QStringLiteral("Insert Into tblManutenção_Banco_de_Dados (Código_Manutenção_Banco_de_Dados, Manutenção, "
                       "Usuário, Data_Manutenção, Hora_Manutenção) Values (%1, 'Linha', 'Supervisor', "
                       "CDate('10/01/2026'), '10:00:00')")
            .arg(código));
  auditoria = std::make_unique<frmManutenção_Banco_de_Dados>();
  auditoria->Load();
  mostraAtiva(*auditoria);
  clica(auditoria->cmdExclusão);
  // Exclusão does not delete at once in this window: it enables OK, and the deletion waits for
  // that.
  EXPECT_TRUE(auditoria->cmdOk->isEnabled());
  // Moving to record 2 leaves the deletion mode: the caption is that of a consultation again, and
  // OK is off.
  clica(auditoria->cmdMovimenta_Registro[2]);
  EXPECT_TRUE(auditoria->windowTitle().startsWith(QStringLiteral("Consulta de Manutenção do Banco de Dados 2")));
  EXPECT_FALSE(auditoria->cmdOk->isEnabled());
  fake.boxes.clear();
  // Called directly because a disabled button gives no click. The handler itself must find no
  // deletion under way and neither ask nor delete.
  auditoria->cmdOk_Click();
  EXPECT_EQ(boxes(), QStringList{});
  auto rs = var_Conexão_Manutenção->Execute(QStringLiteral("Select Count(*) From tblManutenção_Banco_de_Dados"));
  EXPECT_EQ(rs->Fields(0).Value().toInt(), 3);
}

TEST_F(CenáriosDeUmaJanela, AnotherCopySavesWhileTheConfigurationWindowHoldsItsRow) {
  entra(QStringLiteral("Supervisor"));
  configuração = std::make_unique<frmConfiguração>();
  configuração->Load();
  mostraAtiva(*configuração);
  // OK is enabled from the moment the window opens, since it starts out editing its one row.
  ASSERT_TRUE(configuração->cmdOk->isEnabled());
  // The other copy's save is committed at once: its busy timeout is never reached.
  outraCópia({QStringLiteral("grava")});
  // Counted through this process's own connection, which shows that the other copy's question was
  // committed while the window was open.
  auto rs = var_Conexão_Quaternária->Execute(QStringLiteral("Select Count(*) From tblPergunta Where Pergunta = 'Da outra cópia'"));
  EXPECT_EQ(rs->Fields(0).Value().toInt(), 1);
  // The configuration row itself stays held until the window closes.
  EXPECT_TRUE(configuraçãoTravada());
  // Unloading releases the row, and the same probe that found it held must now succeed.
  configuração->Unload();
  EXPECT_FALSE(configuraçãoTravada());
}

}  // namespace
