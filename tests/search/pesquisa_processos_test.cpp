// A search in the user register while another copy of the program, a real second process, holds a
// user in editing or deletes users the search found.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

#include "main/frmUsuário.h"
#include "platform/desktop/app.h"
#include "platform/desktop/flexgrid.h"
#include "search/pesquisa_fixture.h"
#include "shared/tabelas.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"

namespace {

using namespace Funções_Públicas;

// The other copy: holds the user's row in editing until told "fim".
CHILD_ROUTINE("pesquisa-trava-usuario") {
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  // With pessimistic locking the row is locked as soon as editing starts, not at the update.
  // Opening the table directly is what lets Seek use the index.
  tabela->Open("tblUsuário", conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  tabela->setIndex("idxUsuário");
  tabela->Seek(args.value(1));
  // Writing the field's own value starts the edit without changing any data. No update follows, so
  // the lock lasts while this process waits below.
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  // Sent only once the row is held, and flushed because output to a pipe is buffered and the
  // parent is waiting for the line.
  std::printf("READY\n");
  std::fflush(stdout);
  std::string linha;
  // The end of the input also ends the loop, so the child does not outlive a parent that closes
  // the channel.
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  return 0;
}

// The other copy deletes the users and ends.
CHILD_ROUTINE("pesquisa-exclui-usuario") {
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  // The first argument is the program folder; the names start at the second.
  for (const QString& usuário : args.mid(1))
    conexão->Execute(QStringLiteral("Delete From tblUsuário Where Usuário = '%1'").arg(usuário));
  std::printf("DONE\n");
  std::fflush(stdout);
  return 0;
}

// Owns the register window that the tests work on. abre has to come before pesquisa, which clicks
// a button of that window.
class OutraCopia : public usuariotest::UsuarioTest {
 protected:
  void TearDown() override {
    // The fixture's members are destroyed only after TearDown, so without this the window would
    // outlive what the base class takes down.
    janela.reset();
    UsuarioTest::TearDown();
  }
  void abre(const QString& usuário) {
    entra(usuário);
    janela = std::make_unique<frmUsuário>();
    janela->Load();
    mostraAtiva(*janela);
    // Boxes raised by the login or the loading are dropped, so the tests count only later ones.
    fake.boxes.clear();
  }
  static void exclui(const QStringList& usuários) {
    auto filho = testsupport::startChild(QStringLiteral("pesquisa-exclui-usuario"), QStringList{App::Path()} + usuários);
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("DONE")));
    filho->waitForFinished();
  }
  // Searches the users whose names hold "an"; `na_pesquisa` runs in the dialog after OK.
  void pesquisa(const std::function<void(frmLocaliza_Roziraação&)>& na_pesquisa) {
    // Queued before the click because the click does not return while the modal dialog is open;
    // the dialog's own event loop runs this. The captured references stay valid for that reason,
    // and the callback must finish with something that closes the dialog, as choosing a row does.
    QTimer::singleShot(0, [&] {
      auto* dialogo = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
      ASSERT_NE(dialogo, nullptr);
      pesquisatest::Pesquisa_Como_Usuário(*dialogo, 6, QStringLiteral("an"));
      na_pesquisa(*dialogo);
    });
    clica(janela->cmdLocaliza);
  }
  std::unique_ptr<frmUsuário> janela;
};

TEST_F(OutraCopia, AUserHeldElsewhereIsFoundAndChosenButItsAlterationWaits) {
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
  insereUsuário(QStringLiteral("Juliana"), QStringLiteral("j"));
  inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "FTFT");
  auto filho = testsupport::startChild(QStringLiteral("pesquisa-trava-usuario"), {App::Path(), QStringLiteral("Ana")});
  // Without this wait the search could run before the other process holds the row.
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("READY")));

  abre(QStringLiteral("Ana"));
  pesquisa([](frmLocaliza_Roziraação& dialogo) {
    EXPECT_EQ(dialogo.flxLocaliza->TextMatrix(1, 0), QStringLiteral("Ana"));
    pesquisatest::Clica_Linha(dialogo, 1);
  });
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));
  clica(janela->cmdAlteração, QStringLiteral("ana123"));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Não foi possível concluir este processamento")));
  // The title still says consultation, so the refused alteration left the window in its former
  // mode.
  EXPECT_TRUE(janela->windowTitle().startsWith(QStringLiteral("Consulta do Usuário")));

  filho->write("fim\n");
  filho->closeWriteChannel();
  EXPECT_TRUE(filho->waitForFinished(10000));
  EXPECT_TRUE(fake.ends.empty());
}

// Sixteen users match "an": Ana and Fulano 01 to 15. The first page of 14 therefore ends at Fulano
// 13, leaving Fulano 14 and 15 for the second.
TEST_F(OutraCopia, UsersDeletedElsewhereAfterTheSearchArePassedOver) {
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
  for (int i = 1; i <= 15; ++i)
    insereUsuário(QStringLiteral("Fulano %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("f"));
  abre(QStringLiteral("Supervisor"));

  QStringList segunda_página;
  pesquisa([&](frmLocaliza_Roziraação& dialogo) {
    EXPECT_EQ(dialogo.flxLocaliza->TextMatrix(14, 0), QStringLiteral("Fulano 13"));
    // Deleted while the dialog is open on its first page, so the search has already found this
    // user but its page has not been shown.
    exclui({QStringLiteral("Fulano 14")});
    QTest::mouseClick(dialogo.cmdPróximos_14, Qt::LeftButton);
    for (int linha = 1; linha <= 2; ++linha) segunda_página << dialogo.flxLocaliza->TextMatrix(linha, 0);
    QTest::mouseClick(dialogo.cmdÚltimos_14, Qt::LeftButton);
    pesquisatest::Clica_Linha(dialogo, 14);
  });
  // Fulano 15 moves up to the first row and leaves no gap where Fulano 14 would have been.
  EXPECT_EQ(segunda_página, (QStringList{QStringLiteral("Fulano 15"), QString()}));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Fulano 13"));

  // The move from Fulano 13 lands on Fulano 15, past the deleted Fulano 14.
  clica(janela->cmdMovimenta_Registro[2]);
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Fulano 15"));

  // The user on screen deleted elsewhere: the register shows the one before it, the last one left.
  exclui({QStringLiteral("Fulano 15")});
  janela->Exibir_Campos();
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Fulano 13"));
  // And with none left in the result, its empty state.
  QStringList restantes{QStringLiteral("Ana"), QStringLiteral("Fulano 13")};
  // With Ana and Fulano 13 these make the 14 users still in the result. Supervisor stays in the
  // table but does not match "an", so the result ends up empty.
  for (int i = 1; i <= 12; ++i) restantes << QStringLiteral("Fulano %1").arg(i, 2, 10, QChar(u'0'));
  exclui(restantes);
  janela->Exibir_Campos();
  EXPECT_EQ(janela->txtUsuário->text(), QString());
  EXPECT_TRUE(janela->windowTitle().startsWith(QStringLiteral("Dúvidas como cadastrar")));
  // The whole list is compared, so these two are the only boxes since abre cleared it, in the
  // order they were raised.
  EXPECT_EQ(boxes(), (QStringList{message(12), message(11)}));
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
