#pragma once
// The register of group dynamics: name, the materials it needs, its instructions, the date it was
// last run and the kind of place or programme it suits. It browses, includes, alters, deletes and
// searches as every register does; each button checks its own right (message 4), browsing and the
// search included, the search excepted.
//
// Its two own buttons: E&xporta copies every dynamic into the interchange database Temp.Mdb (only
// where the maker's marker file stands on the first drive), I&mprime prints the dynamic on screen.
//
// The main menu shows it modally (Show_Modal).
#include <QString>
#include <cstdint>
#include <vector>

#include "shared/janela_cadastro.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace desktop {
class DateBox;
}

// Browsing, the search (which needs no right here) and Sair are the register base's.
class frmDinâmica : public Janela_Cadastro {
 public:
  explicit frmDinâmica(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas() override;
  void Exibir_Campos() override;

  void cmdInclusão_Click() override;
  void cmdAlteração_Click() override;
  void cmdExclusão_Click() override;
  void cmdOk_Click() override;
  void cmdCancelar_Click() override;
  void cmdExportação_Click();
  // Prints the dynamic on screen (name, materials, kind, instructions) and closes the window; with
  // no dynamic on screen (an empty register, or one another copy deleted) it does nothing.
  void cmdImpressão_Click();

  void txtDinâmica_Validate(bool& Cancel);
  void txtInstruções_Validate(bool& Cancel);
  void dbData_Última_Realização_Validate(bool& Cancel);

  // The kind of dynamic: the stored text of an option (0 to 3), and the option a stored text
  // selects.
  static QString Tipo_da_Opção(int opção);
  static int Opção_do_Tipo(const QString& tipo);

  // The instructions cut into paragraphs at line breaks (carriage return or line feed): a run of
  // breaks ends one paragraph, which is then followed by an empty line in the printout; the text
  // after the last break is the last paragraph, with no empty line. A break at the start gives an
  // empty first paragraph; an empty text gives none.
  struct Parágrafo {
    QString texto;
    bool quebra;  // ended by a line break
    bool operator==(const Parágrafo&) const = default;
  };
  static std::vector<Parágrafo> Parágrafos_das_Instruções(const QString& instruções);
  // The sentence the printout gives a stored kind (blanks around it ignored, letter case compared).
  static QString Frase_do_Tipo(const QString& tipo);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label17;
  QGroupBox* fraDinâmica;
  QLineEdit* txtDinâmica;
  QPlainTextEdit* txtMateriais;
  QPlainTextEdit* txtInstruções;
  desktop::DateBox* dbData_Última_Realização;
  QGroupBox* fraDados;
  QRadioButton* optTipo_Dinâmica[4];

  QPushButton* cmdExportação;
  QPushButton* cmdImpressão;
  QProgressBar* pgbBarra_De_Progresso;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  // The export's work between its gate and its end.
  void Exporta_Dinâmicas(const QString& arquivo);

  // The fields from var_Tabela_Principal's row.
  void Mostra_Campos();
  std::int32_t Código_Exibido = 0;  // the code of the dynamic on screen
};
