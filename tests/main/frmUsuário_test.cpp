// The user register and its rights grid, driven as a user would: who may do what, the password
// typed twice, the picture folder, the default search row, deletion with the user's rights, and
// the grid's way to the database and back.
#define QTEST_QPA_MOUSE_HANDLING
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "main/frmUsuário.h"
#include "main/usuario_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/dirlist.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/flexgrid.h"
#include "platform/text/vb.h"
#include "shared/senha.h"
#include "shared/tabelas.h"

namespace {

using namespace Funções_Públicas;

const QString Confirma_Inclusão = QStringLiteral("Confirma INCLUSÃO?");
const QString Confirma_Alteração = QStringLiteral("Confirma ALTERAÇÃO?");
const QString Confirma_Exclusão = QStringLiteral("Confirma EXCLUSÃO?");

class Usuario : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    ana = insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
  }
  void TearDown() override {
    janela.reset();
    desktop::SetMountTable(QString());
    UsuarioTest::TearDown();
  }

  // The register opened by the logged-in user, on its first user (code order).
  void abre(const QString& usuário) {
    entra(usuário);
    janela = std::make_unique<frmUsuário>();
    janela->Load();
    mostraAtiva(*janela);
    fake.boxes.clear();
  }
  // The register on the user with that code, as a search would leave it.
  void mostra(int código) {
    var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Usuário"));
    var_Tabela_Principal->Seek(código);
    janela->Exibir_Campos();
  }
  void digita(QLineEdit* caixa, const QString& texto) {
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, texto);
  }
  // Types the password twice, then Enter takes the focus out of the confirmation.
  void senhas(const QString& senha, const QString& confirmação) {
    digita(janela->txtSenha, senha);
    digita(janela->txtSenha_Confirmação, confirmação);
  }
  // The user chooses a folder and moves on from the folder list.
  void escolhePasta(const QString& pasta) {
    janela->DirImagens->setFocus();
    janela->DirImagens->setPath(pasta);
    janela->chkMuda_Fundo_de_Tela->setFocus();
  }
  QString pasta(const QString& relativa) {
    const QString caminho = file(relativa);
    QDir().mkpath(caminho);
    return caminho;
  }
  QString célula(int linha, int coluna) { return janela->flxPermissão_de_Acesso->TextMatrix(linha, coluna); }
  void clicaCélula(int linha, int coluna) {
    desktop::FlexGrid& grade = *janela->flxPermissão_de_Acesso;
    const QRect área = grade.visualItemRect(grade.item(linha - 1, coluna));
    ASSERT_TRUE(área.isValid());
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, área.center());
  }

  std::unique_ptr<frmUsuário> janela;
  int ana = 0;
};

// ---- Who may do what ----

enum Ação { Incluir, Alterar, Excluir, Consultar };
constexpr int Confirma_Exclusão_Box = -1;

struct Quem {
  const char* usuário;
  const char* senha;
  int registro;              // the record shown when the button is pressed
  Ação ação;
  std::vector<int> caixas;   // messages shown, in order (Confirma_Exclusão_Box: the delete question)
  bool reentrada;            // the password is asked again
  const char* título;        // the caption afterwards
};

class QuemPode : public Usuario, public ::testing::WithParamInterface<Quem> {};

