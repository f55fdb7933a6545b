#include "content/frmAdaptação.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "content/importa_suporte.h"
#include "database/importação.h"
#include "database/intercâmbio.h"
#include "platform/ado/errors.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/ajuda.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/progresso.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

// ---- The activity log's records ----

bool Coletor_Log::Lê_Linha(const QString& linha, QString& registro) {
  bool fechou = false;
  if (aberto_ && linha.contains(QStringLiteral("________________"))) {
    registro = texto_;
    texto_.clear();
    aberto_ = false;
    fechou = true;
  }
  if (linha.contains(QStringLiteral("Descrição do Erro:"))) aberto_ = true;
  if (aberto_) {
    const qsizetype tamanho = vb::Trim(linha).size() - 4;
    texto_ += linha.left(tamanho > 0 ? tamanho : 0) + QStringLiteral("\r\n\r\n");
  }
  return fechou;
}

QStringList Coleta_Registros_Log(const QStringList& linhas) {
  Coletor_Log coletor;
  QStringList registros;
  QString registro;
  for (const QString& linha : linhas)
    if (coletor.Lê_Linha(linha, registro)) registros << registro;
  return registros;
}

namespace {

const QString Nome_Janela = QStringLiteral("frmAdaptação");
const QString Tabela = QStringLiteral("tblAdaptação");
const QString Índice_Código = QStringLiteral("idxCódigo_Adaptação");
const QString Tabela_Sistema = QStringLiteral("tblSistema");
const QString Inclusão = QStringLiteral("Inclusão");
const QString Alteração = QStringLiteral("Alteração");
const QString Exclusão = QStringLiteral("Exclusão");
const QString Consulta = QStringLiteral("Consulta");
const QString Usuário_Desenvolvedor = QStringLiteral("Rezozadu Vodiri");
const QString Não_Encontrado = QStringLiteral("Código não encontrado no sistema! Tente novamente");
const QString CR = QStringLiteral("\r");

QString Título_da_Adaptação(const QString& operação, std::int32_t código) {
  return operação + QStringLiteral(" da Adaptação ") + vb::FormatNumberBR(código);
}

// A text column that refuses an empty text takes no value instead.
QVariant Texto_ou_Nulo(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

// The most an activity log brought for import may hold. It is read whole and held as text and as
// lines while it is imported, several times its size in memory; a log of tens of thousands of
// records stays far below this.
constexpr qint64 Maior_Log_Importado = 64LL * 1024 * 1024;

// The lines of a text file, as Line Input reads them: ended by CR LF, LF or CR. A file beyond
// Maior_Log_Importado is not read (321).
QStringList Linhas_do_Arquivo(const QString& arquivo) {
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly)) throw vb::Error(53, QStringLiteral("File not found"));
  const auto grande_demais = [&](qint64 tamanho) {
    return vb::Error(321, QDir::toNativeSeparators(arquivo) +
                              QStringLiteral(": o arquivo tem %1 bytes ou mais, e o programa não lê dele mais de %2")
                                  .arg(tamanho)
                                  .arg(Maior_Log_Importado));
  };
  if (entrada.size() > Maior_Log_Importado) throw grande_demais(entrada.size());
  const QByteArray bytes = entrada.read(Maior_Log_Importado + 1);  // it may have grown since
  if (bytes.size() > Maior_Log_Importado) throw grande_demais(bytes.size());
  const QString texto = text::decodeTextFile(bytes);
  static const QRegularExpression fim_de_linha(QStringLiteral("\r\n|\n|\r"));
  QStringList linhas = texto.split(fim_de_linha);
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
  return linhas;
}

QString Texto_Intercâmbio_Inutilizável(const QString& arquivo, const QString& resultado) {
  return QStringLiteral("O arquivo ") + QDir::toNativeSeparators(arquivo) +
         QStringLiteral(" não pôde ser usado, pois está danificado ou incompleto.") + CR + CR + resultado;
}

void Aviso(const QString& texto) {
  desktop::MsgBox(texto + QStringLiteral("!!!"), desktop::vbExclamation, QStringLiteral("Atenção!!!"));
}

}  // namespace

frmAdaptação::Tipo_Importação frmAdaptação::Tipo_do_Arquivo(const QString& arquivo) {
  if (vb::LCase(vb::Trim(vb::Right(arquivo, 12))) == QStringLiteral("norvale2.arj")) return Tipo_Importação::Arquivo_Suporte;
  if (vb::LCase(vb::Trim(vb::Right(arquivo, 8))) == QStringLiteral("temp.mdb")) return Tipo_Importação::Banco_Intercâmbio;
  return Tipo_Importação::Log_Ocorrências;
}

