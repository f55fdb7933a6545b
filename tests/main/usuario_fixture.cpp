/*
 * Drives windows by real clicks and keys while a repeating timer answers the password window that
 * a click may open. A modal window holds the clicking call until it closes, so the answer has to
 * come from inside its event loop: clica stores the password, starts the timer and then clicks.
 * Around this, helpers insert users and permissions, set the globals of a logged-in user, and turn
 * table rows into short text lines for comparison.
 */
#include "main/usuario_fixture.h"

#define QTEST_QPA_MOUSE_HANDLING
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shared/frmAutentica_Senha.h"
#include "platform/desktop/app.h"
#include "shared/senha.h"

using namespace Funções_Públicas;

namespace usuariotest {

void UsuarioTest::SetUp() {
  BancoInstaladoTest::SetUp();
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = True"));
  // Interval zero fires on each turn of the event loop, including the loop run by a modal window.
  reentrada_.setInterval(0);
  reentrada_.callOnTimeout([this] {
    auto* janela = dynamic_cast<frmAutentica_Senha*>(QApplication::activeModalWidget());
    // Until the password window is the active modal one, the timer keeps running and looks again
    // on the next turn.
    if (!janela) return;
    // Stopped before any click, so each clica answers at most one password window and reentradas
    // rises by at most one.
    reentrada_.stop();
    ++reentradas;
    // Null and empty differ: QString() leaves by cmdSair, while an empty but non-null string types
    // nothing and presses cmdOk.
    if (senha_.isNull()) {
      QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
      return;
    }
    janela->txtSenha->setFocus();
    QTest::keyClicks(janela->txtSenha, senha_);
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
    // A wrong password leaves the window open: the user gives up.
    if (janela->isVisible()) QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
  });
}

void UsuarioTest::TearDown() {
  reentrada_.stop();
  BancoInstaladoTest::TearDown();
}

void UsuarioTest::entra(const QString& usuário) {
  var_Usuário_Atual = usuário;
  // Read from the table at each login; SetUp has stored True, so this is true unless the test
  // changed it.
  var_Registra_Atividades = adotest::scalar(var_Conexão_Principal,
                                            QStringLiteral("Select Monitora_Log_das_Atividades From tblConfigur"))
                                .toBool();
  // The table has to be open before its index is chosen on the shared recordset.
  Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
  var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));
}

int UsuarioTest::insere(const QString& tabela, testsupport::Valores valores) {
  return testsupport::Insere_Linha(tabela, valores);
}

int UsuarioTest::insereUsuário(const QString& nome, const QString& senha) {
  const QString ícones = App::File(QStringLiteral("Ícones"));
  // The password is given in plain text and stored encoded.
  return insere(QStringLiteral("tblUsuário"), {{"Usuário", nome},
                                               {"Senha", Codifica_Senha(senha)},
                                               {"Biblioteca_Imagens_Local", ícones},
                                               {"Biblioteca_Imagens_Rede", ícones},
                                               {"Muda_Fundo_de_Tela", false},
                                               {"Quantidade_Execuções", 5}});
}

int UsuarioTest::inserePermissão(const QString& rotina, const QString& usuário, const char* direitos) {
  // Four letters in the order inclusion, change, exclusion, query: "TFFT" grants the first and the
  // last. Anything but a capital T denies, and a shorter string would be read past its end.
  const QString d = QString::fromLatin1(direitos);
  return insere(QStringLiteral("tblPermissão"), {{"Rotina", rotina},
                                                 {"Usuário", usuário},
                                                 {"Permissão_De_Inclusão", d[0] == u'T'},
                                                 {"Permissão_De_Alteração", d[1] == u'T'},
                                                 {"Permissão_De_Exclusão", d[2] == u'T'},
                                                 {"Permissão_De_Consulta", d[3] == u'T'}});
}

QVariant UsuarioTest::doUsuário(const QString& nome, const QString& coluna) {
  auto rs = var_Conexão_Principal->Execute(QStringLiteral("Select * From tblUsuário Where Usuário = '%1'").arg(nome));
  // No such user gives an invalid QVariant, not an error.
  if (rs->EOF_()) return {};
  return rs->Fields(coluna).Value();
}

