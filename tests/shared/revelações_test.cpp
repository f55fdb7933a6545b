// The quotation of the moment: the pane, the F10 cycle, the count kept in tblConfigur, and the
// quotations that are not there.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/form.h"
#include "platform/text/cp1252.h"
#include "shared/ajuda.h"
#include "shared/estado.h"
#include "shared/revelações.h"
#include "shared/principal_fixture.h"
#include "support/nomes_plantados.h"

namespace {

using namespace Funções_Públicas;
using principaltest::PrincipalTest;

class RevelaçõesTest : public PrincipalTest {
 protected:
  void SetUp() override {
    PrincipalTest::SetUp();
    var_Usuário_Atual = QStringLiteral("Supervisor");  // logged in, so saves leave audit rows
    salvos_ = desktop::Form::hooks();
    Instala_Ganchos_das_Janelas();
  }
  void TearDown() override {
    desktop::Form::hooks() = salvos_;
    PrincipalTest::TearDown();
  }
  // A quotation as the program ships them: Windows-1252 with CR LF.
  void citação(int número, const QString& texto, const QString& nome = {}) {
    QString linhas = texto;
    linhas.replace(u'\n', QStringLiteral("\r\n"));
    writeFile(QStringLiteral("Ajuda/") + (nome.isEmpty() ? QStringLiteral("cit_%1.txt").arg(número, 4, 10, QChar(u'0')) : nome),
              text::toCp1252(linhas));
  }
  QString painel() const { return principal->txtRevelações_de_Deus->toPlainText(); }
  // F10 pressed in a window of the program.
  void f10() {
    desktop::Form janela(QStringLiteral("frmPergunta"));
    auto* campo = new QLineEdit(&janela);
    campo->setObjectName(QStringLiteral("txtPergunta"));
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  }