frmAdaptação::frmAdaptação(QWidget* parent) : Janela_Cadastro(Nome_Janela, QStringLiteral("Adaptação"), false, parent) {
  setHelpTopic(QStringLiteral("Adaptação"));
  auto nomeia = [](auto* controle, const QString& nome) {
    controle->setObjectName(nome);
    return controle;
  };
  auto botão = [&](const QString& texto, const QString& nome) { return nomeia(new QPushButton(texto, this), nome); };
  auto rótulo = [&](const QString& texto, const QString& nome) { return nomeia(new QLabel(texto), nome); };

  cmdExportação = botão(QStringLiteral("E&xporta"), QStringLiteral("cmdExportação"));
  cmdImportação = botão(QStringLiteral("I&mporta"), QStringLiteral("cmdImportação"));
  connect(cmdExportação, &QPushButton::clicked, this, [this] { cmdExportação_Click(); });
  connect(cmdImportação, &QPushButton::clicked, this, [this] { cmdImportação_Click(); });

  fraAdaptação = nomeia(new QGroupBox(this), QStringLiteral("fraAdaptação"));
  Label1 = rótulo(QStringLiteral("Adaptação:"), QStringLiteral("Label1"));
  Label9 = rótulo(QStringLiteral("Sistema:"), QStringLiteral("Label9"));
  Label17 = rótulo(QStringLiteral("Data da Solicitação:"), QStringLiteral("Label17"));
  txtAdaptação = nomeia(new QPlainTextEdit, QStringLiteral("txtAdaptação"));
  txtAdaptação->setFont(desktop::FixedFont());
  txtAdaptação->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtAdaptação->setTabChangesFocus(true);
  // Enter moves on as in every field, with Shift or Ctrl too: no key breaks the line.
  desktop::SetEnterMovesOn(txtAdaptação, true);
  txtCódigo_Sistema = nomeia(new QLineEdit, QStringLiteral("txtCódigo_Sistema"));
  txtCódigo_Sistema->setFont(desktop::FixedFont());
  desktop::SetMaxLength(txtCódigo_Sistema, 50);
  // The box takes up to 50 typed initials for a lookup, but what it keeps is a system code: it
  // shows a whole 32-bit code, and the system's name stands beside it.
  txtCódigo_Sistema->setFixedWidth(desktop::WidthForLength(txtCódigo_Sistema, Caracteres_Código_Visíveis));
  lblSistema = nomeia(new QLabel, QStringLiteral("lblSistema"));
  lblSistema->setFont(desktop::FixedFont());
  desktop::SetBorderStyle(lblSistema, 1);
  // Room for a 50-character name.
  lblSistema->setMinimumWidth(QFontMetrics(lblSistema->font()).horizontalAdvance(QString(51, u'W')));
  dbData_Solicitação = nomeia(new desktop::DateBox, QStringLiteral("dbData_Solicitação"));
  dbData_Solicitação->setFont(desktop::FixedFont());
  dbData_Solicitação->setMinimumWidth(
      QFontMetrics(dbData_Solicitação->font()).horizontalAdvance(QStringLiteral("00/00/00000")) + 40);

  auto* sistema = new QHBoxLayout;
  sistema->addWidget(txtCódigo_Sistema);
  sistema->addWidget(lblSistema, 1);
  auto* campos = new QGridLayout(fraAdaptação);
  campos->addWidget(Label1, 0, 0, Qt::AlignTop);
  campos->addWidget(txtAdaptação, 0, 1);
  campos->addWidget(Label9, 1, 0);
  campos->addLayout(sistema, 1, 1);
  campos->addWidget(Label17, 2, 0);
  campos->addWidget(dbData_Solicitação, 2, 1, Qt::AlignLeft);
  campos->setRowStretch(0, 1);
  setTabOrder(txtAdaptação, txtCódigo_Sistema);
  setTabOrder(txtCódigo_Sistema, dbData_Solicitação);

  auto* comandos = new QHBoxLayout;
  for (QPushButton* b : {cmdInclusão, cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1],
                         cmdMovimenta_Registro[2], cmdExportação, cmdImportação})
    comandos->addWidget(b);
  comandos->addStretch();
  auto* coluna = new QVBoxLayout;
  for (QPushButton* b : {cmdOk, cmdCancelar, cmdSair}) coluna->addWidget(b);
  coluna->addStretch();

  pgbBarra_De_Progresso = nomeia(new QProgressBar(this), QStringLiteral("pgbBarra_De_Progresso"));
  pgbBarra_De_Progresso->setTextVisible(false);

  auto* janela = new QGridLayout(this);
  janela->addLayout(comandos, 0, 0, 1, 2);
  janela->addWidget(fraAdaptação, 1, 0);
  janela->addLayout(coluna, 1, 1);
  janela->addWidget(pgbBarra_De_Progresso, 2, 0, 1, 2);
  resize(sizeHint().width(), 480);

  SetValidate(txtAdaptação, [this](bool& Cancel) { txtAdaptação_Validate(Cancel); });
  SetValidate(txtCódigo_Sistema, [this](bool& Cancel) { txtCódigo_Sistema_Validate(Cancel); });
  SetValidate(dbData_Solicitação, [this](bool& Cancel) { dbData_Solicitação_Validate(Cancel); });
  txtCódigo_Sistema->installEventFilter(this);
  dbData_Solicitação->installEventFilter(this);
}

