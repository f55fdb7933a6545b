/*
 * Shades the even data rows of a grid by moving its current cell over them, and hands a vb::Error
 * to Trata_Erro instead of the caller.
 */
#include "shared/grade.h"

#include "platform/desktop/controls.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/pointer.h"
#include "shared/erros.h"

void Monta_Flex_Grid(desktop::FlexGrid& grade) {
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Processamento.Ico"));
  try {
    // A grid with only its header row has nothing to select or shade.
    if (grade.Rows() < 2) return;
    if (grade.ColSel() == 0) grade.setColSel(1);
    if (grade.RowSel() == 0) grade.setRowSel(1);
    // Read before the loop, because the painting below overwrites ColSel with each column it
    // visits.
    const int coluna_selecionada = grade.ColSel();
    const int linha_selecionada = grade.RowSel();
    for (int linha = 1; linha < grade.Rows(); ++linha) {
      grade.setRow(linha);
      // Odd rows keep their colour: with Rows() at 5, rows 2 and 4 are painted.
      if (linha % 2 != 0) continue;
      for (int coluna = 0; coluna < grade.Cols(); ++coluna) {
        grade.setCol(coluna);
        grade.setColSel(coluna);
        grade.setCellBackColor(desktop::VbColor(16777152));  // &HFFFFC0
      }
    }
    grade.setColSel(coluna_selecionada);
    grade.setRowSel(linha_selecionada);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, QStringLiteral("Funções Públicas"), QStringLiteral("Monta_Flex_Grid"));
  }
}
