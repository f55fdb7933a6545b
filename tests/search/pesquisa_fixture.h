#pragma once
// The search dialog on an installed database: the questions and the search defaults emptied, the
// user logged in, helpers to fill the table and to drive the dialog through its controls.
#include <QStringList>
#include <memory>

#include "main/usuario_fixture.h"
#include "search/frmLocaliza_Roziraação.h"

namespace desktop {
class SortedList;
}

namespace pesquisatest {

// In the open dialog, as a user does it: the list's first field (Home), the comparison clicked, the
// text typed, OK clicked.
void Pesquisa_Como_Usuário(frmLocaliza_Roziraação& janela, int operador, const QString& texto);
// A mouse click on a row of the result grid.
void Clica_Linha(frmLocaliza_Roziraação& janela, int linha);

class PesquisaTest : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override;

  // A question with that text (the answers filled), its flag Já_Comparada as given; its code.
  int pergunta(const QString& texto, bool comparada = false);
  // "Pergunta 01" … "Pergunta nn"; their codes, in order.
  QList<int> perguntas(int quantas);
  // A defaults row of the user for the table (its name without "tbl").
  void critério(const QString& tabela, const QString& usuário, int pesquisa, int primeiro, int segundo);

  // Opens var_Tabela_Pesquisa on the table and loads the dialog, not shown.
  std::unique_ptr<frmLocaliza_Roziraação> abre(const QString& tabela);
  // Chooses the item of that field in the list (from code, as a user's choice would).
  static void escolhe(desktop::SortedList* lista, const QString& campo);
  // The field, the comparison (its index) and the text typed, then OK.
  static void pesquisa(frmLocaliza_Roziraação& janela, const QString& campo, int operador, const QString& texto);
  // Column 0 of rows 1 to 14 ("" for an empty row).
  static QStringList coluna0(const frmLocaliza_Roziraação& janela);
  // "Pergunta aa" … "Pergunta bb", then empty texts up to 14 rows; `desde` is the first grid row filled.
  static QStringList faixa(int de, int até, int desde = 1);
};

}  // namespace pesquisatest