bool frmAdaptação::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == txtCódigo_Sistema) {
    txtCódigo_Sistema_GotFocus();
  } else if (event->type() == QEvent::FocusOut && watched == dbData_Solicitação) {
    // The focus went to another control of the window (not to a box, a popup or another window).
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) dbData_Solicitação_LostFocus();
  }
  return Janela_Cadastro::eventFilter(watched, event);
}

// ---- Opening and showing ----

void frmAdaptação::Form_Load() {
  try {
    Abre_Cadastro(true);
    if (!Pasta_do_Fabricante()) {
      txtCódigo_Sistema->setVisible(false);
      lblSistema->setText(Pasta_Sem_Unidade());
    }
    var_Modo_Importação = false;
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

bool frmAdaptação::Existe_Tabela_Sistema() {
  try {
    var_Conexão_Principal->Execute(QStringLiteral("Select Código_Sistema, Sistema From tblSistema Where 1 = 0"));
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

void frmAdaptação::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    var_Tabela_Principal->setIndex(Índice_Código);
    // Without the maker's table of systems every code is unknown.
    var_Tabela_Secundária = ado::make_recordset();
    if (Computador_do_Fabricante() && Existe_Tabela_Sistema()) {
      Abre_Tabela_Secundária(Tabela_Sistema);
      var_Tabela_Secundária->setIndex(QStringLiteral("idxSistema"));
    }
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmAdaptação::Exibir_Campos() {
  try {
    if (!Inicia_Exibição()) return;
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    // A request another copy deleted gives its place to its neighbour.
    if (!Sem_Registro_Atual() && !Registro_Existe(tabela)) Passa_Registro_Excluído(tabela);
    Código_Exibido = 0;
    if (Exibe_Sem_Registro()) return;

    txtAdaptação->setPlainText(vb::Trim(tabela->Fields("Adaptação").Value().toString()));
    dbData_Solicitação->setValue(tabela->Fields("Data_Solicitação").Value().toDate());
    txtCódigo_Sistema->setText(vb::Trim(tabela->Fields("Código_Sistema").Value().toString()));
    Código_Exibido = tabela->Fields("Código_Adaptação").Value().toInt();
    Mostra_Título(Título_da_Adaptação(var_Operação_Atual, Código_Exibido));
    Mostra_Sistema();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Exibir_Campos"));
  }
}

void frmAdaptação::Mostra_Sistema() {
  if (!Computador_do_Fabricante()) {
    lblSistema->setText(Pasta_Sem_Unidade());
    return;
  }
  if (!Existe_Tabela_Sistema()) {
    lblSistema->setText(Não_Encontrado);
    return;
  }
  QString código = txtCódigo_Sistema->text();
  Encontrou_Roziraação(código, *txtCódigo_Sistema, Tabela_Sistema, QStringLiteral("idxCódigo_Sistema"),
                       QStringLiteral("Sistema"), *lblSistema, 0);
}

// ---- The operations ----

void frmAdaptação::cmdInclusão_Click() {
  try {
    if (!var_Permite_Inclusão) {
      Mensagem(4);
      return;
    }
    Inicia_Transação();
    var_Operação_Atual = Inclusão;
    setWindowTitle(var_Operação_Atual + QStringLiteral(" de Adaptações"));
    Limpar_Campos(*this);
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    cmdImportação->setEnabled(false);
    txtCódigo_Sistema->setText(QStringLiteral("0"));
    txtAdaptação->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdInclusão_Click"));
  }
}

void frmAdaptação::cmdAlteração_Click() {
  try {
    if (!var_Permite_Alteração) {
      Mensagem(4);
      return;
    }
    if (Lastrec(Tabela, var_Conexão_Principal) == 0) {
      Mensagem(22);
      return;
    }
    if (!Registro_Ainda_Existe(22)) return;
    if (!Inicia_Operação(var_Tabela_Principal)) return;
    // The lock read the request as it is stored now: another copy may have saved it since.
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    txtAdaptação->setPlainText(vb::Trim(tabela->Fields("Adaptação").Value().toString()));
    dbData_Solicitação->setValue(tabela->Fields("Data_Solicitação").Value().toDate());
    txtCódigo_Sistema->setText(vb::Trim(tabela->Fields("Código_Sistema").Value().toString()));
    var_Operação_Atual = Alteração;
    setWindowTitle(Título_da_Adaptação(Alteração, Código_Exibido));
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    cmdImportação->setEnabled(false);
    txtAdaptação->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdAlteração_Click"));
  }
}

void frmAdaptação::cmdExclusão_Click() {
  try {
    if (!var_Permite_Exclusão) {
      Mensagem(4);
      return;
    }
    if (Lastrec(Tabela, var_Conexão_Principal) == 0) {
      Mensagem(23);
      return;
    }
    if (!Registro_Ainda_Existe(23)) return;
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    Exclusão_Confirmada(tabela, [this] { setWindowTitle(Título_da_Adaptação(Exclusão, Código_Exibido)); });
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExclusão_Click"));
  }
}

void frmAdaptação::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    // A request saved without visiting the date box: the box's own rules apply.
    if (dbData_Solicitação->IsEmpty()) dbData_Solicitação->setValue(desktop::Date());
    if (!Pasta_do_Fabricante()) lblSistema->setText(Pasta_Sem_Unidade());
    // The request is stored as typed; the other fields are capitalised.
    var_Texto_Adaptação = txtAdaptação->toPlainText();
    Transformar_Campos(*this);
    txtAdaptação->setPlainText(var_Texto_Adaptação);
    if (Confirma(*this)) {
      const ado::RecordsetPtr tabela = var_Tabela_Principal;
      if (var_Operação_Atual == Inclusão) tabela->AddNew();
      tabela->Fields("Adaptação").setValue(Texto_ou_Nulo(var_Texto_Adaptação));
      const QDate dia = dbData_Solicitação->Value();
      tabela->Fields("Data_Solicitação").setValue(dia.isValid() ? QVariant(dia) : QVariant(desktop::Date()));
      tabela->Fields("Código_Sistema").setValue(static_cast<std::int32_t>(vb::Val(txtCódigo_Sistema->text())));
      tabela->Fields("Nome_Sistema").setValue(Texto_ou_Nulo(vb::Left(lblSistema->text(), 50)));
      Grava(tabela, false);
      Conclui_Operação(tabela);
      if (var_Duplicidade_Exibida) Abre_Tabelas();
      var_Duplicidade_Exibida = false;
    } else {
      Descarta_Edição();
    }
    Conclui_Operação(var_Tabela_Principal);
    Fecha_Pesquisa_Ativa();
    Exibir_Campos();
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
    cmdImportação->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmAdaptação::cmdCancelar_Click() {
  try {
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
    cmdImportação->setEnabled(true);
    Cancela_Operação(var_Tabela_Principal);
    // An armed import is given up.
    var_Modo_Importação = false;
    txtAdaptação->setEnabled(true);
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdCancelar_Click"));
  }
}

void frmAdaptação::cmdSair_Click() {
  try {
    // The export and the import leave the temporary connection on the interchange database.
    if (!var_Conexão_Temporária->ConnectionString().isEmpty()) Temporária_em_Dados();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSair_Click"));
  }
  Janela_Cadastro::cmdSair_Click();
}

void frmAdaptação::Form_Unload(bool& Cancel) {
  try {
    // Closed by its window box in the middle of an operation: nothing typed is kept.
    Descarta_Edição();
    Finaliza_Transação();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSair_Click"));
  }
  Janela_Cadastro::Form_Unload(Cancel);
}

// ---- Field checks ----

void frmAdaptação::txtAdaptação_Validate(bool& Cancel) {
  if (desktop::ButtonValue(cmdCancelar)) return;
  if (vb::Trim(txtAdaptação->toPlainText()).isEmpty()) {
    Mensagem(10);
    Cancel = true;
    return;
  }
  if (txtCódigo_Sistema->isHidden()) Habilitar_Botão_OK(*this);
}

void frmAdaptação::txtCódigo_Sistema_GotFocus() {
  if (var_Roziraação_Encontrada) return;
  Facilita_Preenchimento(*this, *txtCódigo_Sistema, *lblSistema);
}

void frmAdaptação::txtCódigo_Sistema_Validate(bool& Cancel) {
  try {
    if (desktop::ButtonValue(cmdCancelar)) return;
    bool encontrou = false;
    if (Existe_Tabela_Sistema()) {
      QString texto = txtCódigo_Sistema->text();
      encontrou = Encontrou_Roziraação(texto, *txtCódigo_Sistema, Tabela_Sistema, QStringLiteral("idxCódigo_Sistema"),
                                       QStringLiteral("Sistema"), *lblSistema, 0);
    } else {
      lblSistema->setText(Não_Encontrado);
    }
    if (encontrou) Habilitar_Botão_OK(*this);
    else Cancel = true;
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("txtCódigo_Sistema_Validate"));
  }
}

void frmAdaptação::dbData_Solicitação_Validate(bool& Cancel) {
  try {
    if (dbData_Solicitação->IsEmpty()) dbData_Solicitação->setValue(desktop::Date());
    QString texto = dbData_Solicitação->text();
    if (!Calendário(texto, 0, *this)) {
      Cancel = true;
      return;
    }
    if (!Pasta_do_Fabricante()) lblSistema->setText(Pasta_Sem_Unidade());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("dbData_Solicitação_Validate"));
  }
}

// ---- The export ----

void frmAdaptação::Mostra_Registro_Armazenado() {
  // A search of the register as it was would still offer the rows gone since.
  Fecha_Pesquisa_Ativa();
  Abre_Tabelas();
  Exibir_Campos();
}

void frmAdaptação::cmdExportação_Click() {
  try {
    if (!Computador_do_Fabricante() && var_Usuário_Atual != Usuário_Desenvolvedor) {
      Mensagem(2);
      return;
    }
    var_Última_Instrução.clear();
    if (Lastrec(Tabela, var_Conexão_Principal) == 0) {
      // Another copy may have emptied the register under the request on screen.
      Mostra_Registro_Armazenado();
      Mensagem(27);
      return;
    }
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    cmdImportação->setEnabled(false);
    const QString arquivo = Caminho_Intercâmbio();
    const bool nenhuma = Intercâmbio_Utilizável(arquivo, Nome_Janela, QStringLiteral("cmdExportação_Click")) &&
                         !Exporta_Adaptações(arquivo);
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
    cmdImportação->setEnabled(true);
    // Another copy moved every request while this export waited for the register.
    if (nenhuma) Mensagem(27);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExportação_Click"));
  }
}

namespace {

// One request as it travels into the interchange database.
struct Solicitação {
  QVariant adaptação, data, código_sistema, nome_sistema;
};

const char* const Colunas_Copiadas[] = {"Adaptação", "Data_Solicitação", "Código_Sistema", "Nome_Sistema"};

Solicitação Lê_Solicitação(const ado::RecordsetPtr& tabela) {
  return {tabela->Fields("Adaptação").Value(), tabela->Fields("Data_Solicitação").Value(),
          tabela->Fields("Código_Sistema").Value(), tabela->Fields("Nome_Sistema").Value()};
}

bool Grava_Solicitação(const ado::RecordsetPtr& destino, const Solicitação& s) {
  destino->AddNew();
  destino->Fields("Adaptação").setValue(s.adaptação);
  destino->Fields("Data_Solicitação").setValue(s.data);
  destino->Fields("Código_Sistema").setValue(s.código_sistema);
  destino->Fields("Nome_Sistema").setValue(s.nome_sistema);
  return Grava(destino, false);
}

// Runs a deletion on the register through the temporary connection, where Dados.Mdb is attached,
// in the batch of both files. A deletion the database refuses (a full disk) ends the batch, told
// once.
bool Exclui_do_Registro(const QString& condição) {
  try {
    var_Conexão_Temporária->Execute(QStringLiteral("Delete From [") + Esquema_Dados + QStringLiteral("].") + Tabela +
                                    QStringLiteral(" Where ") + condição);
    return true;
  } catch (const vb::Error& erro) {
    Exibe_Recusa(erro.number, erro.description);
    var_Lote_Recusado = true;
    Desfaz_Transação();
    return false;
  }
}

// Takes the register's write lock for the batch before the first request is read: from then on no
// other copy can change a request between its copy and its deletion.
bool Reserva_Registro() { return Exclui_do_Registro(QStringLiteral("Código_Adaptação Is Null")); }

// The deletion of the request the register's table stands on (its lock taken there), with the audit
// row of a deletion of that table. The request itself goes out of the register with the others once
// all are copied, in the same transaction.
bool Exclui_Solicitação(const ado::RecordsetPtr& origem, QList<std::int32_t>& códigos) {
  const QVariant código = origem->Fields("Código_Adaptação").Value();
  return Grava_Exclusão(origem, [&] {
    códigos << código.toInt();
    if (origem->EditMode() != ado::adEditNone) origem->CancelUpdate();
  });
}

// Deletes the copied requests of these codes from the register.
bool Exclui_Solicitações(const QList<std::int32_t>& códigos) {
  for (const QString& condição : Condições_por_Códigos(QStringLiteral("Código_Adaptação"), códigos))
    if (!Exclui_do_Registro(condição)) return false;
  return true;
}

}  // namespace

bool frmAdaptação::Exporta_Adaptações(const QString& arquivo) {
  // Closing waits for the end of the move.
  const desktop::Busy ocupada(this);
  const QString Procedimento = QStringLiteral("cmdExportação_Click");
  const bool arquivo_novo = !QFileInfo::exists(arquivo);
  bool vazio = false;
  try {
    // The requests of an earlier export still in the file stay in its table, ahead of the new
    // ones; a table that cannot be read whole stops the export before anything moves. Only a
    // missing table is built anew.
    bool tabela_anterior = false;
    if (QFileInfo::exists(arquivo)) {
      QStringList colunas;
      for (const char* coluna : Colunas_Copiadas) colunas << QString::fromUtf8(coluna);
      const Exame exame = Examina_Arquivo(arquivo, {{Tabela, colunas}});
      if (!exame.legível) {
        Devolve_Conexões_Intercâmbio();
        Aviso(Texto_Intercâmbio_Inutilizável(arquivo, QStringLiteral("Nenhuma Adaptação foi exportada e o arquivo "
                                                                     "ficou como estava")));
        return true;
      }
      tabela_anterior = exame.tabelas[0] == Tabela_Entregue::Legível;
    } else {
      Cria_Banco_Intercâmbio(arquivo);
      if (var_Catálogo->ActiveConnection() && var_Catálogo->ActiveConnection()->State() == ado::adStateOpen)
        var_Catálogo->ActiveConnection()->Close();
    }
    if (tabela_anterior) Temporária_no_Intercâmbio(arquivo);
    else Recria_Tabela_Intercâmbio(arquivo, Tabela);
    // The deletions go into the register through the temporary connection, so that they and the
    // copies are one transaction, committed in both files as one even against a kill between them.
    var_Conexão_Temporária->AttachDatabase(Arquivo_da_Pasta_Dados(QStringLiteral("Dados.Mdb")), Esquema_Dados);
    var_Catálogo->setActiveConnection(var_Conexão_Principal);

    const ado::RecordsetPtr origem = var_Tabela_Principal;
    for (;;) {
      // The copies and the deletions are one batch: a refusal leaves both databases as they were.
      Inicia_Lote();
      Abre_Tabela_Temporária(Tabela);
      const ado::RecordsetPtr destino = var_Tabela_Temporária;
      if (!Reserva_Registro()) break;
      // The requests as they stand once the register is this export's: another copy may have moved
      // every one meanwhile.
      if (!Registro_Desde_o_Início(origem)) {
        vazio = true;
        break;
      }
      var_Contador_Progresso = 0;
      var_Início_Processamento = desktop::Time();
      bool tomada = false;
      QList<std::int32_t> códigos;  // of the requests copied, deleted once all are
      while (!origem->EOF_()) {
        ++var_Contador_Progresso;
        Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);
        // A request another copy deleted meanwhile is passed over.
        if (Registro_Legível(origem)) {
          // The request is taken (its lock) and read as it is stored now.
          try {
            origem->Fields(0).setValue(origem->Fields(0).Value());
          } catch (const vb::Error& erro) {
            // Only another copy's hold is waited for; any other error stops the export whole.
            if (!ado::retryMayCure(erro)) throw;
            tomada = true;
            break;
          }
          if (!Grava_Solicitação(destino, Lê_Solicitação(origem)) || !Exclui_Solicitação(origem, códigos)) break;
        }
        origem->MoveNext();
        desktop::DoEvents();
      }
      if (!tomada || Lote_Recusado()) {
        if (!Lote_Recusado() && Exclui_Solicitações(códigos)) Barra_de_Progresso_Concluída(1, var_Total_Registros, *this);
        break;
      }
      // Another copy holds this request. What this export did is undone, so that it holds no
      // write lock on Dados.Mdb while it waits and the other copy's save goes through; then the
      // move starts over with the requests as they are stored then.
      Descarta_Edição();
      Desfaz_Transação();
      Trava(origem, var_Conexão_Principal, true);
      if (origem->EditMode() != ado::adEditNone) origem->CancelUpdate();
      origem->Requery();
    }

    if (vazio)
      Desfaz_Lote();
    else if (!Lote_Recusado())
      Finaliza_Lote();
  } catch (const vb::Error& e) {
    Descarta_Edição();
    Desfaz_Transação();
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, Procedimento);
    var_Lote_Aberto = false;
  }
  try {
    var_Tabela_Temporária = ado::make_recordset();
    Devolve_Conexões_Intercâmbio();
    // Nothing moved: a file made for this export does not stay behind, unless another copy's export
    // moved its requests (or anything else) into it while this one waited for the register.
    if (vazio && arquivo_novo) Descarta_Intercâmbio_Criado(arquivo);
    if (vazio) {
      Mostra_Registro_Armazenado();
    } else {
      Abre_Tabelas();
      Exibir_Campos();
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, Procedimento);
  }
  return !vazio;
}

