#include "quiz/frmPergunta.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "comum/conexão.h"
#include "database/esquema.h"
#include "database/intercâmbio.h"
#include "platform/ado/errors.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/literal.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/progresso.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmPergunta");
const QString Tabela = QStringLiteral("tblPergunta");
const QString Índice_Código = QStringLiteral("idxCódigo_Pergunta");
const QString Inclusão = QStringLiteral("Inclusão");
const QString Alteração = QStringLiteral("Alteração");
const QString Exclusão = QStringLiteral("Exclusão");

// The sizes of the question and answer columns.
constexpr int Tamanho_Pergunta = 124;
constexpr int Tamanho_Resposta = 50;

// "#,#": digit groups, and nothing at all for 0.
QString Código_Formatado(std::int32_t código) { return código == 0 ? QString() : vb::FormatNumberBR(código); }

std::int32_t Código_Atual() {
  return Registro_Legível(var_Tabela_Principal) ? var_Tabela_Principal->Fields("Código_Pergunta").Value().toInt() : 0;
}

}  // namespace

frmPergunta::frmPergunta(QWidget* parent) : Janela_Cadastro(Nome_Janela, QStringLiteral("Pergunta"), false, parent) {
  setHelpTopic(QStringLiteral("Pergunta"));
  // Every user may browse and search the questions.
  Navegação_Exige_Consulta = false;
  Pesquisa_Exige_Consulta = false;

  auto resposta = [this](const QString& nome) {
    auto* caixa = new QLineEdit(this);
    caixa->setObjectName(nome);
    caixa->setFont(desktop::FixedFont());
    desktop::SetMaxLength(caixa, Tamanho_Resposta);
    return caixa;
  };
  txtPergunta = new QPlainTextEdit(this);
  txtPergunta->setObjectName(QStringLiteral("txtPergunta"));
  txtPergunta->setFont(desktop::FixedFont());
  txtPergunta->setTabChangesFocus(true);
  desktop::SetMaxLength(txtPergunta, Tamanho_Pergunta, true);
  desktop::SetEnterMovesOn(txtPergunta, true);
  txtResposta_Correta = resposta(QStringLiteral("txtResposta_Correta"));
  txtResposta_Incorreta_1 = resposta(QStringLiteral("txtResposta_Incorreta_1"));
  txtResposta_Incorreta_2 = resposta(QStringLiteral("txtResposta_Incorreta_2"));
  txtResposta_Incorreta_3 = resposta(QStringLiteral("txtResposta_Incorreta_3"));

  fraTipo_Pergunta = new QGroupBox(QStringLiteral("Tipo da Pergunta:"), this);
  fraTipo_Pergunta->setObjectName(QStringLiteral("fraTipo_Pergunta"));
  optTipo[0] = new QRadioButton(QStringLiteral("Conhecimento Geral"), fraTipo_Pergunta);
  optTipo[1] = new QRadioButton(QStringLiteral("Conhecimento Bíblico"), fraTipo_Pergunta);
  for (int i : {0, 1}) optTipo[i]->setObjectName(desktop::ArrayName(QStringLiteral("optTipo"), i));
  auto* tipos = new QHBoxLayout(fraTipo_Pergunta);
  tipos->addWidget(optTipo[0]);
  tipos->addWidget(optTipo[1]);

  cmdExportação = new QPushButton(QStringLiteral("E&xporta"), this);
  cmdExportação->setObjectName(QStringLiteral("cmdExportação"));
  connect(cmdExportação, &QPushButton::clicked, this, [this] { cmdExportação_Click(); });
  pgbBarra_De_Progresso = new QProgressBar(this);
  pgbBarra_De_Progresso->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
  pgbBarra_De_Progresso->setRange(0, 1);
  pgbBarra_De_Progresso->setValue(0);

  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel(QStringLiteral("Descrição da Pergunta:")), 0, 0, 1, 2);
  campos->addWidget(txtPergunta, 1, 0, 1, 2);
  campos->addWidget(new QLabel(QStringLiteral("Resposta Correta:")), 2, 0);
  campos->addWidget(txtResposta_Correta, 2, 1);
  campos->addWidget(new QLabel(QStringLiteral("Opções de Respostas Incorretas:")), 3, 0, 1, 2);
  campos->addWidget(new QLabel(QStringLiteral("1ª Resposta:")), 4, 0);
  campos->addWidget(txtResposta_Incorreta_1, 4, 1);
  campos->addWidget(new QLabel(QStringLiteral("2ª Resposta:")), 5, 0);
  campos->addWidget(txtResposta_Incorreta_2, 5, 1);
  campos->addWidget(new QLabel(QStringLiteral("3ª Resposta:")), 6, 0);
  campos->addWidget(txtResposta_Incorreta_3, 6, 1);
  campos->addWidget(fraTipo_Pergunta, 7, 0, 1, 2);
  // Three lines of the question in sight, and a whole answer on its line.
  const QFontMetrics medida(desktop::FixedFont());
  txtPergunta->setFixedHeight(4 * medida.lineSpacing() + 2 * txtPergunta->frameWidth() +
                              2 * static_cast<int>(txtPergunta->document()->documentMargin()));
  txtResposta_Correta->setMinimumWidth(medida.horizontalAdvance(QString(Tamanho_Resposta + 2, u'M')));

  auto* comandos = new QGridLayout;
  const QList<QPushButton*> botões = {cmdInclusão, cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1],
                                      cmdMovimenta_Registro[2], cmdOk, cmdCancelar, cmdExportação, cmdSair};
  for (int i = 0; i < botões.size(); ++i) comandos->addWidget(botões[i], i / 5, i % 5);

  auto* janela = new QVBoxLayout(this);
  janela->addLayout(campos);
  janela->addWidget(pgbBarra_De_Progresso);
  janela->addLayout(comandos);

  // Wide enough for the caption of an empty register, or of a search result.
  setMinimumWidth(780);

  // The commands first, then the fields in the order they are filled in.
  QList<QWidget*> ordem(botões.begin(), botões.end());
  ordem << txtPergunta << txtResposta_Correta << txtResposta_Incorreta_1 << txtResposta_Incorreta_2
        << txtResposta_Incorreta_3 << optTipo[0] << optTipo[1];
  for (int i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

  SetValidate(txtPergunta, [this](bool& Cancel) { txtPergunta_Validate(Cancel); });
  SetValidate(txtResposta_Correta, [this](bool& Cancel) { txtResposta_Correta_Validate(Cancel); });
  SetValidate(txtResposta_Incorreta_1, [this](bool& Cancel) { txtResposta_Incorreta_1_Validate(Cancel); });
  SetValidate(txtResposta_Incorreta_2, [this](bool& Cancel) { txtResposta_Incorreta_2_Validate(Cancel); });
  SetValidate(txtResposta_Incorreta_3, [this](bool& Cancel) { txtResposta_Incorreta_3_Validate(Cancel); });
}

