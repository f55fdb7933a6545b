// A keyboard user fills a window's fields in order with Tab alone: where leaving a field turns a
// button on, the last Tab lands on that button, never past it on one that checks nothing.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "content/frmDinâmica.h"
#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"
#include "main/usuario_fixture.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/sortedlist.h"
#include "quiz/frmPergunta.h"
#include "search/frmCritério_de_Consulta.h"

namespace {

// Each test starts from the base fixture with Supervisor entered, so the windows below open for
// that user.
class TabAtéBotão : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    entra(QStringLiteral("Supervisor"));
  }
};

// A field and what the user puts into it before the Tab: a text typed over what it holds, the
// first item of a list ("*"), or nothing. A group of options takes one Tab, as on Windows.
struct Campo {
  // Belongs to the window, not to this struct: the pointer is good only while the form made by
  // abre lives.
  QWidget* controle;
  // An empty text sends the Tab alone. The "*" has its meaning only for a desktop::SortedList; any
  // other control would get it typed as it stands.
  QString texto;
};

// The loop calls abre once and hands that form to campos and botão, which cast it down with
// static_cast. All three functions of a case must therefore name the same window class.
struct Caso {
  const char* janela;
  // Makes, loads and shows the window, and starts the work that enables the button.
  std::function<std::unique_ptr<desktop::Form>()> abre;
  // The fields in the order Tab reaches them, and the button they turn on.
  std::function<std::vector<Campo>(desktop::Form&)> campos;
  // Called before any field is filled, so the same button can be checked as off first and as on at
  // the end.
  std::function<QPushButton*(desktop::Form&)> botão;
};

// Focus is compared by object name, so a failure prints which control had it. When no widget has
// the focus, the null pointer gives "(nada)".
QString nome(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(nada)"); }

TEST_F(TabAtéBotão, TheLastTabLandsOnTheButtonTheFieldsTurnedOn) {
  // The unique_ptr takes ownership before Load runs, so the window is freed even if Load throws.
  // The auto parameter keeps the concrete class, through which cmdInclusão is reached.
  const auto cadastro = [this](auto* janela) {
    std::unique_ptr<desktop::Form> dono(janela);
    janela->Load();
    mostraAtiva(*janela);
    clica(janela->cmdInclusão);
    return dono;
  };
  const std::vector<Caso> casos = {
      {"frmImpressão_Manutenção_Banco_de_Dados",
       [this] {
         // This window does not go through cadastro: its fields are filled as soon as it is shown,
         // with no click on cmdInclusão first.
         auto janela = std::make_unique<frmImpressão_Manutenção_Banco_de_Dados>();
         janela->Load();
         mostraAtiva(*janela);
         return std::unique_ptr<desktop::Form>(std::move(janela));
       },
       [](desktop::Form& f) {
         auto& j = static_cast<frmImpressão_Manutenção_Banco_de_Dados&>(f);
         return std::vector<Campo>{{j.cboUsuário, QStringLiteral("Supervisor")},
                                   {j.dbData_Inicial, QStringLiteral("01/01/2026")},
                                   {j.dbData_Final, QStringLiteral("31/01/2026")}};
       },
       [](desktop::Form& f) { return static_cast<frmImpressão_Manutenção_Banco_de_Dados&>(f).cmdOk; }},
      {"frmPergunta", [&] { return cadastro(new frmPergunta); },
       [](desktop::Form& f) {
         auto& j = static_cast<frmPergunta&>(f);
         return std::vector<Campo>{{j.txtPergunta, QStringLiteral("Quem foi Moisés?")},
                                   {j.txtResposta_Correta, QStringLiteral("Um profeta")},
                                   {j.txtResposta_Incorreta_1, QStringLiteral("Um rei")},
                                   {j.txtResposta_Incorreta_2, QStringLiteral("Um juiz")},
                                   {j.txtResposta_Incorreta_3, QStringLiteral("Um sacerdote")},
                                   {j.optTipo[0], QString()}};
       },
       [](desktop::Form& f) { return static_cast<frmPergunta&>(f).cmdOk; }},
      {"frmDinâmica", [&] { return cadastro(new frmDinâmica); },
       [](desktop::Form& f) {
         auto& j = static_cast<frmDinâmica&>(f);
         std::vector<Campo> campos{{j.txtDinâmica, QStringLiteral("Roda de conversa")},
                                   {j.txtMateriais, QStringLiteral("Cadeiras")},
                                   {j.txtInstruções, QStringLiteral("Sentem em roda.")},
                                   {j.dbData_Última_Realização, QStringLiteral("10/01/2026")}};
         // Only the option at index 0 is listed: the walk expects the focus to enter the group
         // there, and the empty text leaves the choice as it is.
         campos.push_back({j.optTipo_Dinâmica[0], QString()});
         return campos;
       },
       [](desktop::Form& f) { return static_cast<frmDinâmica&>(f).cmdOk; }},
      {"frmCritério_de_Consulta", [&] { return cadastro(new frmCritério_de_Consulta); },
       [](desktop::Form& f) {
         auto& j = static_cast<frmCritério_de_Consulta&>(f);
         return std::vector<Campo>{{j.cboTabela, QStringLiteral("*")},
                                   {j.cboCampo_de_Pesquisa, QStringLiteral("*")},
                                   {j.cboPrimeiro_Campo_de_Consulta, QStringLiteral("*")},
                                   {j.cboSegundo_Campo_de_Consulta, QStringLiteral("*")}};
       },
       [](desktop::Form& f) { return static_cast<frmCritério_de_Consulta&>(f).cmdOk; }},
  };

  for (const Caso& c : casos) {
    SCOPED_TRACE(c.janela);
    // The cases share one list of boxes; emptied here, it holds only this window's when it is
    // checked after the Tabs.
    fake.boxes.clear();
    std::unique_ptr<desktop::Form> janela = c.abre();
    const std::vector<Campo> campos = c.campos(*janela);
    QPushButton* botão = c.botão(*janela);
    // If the button were on from the start, finding it enabled at the end would prove nothing.
    ASSERT_FALSE(botão->isEnabled());
    campos.front().controle->setFocus();
    for (size_t i = 0; i < campos.size(); ++i) {
      QWidget* controle = campos[i].controle;
      // Checked before the field gets its input, so a skipped or misplaced field stops the test at
      // its own index.
      ASSERT_EQ(nome(QApplication::focusWidget()), nome(controle)) << "field " << i;
      const QString& texto = campos[i].texto;
      if (auto* lista = dynamic_cast<desktop::SortedList*>(controle); lista && texto == QStringLiteral("*")) {
        // Chosen by position, so the case needs to know no table or field name.
        lista->setListIndex(0);
      } else if (!texto.isEmpty()) {
        // With everything selected, the typed text replaces what the field holds. A combo box has
        // a line edit only when it is editable, hence the null check.
        if (auto* linha = qobject_cast<QLineEdit*>(controle)) linha->selectAll();
        if (auto* caixa = qobject_cast<QComboBox*>(controle); caixa && caixa->lineEdit()) caixa->lineEdit()->selectAll();
        digita(controle, texto);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_TRUE(botão->isEnabled());
    // Being enabled is not enough: a button turned on after the Tab has picked its target would be
    // on, yet passed over.
    EXPECT_EQ(nome(QApplication::focusWidget()), nome(botão));
    // From here on campos and botão point to destroyed widgets.
    janela.reset();
  }
}

}  // namespace
