// The user register and its rights grid, driven as a user would: who may do what, the password
// typed twice, the picture folder, the default search row, deletion with the user's rights, and
// the grid's way to the database and back.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "main/frmUsuário.h"
#include "main/usuario_fixture.h"
#include "support/disco_pequeno.h"
#include "platform/desktop/app.h"
#include "platform/desktop/dirlist.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/flexgrid.h"
#include "platform/text/vb.h"
#include "search/frmLocaliza_Roziraação.h"
#include "search/pesquisa_fixture.h"
#include "shared/senha.h"
#include "shared/tabelas.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"
#include "support/escritor_livre.h"
#include "platform/ado/sqlite_opener.h"
#include <iostream>
#include <string>

namespace {

using namespace Funções_Públicas;

// Another copy of the program: sets a user's Muda_Fundo_de_Tela and commits.
// Args: the program folder, the user's name, the value (0 or 1).
CHILD_ROUTINE("usuario-muda-fundo") {
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  tabela->Open(QStringLiteral("tblUsuário"), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  tabela->setIndex(QStringLiteral("idxUsuário"));
  tabela->Seek(args.value(1));
  if (tabela->EOF_()) return 2;
  tabela->Fields("Muda_Fundo_de_Tela").setValue(args.value(2) == QStringLiteral("1"));
  tabela->Update();
  tabela->Close();
  conexão->Close();
  return 0;
}

// Another copy of the program editing a rights row (by its code), as a window does while its user
// types: "READY" once the row is held; at "salva" it saves the row (waiting for the file no longer
// than `args[2]` ms) and prints "SALVOU" or "RECUSOU"; "fim" ends it.
CHILD_ROUTINE("usuario-edita-permissão") {
  ado::setBusyTimeoutMs(args.value(2).toInt());
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  tabela->Open(QStringLiteral("Select * From tblPermissão Where Código_Permissão = ") + args.value(1), conexão,
               ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdText);
  if (tabela->EOF_()) return 2;
  tabela->Fields("Permissão_De_Consulta").setValue(tabela->Fields("Permissão_De_Consulta").Value());
  std::printf("READY\n");
  std::fflush(stdout);
  std::string linha;
  while (std::getline(std::cin, linha)) {
    if (linha == "fim") break;
    if (linha != "salva") continue;
    try {
      tabela->Update();
      std::printf("SALVOU\n");
    } catch (const vb::Error& e) {
      std::printf("RECUSOU %s\n", e.description.toUtf8().constData());
    }
    std::fflush(stdout);
  }
  return 0;
}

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
  void preenche(QLineEdit* caixa, const QString& texto) {
    caixa->setFocus();
    caixa->selectAll();
    UsuarioTest::digita(caixa, texto);
  }
  // Types the password twice, then Enter takes the focus out of the confirmation.
  void senhas(const QString& senha, const QString& confirmação) {
    preenche(janela->txtSenha, senha);
    preenche(janela->txtSenha_Confirmação, confirmação);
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
    grade.scrollToItem(grade.item(linha - 1, coluna));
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

void PrintTo(const Quem& q, std::ostream* os) {
  static const char* const ações[] = {"inclui", "altera", "exclui", "consulta"};
  *os << q.usuário << ' ' << ações[q.ação] << ' ' << q.registro;
}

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

// ---- Inclusion, the password and the picture folder ----

TEST_F(Usuario, TheSupervisorIncludesAUserWithItsPasswordCodeFolderAndDefaultSearchRow) {
  abre(QStringLiteral("Supervisor"));
  clica(janela->cmdInclusão);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão de Usuários"));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtUsuário);
  const QString ícones = App::File(QStringLiteral("Ícones"));
  EXPECT_EQ(janela->DirImagens->Path(), ícones);
  EXPECT_EQ(janela->drvImagens->Drive(), desktop::MountOf(ícones).point);

  // The box takes no more than the 20 characters the name column holds.
  UsuarioTest::digita(janela->txtUsuário, QStringLiteral("joão da silva e souza santos"));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("joão da silva e souz"));
  preenche(janela->txtUsuário, QStringLiteral("joão da silva"));
  senhas(QStringLiteral("SeGredo1"), QStringLiteral("SeGredo1"));
  janela->chkMuda_Fundo_de_Tela->setChecked(true);
  EXPECT_FALSE(janela->cmdOk->isEnabled()) << "OK waits until the folder list has been left";
  const QString fotos = pasta(QStringLiteral("Fotos/Família"));
  escolhePasta(fotos);
  ASSERT_TRUE(janela->cmdOk->isEnabled());

  const int antes = static_cast<int>(manutenções().size());
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{Confirma_Inclusão});

  const QString nome = QStringLiteral("João da Silva");
  EXPECT_EQ(doUsuário(nome, QStringLiteral("Senha")).toInt(), Codifica_Senha(QStringLiteral("segredo1")));
  EXPECT_EQ(doUsuário(nome, QStringLiteral("Biblioteca_Imagens_Local")).toString(), fotos);
  EXPECT_EQ(doUsuário(nome, QStringLiteral("Biblioteca_Imagens_Rede")).toString(), fotos);
  EXPECT_TRUE(doUsuário(nome, QStringLiteral("Muda_Fundo_de_Tela")).toBool());
  EXPECT_EQ(doUsuário(nome, QStringLiteral("Quantidade_Execuções")).toInt(), 0);
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Estado|João da Silva|2|0|1")});
  EXPECT_EQ(manutenções().mid(antes), (QStringList{QStringLiteral("Incluindo Usuário onde Usuário = João da Silva"),
                                                   QStringLiteral("Incluindo Critério_de_Consulta onde Tabela = Estado")}));

  // The new user is shown, with no rights rows yet, and the window is back to browsing.
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário 4"));
  EXPECT_EQ(janela->txtUsuário->text(), nome);
  EXPECT_EQ(janela->var_Quantidade_Permissões, 0);
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_EQ(var_Estado_Transação, QStringLiteral("Finalizou Transação"));
}

TEST_F(Usuario, AlteringTheOwnRecordNeedsThePasswordTypedTwice) {
  abre(QStringLiteral("Ana"));
  mostra(ana);
  // The own record shows the stored code behind the mask; the confirmation is empty.
  EXPECT_EQ(janela->txtSenha->text(), QString::number(Codifica_Senha(QStringLiteral("ana123"))));
  EXPECT_EQ(janela->txtSenha_Confirmação->text(), QString());
  clica(janela->cmdAlteração, QStringLiteral("ana123"));
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Alteração do Usuário 3"));

  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{message(5)});
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Alteração"));

