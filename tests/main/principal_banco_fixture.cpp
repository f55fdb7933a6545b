#include "main/principal_banco_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include "platform/desktop/app.h"
#include "platform/desktop/system.h"
#include "shared/ajuda.h"
#include "shared/mensagens.h"
#include "shared/senha.h"

using namespace Funções_Públicas;
using adotest::buildTable;
using ado::adBoolean;
using ado::adInteger;
using ado::adWChar;

namespace maintest {

void Cria_Tabelas_Instaladas() {
  auto catálogo = ado::make_catalog();
  catálogo->setActiveConnection(adotest::openString(QStringLiteral("Dados.Mdb")));
  buildTable(catálogo, QStringLiteral("tblConfigur"),
             {{"Razão_Social", adWChar, 50},
              {"Versão_Maior", adInteger},
              {"Versão_Menor", adInteger},
              {"Versão_Revisão", adInteger},
              {"Monitora_Log_das_Atividades", adBoolean},
              {"Versão_Revelações_de_Deus", adInteger}});
  buildTable(catálogo, QStringLiteral("tblUsuário"),
             {{"Usuário", adWChar, 20},
              {"Código_Usuário", adInteger, 0, true},
              {"Senha", adInteger},
              {"Biblioteca_Imagens_Local", adWChar, 150, false, true},
              {"Biblioteca_Imagens_Rede", adWChar, 150, false, true},
              {"Muda_Fundo_de_Tela", adBoolean},
              {"Quantidade_Execuções", adInteger}},
             {"idxCódigo_Usuário:Código_Usuário"}, {"idxUsuário:1:Usuário"});
  buildTable(catálogo, QStringLiteral("tblPermissão"),
             {{"Rotina", adWChar, 100},
              {"Código_Permissão", adInteger, 0, true},
              {"Usuário", adWChar, 50},
              {"Permissão_De_Inclusão", adBoolean},
              {"Permissão_De_Alteração", adBoolean},
              {"Permissão_De_Exclusão", adBoolean},
              {"Permissão_De_Consulta", adBoolean}},
             {"idxCódigo_Permissão:Código_Permissão"});
  buildTable(catálogo, QStringLiteral("tblCritério_de_Consulta"),
             {{"Tabela", adWChar, 50},
              {"Código_Critério_de_Consulta", adInteger, 0, true},
              {"Usuário", adWChar, 20},
              {"Campo_de_Pesquisa", adInteger},
              {"Primeiro_Campo_de_Consulta", adInteger},
              {"Segundo_Campo_de_Consulta", adInteger}},
             {"idxCódigo_Critério_de_Consulta:Código_Critério_de_Consulta"}, {"idxTabela_Usuário:1:Tabela,Usuário"});

  const ado::ConnectionPtr conexão = catálogo->ActiveConnection();
  conexão->Execute(QStringLiteral(
      "Insert Into tblConfigur (Razão_Social, Versão_Maior, Versão_Menor, Versão_Revisão, "
      "Monitora_Log_das_Atividades, Versão_Revelações_de_Deus) "
      "Values ('Colocar aqui a razão social da empresa!!!!!!', 4, 14, 10, True, 0)"));
  const QString imagens = App::File(QStringLiteral("Ícones"));
  for (const auto& [usuário, senha] : {std::pair{"Rezozadu Vodiri", "quarnet"}, std::pair{"Supervisor", "pravo"}})
    conexão->Execute(QStringLiteral("Insert Into tblUsuário (Usuário, Senha, Biblioteca_Imagens_Local, "
                                    "Biblioteca_Imagens_Rede, Muda_Fundo_de_Tela, Quantidade_Execuções) "
                                    "Values ('%1', %2, '%3', '%3', False, 0)")
                         .arg(QString::fromUtf8(usuário))
                         .arg(Codifica_Senha(QString::fromUtf8(senha)))
                         .arg(imagens));
}

void JanelasTest::SetUp() {
  BancoTest::SetUp();
  Cria_Tabelas_Instaladas();
  QFile modelo(QStringLiteral(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg"));
  ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
  writeFile(QStringLiteral("Configura_Page_Time_Out.reg"), modelo.readAll());
  Instala_Ganchos_das_Janelas();
}

void JanelasTest::TearDown() {
  QLocale::setDefault(QLocale::system());
  desktop::setScreenSize(QSize());
  BancoTest::TearDown();
}

void JanelasTest::comJanelas(const std::function<void()>& ação, const std::vector<Passo>& passos) {
  size_t próximo = 0;
  QPointer<QWidget> atendida;
  QTimer vigia;
  vigia.callOnTimeout([&] {
    QWidget* janela = QApplication::activeModalWidget();
    if (!janela || janela == atendida || !janela->isVisible() || próximo >= passos.size()) return;
    atendida = janela;
    // Run apart from the watch, so that a step may open further windows and have them served.
    QTimer::singleShot(0, janela, [passo = passos[próximo++], alvo = QPointer<QWidget>(janela)] {
      if (alvo) passo(*alvo);
    });
  });
  vigia.start(5);
  bool esgotado = false;
  QTimer guarda;
  guarda.setSingleShot(true);
  guarda.callOnTimeout([&] {
    esgotado = true;
    while (QWidget* janela = QApplication::activeModalWidget()) janela->hide();
  });
  guarda.start(10000);

  ação();
  (void)QTest::qWaitFor([&] { return esgotado || (próximo == passos.size() && !QApplication::activeModalWidget()); }, 10000);
  EXPECT_FALSE(esgotado) << "a window was left open";
  EXPECT_EQ(próximo, passos.size()) << "fewer windows opened than expected";
}

QVariant JanelasTest::doUsuário(const QString& usuário, const QString& coluna) {
  return adotest::scalar(var_Conexão_Quaternária,
                         QStringLiteral("Select %1 From tblUsuário Where Usuário = '%2'").arg(coluna, usuário));
}

void JanelasTest::defineExecuções(const QString& usuário, int execuções) {
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblUsuário Set Quantidade_Execuções = %1 Where Usuário = '%2'")
                                       .arg(execuções)
                                       .arg(usuário));
}

QStringList JanelasTest::boxes() const {
  QStringList prompts;
  for (const auto& box : fake.boxes) prompts << box.prompt;
  return prompts;
}

QString JanelasTest::message(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }

}  // namespace maintest
