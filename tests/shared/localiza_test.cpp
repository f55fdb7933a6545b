// The lookup of a field that takes a code or the first letters of a name, with its chooser.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/desktop/controls.h"
#include "platform/desktop/flexgrid.h"
#include "search/frmLocaliza_Roziraação.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/registros_fixture.h"

namespace {

using namespace Funções_Públicas;

const QString kNãoEncontrado = QStringLiteral("Código não encontrado no sistema! Tente novamente");

class Localiza : public testsupport::RegistrosTest {
 protected:
  void SetUp() override {
    RegistrosTest::SetUp();
    using adotest::Col;
    adotest::buildTable(catálogo, QStringLiteral("tblSistema"),
                        {{"Sistema", ado::adWChar, 50}, {"Código_Sistema", ado::adInteger, 0, true}},
                        {"idxCódigo_Sistema:Código_Sistema"});
    adotest::buildTable(catálogo, QStringLiteral("tblEstado"),
                        {{"Estado", ado::adWChar, 20},
                         {"Código_Estado", ado::adInteger, 0, true},
                         {"Iniciais_Estado", ado::adWChar, 2}},
                        {"idxCódigo_Estado:Código_Estado"}, {"idxInciiais_Estado:3:Iniciais_Estado"});
    // Codes 1 to 6, then "Sistema 01" … "Sistema 15" with codes 7 to 21. Not in alphabetical order.
    for (const char* nome : {"Finanças", "Vendas", "Fiscal", "Contabilidade", "D'Água Limpa", "Caixa Azul"})
      sistema(nome);
    for (int i = 1; i <= 15; ++i) sistema(QStringLiteral("Sistema %1").arg(i, 2, 10, QChar(u'0')).toUtf8().constData());
    insere(QStringLiteral("tblEstado"), {{"Estado", QStringLiteral("São Paulo")}, {"Iniciais_Estado", QStringLiteral("SP")}});
    insere(QStringLiteral("tblEstado"),
           {{"Estado", QStringLiteral("Rio de Janeiro")}, {"Iniciais_Estado", QStringLiteral("RJ")}});
  }
  void sistema(const char* nome) { insere(QStringLiteral("tblSistema"), {{"Sistema", QString::fromUtf8(nome)}}); }

  // What the user does in the chooser: nothing expected (it must not open), leave it, or click a row.
  static constexpr int kSemEscolha = -1;
  static constexpr int kSair = 0;

  // The rows the chooser listed ("description/code"), and whether it was shaded and in lookup mode.
  QStringList listados;
  bool abriu = false;

  static void clica(desktop::FlexGrid* grade, int linha) {
    const QModelIndex célula = grade->model()->index(linha - 1, 0);
    grade->scrollTo(célula);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(célula).center());
  }