// ---- Opening and showing ----

void frmPergunta::Form_Load() {
  try {
    Abre_Cadastro(false);
    // The window opens on its commands: an empty register never holds the focus in an empty box.
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("Form_Load"));
  }
}

void frmPergunta::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    var_Tabela_Principal->setIndex(Índice_Código);
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("Abre_Tabelas"));
  }
}

void frmPergunta::Exibir_Campos() {
  try {
    if (!Inicia_Exibição()) return;
    // A question another copy deleted is passed over.
    Passa_Registro_Excluído(var_Tabela_Principal);
    if (Exibe_Sem_Registro()) return;
    Mostra_Campos();
    Mostra_Título(Título_Operação());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("Exibir_Campos"));
  }
}

void frmPergunta::Mostra_Campos() {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  txtPergunta->setPlainText(vb::Trim(tabela->Fields("Pergunta").Value().toString()));
  txtResposta_Correta->setText(vb::Trim(tabela->Fields("Resposta_Correta").Value().toString()));
  txtResposta_Incorreta_1->setText(vb::Trim(tabela->Fields("Resposta_Incorreta_1").Value().toString()));
  txtResposta_Incorreta_2->setText(vb::Trim(tabela->Fields("Resposta_Incorreta_2").Value().toString()));
  txtResposta_Incorreta_3->setText(vb::Trim(tabela->Fields("Resposta_Incorreta_3").Value().toString()));
  const bool geral = tabela->Fields("Tipo").Value().toString() == QStringLiteral("G");
  optTipo[geral ? 0 : 1]->setChecked(true);
}

