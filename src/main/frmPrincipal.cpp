/*
 * Builds the main window (background picture, menu, quotation pane and status bar) and prepares
 * the state the rest of the run shares. The constructor makes the controls; Form_Load then resets
 * the shared variables, runs frmAtualiza_Versão, opens tblConfigur and sets the title and the
 * picture. The login comes later, on the first activation, and var_Principal_Ativada keeps it to
 * one showing. From then on the window is a switchboard: a menu handler opens a modal window or
 * calls a shared help, quotation or background function. Closing the window ends the program.
 */
#include "main/frmPrincipal.h"

#include <QAction>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "content/frmAdaptação.h"
#include "content/frmDinâmica.h"
#include "content/frmImpressão_Dinâmica.h"
#include "content/frmRevelações_De_Deus.h"
#include "database/frmAtualiza_Versão.h"
#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"
#include "logs/frmManutenção_Banco_de_Dados.h"
#include "main/frmConfiguração.h"
#include "main/frmLogin.h"
#include "shared/janela_cadastro.h"
#include "main/frmSair.h"
#include "main/frmSobre.h"
#include "main/frmUsuário.h"
#include "search/frmCritério_de_Consulta.h"
#include "quiz/frmPergunta.h"
#include "comum/conexão.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/filelist.h"
#include "platform/desktop/system.h"
#include "platform/text/vb.h"
#include "quiz/frmHall.h"
#include "quiz/frmInício_Jogo.h"
#include "quiz/frmSorteio.h"
#include "quiz/frmVerifica_Pergunta.h"
#include "shared/ajuda.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/fundo.h"
#include "shared/mensagens.h"
#include "shared/revelações.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// Serves as the form's name for the base class, as the current routine in Form_Load and as the
// window named in error reports.
const QString Nome_Janela = QStringLiteral("frmPrincipal");

// A window larger than this, in twips, is brought to the size below.
constexpr int Altura_Máxima = 9000;
constexpr int Largura_Máxima = 12000;
constexpr int Altura_Reduzida = 8550;
constexpr int Largura_Reduzida = 12100;

// The line passed in is the __LINE__ of the catch block, so a report tells which handler caught
// the error, not which statement raised it.
void Erro(const vb::Error& e, std::int32_t linha, const char* procedimento) {
  Trata_Erro(e.number, e.description, linha, Nome_Janela, QString::fromUtf8(procedimento));
}

}  // namespace

