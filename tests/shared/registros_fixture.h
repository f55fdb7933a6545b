/*
 * Builds a small database from nothing before each test and gives the test short ways to add rows
 * and to compare what the program showed. SetUp goes from the base state to the file, then the
 * tables, then the connections, because a connection can only open a file that is there. Rows go
 * in through the main connection, while message boxes and pointer changes are read back from the
 * fake desktop. A derived fixture with its own SetUp or TearDown has to call the ones here.
 */
#pragma once
// A program folder with Dados.Mdb made through the catalog, holding tblUsuário, tblPermissão and
// tblPergunta as the program builds them, and the program's connections open on it with its own
// connection string. The shared state starts as a program finds it.
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"
#include "support/registros.h"

namespace testsupport {

class RegistrosTest : public EstadoLimpoTest {
 protected:
  void SetUp() override {
    EstadoLimpoTest::SetUp();
    using adotest::Col;
    // Kept for the whole test, so a test can build further tables on the same database.
    catálogo = ado::make_catalog();
    catálogo->Create(adotest::createString(QStringLiteral("Dados.Mdb")));
    adotest::buildTable(catálogo, QStringLiteral("tblUsuário"),
                        {{"Usuário", ado::adWChar, 20},
                         {"Código_Usuário", ado::adInteger, 0, true},
                         {"Senha", ado::adInteger},
                         {"Biblioteca_Imagens_Local", ado::adWChar, 150, false, true},
                         {"Biblioteca_Imagens_Rede", ado::adWChar, 150, false, true},
                         {"Muda_Fundo_de_Tela", ado::adBoolean},
                         {"Quantidade_Execuções", ado::adInteger}},
                        {"idxCódigo_Usuário:Código_Usuário"}, {"idxUsuário:1:Usuário"});
    // The user name has room for 50 characters here but 20 in tblUsuário, so a longer name fits a
    // permission row and not a user row.
    adotest::buildTable(catálogo, QStringLiteral("tblPermissão"),
                        {{"Rotina", ado::adWChar, 100},
                         {"Código_Permissão", ado::adInteger, 0, true},
                         {"Usuário", ado::adWChar, 50},
                         {"Permissão_De_Inclusão", ado::adBoolean},
                         {"Permissão_De_Alteração", ado::adBoolean},
                         {"Permissão_De_Exclusão", ado::adBoolean},
                         {"Permissão_De_Consulta", ado::adBoolean}},
                        {"idxCódigo_Permissão:Código_Permissão"});
    // Pergunta_Original is as wide as Pergunta, so a question of full length fits in both.
    adotest::buildTable(catálogo, QStringLiteral("tblPergunta"),
                        {{"Pergunta", ado::adWChar, 124},
                         {"Código_Pergunta", ado::adInteger, 0, true},
                         {"Resposta_Correta", ado::adWChar, 50},
                         {"Resposta_Incorreta_1", ado::adWChar, 50},
                         {"Resposta_Incorreta_2", ado::adWChar, 50},
                         {"Resposta_Incorreta_3", ado::adWChar, 50},
                         {"Tipo", ado::adWChar, 1},
                         {"Já_Comparada", ado::adBoolean},
                         {"Já_Verificada", ado::adBoolean},
                         {"Pergunta_Original", ado::adWChar, 124, false, true}},
                        {"idxCódigo_Pergunta:Código_Pergunta", "idxPergunta:Pergunta",
                         "idxPergunta_Original:Pergunta_Original", "idxJá_Comparada:Já_Comparada",
                         "idxJá_Verificada:Já_Verificada"});

    using namespace Funções_Públicas;
    const QString dados = adotest::openString(QStringLiteral("Dados.Mdb"));
    // The list copies the pointers, not the connections, so Open acts on the program's own
    // objects. They must exist already, since nothing here creates them.
    for (const auto& conexão : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                                var_Conexão_Quaternária, var_Conexão_Temporária})
      conexão->Open(dados, QString(), QString(), -1);
    // For dBase files Jet takes a folder as the data source and each file in it as a table, so
    // this connection does not name Dados.Mdb.
    var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/;Extended Properties=Dbase IV;"),
                          QString(), QString(), -1);
    // Forgets the pointer changes made so far, so that first() or a count in a test sees its own
    // alone.
    fake.pointers.clear();
  }

  void TearDown() override {
    // The catalog lets go of Dados.Mdb before the base class clears up.
    catálogo.reset();
    EstadoLimpoTest::TearDown();
  }

  // Adds a row to a table of Dados.Mdb through the main connection; gives back its code.
  int insere(const QString& tabela, Valores valores) {
    return Insere_Linha(tabela, valores, Funções_Públicas::var_Conexão_Principal);
  }

  // The prompts of the boxes shown so far, and how message n shows.
  QStringList boxes() const {
    QStringList prompts;
    for (const auto& box : fake.boxes) prompts << box.prompt;
    return prompts;
  }
  // Gives the text as a box shows it, with the three exclamation marks, so it can be compared
  // directly with an entry of boxes().
  static QString message(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }
  // Takes the icon's file name with its extension: "Processamento.Ico" gives "99 ", the program's
  // folder and "/Ícones/Processamento.Ico", the form in which the fake desktop records an icon
  // pointer.
  QString pointer(const char* icon) const {
    return QStringLiteral("99 ") + App::Path() + QStringLiteral("/Ícones/") + QString::fromUtf8(icon);
  }

  ado::CatalogPtr catálogo;
};

}  // namespace testsupport