  fake.boxes.clear();
  senhas(QStringLiteral("NovA1"), QStringLiteral("NovA1"));
  janela->cmdOk->setFocus();
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{Confirma_Alteração});
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Senha")).toInt(), Codifica_Senha(QStringLiteral("nova1")));
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Quantidade_Execuções")).toInt(), 0);
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Estado|Ana|2|0|1")});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário 3"));
}

TEST_F(Usuario, AUserWhoseStoredNameIsNotCapitalisedStillSavesTheOwnRecord) {
  const int bia = insereUsuário(QStringLiteral("bia lima"), QStringLiteral("bia"));
  abre(QStringLiteral("bia lima"));
  mostra(bia);
  clica(janela->cmdAlteração, QStringLiteral("bia"));
  senhas(QStringLiteral("outra"), QStringLiteral("outra"));
  janela->cmdOk->setFocus();
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{Confirma_Alteração});
  EXPECT_EQ(doUsuário(QStringLiteral("bia lima"), QStringLiteral("Usuário")).toString(), QStringLiteral("bia lima"));
  EXPECT_EQ(doUsuário(QStringLiteral("bia lima"), QStringLiteral("Senha")).toInt(), Codifica_Senha(QStringLiteral("outra")));
}

TEST_F(Usuario, APictureFolderIsStoredAsChosenOrInTheNetworkFormOfItsShare) {
  // A share of the network mounted inside the program folder.
  const QString montagem = pasta(QStringLiteral("Rede"));
  writeFile(QStringLiteral("mounts"), QStringLiteral("/dev/sda1 / ext4 rw 0 0\n//servidor/fotos %1 cifs rw 0 0\n")
                                          .arg(montagem)
                                          .toUtf8());
  desktop::SetMountTable(file(QStringLiteral("mounts")));
  const QString local = pasta(QStringLiteral("Fotos"));
  const QString na_rede = pasta(QStringLiteral("Rede/Viagem"));
  const QString ícones = App::File(QStringLiteral("Ícones"));
  struct Case {
    bool inclusão;
    QString escolhida, local, rede;
  } cases[] = {
      {true, local, local, local},
      {true, na_rede, QStringLiteral("//servidor/fotos/Viagem"), QStringLiteral("//servidor/fotos/Viagem")},
      {false, local, local, ícones},
      {false, na_rede, ícones, QStringLiteral("//servidor/fotos/Viagem")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escolhida.toStdString() + (c.inclusão ? " included" : " altered"));
    const QString nome = QStringLiteral("Usuário %1").arg(++n);
    if (c.inclusão) {
      abre(QStringLiteral("Supervisor"));
      clica(janela->cmdInclusão);
      preenche(janela->txtUsuário, nome);
      senhas(QStringLiteral("x"), QStringLiteral("x"));
    } else {
      const int código = insereUsuário(nome, QStringLiteral("x"));
      abre(nome);
      mostra(código);
      clica(janela->cmdAlteração, QStringLiteral("x"));
      senhas(QStringLiteral("x"), QStringLiteral("x"));
    }
    escolhePasta(c.escolhida);
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
    EXPECT_EQ(doUsuário(nome, QStringLiteral("Biblioteca_Imagens_Local")).toString(), c.local);
    EXPECT_EQ(doUsuário(nome, QStringLiteral("Biblioteca_Imagens_Rede")).toString(), c.rede);
    janela.reset();
  }
  // The folder kept in its network form opens where the share is mounted.
  abre(QStringLiteral("Usuário 2"));
  mostra(doUsuário(QStringLiteral("Usuário 2"), QStringLiteral("Código_Usuário")).toInt());
  EXPECT_EQ(janela->DirImagens->Path(), na_rede);
}