frmPrincipal::frmPrincipal(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  // Set before any control exists, so shared code that goes through this pointer must wait until
  // the constructor is done.
  var_Janela_Principal = this;
  setHelpTopic(QStringLiteral("Index"));
  // Only a top-level window gets its own frame buttons; given a parent, it keeps the flags the
  // base class left.
  if (!parent) setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

  imgFundo = new QLabel(this);
  imgFundo->setObjectName(QStringLiteral("imgFundo"));
  // With the Ignored policy the layout disregards the size of the picture, so a large one cannot
  // force the window to grow or stop it from shrinking.
  imgFundo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  imgFundo->setAlignment(Qt::AlignCenter);

  filImagens = new desktop::FileListBox(this);
  filImagens->setObjectName(QStringLiteral("filImagens"));
  filImagens->hide();

  // Created after imgFundo on purpose of stacking: both share one grid cell, and Qt draws later
  // siblings on top, so the reverse order would hide the button behind the picture.
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  // The quotation pane: Revelações_de_Deus writes it already wrapped, line by line.
  txtRevelações_de_Deus = new QPlainTextEdit(this);
  // The object name matters: frmLogin::Form_Load finds this pane by it, through
  // Controle_Principal, to see whether a quotation is already shown.
  txtRevelações_de_Deus->setObjectName(QStringLiteral("txtRevelações_de_Deus"));
  txtRevelações_de_Deus->setFont(desktop::FixedFont());
  txtRevelações_de_Deus->setReadOnly(true);
  txtRevelações_de_Deus->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Nine line spacings of the fixed font, so the font has to be set first; at 15 pixels a line the
  // pane is 135 pixels high, its frame and margins included.
  txtRevelações_de_Deus->setFixedHeight(txtRevelações_de_Deus->fontMetrics().lineSpacing() * 9);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  // Caption and tooltip of each panel, in display order. The last two captions start empty because
  // Mostra_Data_Hora fills them.
  const QString textos[4][2] = {
      {QStringLiteral("!! Tecle F10 para ler o texto integral acima !!"), QStringLiteral("Revelações de Deus")},
      {QStringLiteral("Dúvidas no sistema? Tecle F1"), QStringLiteral("Mostra o Manual On-Line do sistema")},
      {QString(), QStringLiteral("Data atual do sistema")},
      {QString(), QStringLiteral("Hora atual do sistema")}};
  for (int i = 0; i < 4; ++i) {
    painéis_[i] = new QLabel(textos[i][0], StatusBar1);
    painéis_[i]->setToolTip(textos[i][1]);
    painéis_[i]->setFrameShape(QFrame::StyledPanel);
    // Only the first panel has a stretch factor, so it takes the spare width and the other three
    // stay as wide as their text.
    StatusBar1->addWidget(painéis_[i], i == 0 ? 1 : 0);
  }
  // Called once by hand so that date and time show at once instead of after the timer's first
  // second; the panels must already exist.
  Mostra_Data_Hora();
  auto* relógio = new QTimer(this);
  connect(relógio, &QTimer::timeout, this, [this] { Mostra_Data_Hora(); });
  relógio->start(1000);

  // Has to come before the layout is built, because it creates the mnuBarra that setMenuBar takes.
  Monta_Menu();

  // The picture covers the window; Sair stands on it at the top left.
  auto* janela = new QVBoxLayout(this);
  janela->setContentsMargins(0, 0, 0, 0);
  janela->setSpacing(0);
  janela->setMenuBar(mnuBarra);
  auto* fundo = new QGridLayout;
  fundo->addWidget(imgFundo, 0, 0);
  fundo->addWidget(cmdSair, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  janela->addLayout(fundo, 1);
  janela->addWidget(txtRevelações_de_Deus);
  janela->addWidget(StatusBar1);
  // A starting size only: Form_Load measures it and may reduce it.
  resize(1024, 768);
}

// Builds the menu from the top down: a submenu must exist before its entries are added, and the
// order of the calls is the order on screen. The & in a caption marks its access key, so a new
// entry should use a letter still free in its own menu.
void frmPrincipal::Monta_Menu() {
  mnuBarra = new QMenuBar(this);
  mnuBarra->setObjectName(QStringLiteral("mnuBarra"));
  // Names both the menu and the action that stands for it in the menu above, so either can be
  // looked up by the same name. The untyped first parameter lets it hang from the bar or from
  // another menu.
  auto submenu = [](auto* acima, const char* nome, const QString& legenda) {
    QMenu* menu = acima->addMenu(legenda);
    menu->setObjectName(QString::fromUtf8(nome));
    menu->menuAction()->setObjectName(QString::fromUtf8(nome));
    return menu;
  };
  // Adds an entry that runs a handler of this window. The member pointer is captured by value
  // because the lambda outlives this call, and passing this as context ends the connection with
  // the window.
  auto item = [this](auto* acima, const char* nome, const QString& legenda, void (frmPrincipal::*clique)()) {
    QAction* ação = acima->addAction(legenda);
    ação->setObjectName(QString::fromUtf8(nome));
    connect(ação, &QAction::triggered, this, [this, clique] { (this->*clique)(); });
    return ação;
  };

  mnuCadastros = submenu(mnuBarra, "mnuCadastros", QStringLiteral("&Cadastros Gerais"));
  mnuVerifica_Pergunta = item(mnuCadastros, "mnuVerifica_Pergunta", QStringLiteral("&Verifica Perguntas"),
                              &frmPrincipal::mnuVerifica_Pergunta_Click);
  mnuCadastro_Cadastro = submenu(mnuCadastros, "mnuCadastro_Cadastro", QStringLiteral("&Cadastros"));
  mnuDinâmica = item(mnuCadastro_Cadastro, "mnuDinâmica", QStringLiteral("&Dinâmicas"), &frmPrincipal::mnuDinâmica_Click);
  mnuPerguntas = item(mnuCadastro_Cadastro, "mnuPerguntas", QStringLiteral("&Perguntas"), &frmPrincipal::mnuPerguntas_Click);
  mnuRelatório_Cadastro = submenu(mnuCadastros, "mnuRelatório_Cadastro", QStringLiteral("&Relatórios"));
  mnuImpressão_Dinâmica = item(mnuRelatório_Cadastro, "mnuImpressão_Dinâmica", QStringLiteral("&Dinâmicas"),
                               &frmPrincipal::mnuImpressão_Dinâmica_Click);

  // Hung directly on the bar, this entry and the next two run their handlers on a click without
  // opening a submenu.
  mnuNovo_Jogo = item(mnuBarra, "mnuNovo_Jogo", QStringLiteral("&Novo Jogo"), &frmPrincipal::mnuNovo_Jogo_Click);
  mnuHall = item(mnuBarra, "mnuHall", QStringLiteral("&Hall da Fama"), &frmPrincipal::mnuHall_Click);
  mnuSorteio = item(mnuBarra, "mnuSorteio", QStringLiteral("Sor&teio"), &frmPrincipal::mnuSorteio_Click);

  mnuUtilitários = submenu(mnuBarra, "mnuUtilitários", QStringLiteral("&Utilitários"));
  mnuBackup = item(mnuUtilitários, "mnuBackup", QStringLiteral("&Cofrelo"), &frmPrincipal::mnuBackup_Click);
  mnuConfiguração = item(mnuUtilitários, "mnuConfiguração", QStringLiteral("Configuração do &Sistema"),
                         &frmPrincipal::mnuConfiguração_Click);
  mnuFundo_Tela = item(mnuUtilitários, "mnuFundo_Tela", QStringLiteral("&Mudar Fundo de Tela"),
                       &frmPrincipal::mnuFundo_Tela_Click);
  mnuCadastro_Utilitário = submenu(mnuUtilitários, "mnuCadastro_Utilitário", QStringLiteral("&Cadastros"));
  mnuAdaptação = item(mnuCadastro_Utilitário, "mnuAdaptação", QStringLiteral("&Adaptações a Serem Feitas no Sistema"),
                      &frmPrincipal::mnuAdaptação_Click);
  mnuCritério_de_Consulta = item(mnuCadastro_Utilitário, "mnuCritério_de_Consulta",
                                 QStringLiteral("&Critérios de Consulta"), &frmPrincipal::mnuCritério_de_Consulta_Click);
  mnuManutenção_Banco_de_Dados =
      item(mnuCadastro_Utilitário, "mnuManutenção_Banco_de_Dados",
           QStringLiteral("&Manutenções Efetuadas no Banco de Dados"), &frmPrincipal::mnuManutenção_Banco_de_Dados_Click);
  mnuUsuário = item(mnuCadastro_Utilitário, "mnuUsuário", QStringLiteral("&Usuários"), &frmPrincipal::mnuUsuário_Click);
  mnuRelatório_Utilitário = submenu(mnuUtilitários, "mnuRelatório_Utilitário", QStringLiteral("&Relatórios"));
  mnuImpressão_Log_De_Ocorrências =
      item(mnuRelatório_Utilitário, "mnuImpressão_Log_De_Ocorrências", QStringLiteral("&Log de Ocorrências"),
           &frmPrincipal::mnuImpressão_Log_De_Ocorrências_Click);
  mnuImpressão_Manutenção_Banco_de_Dados =
      item(mnuRelatório_Utilitário, "mnuImpressão_Manutenção_Banco_de_Dados",
           QStringLiteral("&Manutenções Efetuadas no Banco de Dados"),
           &frmPrincipal::mnuImpressão_Manutenção_Banco_de_Dados_Click);

  mnuRevelação_De_Deus = item(mnuBarra, "mnuRevelação_De_Deus", QStringLiteral("Revelações de &Deus"),
                              &frmPrincipal::mnuRevelação_De_Deus_Click);

  mnuAjuda = submenu(mnuBarra, "mnuAjuda", QStringLiteral("&Ajuda"));
  mnuManual = item(mnuAjuda, "mnuManual", QStringLiteral("&Abre o Manual On-Line (também acessível através da tecla F1)"),
                   &frmPrincipal::mnuManual_Click);
  mnuSolução = item(mnuAjuda, "mnuSolução", QStringLiteral("Solução de &Problemas"), &frmPrincipal::mnuSolução_Click);
  mnuNovidades = item(mnuAjuda, "mnuNovidades", QStringLiteral("&Novidades"), &frmPrincipal::mnuNovidades_Click);
  // Not to be confused with mnuRevelação_De_Deus on the bar: that one opens the window
  // frmRevelações_De_Deus, this one calls the shared function Revelações_de_Deus.
  mnuRevelações_De_Deus = item(mnuAjuda, "mnuRevelações_De_Deus",
                               QStringLiteral("&Revelações de Deus (também acessível através da tecla F10)"),
                               &frmPrincipal::mnuRevelações_De_Deus_Click);
  mnuSobre = item(mnuAjuda, "mnuSobre", QStringLiteral("&Sobre"), &frmPrincipal::mnuSobre_Click);
}

// Counts from 1 while the array counts from 0: Panels(3) is painéis_[2], the date. Outside 1 to 4
// the result is null, which the caller must check for.
QLabel* frmPrincipal::Panels(int index) const { return index >= 1 && index <= 4 ? painéis_[index - 1] : nullptr; }

// Runs every second although only minutes are shown, so a new minute, or a new date at midnight,
// appears about a second late at most.
void frmPrincipal::Mostra_Data_Hora() {
  painéis_[2]->setText(vb::FormatDate(desktop::Date()));
  painéis_[3]->setText(desktop::Time().toString(QStringLiteral("HH:mm")));
}

void frmPrincipal::Form_Load() {
  try {
    filImagens->setPath(App::Path());
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(desktop::ProgramIcon(App::File(QStringLiteral("Ícones\\Norvale Ruverovozod.Ico"))));
    // One side over its limit is enough to set both. At 15 twips to the pixel, the constructor's
    // 768 pixels are 11520 twips, above 9000, so the height becomes 8550 twips, or 570 pixels.
    if (desktop::Twips(height()) > Altura_Máxima || desktop::Twips(width()) > Largura_Máxima)
      resize(desktop::Pixels(Largura_Reduzida), desktop::Pixels(Altura_Reduzida));
    var_Estado_Transação.clear();
    // Ends in " v. " because the version is joined on wherever the title is shown, here and in
    // frmLogin: version 1.2 gives "... v. 1.2".
    var_Título_Sistema = App::Title() + QStringLiteral(" v. ");
    var_Exibe_Duplicidade = false;
    var_Duplicidade_Tratada = false;
    var_Instrução_SQL.clear();
    var_Impressão_Retrato = true;
    var_Tamanho_Fonte = 0;
    Micro_da_Norvale();
    {
      // The inner block destroys this window before the tables are opened below.
      frmAtualiza_Versão janela;
      janela.Show_Modal();
    }
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    Abre_Tabelas();
    var_Versão_Sistema = App::Version();
    var_Modo_Seleção = false;
    // Relies on Abre_Tabelas having left tblConfigur on its first row. The name is copied now
    // because the login later points var_Tabela_Principal at other tables.
    var_Razão_Social_Atual = vb::Trim(var_Tabela_Principal->Fields("Razão_Social").Value().toString());
    setWindowTitle(var_Título_Sistema + var_Versão_Sistema);
    Muda_Fundo_Tela();
    // Arms the login: Form_Activate shows it only while this is false.
    var_Principal_Ativada = false;
    var_Fim_de_Jogo = false;
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "Form_Load");
  }
}