// ---- The import ----

void frmAdaptação::cmdImportação_Click() {
  try {
    if (!Computador_do_Fabricante()) {
      Mensagem(2);
      return;
    }
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    cmdImportação->setEnabled(false);
    txtAdaptação->setEnabled(false);
    txtCódigo_Sistema->clear();
    dbData_Solicitação->setValue(desktop::Date());
    var_Modo_Importação = true;
    if (txtCódigo_Sistema->isVisible()) txtCódigo_Sistema->setFocus();
    else dbData_Solicitação->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdImportação_Click"));
  }
}

void frmAdaptação::dbData_Solicitação_LostFocus() {
  if (!Computador_do_Fabricante() || !var_Modo_Importação || importação_pendente_) return;
  // The picker opens once the focus change is over, and only when the date was accepted.
  importação_pendente_ = true;
  QPointer<frmAdaptação> janela(this);
  QTimer::singleShot(0, this, [janela] {
    if (!janela) return;
    janela->importação_pendente_ = false;
    if (!janela->var_Modo_Importação || QApplication::focusWidget() == janela->dbData_Solicitação ||
        !janela->dbData_Solicitação->Value().isValid())
      return;
    janela->Importa();
  });
}

void frmAdaptação::Importa() {
  const QString Procedimento = QStringLiteral("dbData_Solicitação_LostFocus");
  {
    // Closing waits for the end of the import.
    const desktop::Busy ocupada(this);
    try {
      const QString arquivo = desktop::current().openFileName(QString(), QString(), QString());
      if (!arquivo.isEmpty()) {
        switch (Tipo_do_Arquivo(arquivo)) {
          case Tipo_Importação::Arquivo_Suporte:
            Importa_Arquivo_Suporte(arquivo);
            break;
          case Tipo_Importação::Banco_Intercâmbio:
            Importa_Banco_Intercâmbio(arquivo);
            break;
          case Tipo_Importação::Log_Ocorrências:
            Importa_Log_Ocorrências(arquivo);
            break;
        }
      }
    } catch (const vb::Error& e) {
      Descarta_Edição();
      Desfaz_Transação();
      Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, Procedimento);
      var_Lote_Aberto = false;
    }
  }
  Encerra_Importação();
}

