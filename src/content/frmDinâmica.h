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

#include "platform/desktop/form.h"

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

class frmDinâmica : public desktop::Form {
 public:
  explicit frmDinâmica(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void Exibir_Campos();

  void cmdInclusão_Click();
  void cmdAlteração_Click();
  void cmdExclusão_Click();
  void cmdOk_Click();
  void cmdCancelar_Click();
  void cmdLocaliza_Click();
  void cmdSair_Click();
  void cmdMovimenta_Registro_Click(int Index);
  void cmdExportação_Click();

  void txtDinâmica_Validate(bool& Cancel);
  void txtInstruções_Validate(bool& Cancel);
  void dbData_Última_Realização_Validate(bool& Cancel);

  // The kind of dynamic: the stored text of an option (0 to 3), and the option a stored text
  // selects.
  static QString Tipo_da_Opção(int opção);
  static int Opção_do_Tipo(const QString& tipo);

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

  QPushButton* cmdInclusão;
  QPushButton* cmdAlteração;
  QPushButton* cmdExclusão;
  QPushButton* cmdLocaliza;
  QPushButton* cmdMovimenta_Registro[3];  // 1 previous, 2 next
  QPushButton* cmdExportação;
  QPushButton* cmdImpressão;
  QPushButton* cmdOk;
  QPushButton* cmdCancelar;
  QPushButton* cmdSair;
  QProgressBar* pgbBarra_De_Progresso;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  // The row on screen is still stored; when another copy deleted it, the window moves to its
  // neighbour, tells message `mensagem` and answers false.
  bool Dinâmica_Ainda_Existe(int mensagem);
  // Drops what the table holds pending: a started row, or the row put into editing by its lock.
  void Descarta_Edição();
  void Mostra_Título(const QString& título);
  // The export's work between its gate and its end.
  void Exporta_Dinâmicas(const QString& arquivo);
  // Closes the window when it was asked to close while it was busy.
  void Fecha_Se_Pedido();

  std::int32_t Código_Exibido = 0;  // the code of the dynamic on screen
  bool Ocupado = false;             // the export or a deletion is letting events through
  bool Fechar_Ao_Terminar = false;  // the window was asked to close meanwhile
};