void frmPrincipal::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblConfigur"));
    // When Lastrec gives 0 there is no first row to go to, so the recordset stays as Abre_Tabela
    // left it.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "Abre_Tabelas");
  }
}

void frmPrincipal::Form_Activate() {
  if (var_Principal_Ativada) return;
  // Set before the login is queued, not after it closes: the main window is activated again when
  // the login goes away, and that must not open a second one.
  var_Principal_Ativada = true;
  // Shown once the activation has been delivered, not from inside it.
  QTimer::singleShot(0, this, [this] {
    frmLogin janela(this);
    janela.Show_Modal();
  });
}

void frmPrincipal::showEvent(QShowEvent* event) {
  desktop::Form::showEvent(event);
  if (var_Principal_Ativada) return;
  // A window manager activates a shown window within moments; without one the activation never
  // comes, and the login waits no longer than this.
  constexpr int Espera_Ativação_ms = 300;
  // If the real activation came first, say after 40 ms, the flag is already set and this late call
  // returns at once. The same holds when several show events each start a timer.
  QTimer::singleShot(Espera_Ativação_ms, this, [this] { Form_Activate(); });
}

// The Cancel argument is ignored, so a close that gets this far cannot be called off here.
void frmPrincipal::Form_Unload(bool&) {
  Mensagem(34);
  desktop::End(0);
}