// Codes: 1 "Rezozadu Vodiri", 2 "Supervisor", 3 "Ana". Deleting runs on to the next name in name
// order; the move buttons step in code order.
const Quem Casos_Quem[] = {
    {"Supervisor", "pravo", 2, Incluir, {}, true, "Inclusão de Usuários"},
    {"Supervisor", "pravo", 3, Incluir, {}, true, "Inclusão de Usuários"},
    {"Supervisor", "pravo", 2, Alterar, {}, true, "Alteração do Usuário 2"},
    {"Supervisor", "pravo", 3, Alterar, {}, true, "Alteração do Usuário 3"},
    {"Supervisor", "pravo", 2, Excluir, {7}, false, "Consulta do Usuário 2"},
    {"Supervisor", "pravo", 1, Excluir, {7}, false, "Consulta do Usuário 1"},
    {"Supervisor", "pravo", 3, Excluir, {Confirma_Exclusão_Box}, true, "Consulta do Usuário 1"},
    {"Supervisor", "pravo", 2, Consultar, {}, false, "Consulta do Usuário 1"},
    {"Supervisor", "pravo", 3, Consultar, {}, false, "Consulta do Usuário 2"},
    {"Rezozadu Vodiri", "quarnet", 1, Incluir, {4}, false, "Consulta do Usuário 1"},
    {"Rezozadu Vodiri", "quarnet", 3, Incluir, {4}, false, "Consulta do Usuário 3"},
    {"Rezozadu Vodiri", "quarnet", 1, Alterar, {}, true, "Alteração do Usuário 1"},
    {"Rezozadu Vodiri", "quarnet", 3, Alterar, {8}, false, "Consulta do Usuário 3"},
    {"Rezozadu Vodiri", "quarnet", 1, Excluir, {4}, false, "Consulta do Usuário 1"},
    {"Rezozadu Vodiri", "quarnet", 3, Excluir, {4}, false, "Consulta do Usuário 3"},
    {"Rezozadu Vodiri", "quarnet", 1, Consultar, {11}, false, "Consulta do Usuário 1"},
    {"Rezozadu Vodiri", "quarnet", 3, Consultar, {}, false, "Consulta do Usuário 2"},
    {"Ana", "ana123", 3, Incluir, {4}, false, "Consulta do Usuário 3"},
    {"Ana", "ana123", 2, Incluir, {4}, false, "Consulta do Usuário 2"},
    {"Ana", "ana123", 3, Alterar, {}, true, "Alteração do Usuário 3"},
    {"Ana", "ana123", 2, Alterar, {8}, false, "Consulta do Usuário 2"},
    {"Ana", "ana123", 3, Excluir, {4}, false, "Consulta do Usuário 3"},
    {"Ana", "ana123", 2, Excluir, {4}, false, "Consulta do Usuário 2"},
    {"Ana", "ana123", 3, Consultar, {}, false, "Consulta do Usuário 2"},
    {"Ana", "ana123", 2, Consultar, {}, false, "Consulta do Usuário 1"},
};

TEST_P(QuemPode, WithTheExactMessages) {
  const Quem& c = GetParam();
  const QString usuário = QString::fromUtf8(c.usuário);
  abre(usuário);
  mostra(c.registro);
  QPushButton* botão = c.ação == Incluir   ? janela->cmdInclusão
                       : c.ação == Alterar ? janela->cmdAlteração
                       : c.ação == Excluir ? janela->cmdExclusão
                                           : janela->cmdMovimenta_Registro[1];
  clica(botão, QString::fromUtf8(c.senha));

  QStringList esperadas;
  for (int n : c.caixas) esperadas << (n == Confirma_Exclusão_Box ? Confirma_Exclusão : message(n));
  EXPECT_EQ(boxes(), esperadas);
  EXPECT_EQ(reentradas, c.reentrada ? 1 : 0);
  EXPECT_EQ(janela->windowTitle(), QString::fromUtf8(c.título));
  // An operation under way turns the commands the other way round.
  const bool em_operação = janela->windowTitle().startsWith(QStringLiteral("Inclusão")) ||
                           janela->windowTitle().startsWith(QStringLiteral("Alteração"));
  EXPECT_EQ(janela->cmdCancelar->isEnabled(), em_operação);
  EXPECT_EQ(janela->cmdSair->isEnabled(), !em_operação);
  if (c.ação == Alterar && em_operação) {
    // Only the Supervisor reaches the rights, and on another's record nothing else.
    EXPECT_EQ(janela->fraPermissão->isEnabled(), usuário == QStringLiteral("Supervisor"));
    EXPECT_EQ(janela->fraUsuário->isEnabled(), vb::Trim(janela->txtUsuário->text()) == usuário);
  }
  // Only the Supervisor's deletion of Ana happened.
  const bool ana_excluída = c.ação == Excluir && c.reentrada;
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Usuário")).isValid(), !ana_excluída);
  EXPECT_TRUE(fake.ends.empty());
}

std::string Nome_do_Caso(const ::testing::TestParamInfo<Quem>& info) {
  static const char* const ações[] = {"Inclui", "Altera", "Exclui", "Consulta"};
  return (QString::fromUtf8(info.param.usuário).section(u' ', 0, 0) + QString::fromLatin1(ações[info.param.ação]) +
          QStringLiteral("Registro") + QString::number(info.param.registro))
      .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Usuario, QuemPode, ::testing::ValuesIn(Casos_Quem), Nome_do_Caso);

}  // namespace
