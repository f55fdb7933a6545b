#pragma once
// The register of adaptation requests: for each request its date, its text and the system it
// concerns (a code and a name). It browses, includes, alters, deletes and searches as every register
// does; each button checks its own right (message 4).
//
// The system: on the maker's computer the code is looked up in the maker's table of systems
// (tblSistema, which this program never creates); elsewhere the label shows the installation's
// folder. Outside the maker's folder the code box is hidden.
//
// Its two own buttons: E&xporta moves every request into the interchange database Temp.Mdb (the
// maker's computer or the developer user only); I&mporta arms, on the maker's computer, the import
// of requests from a file chosen when the date box is left: an interchange database ("…temp.mdb"),
// the maker's support archive ("…norvale2.arj") or an activity log (any other file). The window
// closes after every import.
//
// The main menu shows it modally (Show_Modal).
#include <QString>
#include <QStringList>
#include <cstdint>

#include "shared/janela_cadastro.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
namespace desktop {
class DateBox;
}

// The error records of an activity log, read line by line: a record opens at a line holding
// "Descrição do Erro:" (Quiribo's own records; Cofrelo's and Renovex's write "erro") and ends at the
// next line holding sixteen underscores. Each of its lines gives its first characters (its length
// without its outer blanks, less 4; none for a shorter one) followed by CR LF CR LF. A record that
// never ends gives nothing.
class Coletor_Log {
 public:
  // Takes one line; true when it ended a record, whose text is then in `registro`.
  bool Lê_Linha(const QString& linha, QString& registro);

 private:
  bool aberto_ = false;
  QString texto_;
};
// The texts of every record of the lines, in order.
QStringList Coleta_Registros_Log(const QStringList& linhas);

class frmAdaptação : public Janela_Cadastro {
 public:
  explicit frmAdaptação(QWidget* parent = nullptr);

  // The characters the system-code box shows: a whole 32-bit code, sign included.
  static constexpr int Caracteres_Código_Visíveis = 11;

  void Form_Load() override;
  void Abre_Tabelas() override;
  void Exibir_Campos() override;

  void cmdInclusão_Click() override;
  void cmdAlteração_Click() override;
  void cmdExclusão_Click() override;
  void cmdOk_Click() override;
  void cmdCancelar_Click() override;
  void cmdSair_Click() override;
  void cmdExportação_Click();
  void cmdImportação_Click();

  void txtAdaptação_Validate(bool& Cancel);
  void txtCódigo_Sistema_GotFocus();
  void txtCódigo_Sistema_Validate(bool& Cancel);
  void dbData_Solicitação_Validate(bool& Cancel);
  // Starts an armed import once the focus change that left the date box is over.
  void dbData_Solicitação_LostFocus();

  // The kinds of file the import takes, told by the end of the chosen file's name.
  enum class Tipo_Importação { Arquivo_Suporte, Banco_Intercâmbio, Log_Ocorrências };
  static Tipo_Importação Tipo_do_Arquivo(const QString& arquivo);

  QGroupBox* fraAdaptação;
  QLabel* Label1;
  QPlainTextEdit* txtAdaptação;
  QLabel* Label9;
  QLineEdit* txtCódigo_Sistema;
  QLabel* lblSistema;
  QLabel* Label17;
  desktop::DateBox* dbData_Solicitação;
  QProgressBar* pgbBarra_De_Progresso;
  QPushButton* cmdExportação;
  QPushButton* cmdImportação;

  // The import is armed (after I&mporta, until it has run).
  bool var_Modo_Importação = false;
  // The request text, kept while Transformar_Campos runs over the window.
  QString var_Texto_Adaptação;
  // The chosen interchange database holds tblAdaptação.
  bool var_Tabela_Encontrada = false;

 protected:
  void Form_Unload(bool& Cancel) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The system's name for the label, through the lookup on the maker's computer.
  void Mostra_Sistema();
  // The maker's table of systems exists in the main database.
  static bool Existe_Tabela_Sistema();

  // The export between its gate and its end; false when the register was empty once the export
  // held it: nothing moved, and nothing was told yet.
  bool Exporta_Adaptações(const QString& arquivo);
  // The register as it is stored, once another copy emptied it: no search, no request gone on screen.
  void Mostra_Registro_Armazenado();

  // The import, from the chosen file on, and its ending.
  void Importa();
  void Importa_Arquivo_Suporte(const QString& arquivo);
  void Importa_Banco_Intercâmbio(const QString& arquivo);
  void Importa_Log_Ocorrências(const QString& arquivo);
  void Encerra_Importação();
  // The code of the system named, in tblSistema; 0 when it is not there.
  std::int32_t Código_do_Sistema(const QString& nome);

  std::int32_t Código_Exibido = 0;  // the code of the request on screen
  bool importação_pendente_ = false;
};
