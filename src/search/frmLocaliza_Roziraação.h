#pragma once
// The search dialog every register opens to find one of its records, by any field and any of seven
// comparisons, fourteen hits a page. The register opens var_Tabela_Pesquisa on its table and shows
// the dialog modally; a choice leaves the chosen code in var_Código_Localizado, var_Tabela_Dynaset
// on its row and the search's text in var_Instrução_SQL.
//
// In its lookup mode (var_Modo_Seleção) it lists the candidates a code lookup found (slots 1 to 14
// of var_Descrições_Encontradas and var_Códigos_Encontrados whose code is not 0), description in
// column 0 and code in column 3; a choice puts the code in var_Código_Escolhido only. Sair (or the
// close box) chooses nothing: var_Código_Escolhido stays 0.
//
// Each row of a page keeps its place in the result, so the pages are 1-14, 15-28 … whatever is
// pressed, and a choice goes straight to its row. A row another copy of the program deleted after
// the search is left out of the pages and cannot be chosen.
#include <QVariant>
#include <array>

#include "platform/desktop/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace desktop {
class DateBox;
class FlexGrid;
class NumberBox;
class SortedList;
}  // namespace desktop

class frmLocaliza_Roziraação : public desktop::Form {
 public:
  explicit frmLocaliza_Roziraação(QWidget* parent = nullptr);

  void Form_Load() override;
  void optOpção_Click(int Index);
  void cboCampo_a_Ser_Mostrado_Validate(bool& Cancel);
  void cboCampo_a_Ser_Mostrado_2_Validate(bool& Cancel);
  void cboCampo_de_Pesquisa_Click();
  void txtConteúdo_Change();
  void nbConteúdo_Change();
  void dbConteúdo_Change();
  void optConteúdo_Click(int Index);
  void cmdOk_Click();
  void cmdPróximos_14_Click();
  void cmdÚltimos_14_Click();
  void flxLocaliza_Click();
  void flxLocaliza_KeyPress(int& KeyAscii);
  void cmdSair_Click();

  QGroupBox* Frame1;
  desktop::SortedList* cboCampo_de_Pesquisa;
  QGroupBox* Frame2;
  desktop::SortedList* cboCampo_a_Ser_Mostrado;
  desktop::SortedList* cboCampo_a_Ser_Mostrado_2;
  QGroupBox* fraCondição;
  std::array<QRadioButton*, 7> optOpção{};
  QGroupBox* fraGrupo;
  QLineEdit* txtConteúdo;
  desktop::NumberBox* nbConteúdo;
  desktop::DateBox* dbConteúdo;
  std::array<QRadioButton*, 2> optConteúdo{};
  QLabel* Label2;
  QLabel* lblPesquisa;
  desktop::FlexGrid* flxLocaliza;
  QPushButton* cmdOk;
  QPushButton* cmdPróximos_14;
  QPushButton* cmdÚltimos_14;
  QPushButton* cmdSair;

  // The window's state while it is open.
  QString var_Campo_de_Pesquisa;
  QString var_Campo_a_Ser_Mostrado;
  QString var_Campo_a_Ser_Mostrado_2;
  QString var_Operador;
  QVariant var_Conteúdo;
  bool var_Carregando = false;
  QString var_Navegação;

 private:
  // One row of the result read for the grid.
  struct Linha {
    long posição = 0;
    QString texto[4];
  };
  enum class Classe { Nenhuma, Número, Texto, Data, SimNão };

  Classe Classe_do_Campo(const QString& campo) const;
  void Atualiza_Status();
  void Cabeçalho_Padrão();
  // Reads the result's row at `posição` by the row rule; false when another copy deleted it.
  bool Lê_Linha(long posição, Linha& linha);
  // Up to 14 rows that are still there, from `início` on in the direction given (+1 or -1).
  std::vector<Linha> Lê_Página(long início, int sentido);
  // Whether a row that is still there stands beyond `posição` in the direction given.
  bool Há_Linha_Além(long posição, int sentido);
  // "Nenhuma informação encontrada no banco de dados..." in row 1, over the whole row.
  void Mostra_Nada_Encontrado();
  void Esvazia_Linhas();
  void Mostra_Linha(int linha_grade, const Linha& linha);
  bool Resultado_Aberto() const;
  // The fields a row is read from, looked up once for a page.
  void Prepara_Leitura();
  // The grid's header and column layout, set only when it changes.
  void Aplica_Formato(const QString& formato);
  void Limpa_Grade();
  // Every second row shaded, the selection on the first cell.
  void Sombreia();

  // The place in the result of each grid row (0: none), and of the first and last row shown.
  std::array<long, 15> Posição_Linha{};
  long Primeira_Posição = 0;
  long Última_Posição = 0;
  int Campo_Lido[3] = {-1, -1, -1};
  bool Pesquisa_SimNão = false;
  QString Formato_Aplicado;
  QString Formato_Linhas;  // the header once a row is shown
};
