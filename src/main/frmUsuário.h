#pragma once
// The register of the people who may log in: name, password (typed twice, stored as its code), the
// folder of the user's background pictures, whether the desktop wallpaper follows the background,
// and the user's run counter; beside them, the user's rights per window in a grid.
//
// Who may do what: each button checks its own right (message 4), and the password of the logged-in
// user is asked again before an inclusion, an alteration or a deletion. Only the Supervisor includes
// users, changes other users' rights, and alters other users' records (and then only their rights);
// any other user alters only the own record (message 8). "Supervisor" and "Rezozadu Vodiri" cannot
// be deleted (message 7); the Supervisor keeps its name (message 38). Deleting a user deletes the
// user's rights too. Every user saved here gets a default search row for the table of states.
//
// The main menu shows it modally (Show_Modal).
#include <QString>
#include <cstdint>

#include "shared/janela_cadastro.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
namespace desktop {
class DirListBox;
class DriveListBox;
class FlexGrid;
}  // namespace desktop

class frmUsuário : public Janela_Cadastro {
 public:
  explicit frmUsuário(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas() override;
  void Exibir_Campos() override;

  void cmdInclusão_Click() override;
  void cmdAlteração_Click() override;
  void cmdExclusão_Click() override;
  void cmdOk_Click() override;
  void cmdCancelar_Click() override;

  void txtUsuário_Validate(bool& Cancel);
  void txtSenha_Validate(bool& Cancel);
  void txtSenha_Confirmação_Validate(bool& Cancel);
  void DirImagens_Validate(bool& Cancel);
  void drvImagens_Change();

  // The rights grid.
  void flxPermissão_De_Acesso_Click();
  void flxPermissão_De_Acesso_KeyPress(int& KeyAscii);

  QGroupBox* fraPermissão;
  desktop::FlexGrid* flxPermissão_de_Acesso;
  QGroupBox* fraUsuário;
  QCheckBox* chkMuda_Fundo_de_Tela;
  desktop::DirListBox* DirImagens;
  desktop::DriveListBox* drvImagens;
  QLineEdit* txtSenha_Confirmação;
  QLineEdit* txtSenha;
  QLineEdit* txtUsuário;

  // Rows of the rights grid that hold a user's rights.
  std::int32_t var_Quantidade_Permissões = 0;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  // The fields of var_Tabela_Principal's current row (the password and picture folder of the
  // logged-in user only).
  void Mostra_Campos();
  // The rights grid: emptied and filled with the rights of the user on screen, and written back.
  void Esvazia_Permissões();
  void Exibe_Permissões();
  void Grava_Permissões();
  // The new user's row of search defaults for the table of states.
  void Grava_Critério_Padrão(const QString& usuário);
  // The user's picture folder, as the operation stores it.
  void Grava_Pasta_Imagens();
  // The logged-in user types the password again; true when it matched.
  bool Senha_Confirmada();
  void Encerra_Operação();
  QString Título_Operação() const;

  std::int32_t Código_Exibido = 0;  // the code of the user on screen
  QString Nome_Exibido;            // and the name stored for that user (what the name box showed)
};