TEST_F(Usuario, NoDefaultSearchRowInTheMakersQuiriboFolderAndNeverASecondOne) {
  // The program folder "QUIRIBO" right under a mount point.
  writeFile(QStringLiteral("mounts"), QStringLiteral("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 %1 ext4 rw 0 0\n")
                                          .arg(dir_.path())
                                          .toUtf8());
  desktop::SetMountTable(file(QStringLiteral("mounts")));
  const QString programa = file(QStringLiteral("QUIRIBO"));
  QDir().mkpath(programa + QStringLiteral("/Ícones"));
  App::setPath(programa);
  abre(QStringLiteral("Supervisor"));
  clica(janela->cmdInclusão);
  preenche(janela->txtUsuário, QStringLiteral("Caio"));
  senhas(QStringLiteral("c"), QStringLiteral("c"));
  escolhePasta(programa);
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  ASSERT_TRUE(doUsuário(QStringLiteral("Caio"), QStringLiteral("Usuário")).isValid());
  EXPECT_EQ(critérios(), QStringList{});

  // Elsewhere the user gets the row once: a later save of the user adds none.
  App::setPath(dir_.path());
  janela.reset();
  for (int vez = 0; vez < 2; ++vez) {
    abre(QStringLiteral("Ana"));
    mostra(ana);
    clica(janela->cmdAlteração, QStringLiteral("ana123"));
    senhas(QStringLiteral("ana123"), QStringLiteral("ana123"));
    janela->cmdOk->setFocus();
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
    janela.reset();
  }
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Estado|Ana|2|0|1")});
}

// ---- Saves that write nothing, and names that may not change ----

