#pragma once
// The database window: shown modally by the main window at every start, before any other window
// touches data. When it has closed, Dados.Mdb and Manutenção.Mdb exist at the program's version,
// every connection of the program is open and any content pack left in Dados has been merged.
#include "platform/desktop/form.h"

class frmAtualiza_Versão : public desktop::Form {
 public:
  explicit frmAtualiza_Versão(QWidget* parent = nullptr);

 protected:
  void Form_Load() override;
};