QStringList UsuarioTest::permissões(const QString& usuário) {
  QStringList linhas;
  auto rs = var_Conexão_Principal->Execute(QStringLiteral("Select * From tblPermissão Order By Código_Permissão"));
  for (; !rs->EOF_(); rs->MoveNext()) {
    // The stored name is trimmed before comparing, so padding around it doesn't hide a row;
    // usuário itself must come without padding.
    if (rs->Fields("Usuário").Value().toString().trimmed() != usuário) continue;
    QString direitos;
    for (const char* coluna :
         {"Permissão_De_Inclusão", "Permissão_De_Alteração", "Permissão_De_Exclusão", "Permissão_De_Consulta"})
      direitos += rs->Fields(coluna).Value().toBool() ? u'T' : u'F';
    // Same letter order as inserePermissão takes, so a row inserted with "TFFT" for routine X
    // reads back as "X|TFFT".
    linhas << rs->Fields("Rotina").Value().toString() + u'|' + direitos;
  }
  return linhas;
}

QStringList UsuarioTest::critérios() {
  QStringList linhas;
  auto rs = var_Conexão_Principal->Execute(
      QStringLiteral("Select * From tblCritério_de_Consulta Order By Código_Critério_de_Consulta"));
  for (; !rs->EOF_(); rs->MoveNext()) {
    QStringList campos;
    // An empty field still keeps its place: five fields always give four separators.
    for (const char* coluna : {"Tabela", "Usuário", "Campo_de_Pesquisa", "Primeiro_Campo_de_Consulta",
                               "Segundo_Campo_de_Consulta"})
      campos << rs->Fields(coluna).Value().toString();
    linhas << campos.join(u'|');
  }
  return linhas;
}

QStringList UsuarioTest::manutenções() {
  QStringList textos;
  // Keeps what precedes the first bar, so "a|b|c" gives "a"; a line without a bar stays whole.
  for (const QString& linha : auditoria()) textos << linha.section(u'|', 0, 0);
  return textos;
}

QStringList UsuarioTest::boxes() const {
  QStringList prompts;
  for (const auto& box : fake.boxes) prompts << box.prompt;
  return prompts;
}

void UsuarioTest::clica(QAbstractButton* botão, const QString& senha) {
  // Set before the timer starts, since its callback reads it while the click below is still
  // running.
  senha_ = senha;
  reentrada_.start();
  QWidget* janela = botão->window();
  // A window the click left open, that nobody closes, would hold the test for ever.
  QTimer guarda;
  guarda.setSingleShot(true);
  guarda.callOnTimeout([] {
    if (QWidget* aberta = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a modal window stayed open: " << aberta->objectName().toStdString();
      aberta->close();
    }
  });
  // Ten seconds, counted while mouseClick is held by the modal loop. The failure is recorded and
  // one window closed, which lets the click return; a quicker click destroys the guard unfired.
  guarda.start(10000);
  QTest::mouseClick(botão, Qt::LeftButton);
  // When no password window came up the timer is still running, and would otherwise answer one
  // opened later.
  reentrada_.stop();
  // The window manager gives the window back its activity once a box over it has gone.
  if (janela->isVisible() && QApplication::activeWindow() != janela) {
    janela->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
  }
}

void UsuarioTest::digita(QWidget* caixa, const QString& texto) {
  for (const QChar c : texto) {
    // keyClick takes a plain char, so only ASCII goes that way: 'a' (97) does, while 'ç' (231) is
    // sent as text with an unknown key.
    if (c.unicode() < 128) QTest::keyClick(caixa, static_cast<char>(c.unicode()));
    else QTest::sendKeyEvent(QTest::Click, caixa, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void UsuarioTest::mostraAtiva(QWidget& janela) {
  janela.show();
  janela.activateWindow();
  // A failure here returns only from this helper; the calling test goes on unless it checks for
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

}  // namespace usuariotest