TEST_F(Usuario, ASaveThatWouldWriteNothingSaysWhyAndKeepsTheOperation) {
  // The developer given the inclusion right on the register.
  inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Rezozadu Vodiri"), "TTFT");
  struct Case {
    const char* usuário;
    const char* senha;
    int registro;
    bool inclusão;
    const char* nome;
    int mensagem;
  } cases[] = {
      {"Ana", "ana123", 3, false, "Ana Paula", 8},               // renaming the own record
      {"Rezozadu Vodiri", "quarnet", 1, true, "Beto", 4},        // only the Supervisor adds users
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    abre(QString::fromUtf8(c.usuário));
    mostra(c.registro);
    const QString senha = QString::fromUtf8(c.senha);
    clica(c.inclusão ? janela->cmdInclusão : janela->cmdAlteração, senha);
    preenche(janela->txtUsuário, QString::fromUtf8(c.nome));
    senhas(senha, senha);
    escolhePasta(App::File(QStringLiteral("Ícones")));
    fake.boxes.clear();
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringList{message(c.mensagem)});
    EXPECT_FALSE(doUsuário(QString::fromUtf8(c.nome), QStringLiteral("Usuário")).isValid());
    EXPECT_EQ(var_Operação_Atual, c.inclusão ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"));
    EXPECT_TRUE(janela->cmdCancelar->isEnabled());
    clica(janela->cmdCancelar);
    EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
    janela.reset();
  }
  EXPECT_TRUE(doUsuário(QStringLiteral("Ana"), QStringLiteral("Usuário")).isValid());
  EXPECT_EQ(critérios(), QStringList{});
}

TEST_F(Usuario, APasswordNeverTypedIsAskedForAtOK) {
  abre(QStringLiteral("Supervisor"));
  clica(janela->cmdInclusão);
  preenche(janela->txtUsuário, QStringLiteral("Edu"));
  // Straight from the name to the folder list: the password boxes were never visited.
  escolhePasta(App::File(QStringLiteral("Ícones")));
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{message(10)});
  EXPECT_EQ(QApplication::focusWidget(), janela->txtSenha);
  EXPECT_FALSE(doUsuário(QStringLiteral("Edu"), QStringLiteral("Usuário")).isValid());
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Inclusão"));
}

TEST_F(Usuario, ADuplicateNameIsToldAndTheWindowShowsTheFirstUser) {
  abre(QStringLiteral("Supervisor"));
  clica(janela->cmdInclusão);
  preenche(janela->txtUsuário, QStringLiteral("ana"));
  senhas(QStringLiteral("x"), QStringLiteral("x"));
  escolhePasta(App::File(QStringLiteral("Ícones")));
  // The user types into every box during the refused save's pauses: nothing lands anywhere.
  QStringList escritas;
  fake.onEvents = [&] {
    if (fake.sleptMs == 0) return;
    for (QLineEdit* caixa : janela->findChildren<QLineEdit*>()) {
      const QString antes = caixa->text();
      QTest::keyClicks(caixa, QStringLiteral("zz"));
      if (caixa->text() != antes) escritas << caixa->objectName();
    }
  };
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  fake.onEvents = nullptr;
  EXPECT_GT(fake.sleptMs, 0);
  EXPECT_EQ(escritas, QStringList{});
  for (QLineEdit* caixa : janela->findChildren<QLineEdit*>()) EXPECT_FALSE(caixa->text().contains(u"zz"));
  EXPECT_EQ(boxes(), (QStringList{Confirma_Inclusão, QStringLiteral("Roziraação já cadastrada no banco de dados.")}));
  EXPECT_EQ(adotest::scalar(var_Conexão_Principal, QStringLiteral("Select Count (*) From tblUsuário")).toInt(), 3);
  EXPECT_EQ(critérios(), QStringList{});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário 1"));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Usuario, TheSupervisorKeepsItsName) {
  abre(QStringLiteral("Supervisor"));
  mostra(2);
  clica(janela->cmdAlteração);
  preenche(janela->txtUsuário, QStringLiteral("Chefe"));
  QTest::keyClick(janela->txtUsuário, Qt::Key_Return);
  EXPECT_EQ(boxes(), QStringList{message(38)});
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Supervisor"));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtUsuário);
}