QString frmPergunta::Título_Operação() const {
  return var_Operação_Atual + QStringLiteral(" da Pergunta ") + Código_Formatado(Código_Atual());
}

// ---- The operations ----

void frmPergunta::cmdInclusão_Click() {
  try {
    Inicia_Transação();
    var_Operação_Atual = Inclusão;
    setWindowTitle(var_Operação_Atual + QStringLiteral(" de Perguntas"));
    Limpar_Campos(*this);
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    txtPergunta->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("cmdInclusão_Click"));
  }
}

void frmPergunta::cmdAlteração_Click() {
  try {
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Lastrec(tabela->Source(), var_Conexão_Principal) == 0 || !Registro_Existe(tabela)) {
      Mensagem(22);
      // The question on screen may have gone with another copy of the program.
      if (!Sem_Registro_Atual()) Exibir_Campos();
      return;
    }
    if (!Inicia_Operação(tabela)) return;
    // The lock read the question as it is stored now: another copy may have saved it since.
    Mostra_Campos();
    var_Operação_Atual = Alteração;
    setWindowTitle(Título_Operação());
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    txtPergunta->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("cmdAlteração_Click"));
  }
}

void frmPergunta::cmdExclusão_Click() {
  try {
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Lastrec(tabela->Source(), var_Conexão_Principal) == 0 || !Registro_Existe(tabela)) {
      Mensagem(23);
      if (!Sem_Registro_Atual()) Exibir_Campos();
      return;
    }
    Exclusão_Confirmada(tabela, [this] { setWindowTitle(Título_Operação()); });
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("cmdExclusão_Click"));
  }
}

void frmPergunta::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    // Nothing is written while one of the texts is blank, whether its box was entered or not.
    if (!Campos_Preenchidos({txtPergunta, txtResposta_Correta, txtResposta_Incorreta_1, txtResposta_Incorreta_2,
                             txtResposta_Incorreta_3}))
      return;

    // The answers are capitalised; the question keeps the case it was typed in.
    const QString pergunta = txtPergunta->toPlainText();
    Transformar_Campos(*this);
    txtPergunta->setPlainText(pergunta);

    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Confirma(*this)) {
      const bool inclusão = var_Operação_Atual == Inclusão;
      if (inclusão) tabela->AddNew();
      tabela->Fields("Pergunta").setValue(txtPergunta->toPlainText());
      tabela->Fields("Resposta_Correta").setValue(txtResposta_Correta->text());
      tabela->Fields("Resposta_Incorreta_1").setValue(txtResposta_Incorreta_1->text());
      tabela->Fields("Resposta_Incorreta_2").setValue(txtResposta_Incorreta_2->text());
      tabela->Fields("Resposta_Incorreta_3").setValue(txtResposta_Incorreta_3->text());
      if (tabela->Fields("Pergunta_Original").Value().isNull())
        tabela->Fields("Pergunta_Original").setValue(QStringLiteral(" "));
      tabela->Fields("Tipo").setValue(optTipo[0]->isChecked() ? QStringLiteral("G") : QStringLiteral("B"));
      if (inclusão) {
        tabela->Fields("Já_Comparada").setValue(false);
        tabela->Fields("Já_Verificada").setValue(false);
      }
      Grava(tabela, false);
      Conclui_Operação(tabela);
    } else {
      Descarta_Edição();
    }
    // After any save the window pages through the whole register again.
    Fecha_Pesquisa_Ativa();
    Exibir_Campos();
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("cmdOk_Click"));
  }
}