// Only opens frmSair; nothing here closes the main window or looks at how that dialog ended.
void frmPrincipal::cmdSair_Click() {
  try {
    frmSair janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "cmdSair_Click");
  }
}

// ---- The menu ----

void frmPrincipal::mnuBackup_Click() { Ajuda(QStringLiteral("Backup"), *this); }
void frmPrincipal::mnuManual_Click() { Ajuda(QStringLiteral("Index"), *this); }
void frmPrincipal::mnuSolução_Click() { Ajuda(QStringLiteral("Faq"), *this); }
void frmPrincipal::mnuNovidades_Click() { Ajuda(QStringLiteral("Novidades"), *this); }
// The same function is called with false by frmLogin::Form_Load, when the pane is still empty.
void frmPrincipal::mnuRevelações_De_Deus_Click() { Revelações_de_Deus(true); }

void frmPrincipal::mnuFundo_Tela_Click() {
  try {
    Muda_Fundo_Tela();
    // The label's picture is the only sign of success read here. Form_Load makes the same change
    // without this check, so a start without a picture gives no message from there.
    if (imgFundo->pixmap().isNull()) Mensagem(21);
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuFundo_Tela_Click");
  }
}

// The pattern of the window handlers below: the window lives on the stack, Show_Modal holds the
// handler until it closes, and it is already destroyed when the catch block reports an error. Only
// vb::Error is caught.
void frmPrincipal::mnuSobre_Click() {
  try {
    frmSobre janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuSobre_Click");
  }
}