// ---- Deletion ----

TEST_F(Usuario, DeletingAUserDeletesItsRightsButKeepsItsSearchDefaults) {
  inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "FTFT");
  inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Ana "), "FFFF");
  inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Rezozadu Vodiri"), "TTTT");
  insere(QStringLiteral("tblCritério_de_Consulta"), {{"Tabela", QStringLiteral("Estado")},
                                                     {"Usuário", QStringLiteral("Ana")},
                                                     {"Campo_de_Pesquisa", 2},
                                                     {"Primeiro_Campo_de_Consulta", 0},
                                                     {"Segundo_Campo_de_Consulta", 1}});
  abre(QStringLiteral("Supervisor"));
  mostra(ana);

  // No: nothing goes, and the user is shown again.
  fake.boxAnswers = {desktop::vbNo};
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{Confirma_Exclusão});
  EXPECT_EQ(permissões(QStringLiteral("Ana")).size(), 2);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário 3"));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));

  const int antes = static_cast<int>(manutenções().size());
  clica(janela->cmdExclusão);
  EXPECT_FALSE(doUsuário(QStringLiteral("Ana"), QStringLiteral("Usuário")).isValid());
  EXPECT_EQ(permissões(QStringLiteral("Ana")), QStringList{});
  EXPECT_EQ(permissões(QStringLiteral("Rezozadu Vodiri")), QStringList{QStringLiteral("frmDinâmica|TTTT")});
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Estado|Ana|2|0|1")});
  EXPECT_EQ(manutenções().mid(antes), (QStringList{QStringLiteral("Excluindo Permissão onde Rotina = frmUsuário"),
                                                   QStringLiteral("Excluindo Permissão onde Rotina = frmDinâmica"),
                                                   QStringLiteral("Excluindo Usuário onde Usuário = Ana")}));
  // Name order now: the next name after Ana.
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Rezozadu Vodiri"));
  EXPECT_EQ(var_Estado_Transação, QStringLiteral("Finalizou Transação"));
}

// The disk is full: the first deletion is refused. It is told once, and the user stays whole with
// every right, shown again; the window goes on.
TEST_F(Usuario, ADeletionTheDatabaseRefusesLeavesTheUserAndEveryRight) {
  testsupport::DiscoPequeno disco;
  PULA_SEM_DISCO(disco);
  testsupport::Muda_Programa(disco.ponto() + QStringLiteral("/programa"));
  ana = insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
  inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "FTFT");
  inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Ana"), "FFFF");
  abre(QStringLiteral("Supervisor"));
  mostra(ana);
  const QStringList antes = permissões(QStringLiteral("Ana"));

  disco.enche(0);
  clica(janela->cmdExclusão);
  disco.enche(-1);
  ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
  EXPECT_EQ(boxes()[0], Confirma_Exclusão);
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Usuário")).toString(), QStringLiteral("Ana"));
  EXPECT_EQ(permissões(QStringLiteral("Ana")), antes);
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));
  EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));
  EXPECT_TRUE(fake.ends.empty());
  janela.reset();
  testsupport::Volta_ao_Programa(dir_.path());
}