void frmPergunta::cmdCancelar_Click() {
  try {
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
    Cancela_Operação(var_Tabela_Principal);
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, windowTitle(), QStringLiteral("cmdCancelar_Click"));
  }
}

// ---- Field checks ----

void frmPergunta::txtPergunta_Validate(bool& Cancel) { Campo_Obrigatório(txtPergunta->toPlainText(), Cancel); }
void frmPergunta::txtResposta_Correta_Validate(bool& Cancel) { Campo_Obrigatório(txtResposta_Correta->text(), Cancel); }
void frmPergunta::txtResposta_Incorreta_1_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Incorreta_1->text(), Cancel);
}
void frmPergunta::txtResposta_Incorreta_2_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Incorreta_2->text(), Cancel);
}
void frmPergunta::txtResposta_Incorreta_3_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Incorreta_3->text(), Cancel);
  if (!Cancel) Habilitar_Botão_OK(*this);
}

// ---- The export ----

namespace {

// Closes the temporary connection when it is open, and opens it on `conexão`.
void Reabre_Conexão_Temporária(const QString& conexão) {
  if (var_Conexão_Temporária->State() == ado::adStateOpen) {
    if (!var_Conexão_Temporária->InTransaction()) var_Conexão_Temporária->DetachDatabase(Esquema_Dados);
    Fechar_Conexão(var_Conexão_Temporária);
  }
  var_Conexão_Temporária->Open(conexão, QString(), QString(), -1);
}

// Runs a write on the register through the temporary connection, in the batch of both files. A
// write the database refuses (a full disk) ends the batch, told once.
bool Escreve_no_Registro(const QString& instrução) {
  try {
    var_Conexão_Temporária->Execute(QStringLiteral("Update [") + Esquema_Dados + QStringLiteral("].tblPergunta ") +
                                    instrução);
    return true;
  } catch (const vb::Error& erro) {
    Exibe_Recusa(erro.number, erro.description);
    var_Lote_Recusado = true;
    return false;
  }
}

// Takes the register's write lock for the batch before the first question is read: from then on
// no other copy can change a question between its read and its stamp.
bool Reserva_Registro() {
  return Escreve_no_Registro(QStringLiteral("Set Pergunta_Original = Pergunta_Original Where Código_Pergunta Is Null"));
}

// Writes the stamps of the questions of these codes: each question's own text, as the export read
// it.
bool Carimba(const QList<std::int32_t>& códigos) {
  for (const QString& condição : Condições_por_Códigos(QStringLiteral("Código_Pergunta"), códigos))
    if (!Escreve_no_Registro(QStringLiteral("Set Pergunta_Original = Pergunta Where ") + condição)) return false;
  return true;
}

}  // namespace