void frmAdaptação::Importa_Arquivo_Suporte(const QString& arquivo) { Importa_Suporte_Arj(*this, arquivo); }

std::int32_t frmAdaptação::Código_do_Sistema(const QString& nome) {
  const ado::RecordsetPtr sistemas = var_Tabela_Secundária;
  if (nome.isEmpty() || sistemas->State() != ado::adStateOpen) return 0;
  sistemas->Seek(nome, ado::adSeekFirstEQ);
  if (sistemas->EOF_() || sistemas->BOF()) return 0;
  return sistemas->Fields("Código_Sistema").Value().toInt();
}

void frmAdaptação::Importa_Banco_Intercâmbio(const QString& arquivo) {
  // The whole file is read before the first request is written; it is only ever read.
  QStringList colunas = {QStringLiteral("Adaptação"), QStringLiteral("Data_Solicitação"), QStringLiteral("Nome_Sistema")};
  var_Tabela_Encontrada = false;
  Exame exame;
  if (QFileInfo(arquivo).isFile()) exame = Examina_Arquivo(arquivo, {{Tabela, colunas}});
  else exame.legível = false;
  if (!exame.legível) {
    Aviso(Texto_Intercâmbio_Inutilizável(arquivo, QStringLiteral("Nenhuma Adaptação foi importada")));
    return;
  }
  var_Tabela_Encontrada = exame.tabelas[0] != Tabela_Entregue::Ausente;
  if (!var_Tabela_Encontrada) return;

  Abre_Tabela_Temporária(Tabela);
  const ado::RecordsetPtr origem = var_Tabela_Temporária;
  const ado::RecordsetPtr destino = var_Tabela_Principal;
  var_Total_Registros = Lastrec(origem->Source(), var_Conexão_Temporária);
  if (var_Total_Registros != 0) origem->MoveFirst();
  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  // The whole file is one batch: a request the register refuses leaves it as it was.
  Inicia_Lote(QStringLiteral("Nenhuma Adaptação foi importada"));
  while (!origem->EOF_()) {
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);
    const QString nome = vb::Trim(origem->Fields("Nome_Sistema").Value().toString());
    destino->AddNew();
    destino->Fields("Adaptação").setValue(origem->Fields("Adaptação").Value());
    destino->Fields("Data_Solicitação").setValue(origem->Fields("Data_Solicitação").Value());
    destino->Fields("Código_Sistema").setValue(Código_do_Sistema(nome));
    destino->Fields("Nome_Sistema").setValue(origem->Fields("Nome_Sistema").Value());
    if (!Grava(destino, false)) break;
    origem->MoveNext();
    desktop::DoEvents();
  }
  if (!Lote_Recusado()) Barra_de_Progresso_Concluída(1, var_Total_Registros, *this);
  Finaliza_Lote();
  origem->Close();
}