// Another copy edits one of Ana's rights while the Supervisor deletes her, and saves it after one
// or three seconds. The deletion waits for the row holding nothing, so the other copy's save goes
// through; then the deletion starts over and goes in whole: the user and every right of hers, with
// no box but the question, and a plain writer can write the file at once.
TEST_F(Usuario, ADeletionThatWaitsForARightAnotherCopyHoldsGoesInWholeAndLetsItSave) {
  for (int segundos : {1, 3}) {
    SCOPED_TRACE(segundos);
    janela.reset();
    if (segundos == 3) ana = insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
    inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "FTFT");
    const int segunda = inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Ana"), "FFFF");
    inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Rezozadu Vodiri"), "TTTT");
    abre(QStringLiteral("Supervisor"));
    mostra(ana);
    auto outra = testsupport::startChild(QStringLiteral("usuario-edita-permissão"),
                                         {App::Path(), QString::number(segunda), QStringLiteral("300")});
    ASSERT_TRUE(testsupport::waitForLine(*outra, QStringLiteral("READY"))) << outra->readAllStandardError().toStdString();
    const QStringList outros = permissões(QStringLiteral("Rezozadu Vodiri"));

    QString salvou;
    fake.sleptMs = 0;
    fake.onEvents = [&] {
      if (!salvou.isEmpty() || fake.sleptMs < segundos * 1000) return;
      outra->write("salva\n");
      outra->waitForBytesWritten(5000);
      salvou = testsupport::waitForLine(*outra, QStringLiteral("SALVOU"), 5000) ? QStringLiteral("sim") : QStringLiteral("não");
      // A refused save leaves the row held: the other copy gives it up, so that the deletion ends.
      if (salvou != QStringLiteral("sim")) {
        outra->write("fim\n");
        outra->waitForBytesWritten(5000);
      }
    };
    clica(janela->cmdExclusão);
    fake.onEvents = nullptr;
    outra->write("fim\n");
    outra->closeWriteChannel();
    outra->waitForFinished(10000);

    EXPECT_EQ(salvou, QStringLiteral("sim")) << outra->readAll().toStdString();
    EXPECT_GE(fake.sleptMs, segundos * 1000);
    EXPECT_EQ(boxes(), QStringList{Confirma_Exclusão});
    EXPECT_FALSE(doUsuário(QStringLiteral("Ana"), QStringLiteral("Usuário")).isValid());
    EXPECT_EQ(permissões(QStringLiteral("Ana")), QStringList{});
    EXPECT_EQ(permissões(QStringLiteral("Rezozadu Vodiri")), outros);
    EXPECT_EQ(manutenções().mid(manutenções().size() - 3),
              (QStringList{QStringLiteral("Excluindo Permissão onde Rotina = frmUsuário"),
                           QStringLiteral("Excluindo Permissão onde Rotina = frmDinâmica"),
                           QStringLiteral("Excluindo Usuário onde Usuário = Ana")}));
    EXPECT_EQ(var_Estado_Transação, QStringLiteral("Finalizou Transação"));
    EXPECT_TRUE(testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb")));
    EXPECT_TRUE(fake.ends.empty());
  }
}

// ---- The rights grid ----

