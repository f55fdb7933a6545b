#pragma once
// The quotation search: any logged-in user looks for quotations ("Revelações de Deus") by subject,
// a whole keyword of a row of tblRevelação, or by text, anywhere in the quotation files
// Ajuda/cit_NNNN.txt, and opens a hit from the grid with the system's viewer. Shown modally from
// the main menu; F1 opens the help page "Revelações de Deus", F10 a quotation.
//
// The grid lists one hit per row (from row 1): the quotation's first whole lines, and in the hidden
// column 1 the row's Código_Revelação. It starts with 26 rows, grows by one per extra hit, and a
// search after one that listed more than 26 hits starts again at 26. A quotation opened from the
// grid turns blue and is left out of later searches by subject in this window (not by text).
//
// For the built-in developer user the header shows how many quotations are short (fewer than 30
// lines). On the maker's own copy a search by subject lists every hit to "Supervisor", only short
// quotations to the developer user, and nothing to anyone else.
//
// A search by text lets events through once per row: Sair or the close box stops it there and the
// window closes once the search has returned; OK and the grid do nothing meanwhile. A row whose
// quotation number is not 0 to 9999, or whose file is missing or unreadable, is passed over by the
// search by text; a hit by subject whose file is missing is listed with an empty preview.
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>

#include "platform/desktop/form.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace desktop {
class FlexGrid;
}

// The pieces of the search that need no window.

// The keyword rule: the text (trimmed, without regard to letter case) stands as one whole keyword
// of the list "a, b, c" — at its start or after a blank, and followed by a comma or the end. Only
// its first occurrence counts: "amor" fails "amoroso, amor". An empty text fails. `posição` gets
// the 1-based position of that first occurrence (0: none).
bool Palavra_Chave_Confere(const QString& palavras_chave, const QString& texto, std::int32_t* posição = nullptr);

// A quotation's lines as one text, each line followed by one blank.
QString Texto_da_Revelação(const QStringList& linhas);

// The preview of a hit: whole lines, each followed by one blank, until the text reaches 110
// characters or the lines run out.
QString Prévia_da_Revelação(const QStringList& linhas);

// Whether a quotation number names a file (0 to 9999).
bool Número_de_Revelação_Válido(qint64 número);

// <program folder>/Ajuda/cit_NNNN.txt (NNNN the number in four digits; an existing file of that
// name in another letter case is taken); "" for a number that names no file.
QString Caminho_da_Revelação(qint64 número);

// Expressão "TEXTO" não encontrada entre as Revelações de Deus...
QString Texto_Não_Encontrado(const QString& texto);

class frmRevelações_De_Deus : public desktop::Form {
 public:
  explicit frmRevelações_De_Deus(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void txtPesquisa_Validate(bool& Cancel);
  void cmdOk_Click();
  void flxRevelações_De_Deus_SelChange();
  void optPesquisa_Click(int Index);
  void optPesquisa_GotFocus(int Index);
  void cmdSair_Click();

  QGroupBox* fraRevelações_De_Deus;
  std::array<QRadioButton*, 2> optPesquisa{};
  QLineEdit* txtPesquisa;
  QPushButton* cmdOk;
  QPushButton* cmdSair;
  QProgressBar* pgbBarra_De_Progresso;
  desktop::FlexGrid* flxRevelações_de_Deus;

  // The hits listed in the grid (hit i in row i), the rows of tblRevelação when the window loaded,
  // and the quotations opened from the grid, by number.
  std::int32_t var_Quantidade_Encontrada = 0;
  std::int32_t var_Total_Revelações = 0;
  std::bitset<10000> var_Revelações_Lidas;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // Each returns false when the search was stopped before its end.
  bool Pesquisa_por_Assunto(const QString& texto);
  bool Pesquisa_por_Texto(const QString& texto, const desktop::Busy& ocupada);
  void Lista_Revelação(const QStringList& linhas, const QVariant& código);
};