void frmAdaptação::Importa_Log_Ocorrências(const QString& arquivo) {
  txtAdaptação->clear();
  // Read once to count its lines for the progress, then line by line. A file larger than any
  // activity log is told as one that cannot be used, and nothing is imported.
  QStringList linhas;
  try {
    linhas = Linhas_do_Arquivo(arquivo);
  } catch (const vb::Error& e) {
    if (e.number != 321) throw;
    Aviso(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(arquivo) +
          QStringLiteral(" não pôde ser usado, pois tem mais de %1 MB, e um Log de Ocorrências tem no máximo esse "
                         "tamanho.")
              .arg(Maior_Log_Importado / (1024 * 1024)) +
          CR + CR + QStringLiteral("Nenhuma Adaptação foi importada"));
    return;
  }
  for (qsizetype contadas = 0; contadas < linhas.size(); ++contadas) desktop::DoEvents();

  const ado::RecordsetPtr destino = var_Tabela_Principal;
  const double total = static_cast<double>(linhas.size());
  Coletor_Log coletor;
  var_Contador_Progresso = 0;
  Inicia_Lote(QStringLiteral("Nenhuma Adaptação foi importada"));
  var_Início_Processamento = desktop::Time();
  for (const QString& linha : linhas) {
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, total, var_Contador_Progresso, *this);
    if (coletor.Lê_Linha(linha, var_Texto_Adaptação)) {
      // The request is stored as read; the window's other fields get the usual capitalisation.
      const QString texto = var_Texto_Adaptação;
      Transformar_Campos(*this);
      destino->AddNew();
      destino->Fields("Adaptação").setValue(Texto_ou_Nulo(texto));
      destino->Fields("Data_Solicitação").setValue(desktop::Date());
      destino->Fields("Código_Sistema").setValue(static_cast<std::int32_t>(vb::Val(txtCódigo_Sistema->text())));
      destino->Fields("Nome_Sistema").setValue(Texto_ou_Nulo(vb::Left(lblSistema->text(), 50)));
      if (!Grava(destino, false)) break;
    }
    desktop::DoEvents();
  }
  if (!Lote_Recusado()) Barra_de_Progresso_Concluída(1, total, *this);
  Finaliza_Lote();
}

void frmAdaptação::Encerra_Importação() {
  try {
    var_Modo_Importação = false;
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
    cmdImportação->setEnabled(true);
    txtAdaptação->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("dbData_Solicitação_LostFocus"));
  }
  cmdSair_Click();
}