TEST_F(Usuario, TheGridHasOneRowPerWindowAndNoneForAUserWithoutRights) {
  abre(QStringLiteral("Supervisor"));  // the opening gives the Supervisor a row for this window
  mostra(2);
  EXPECT_EQ(janela->flxPermissão_de_Acesso->Rows(), janela->var_Quantidade_Permissões + 1);
  EXPECT_EQ(janela->var_Quantidade_Permissões, 1);
  mostra(ana);
  EXPECT_EQ(janela->var_Quantidade_Permissões, 0);
  EXPECT_EQ(janela->flxPermissão_de_Acesso->Rows(), 1);
  EXPECT_TRUE(boxes().isEmpty());
  // A click on the header-only grid changes nothing.
  clica(janela->cmdAlteração);
  QTest::mouseClick(janela->flxPermissão_de_Acesso->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(janela->flxPermissão_de_Acesso->Rows(), 1);
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(Usuario, TheSupervisorsGridGoesToTheDatabaseAndBackOnlyOnYes) {
  for (const char* rotina : {"frmUsuário", "frmDinâmica", "frmConfiguração"})
    inserePermissão(QString::fromUtf8(rotina), QStringLiteral("Supervisor"), "TTTT");
  inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "FTFT");
  inserePermissão(QStringLiteral("frmConfiguração"), QStringLiteral("Ana"), "FFFF");
  abre(QStringLiteral("Supervisor"));
  mostra(2);
  mostra(ana);

  const QString cabeçalho = QStringLiteral("Permissões de Acesso") + QString(27, u' ');
  EXPECT_EQ(célula(0, 0), cabeçalho);
  EXPECT_EQ((QStringList{célula(0, 1), célula(0, 2), célula(0, 3), célula(0, 4)}),
            (QStringList{QStringLiteral("Inclusão"), QStringLiteral("Alteração"), QStringLiteral("Exclusão"),
                         QStringLiteral("Consulta")}));
  ASSERT_EQ(janela->var_Quantidade_Permissões, 2);
  EXPECT_EQ((QStringList{célula(1, 0), célula(1, 1), célula(1, 2), célula(1, 3), célula(1, 4)}),
            (QStringList{QStringLiteral("frmUsuário"), QStringLiteral("  NÃO"), QStringLiteral("  Sim"),
                         QStringLiteral("  NÃO"), QStringLiteral("  Sim")}));
  EXPECT_EQ(célula(2, 0), QStringLiteral("frmConfiguração"));
  // One row per window: the Supervisor's third row, shown before, is gone.
  EXPECT_EQ(janela->flxPermissão_de_Acesso->Rows(), 3);

  // The grid can be reached only during an alteration.
  EXPECT_FALSE(janela->fraPermissão->isEnabled());
  clica(janela->cmdAlteração);
  ASSERT_TRUE(janela->fraPermissão->isEnabled());
  EXPECT_FALSE(janela->fraUsuário->isEnabled());

  clicaCélula(1, 0);  // the window's name: nothing changes
  EXPECT_EQ(célula(1, 0), QStringLiteral("frmUsuário"));
  clicaCélula(1, 4);
  clicaCélula(1, 4);  // twice: as it was
  EXPECT_EQ(célula(1, 4), QStringLiteral("  Sim"));
  clicaCélula(1, 4);
  clicaCélula(2, 2);
  EXPECT_EQ(célula(1, 4), QStringLiteral("  NÃO"));
  EXPECT_EQ(célula(2, 2), QStringLiteral("  Sim"));
  EXPECT_EQ(permissões(QStringLiteral("Ana")),
            (QStringList{QStringLiteral("frmUsuário|FTFT"), QStringLiteral("frmConfiguração|FFFF")}));

  // No: the toggles are dropped.
  fake.boxAnswers = {desktop::vbNo};
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{Confirma_Alteração});
  EXPECT_EQ(permissões(QStringLiteral("Ana")),
            (QStringList{QStringLiteral("frmUsuário|FTFT"), QStringLiteral("frmConfiguração|FFFF")}));

  // Yes: every listed row is written; the user's own fields stay as stored.
  mostra(ana);
  clica(janela->cmdAlteração);
  clicaCélula(1, 4);
  clicaCélula(2, 2);
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(permissões(QStringLiteral("Ana")),
            (QStringList{QStringLiteral("frmUsuário|FTFF"), QStringLiteral("frmConfiguração|FTFF")}));
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Senha")).toInt(), Codifica_Senha(QStringLiteral("ana123")));
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Quantidade_Execuções")).toInt(), 5);
  EXPECT_TRUE(janela->fraUsuário->isEnabled());
  EXPECT_FALSE(janela->fraPermissão->isEnabled());

  // And back: the grid shows what was stored, and Ana may no longer browse the register.
  mostra(ana);
  EXPECT_EQ(célula(1, 4), QStringLiteral("  NÃO"));
  EXPECT_EQ(célula(2, 2), QStringLiteral("  Sim"));
  janela.reset();
  abre(QStringLiteral("Ana"));
  clica(janela->cmdMovimenta_Registro[2]);
  clica(janela->cmdLocaliza);
  EXPECT_EQ(boxes(), (QStringList{message(4), message(4)}));
}

TEST_F(Usuario, CancellingAnInclusionShowsAgainTheUserItStoodOn) {
  abre(QStringLiteral("Supervisor"));
  mostra(ana);
  clica(janela->cmdInclusão);
  janela->txtUsuário->setText(QStringLiteral("Bruno"));
  clica(janela->cmdCancelar);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário 3"));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
  EXPECT_EQ(var_Estado_Transação, QStringLiteral("Finalizou Transação"));
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  // The password re-entry left the table on Ana: the user before her is shown.
  clica(janela->cmdMovimenta_Registro[1]);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário 2"));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Supervisor"));
  EXPECT_EQ(boxes(), QStringList{});
}