void frmPrincipal::mnuNovo_Jogo_Click() {
  try {
    frmInício_Jogo janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuNovo_Jogo_Click");
  }
}

void frmPrincipal::mnuHall_Click() {
  try {
    // Made without a parent, as frmAtualiza_Versão is, so Qt does not tie it to the main window.
    frmHall janela;
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuHall_Click");
  }
}

void frmPrincipal::mnuConfiguração_Click() {
  try {
    frmConfiguração janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuConfiguração_Click");
  }
}

void frmPrincipal::mnuImpressão_Log_De_Ocorrências_Click() {
  try {
    frmImpressão_Log_De_Ocorrências janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuImpressão_Log_De_Ocorrências_Click");
  }
}

void frmPrincipal::mnuUsuário_Click() {
  try {
    frmUsuário janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuUsuário_Click");
  }
}

void frmPrincipal::mnuCritério_de_Consulta_Click() {
  try {
    frmCritério_de_Consulta janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuCritério_de_Consulta_Click");
  }
}

void frmPrincipal::mnuDinâmica_Click() {
  try {
    frmDinâmica janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuDinâmica_Click");
  }
}

void frmPrincipal::mnuImpressão_Dinâmica_Click() {
  try {
    frmImpressão_Dinâmica janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuImpressão_Dinâmica_Click");
  }
}

void frmPrincipal::mnuRevelação_De_Deus_Click() {
  try {
    frmRevelações_De_Deus janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuRevelação_De_Deus_Click");
  }
}

void frmPrincipal::mnuPerguntas_Click() {
  try {
    frmPergunta janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuPerguntas_Click");
  }
}

void frmPrincipal::mnuSorteio_Click() {
  try {
    frmSorteio janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuSorteio_Click");
  }
}

void frmPrincipal::mnuVerifica_Pergunta_Click() {
  try {
    {
      // The inner block destroys the window before the secondary connection is closed and
      // reopened, so it is not closed under a window still using it.
      frmVerifica_Pergunta janela(this);
      janela.Show_Modal();
    }
    // The secondary connection goes back to Dados after the window.
    Reabre_Conexão_Secundária();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuVerifica_Pergunta_Click");
  }
}

// An empty connection string is taken to mean there is nothing to close. Errors are not caught
// here; they reach the handler that called.
void frmPrincipal::Reabre_Conexão_Secundária() {
  if (!var_Conexão_Secundária->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Secundária);
  var_Conexão_Secundária->Open(Conexão_Dados(QStringLiteral("Dados.Mdb")),
                               QString(), QString(), -1);
}

void frmPrincipal::mnuAdaptação_Click() {
  try {
    frmAdaptação janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuAdaptação_Click");
  }
}
void frmPrincipal::mnuManutenção_Banco_de_Dados_Click() {
  try {
    frmManutenção_Banco_de_Dados janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuManutenção_Banco_de_Dados_Click");
  }
}

void frmPrincipal::mnuImpressão_Manutenção_Banco_de_Dados_Click() {
  try {
    frmImpressão_Manutenção_Banco_de_Dados janela(this);
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "mnuImpressão_Manutenção_Banco_de_Dados_Click");
  }
}