  desktop::Form::Hooks salvos_;
};

TEST_F(RevelaçõesTest, ThePaneShowsKThenF10OpensKAndTheNextF10DrawsAnew) {
  citação(1, QStringLiteral("Um."));
  citação(2, QStringLiteral("Primeira linha do\nprimeiro parágrafo.\n\nSegundo parágrafo, só ele.\n"));
  citação(3, QStringLiteral("Três."));

  fake.rndValues = {0.5f};  // Int(0.5 * 3 + 1) = 2
  Revelações_de_Deus(false);
  EXPECT_EQ(painel(), QStringLiteral("Primeira linha do primeiro parágrafo.\n\nSegundo parágrafo, só ele.\n"));
  EXPECT_EQ(var_Citação_Atual, 2);
  EXPECT_TRUE(fake.opened.isEmpty());
  // The display kept the number of quotation files, in one saved row.
  EXPECT_EQ(daConfiguração(QStringLiteral("Versão_Revelações_de_Deus")).toInt(), 3);
  EXPECT_EQ(manutenções().size(), 1);
  EXPECT_EQ(fake.pointers.first(), QStringLiteral("99 ") + App::Path() + QStringLiteral("/Ícones/Relógio.Ico"));
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));

  f10();
  EXPECT_EQ(fake.opened, QStringList{file(QStringLiteral("Ajuda/cit_0002.txt"))});
  EXPECT_FALSE(QFileInfo(file(QStringLiteral("Ajuda/cit_0002.txt"))).permissions() &
               (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
  EXPECT_EQ(var_Citação_Atual, 0);

  fake.rndValues = {0.9f};  // 3
  f10();
  EXPECT_EQ(fake.opened.last(), file(QStringLiteral("Ajuda/cit_0003.txt")));
  EXPECT_EQ(var_Citação_Atual, 0);
  EXPECT_EQ(painel(), QStringLiteral("Primeira linha do primeiro parágrafo.\n\nSegundo parágrafo, só ele.\n"));

  // Shown again (read-only now), with the count unchanged: nothing more is written.
  fake.rndValues = {0.5f};
  Revelações_de_Deus(false);
  EXPECT_EQ(painel(), QStringLiteral("Primeira linha do primeiro parágrafo.\n\nSegundo parágrafo, só ele.\n"));
  EXPECT_EQ(manutenções().size(), 1);
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(RevelaçõesTest, LongParagraphsAreWrappedAndJustifiedTo110Columns) {
  QStringList palavras;
  for (int i = 1; i <= 60; ++i) palavras << QStringLiteral("palavra%1").arg(i);
  // Written in UTF-8 with LF line ends, as an editor on this system leaves it; the paragraph's
  // lines are joined whatever their length.
  const QString primeiro = palavras.mid(0, 20).join(u' ') + u'\n' + palavras.mid(20, 25).join(u' ');
  const QString segundo = palavras.mid(45).join(u' ');
  writeFile(QStringLiteral("Ajuda/cit_0002.txt"), (primeiro + QStringLiteral("\n\n") + segundo).toUtf8());
  citação(1, QStringLiteral("Um."));

  fake.rndValues = {0.99f};
  Revelações_de_Deus(false);
  const QStringList linhas = painel().split(u'\n');
  // Paragraph one takes 5 lines (45 words of 9 to 10 characters), then the empty line, paragraph
  // two, and the pane ends with the last line's end.
  ASSERT_EQ(linhas.size(), 5 + 1 + 2 + 1) << painel().toStdString();
  for (int i : {0, 1, 2, 3, 6}) EXPECT_EQ(linhas[i].size(), 110) << i;
  EXPECT_LE(linhas[4].size(), 110);
  EXPECT_EQ(linhas[5], QString());
  EXPECT_EQ(linhas.last(), QString());
  const auto palavras_de = [](const QStringList& ls) { return ls.join(u' ').simplified().split(u' '); };
  EXPECT_EQ(palavras_de(linhas.mid(0, 5)), palavras.mid(0, 45));
  EXPECT_EQ(palavras_de(linhas.mid(6)), palavras.mid(45));
}

TEST_F(RevelaçõesTest, QuotationOneIsNeverShownButF10OpensIt) {
  citação(1, QStringLiteral("Um."));
  citação(2, QStringLiteral("Dois."));
  principal->txtRevelações_de_Deus->setPlainText(QStringLiteral("Citação anterior"));

  fake.rndValues = {0.0f};
  Revelações_de_Deus(false);
  EXPECT_EQ(painel(), QStringLiteral("Citação anterior"));
  EXPECT_EQ(var_Citação_Atual, 1);
  EXPECT_EQ(daConfiguração(QStringLiteral("Versão_Revelações_de_Deus")).toInt(), 0);  // not counted
  EXPECT_TRUE(manutenções().isEmpty());

  Revelações_de_Deus(true);
  EXPECT_EQ(fake.opened, QStringList{file(QStringLiteral("Ajuda/cit_0001.txt"))});
}

TEST_F(RevelaçõesTest, ACountNeverStoredIsStored) {
  banco->Execute(QStringLiteral("Update tblConfigur Set Versão_Revelações_de_Deus = Null"));
  citação(1, QStringLiteral("Um."));
  citação(2, QStringLiteral("Dois."));
  fake.rndValues = {0.5f};
  Revelações_de_Deus(false);
  EXPECT_EQ(painel(), QStringLiteral("Dois.\n"));
  EXPECT_EQ(daConfiguração(QStringLiteral("Versão_Revelações_de_Deus")).toInt(), 2);
}

TEST_F(RevelaçõesTest, AQuotationThatIsNotThereChangesNothing) {
  principal->txtRevelações_de_Deus->setPlainText(QStringLiteral("Citação anterior"));
  struct Caso {
    const char* nome;
    QStringList arquivos;
    float sorteio;
  };
  // No quotation at all (the number is 1), and a gap in the numbers (2 of 2 files: cit_0002 is missing).
  for (const Caso& caso : {Caso{"none", {}, 0.5f}, Caso{"gap", {"cit_0001.txt", "cit_0003.txt"}, 0.9f}}) {
    SCOPED_TRACE(caso.nome);
    QDir(file(QStringLiteral("Ajuda"))).removeRecursively();
    QDir().mkpath(file(QStringLiteral("Ajuda")));
    for (const QString& nome : caso.arquivos) citação(0, QStringLiteral("Texto."), nome);

    fake.rndValues = {caso.sorteio};
    Revelações_de_Deus(false);
    EXPECT_EQ(painel(), QStringLiteral("Citação anterior"));
    Revelações_de_Deus(true);
    fake.rndValues = {caso.sorteio};
    Revelações_de_Deus(true);
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_TRUE(fake.ends.empty());
    EXPECT_TRUE(manutenções().isEmpty());
    EXPECT_EQ(var_Citação_Atual, 0);
  }
}

TEST_F(RevelaçõesTest, FilesAreFoundWithoutRegardToCaseAndOnTheMakersComputerInItsNorvaleFolder) {
  citação(0, QStringLiteral("Um."), QStringLiteral("CIT_0001.TXT"));
  citação(0, QStringLiteral("Dois."), QStringLiteral("Cit_0002.Txt"));
  citação(0, QStringLiteral("Não conta."), QStringLiteral("citação.txt"));
  QDir().mkpath(file(QStringLiteral("Ajuda/cit_0009.txt")));  // a folder is no quotation
  fake.rndValues = {0.5f};
  Revelações_de_Deus(false);
  EXPECT_EQ(painel(), QStringLiteral("Dois.\n"));
  EXPECT_EQ(daConfiguração(QStringLiteral("Versão_Revelações_de_Deus")).toInt(), 2);
  Revelações_de_Deus(true);
  EXPECT_EQ(fake.opened, QStringList{file(QStringLiteral("Ajuda/Cit_0002.Txt"))});

  QTemporaryDir unidade;
  ASSERT_TRUE(QDir(unidade.path()).mkpath(QStringLiteral("Norvale/Ajuda")));
  for (int n = 1; n <= 3; ++n) {
    QFile f(unidade.path() + QStringLiteral("/Norvale/Ajuda/cit_%1.txt").arg(n, 4, 10, QChar(u'0')));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  var_Unidade_Norvale = unidade.path();
  fake.rndValues = {0.9f};
  Revelações_de_Deus(true);
  EXPECT_EQ(fake.opened.last(), unidade.path() + QStringLiteral("/Norvale/Ajuda/cit_0003.txt"));
}

TEST_F(RevelaçõesTest, TheRegisteredMainWindowIsUsedElseTheOneNamedFrmPrincipal) {
  citação(1, QStringLiteral("Um."));
  citação(2, QStringLiteral("Dois."));
  auto outra = std::make_unique<principaltest::frmPrincipal>();
  outra->setObjectName(QStringLiteral("frmMenu"));
  var_Janela_Principal = outra.get();

  fake.rndValues = {0.5f};
  Revelações_de_Deus(false);
  EXPECT_EQ(outra->txtRevelações_de_Deus->toPlainText(), QStringLiteral("Dois.\n"));
  EXPECT_EQ(painel(), QString());

  outra.reset();  // gone: the registry forgets it
  Revelações_de_Deus(false);
  EXPECT_EQ(painel(), QStringLiteral("Dois.\n"));
}

}  // namespace

// A quotation's name in Ajuda may hold anything a member put there: only the program's own file is
// read, never waiting on a pipe, and one larger than any quotation is told with 321 without being
// read (a sparse file of many gigabytes takes no memory).
TEST(LinhasDoArquivoTest, OnlyAQuotationsOwnFileOfAQuotationsSizeIsRead) {
  QTemporaryDir pasta;
  const QString nome = pasta.filePath(QStringLiteral("cit_0007.txt"));
  const auto erro = [&] {
    try {
      Linhas_do_Arquivo(nome);
    } catch (const vb::Error& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(erro(), 53);
  ASSERT_EQ(::mkfifo(QFile::encodeName(nome).constData(), 0666), 0);
  {
    testsupport::Vigia_de_Fila vigia({nome}, std::chrono::seconds(10));
    EXPECT_EQ(erro(), 75);
    EXPECT_FALSE(vigia.Precisou());
  }
  QFile::remove(nome);
  QFile grande(nome);
  ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
  ASSERT_TRUE(grande.resize(20LL * 1024 * 1024 * 1024));
  grande.close();
  EXPECT_EQ(erro(), 321);
  ASSERT_TRUE(grande.resize(Maior_Citação));
  EXPECT_EQ(erro(), 0);
}
