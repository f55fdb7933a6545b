#pragma once
// What every register window has: the nine command buttons with their names and captions, browsing
// the records (or the search result), the search, leaving, the active search and its caption, and
// the hint when there is no record to show. A register derives from it and adds its fields and its
// rules. The buttons are created here (parented to the window, in no layout: the window places
// them); clicking one calls its handler.
#include <QString>
#include <cstdint>

#include "platform/desktop/form.h"
#include "platform/desktop/ocupada.h"

class QPushButton;

// True while a search result (var_Tabela_Dynaset) is active: its source is not empty.
bool Pesquisa_Ativa();
// Closes the search result and empties its source, when it has one.
void Fecha_Pesquisa_Ativa();

class Janela_Cadastro : public desktop::Form {
 public:
  Janela_Cadastro(const QString& nome, const QString& entidade, bool masculino, QWidget* parent = nullptr);

  virtual void Abre_Tabelas() = 0;
  virtual void Exibir_Campos() = 0;
  virtual void cmdInclusão_Click() = 0;
  virtual void cmdAlteração_Click() = 0;
  virtual void cmdExclusão_Click() = 0;
  virtual void cmdOk_Click() = 0;
  virtual void cmdCancelar_Click() = 0;
  virtual void cmdMovimenta_Registro_Click(int Index);
  virtual void cmdLocaliza_Click();
  virtual void cmdSair_Click();

  QPushButton* cmdInclusão;
  QPushButton* cmdAlteração;
  QPushButton* cmdExclusão;
  QPushButton* cmdLocaliza;
  QPushButton* cmdMovimenta_Registro[3];  // 1 previous, 2 next
  QPushButton* cmdOk;
  QPushButton* cmdCancelar;
  QPushButton* cmdSair;

 protected:
  virtual void Mostra_Localiza() = 0;
  bool Navegação_Exige_Consulta = true;
  bool Pesquisa_Exige_Consulta = true;

  void Abre_Cadastro(bool verifica_permissão);
  bool Inicia_Exibição();
  static bool Sem_Registro_Atual();
  bool Exibe_Sem_Registro();
  void Mostra_Título(const QString& título);
  void Form_Unload(bool& Cancel) override;

 private:
  QString entidade_;
  bool masculino_;
};