TEST_F(Usuario, ASearchResultIsBrowsedAndToldInTheCaption) {
  abre(QStringLiteral("Supervisor"));
  const int juliana = insereUsuário(QStringLiteral("Juliana"), QStringLiteral("j"));
  insereUsuário(QStringLiteral("Bia"), QStringLiteral("b"));
  // In the search dialog: the user's name, anywhere in it, "an"; Ana is clicked.
  QStringList achados;
  QTimer::singleShot(0, [&] {
    auto* pesquisa = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
    ASSERT_NE(pesquisa, nullptr);
    pesquisatest::Pesquisa_Como_Usuário(*pesquisa, 6, QStringLiteral("an"));
    for (int linha = 1; linha <= 3; ++linha) achados << pesquisa->flxLocaliza->TextMatrix(linha, 0);
    pesquisatest::Clica_Linha(*pesquisa, 1);
  });
  clica(janela->cmdLocaliza);
  EXPECT_EQ(achados, (QStringList{QStringLiteral("Ana"), QStringLiteral("Juliana"), QString()}));
  const QString resto = QStringLiteral(" | Mostrando apenas Usuário Like '%an%'");
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário %1").arg(ana) + resto);
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));
  clica(janela->cmdMovimenta_Registro[2]);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta do Usuário %1").arg(juliana) + resto);
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Juliana"));
  clica(janela->cmdMovimenta_Registro[2]);
  EXPECT_EQ(boxes(), QStringList{message(12)});
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Juliana"));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Usuario, WithNoUserOnScreenTheWindowInvitesAndHasNothingToDelete) {
  inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "TTTT");
  abre(QStringLiteral("Supervisor"));
  mostra(99);  // past the last user, as a spent search leaves the table
  EXPECT_EQ(janela->windowTitle(),
            QStringLiteral("Dúvidas como cadastrar novo Usuário no sistema? Tecle F1 para ler o manual on-line..."));
  EXPECT_EQ(janela->var_Quantidade_Permissões, 0);
  EXPECT_EQ(janela->flxPermissão_de_Acesso->Rows(), 1);  // the header alone
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{message(23)});
  EXPECT_EQ(reentradas, 0);
  EXPECT_TRUE(fake.ends.empty());

  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela.get(), Qt::Key_F1);
  EXPECT_EQ(fake.opened, QStringList{App::File(QStringLiteral("Ajuda\\Usuário.Html"))});
}

}  // namespace

namespace {

// A record shown, then saved by another copy, then altered here: the alteration starts from what
// the other copy stored, and the save keeps both changes.
TEST_F(Usuario, AlterationStartsFromWhatAnotherCopySavedAfterTheRecordWasShown) {
  abre(QStringLiteral("Ana"));
  mostra(ana);
  ASSERT_FALSE(janela->chkMuda_Fundo_de_Tela->isChecked());

  auto outra = testsupport::startChild(QStringLiteral("usuario-muda-fundo"),
                                       {App::Path(), QStringLiteral("Ana"), QStringLiteral("1")});
  ASSERT_TRUE(outra->waitForFinished(20000));
  ASSERT_EQ(outra->exitCode(), 0) << outra->readAllStandardError().toStdString();
  EXPECT_FALSE(janela->chkMuda_Fundo_de_Tela->isChecked()) << "the window still shows what it read";

  clica(janela->cmdAlteração, QStringLiteral("ana123"));
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Alteração do Usuário 3"));
  EXPECT_TRUE(janela->chkMuda_Fundo_de_Tela->isChecked());

  senhas(QStringLiteral("NovA1"), QStringLiteral("NovA1"));
  janela->cmdOk->setFocus();
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{Confirma_Alteração});
  EXPECT_TRUE(doUsuário(QStringLiteral("Ana"), QStringLiteral("Muda_Fundo_de_Tela")).toBool());
  EXPECT_EQ(doUsuário(QStringLiteral("Ana"), QStringLiteral("Senha")).toInt(), Codifica_Senha(QStringLiteral("nova1")));
}

}  // namespace