void frmPergunta::cmdExportação_Click() {
  const QString procedimento = QStringLiteral("cmdExportação_Click");
  const std::int32_t código_exibido = Código_Atual();
  bool completa = false;
  bool em_transação = false;
  const QString caminho = Caminho_Intercâmbio();
  bool arquivo_novo = false;
  {
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    // Nothing of the window acts, and it does not close, until the copy has ended.
    const desktop::Busy ocupada(this);
    try {
      arquivo_novo = !QFileInfo::exists(caminho);
      // A file another member left that this account may not write is told by its name, untouched.
      if (!Intercâmbio_Negado(caminho, windowTitle(), procedimento)) {
        Cria_Banco_Intercâmbio(caminho);
        // The rebuilt table, the copy and the stamps are one batch, committed in both files as one:
        // a refusal, or the end of the program at any moment, leaves the register and the earlier
        // export as they were.
        em_transação = true;
        Inicia_Lote_Recriando(caminho, Tabela, true);
        completa = Copia_Perguntas();
      }
    } catch (const vb::Error& e) {
      Trata_Erro(e.number, e.description, __LINE__, windowTitle(), procedimento);
    }
    if (em_transação && !completa) Prossegue(windowTitle(), procedimento, __LINE__, [] { Desfaz_Lote(); });
    // Whatever happened, the catalog and the temporary connection go back to the main database.
    Prossegue(windowTitle(), procedimento, __LINE__, [] { var_Catálogo->setActiveConnection(var_Conexão_Principal); });
    Prossegue(windowTitle(), procedimento, __LINE__, [] {
      var_Tabela_Temporária = ado::make_recordset();
      Reabre_Conexão_Temporária(Conexão_Dados(QStringLiteral("Dados.Mdb")));
    });
    // A file this export made for itself does not outlive a refused export, unless another copy's
    // export wrote into it meanwhile.
    if (arquivo_novo && !completa) Descarta_Intercâmbio_Criado(caminho);
    // The copy left the table past its last question: back to the one on screen.
    Prossegue(windowTitle(), procedimento, __LINE__, [código_exibido] {
      if (código_exibido == 0 || var_Tabela_Principal->State() != ado::adStateOpen) return;
      var_Tabela_Principal->Seek(código_exibido, ado::adSeekFirstEQ);
      if (var_Tabela_Principal->EOF_() && Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0)
        var_Tabela_Principal->MoveFirst();
    });
  }
  Habilitar_Comandos(*this);
  cmdExportação->setEnabled(true);
  if (completa) Mensagem(101);
  Exibir_Campos();
}

bool frmPergunta::Copia_Perguntas() {
  const QString procedimento = QStringLiteral("cmdExportação_Click");
  Abre_Tabela_Temporária(Tabela);
  const ado::RecordsetPtr pacote = var_Tabela_Temporária;
  const ado::RecordsetPtr registro = var_Tabela_Principal;
  if (pacote->State() != ado::adStateOpen) return false;

  if (!Reserva_Registro()) return false;
  // A register emptied meanwhile gives an empty pack, as an empty register does.
  Registro_Desde_o_Início(registro);
  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  QList<std::int32_t> códigos;  // of the questions copied, stamped once all are
  for (; !registro->EOF_(); registro->MoveNext()) {
    // A question another copy deleted is passed over.
    if (!Registro_Legível(registro)) continue;
    ++var_Contador_Progresso;
    Barra_de_Progresso(0, var_Total_Registros, var_Contador_Progresso, *this);

    const QVariant pergunta = registro->Fields("Pergunta").Value();
    pacote->AddNew();
    for (const char* coluna : {"Pergunta", "Resposta_Correta", "Resposta_Incorreta_1", "Resposta_Incorreta_2",
                               "Resposta_Incorreta_3", "Tipo", "Já_Comparada", "Já_Verificada"})
      pacote->Fields(coluna).setValue(registro->Fields(coluna).Value());
    pacote->Fields("Pergunta_Original").setValue(pergunta);
    if (!Grava(pacote, false)) return false;

    // The register's own stamp, with no audit row, goes in once every question is copied, through
    // the temporary connection, in the one transaction of both files. The row's lock is taken on the
    // register's table: a question another copy holds stops the export whole, told once, so that no
    // question goes out without its stamp.
    try {
      registro->Fields("Pergunta_Original").setValue(pergunta);
    } catch (const vb::Error& erro) {
      if (registro->EditMode() != ado::adEditNone) registro->CancelUpdate();
      if (ado::retryMayCure(erro)) Avisa_Informação_em_Uso();
      else Trata_Erro(erro.number, erro.description, __LINE__, windowTitle(), procedimento);
      return false;
    }
    if (registro->EditMode() != ado::adEditNone) registro->CancelUpdate();
    códigos << registro->Fields("Código_Pergunta").Value().toInt();
    desktop::DoEvents();
  }
  if (!Carimba(códigos)) return false;
  if (!Lote_Recusado()) Barra_de_Progresso_Concluída(0, var_Total_Registros, *this);
  return Finaliza_Lote();
}