  bool encontra(QString& texto, const QString& tabela, const QString& índice, const QString& coluna, int vazio,
                int escolha) {
    listados.clear();
    abriu = false;
    caixa.setText(texto);  // the box holds what was typed
    rótulo.setText(QStringLiteral("antes"));
    QTimer quando_abrir;
    quando_abrir.setSingleShot(true);
    quando_abrir.callOnTimeout([&] {
      auto* janela = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      abriu = true;
      EXPECT_TRUE(var_Modo_Seleção);
      EXPECT_TRUE(var_Roziraação_Encontrada);
      desktop::FlexGrid* grade = janela->flxLocaliza;
      for (int linha = 1; linha < grade->Rows(); ++linha)
        if (!grade->TextMatrix(linha, 0).isEmpty())
          listados << grade->TextMatrix(linha, 0) + u'/' + grade->TextMatrix(linha, 3);
      if (listados.size() >= 2) {
        EXPECT_EQ(grade->item(1, 0)->background().color(), QColor(192, 255, 255));  // row 2 shaded
      }
      if (escolha == kSair) {
        QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
      } else {
        // A click on an empty row does nothing; then the chosen row.
        if (listados.size() < 14) {
          clica(grade, 14);
          EXPECT_TRUE(janela->isVisible());
        }
        clica(grade, escolha);
      }
      EXPECT_FALSE(janela->isVisible());
    });
    quando_abrir.start(0);
    QTimer guarda;
    guarda.callOnTimeout([] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guarda.start(10000);
    const bool resultado =
        Encontrou_Roziraação(texto, caixa, tabela, índice, coluna, rótulo, static_cast<std::int16_t>(vazio));
    EXPECT_EQ(abriu, escolha != kSemEscolha);
    EXPECT_FALSE(var_Modo_Seleção);
    EXPECT_FALSE(var_Roziraação_Encontrada);
    return resultado;
  }

  QLineEdit caixa;
  QLabel rótulo;
};

TEST_F(Localiza, ACodeOrTheFirstLettersOfANameFindTheRecord) {
  struct Case {
    const char* digitado;
    int vazio;
    int escolha;            // kSemEscolha: no chooser; kSair: leaves it; n: clicks row n
    const char* listados;   // the chooser's rows, "|"-separated
    bool encontrou;
    const char* caixa;      // the code box afterwards (and the text handed back)
    const char* rótulo;     // nullptr: the not-found text
  };
  const char* kPrimeiros14 =
      "Caixa Azul/6|Contabilidade/4|D'Água Limpa/5|Finanças/1|Fiscal/3|Sistema 01/7|Sistema 02/8|Sistema 03/9|"
      "Sistema 04/10|Sistema 05/11|Sistema 06/12|Sistema 07/13|Sistema 08/14|Sistema 09/15";
  const Case casos[] = {
      // Codes.
      {"3", 0, kSemEscolha, "", true, "3", "Fiscal"},
      {" 004abc ", 0, kSemEscolha, "", true, "4", "Contabilidade"},
      {"99", 0, kSair, "", false, "99", nullptr},  // no such code: an empty chooser
      // One name begins with the text, whatever its case; or an apostrophe is part of it.
      {"con", 0, kSemEscolha, "", true, "4", "Contabilidade"},
      {"d'á", 0, kSemEscolha, "", true, "5", "D'Água Limpa"},
      {"!?!?FIS", 0, kSemEscolha, "", true, "3", "Fiscal"},
      // Several: in the names' order, so that Vendas, stored between them, does not cut the list.
      {"fi", 0, 2, "Finanças/1|Fiscal/3", true, "3", "Fiscal"},
      {"fi", 0, kSair, "Finanças/1|Fiscal/3", false, "fi", nullptr},
      // Fifteen begin with the text: the first fourteen are listed.
      {"sis", 0, 14,
       "Sistema 01/7|Sistema 02/8|Sistema 03/9|Sistema 04/10|Sistema 05/11|Sistema 06/12|Sistema 07/13|"
       "Sistema 08/14|Sistema 09/15|Sistema 10/16|Sistema 11/17|Sistema 12/18|Sistema 13/19|Sistema 14/20",
       true, "20", "Sistema 14"},
      // No name begins with the text, one contains it (also when no name sorts after it).
      {"ABIL", 0, kSemEscolha, "", true, "4", "Contabilidade"},
      {"zul", 0, kSemEscolha, "", true, "6", "Caixa Azul"},
      // None at all; the typed _ stands for itself, not for any letter ("Azul").
      {"xyz", 0, kSair, "", false, "xyz", nullptr},
      {"a_u", 0, kSair, "", false, "a_u", nullptr},
      {"x' order by", 0, kSair, "", false, "x' order by", nullptr},  // counted as typed, too
      // An empty field: allowed, or a list of every name.
      {"", 1, kSemEscolha, "", true, "0", ""},
      {"!?!?", 1, kSemEscolha, "", true, "0", ""},
      {"0", 1, kSemEscolha, "", true, "0", ""},
      {"0", 0, kSemEscolha, "", false, "0", nullptr},
      {"", 0, 3, kPrimeiros14, true, "5", "D'Água Limpa"},
  };
  for (const Case& c : casos) {
    SCOPED_TRACE(std::string("\"") + c.digitado + "\" vazio " + std::to_string(c.vazio));
    fake.boxes.clear();
    QString texto = QString::fromUtf8(c.digitado);
    const bool encontrou = encontra(texto, QStringLiteral("tblSistema"), QStringLiteral("idxCódigo_Sistema"),
                                    QStringLiteral("Sistema"), c.vazio, c.escolha);
    EXPECT_EQ(encontrou, c.encontrou);
    EXPECT_EQ(listados.join(u'|'), QString::fromUtf8(c.listados));
    EXPECT_EQ(caixa.text(), QString::fromUtf8(c.caixa));
    if (c.encontrou && c.vazio == 0) {
      EXPECT_EQ(texto, caixa.text());
    }
    EXPECT_EQ(rótulo.text(), c.rótulo ? QString::fromUtf8(c.rótulo) : kNãoEncontrado);
    EXPECT_TRUE(fake.boxes.empty());
    ASSERT_TRUE(fake.ends.empty());
  }
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
}

TEST_F(Localiza, TablesKeyedByNameShowTheNameInTheBoxAndTheFirstFieldBesideIt) {
  struct Case {
    const char* digitado;
    const char* coluna;
    const char* caixa;
    const char* rótulo;
  };
  for (const Case& c : {Case{"são", "Estado", "São Paulo", "São Paulo"},
                        Case{"sp", "Iniciais_Estado", "SP", "SP - São Paulo"},
                        Case{"2", "Iniciais_Estado", "2", "RJ - Rio de Janeiro"}}) {
    SCOPED_TRACE(c.digitado);
    QString texto = QString::fromUtf8(c.digitado);
    EXPECT_TRUE(encontra(texto, QStringLiteral("tblEstado"), QStringLiteral("idxCódigo_Estado"),
                         QString::fromUtf8(c.coluna), 0, kSemEscolha));
    EXPECT_EQ(caixa.text(), QString::fromUtf8(c.caixa));
    EXPECT_EQ(rótulo.text(), QString::fromUtf8(c.rótulo));
  }
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
