/*
 * Shows the window in which the user chooses a backup or a restore, and turns its fields into one
 * run of Executa_Cofrelo. The constructor builds and connects the controls. Form_Load then fills
 * in paths, sizes and var_Pasta_Programas, which the path functions of the run also read, so it
 * has to come before any click. Picking a drive or folder rewrites the destination, and
 * cmdOk_Click copies the fields into Opções and starts the run. The run works on the window's own
 * thread: its status texts go to lblStatus, and text arriving in the hidden txtZip becomes the
 * progress line. While it lasts, executando_ makes Form_Unload refuse to close.
 */
#include "backup/frmCofrelo.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "backup/cofrelo.h"
#include "backup/funções_sistema.h"
#include "backup/zip.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/settings.h"
#include "platform/error.h"
#include "platform/text/vb.h"
#include "comum/fabricante.h"
#include "comum/log_ocorrencias.h"

using namespace Funções_Sistema;

namespace {

const QString Janela = QStringLiteral("frmCofrelo");
// The same file name Cópia_Padrão() ends in. A restore reads only that default archive, so a
// backup sent to another folder is not the one it brings back.
const QString Nome_Cópia = QStringLiteral("Cópia do Banco de Dados.Zip");

// Units of 1024 bytes with the fraction kept: 1536 bytes give 1.5. A missing file has size 0 in
// QFileInfo and gives 0.
double Kilobytes(const QString& arquivo) { return static_cast<double>(QFileInfo(arquivo).size()) / 1024.0; }

// The free kilobytes of the disk a folder lies on (0 when it cannot be read).
double Espaço_Livre(const QString& pasta) {
  // bytesAvailable() is what this user may still write, which can be less than the disk's free
  // total, and it is negative when unknown; the test turns that into 0.
  const QStorageInfo disco(pasta);
  return disco.isValid() && disco.bytesAvailable() > 0 ? static_cast<double>(disco.bytesAvailable()) / 1024.0 : 0.0;
}

// Makes a box that only displays a number: read-only, and with no focus, so Tab passes over it.
desktop::NumberBox* Caixa_de_Tamanho(const QString& nome, QWidget* pai) {
  auto* caixa = new desktop::NumberBox(pai);
  caixa->setObjectName(nome);
  caixa->setDecimals(2);
  caixa->setRange(0.0, 1e13);  // kilobytes, with room for disks of many terabytes
  caixa->setReadOnly(true);
  caixa->setFocusPolicy(Qt::NoFocus);
  caixa->setMinimumWidth(150);
  return caixa;
}

QLabel* Rótulo(const QString& nome, const QString& texto, QWidget* pai) {
  auto* rótulo = new QLabel(texto, pai);
  rótulo->setObjectName(nome);
  return rótulo;
}

}  // namespace

// Only builds: apart from the icons, nothing is read from disk here, and the values come with
// Form_Load. The widgets have a parent, which deletes them, so the destructor does not.
frmCofrelo::frmCofrelo(QWidget* parent) : desktop::Form(QStringLiteral("frmCofrelo"), parent) {
  setHelpTopic(QStringLiteral("Cofrelo"));
  // main installs no quotation hook for this program, so the key would have nothing to call.
  setQuotationKey(false);
  setCaption(QStringLiteral(" "));
  const QFont fixa(QStringLiteral("Courier New"), 9);

  fraCofrelo = new QGroupBox(QStringLiteral("Local de destino onde será realizado o cofrelo:"), this);
  fraCofrelo->setObjectName(QStringLiteral("fraCofrelo"));
  txtNome_Do_Arquivo = new QLineEdit(fraCofrelo);
  txtNome_Do_Arquivo->setObjectName(QStringLiteral("txtNome_Do_Arquivo"));
  txtNome_Do_Arquivo->setFont(fixa);
  drvImagens = new desktop::DriveListBox(fraCofrelo);
  drvImagens->setObjectName(QStringLiteral("drvImagens"));
  drvImagens->setFont(fixa);
  DirImagens = new desktop::DirListBox(fraCofrelo);
  DirImagens->setObjectName(QStringLiteral("DirImagens"));
  DirImagens->setFont(fixa);
  DirImagens->setMinimumHeight(110);
  auto* destino = new QVBoxLayout(fraCofrelo);
  destino->addWidget(txtNome_Do_Arquivo);
  destino->addWidget(drvImagens);
  destino->addWidget(DirImagens);

  fraDados = new QGroupBox(this);
  fraDados->setObjectName(QStringLiteral("fraDados"));
  // The letters after "&" are the Alt shortcuts. Those in use in this window are D, M, L, C, R, O
  // and S, so a new control needs another letter.
  chkCompactar_Dados_MDB = new QCheckBox(
      QStringLiteral("Compactar  banco de dados \"&Dados.MDB\" para deixá-lo menor.           Tamanho atual:"), fraDados);
  chkCompactar_Dados_MDB->setObjectName(QStringLiteral("chkCompactar_Dados_MDB"));
  chkCompactar_Manutenção_MDB = new QCheckBox(
      QStringLiteral("Compactar  banco de dados \"&Manutenção.MDB\" para deixá-lo menor. Tamanho atual:"), fraDados);
  chkCompactar_Manutenção_MDB->setObjectName(QStringLiteral("chkCompactar_Manutenção_MDB"));
  chkCompactar_DLL´s_MDB = new QCheckBox(
      QStringLiteral("Compactar  banco de dados \"D&LL´s.MDB\" para deixá-lo menor.            Tamanho atual:"), fraDados);
  chkCompactar_DLL´s_MDB->setObjectName(QStringLiteral("chkCompactar_DLL´s_MDB"));
  nbEspaço_Ocupado_Banco_de_Dados = Caixa_de_Tamanho(QStringLiteral("nbEspaço_Ocupado_Banco_de_Dados"), fraDados);
  nbEspaço_Ocupado_Manutenção_Banco_de_Dados =
      Caixa_de_Tamanho(QStringLiteral("nbEspaço_Ocupado_Manutenção_Banco_de_Dados"), fraDados);
  nbEspaço_Ocupado_DLL´s = Caixa_de_Tamanho(QStringLiteral("nbEspaço_Ocupado_DLL´s"), fraDados);
  Label1 = Rótulo(QStringLiteral("Label1"), QStringLiteral("Kb´s"), fraDados);
  lblEspaço_Ocupado_Manutenção_Banco_de_Dados =
      Rótulo(QStringLiteral("lblEspaço_Ocupado_Manutenção_Banco_de_Dados"), QStringLiteral("Kb´s"), fraDados);
  // Despite its name, this is the unit shown beside the size of the DLL´s database, in row 2 of
  // the grid.
  lblEspaço_Ocupado_Anti_Vírus = Rótulo(QStringLiteral("lblEspaço_Ocupado_Anti_Vírus"), QStringLiteral("Kb´s"), fraDados);
  auto* dados = new QGridLayout(fraDados);
  dados->addWidget(chkCompactar_Dados_MDB, 0, 0);
  dados->addWidget(nbEspaço_Ocupado_Banco_de_Dados, 0, 1);
  dados->addWidget(Label1, 0, 2);
  dados->addWidget(chkCompactar_Manutenção_MDB, 1, 0);
  dados->addWidget(nbEspaço_Ocupado_Manutenção_Banco_de_Dados, 1, 1);
  dados->addWidget(lblEspaço_Ocupado_Manutenção_Banco_de_Dados, 1, 2);
  dados->addWidget(chkCompactar_DLL´s_MDB, 2, 0);
  dados->addWidget(nbEspaço_Ocupado_DLL´s, 2, 1);
  dados->addWidget(lblEspaço_Ocupado_Anti_Vírus, 2, 2);

  fraOpções = new QGroupBox(QStringLiteral("Deseja:"), this);
  fraOpções->setObjectName(QStringLiteral("fraOpções"));
  optOpção[0] = new QRadioButton(QStringLiteral("Efetuar &Cofrelo do banco de dados"), fraOpções);
  optOpção[1] = new QRadioButton(QStringLiteral("&Restaurar o Cofrelo mais recente"), fraOpções);
  auto* opções = new QVBoxLayout(fraOpções);
  // The index is captured by value, since the handler runs long after the loop. Index 0 means
  // backup and 1 restore, as cmdOk_Click reads them.
  for (int i = 0; i < 2; ++i) {
    optOpção[i]->setObjectName(desktop::ArrayName(QStringLiteral("optOpção"), i));
    opções->addWidget(optOpção[i]);
    connect(optOpção[i], &QRadioButton::clicked, this, [this, i] { optOpção_Click(i); });
  }
  optOpção[0]->setChecked(true);

  nbEspaço_Livre = Caixa_de_Tamanho(QStringLiteral("nbEspaço_Livre"), this);
  // The "C:" here and in lblEspaço_Necessário is only a first text; Form_Load puts the real drive
  // in both.
  lblEspaço_Disponível = Rótulo(QStringLiteral("lblEspaço_Disponível"), QStringLiteral("Kb´s de espaço livre no drive C:"), this);
  nbEspaço_Necessário = Caixa_de_Tamanho(QStringLiteral("nbEspaço_Necessário"), this);
  lblEspaço_Necessário = Rótulo(QStringLiteral("lblEspaço_Necessário"), QStringLiteral("Kb´s necessários no drive C:"), this);
  auto* espaço = new QGridLayout;
  espaço->addWidget(nbEspaço_Livre, 0, 0);
  espaço->addWidget(lblEspaço_Disponível, 0, 1);
  espaço->addWidget(nbEspaço_Necessário, 1, 0);
  espaço->addWidget(lblEspaço_Necessário, 1, 1);
  espaço->setColumnStretch(1, 1);

  lblProgresso = Rótulo(QStringLiteral("lblProgresso"), QString(), this);
  lblStatus = Rótulo(QStringLiteral("lblStatus"), QString(), this);
  lblStatus->setWordWrap(true);
  Label3 = Rótulo(QStringLiteral("Label3"), QString(), this);
  Image1 = Rótulo(QStringLiteral("Image1"), QString(), this);
  Image2 = Rótulo(QStringLiteral("Image2"), QString(), this);

  cmdOk = new QPushButton(QStringLiteral("&OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  // In a dialog, an auto-default button can be pressed by Enter typed in another field; here that
  // could start a run or leave the window.
  for (QPushButton* botão : {cmdOk, cmdSair}) botão->setAutoDefault(false);
  const QString ícones = App::File(QStringLiteral("Ícones"));
  // A missing icon is no error: the button simply keeps its text alone.
  if (QFileInfo::exists(ícones + QStringLiteral("/Ok.Ico"))) desktop::LoadPicture(cmdOk, ícones + QStringLiteral("/Ok.Ico"));
  if (QFileInfo::exists(ícones + QStringLiteral("/Sair.Ico")))
    desktop::LoadPicture(cmdSair, ícones + QStringLiteral("/Sair.Ico"));

  // This box is a channel, not a field: Form_Load hands it to the zip code, and its text is read
  // as progress messages. This first sentence is set before textChanged is connected, so it is
  // never parsed as one.
  txtZip = new QLineEdit(
      QStringLiteral("Esta TextBox é usado internamente pelo AddZip, podendo fica escondida do usuário."), this);
  txtZip->setObjectName(QStringLiteral("txtZip"));
  txtZip->setVisible(false);

  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdOk);
  botões->addWidget(cmdSair);

  // Label3, Image1, Image2 and txtZip enter no layout, so they are hidden below; shown, they would
  // lie over the other controls.
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraOpções);
  janela->addWidget(fraCofrelo);
  janela->addWidget(fraDados);
  janela->addLayout(espaço);
  janela->addWidget(lblProgresso);
  janela->addWidget(lblStatus);
  janela->addLayout(botões);
  for (QWidget* enfeite : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2),
                           static_cast<QWidget*>(txtZip)})
    enfeite->hide();

  setTabOrder(optOpção[0], optOpção[1]);
  // clicked comes from the user's action, not from setChecked, so the ticks set by Form_Load and
  // optOpção_Click write no marker file.
  connect(chkCompactar_DLL´s_MDB, &QCheckBox::clicked, this, [this] { chkCompactar_DLL´s_MDB_Click(); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });
  // textChanged, unlike textEdited, also fires when code sets the text, which is how messages
  // arrive here.
  connect(txtZip, &QLineEdit::textChanged, this, [this] { txtZip_Change(); });
  drvImagens->onChange = [this] { drvImagens_Change(); };
  DirImagens->onChange = [this] { DirImagens_Change(); };
}

// The sink belongs to the zip library and outlives the window. It is cleared before Qt deletes the
// child widgets, so no later progress call can reach a destroyed txtZip.
frmCofrelo::~frmCofrelo() { zipkit::setProgressSink(nullptr); }

void frmCofrelo::Form_Load() {
  Prossegue(Janela, QStringLiteral("Form_Load"), 0, [&] {
    setCaption(QStringLiteral("NORVALE ROZIRAÁTICA - Soluções em Software      (") + Fabricante::Endereço_Email +
               QStringLiteral(")"));
    // Has to precede the calls to Banco_DLLs() below, which build their path from it. When it is
    // empty, no marker is written and the leftovers of the package are not looked for.
    var_Pasta_Programas = desktop::GetSetting(QStringLiteral("DLL´s da Norvale Ruverovozod"),
                                              QStringLiteral("Arquivos de Programas"),
                                              QStringLiteral("Arquivos de Programas"));
    // The drive and folder lists start where the program was started from, without their events.
    {
      // Each handler is taken out, leaving null, and put back before the block ends, so the user's
      // later picks do reach drvImagens_Change and DirImagens_Change.
      const auto drive = std::exchange(drvImagens->onChange, nullptr);
      const auto pasta = std::exchange(DirImagens->onChange, nullptr);
      drvImagens->setDrive(QDir::currentPath());
      DirImagens->setPath(QDir::currentPath());
      drvImagens->onChange = drive;
      DirImagens->onChange = pasta;
    }
    // The default lies under the program folder, while the lists show the current folder; the two
    // may differ until the user picks something.
    txtNome_Do_Arquivo->setText(Cofrelo::Cópia_Padrão());
    chkCompactar_Dados_MDB->setChecked(true);
    chkCompactar_Manutenção_MDB->setChecked(false);
    chkCompactar_DLL´s_MDB->setChecked(false);

    double livre = Espaço_Livre(DirImagens->Path());
    // A backup to the default destination replaces the archive there.
    if (QFileInfo(Cofrelo::Cópia_Padrão()).isFile()) livre += Kilobytes(Cofrelo::Cópia_Padrão());
    nbEspaço_Livre->setValue(livre);
    // The size of the database before zipping, for information only: no code here compares it with
    // the free space or stops a run over it. Missing files count as 0.
    nbEspaço_Necessário->setValue(QFileInfo(Cofrelo::Banco_de_Dados()).isFile() ? Kilobytes(Cofrelo::Banco_de_Dados()) : 0.0);
    nbEspaço_Ocupado_DLL´s->setValue(QFileInfo(Cofrelo::Banco_DLLs()).isFile() ? Kilobytes(Cofrelo::Banco_DLLs()) : 0.0);
    if (QFileInfo(Cofrelo::Banco_de_Dados()).isFile())
      nbEspaço_Ocupado_Banco_de_Dados->setValue(Kilobytes(Cofrelo::Banco_de_Dados()));
    if (QFileInfo(Cofrelo::Banco_Manutenção()).isFile())
      nbEspaço_Ocupado_Manutenção_Banco_de_Dados->setValue(Kilobytes(Cofrelo::Banco_Manutenção()));

    const QString unidade = vb::UCase(drvImagens->Drive());
    lblEspaço_Disponível->setText(QStringLiteral("Kb´s de espaço livre no drive ") + unidade);
    lblEspaço_Necessário->setText(QStringLiteral("Kb´s necessários no drive ") + unidade);

    // palette() and font() give read-only references, so each is copied, changed and set back. VB
    // colours keep red in the lowest byte, so 255 is pure red.
    QPalette vermelho = lblStatus->palette();
    vermelho.setColor(QPalette::WindowText, desktop::VbColor(255));
    lblStatus->setPalette(vermelho);
    QFont negrito = lblStatus->font();
    negrito.setBold(true);
    lblStatus->setFont(negrito);
    lblStatus->setText(QStringLiteral("Status: aguardando confirmação por parte do usuário..."));

    var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
    var_Usuário_Atual = QString();
    Zip::Inicializa_Bibliotecas_Zip(*this, *txtZip);
  });
}

// DoEvents delivers clicks in the middle of a run, a request to close among them. Letting the
// window go then would destroy the labels that the run's callback still writes to.
void frmCofrelo::Form_Unload(bool& Cancel) {
  // The window never goes while its run is under way.
  if (executando_) Cancel = true;
}

// Choosing backup ticks only the main database and leaves the other two boxes as they are.
// Choosing restore clears all three, and a restore takes no account of them anyway.
void frmCofrelo::optOpção_Click(int Index) {
  if (Index == 0) {
    chkCompactar_Dados_MDB->setChecked(true);
  } else {
    chkCompactar_Dados_MDB->setChecked(false);
    chkCompactar_Manutenção_MDB->setChecked(false);
    chkCompactar_DLL´s_MDB->setChecked(false);
  }
}

// A pick overwrites whatever destination was typed. The name is set here too, so it is right
// whether or not setPath raises the folder list's own event.
void frmCofrelo::drvImagens_Change() {
  Prossegue(Janela, QStringLiteral("drvImagens_Change"), 0, [&] {
    DirImagens->setPath(drvImagens->Drive());
    txtNome_Do_Arquivo->setText(DirImagens->Path() + u'/' + Nome_Cópia);
    nbEspaço_Livre->setValue(Espaço_Livre(DirImagens->Path()));
    lblEspaço_Disponível->setText(QStringLiteral("Kb´s de espaço livre no drive ") + vb::UCase(drvImagens->Drive()));
  });
}

void frmCofrelo::DirImagens_Change() {
  txtNome_Do_Arquivo->setText(DirImagens->Path() + u'/' + Nome_Cópia);
}

void frmCofrelo::chkCompactar_DLL´s_MDB_Click() {
  Prossegue(Janela, QStringLiteral("chkCompactar_DLL´s_MDB_Click"), 0, [&] {
    // Only a package that is there is told its database is about to be compacted.
    const QString pasta = QFileInfo(Cofrelo::Marcador_DLLs()).absolutePath();
    // With an empty base the marker's path would become "/Dados/Compactando.Txt", at the root of
    // the disk, hence the first test. The return leaves only the lambda.
    if (var_Pasta_Programas.isEmpty() || !QFileInfo(pasta).isDir()) return;
    // The marker is Cofrelo's own work name: a folder or a pipe there goes as what it is, a link or
    // a second name as that name alone.
    const QString nome = Cofrelo::Marcador_DLLs();
    const ownfile::Kind há = ownfile::at(nome);
    if (há == ownfile::Kind::Folder || há == ownfile::Kind::Other) ownfile::removeAsItIs(nome);
    // Opened to append, so a regular marker already there keeps its lines. The marker goes after
    // the DLL´s compaction in Efetua_Cofrelo, or in cmdSair_Click.
    const int descritor = ownfile::openForWriting(nome, O_APPEND);
    if (descritor < 0) ownfile::fail(nome, errno);
    QFile marcador;
    // Once open succeeds, QFile owns the descriptor and closes it when marcador goes out of scope.
    // When it fails, ownership has not passed, so the descriptor is closed by hand.
    if (!marcador.open(descritor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
      ::close(descritor);
      throw vb::Error(75, nome + QStringLiteral(": ") + marcador.errorString());
    }
    // Latin-1 stores "´" and "á" as one byte each, where UTF-8 would take two; the line ends in
    // the Windows manner.
    const QByteArray linha = QStringLiteral("Banco de dados DLL´s da Norvale Ruverovozod será compactado...").toLatin1() + "\r\n";
    if (marcador.write(linha) != linha.size())
      throw vb::Error(61, marcador.fileName() + QStringLiteral(": ") + marcador.errorString());
  });
}

void frmCofrelo::cmdOk_Click() {
  // The question box and DoEvents both process events, so this handler could be entered again
  // while still running; the disabled button stops that. Only the answer "no" enables it again
  // here, so after a run, completed or failed, it stays off.
  if (!cmdOk->isEnabled()) return;
  cmdOk->setEnabled(false);

  const bool cofrelo = optOpção[0]->isChecked();
  const QString descrição = cofrelo ? QStringLiteral("do Cofrelo do atual banco de dados")
                                    : QStringLiteral("da Restauração do Cofrelo mais recente");
  if (desktop::MsgBox(QStringLiteral("Confirma o início do processo ") + descrição + u'?',
                      desktop::vbYesNo + desktop::vbQuestion, App::Title()) != desktop::vbYes) {
    cmdOk->setEnabled(true);
    return;
  }

  // Created after the question, so that the box is answered with the normal pointer; it lasts
  // until the handler returns.
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Relógio.Ico"));
  // All fields are copied in either case, but Executa_Cofrelo uses the destination and the
  // compaction choices only for a backup.
  Cofrelo::Opções opções;
  opções.cofrelo = cofrelo;
  opções.destino = txtNome_Do_Arquivo->text();
  opções.compactar_dados = chkCompactar_Dados_MDB->isChecked();
  opções.compactar_manutenção = chkCompactar_Manutenção_MDB->isChecked();
  opções.compactar_dlls = chkCompactar_DLL´s_MDB->isChecked();
  executando_ = true;
  // Clears the flag on every way out. Executa_Cofrelo catches only vb::Error, and any other
  // exception would otherwise leave the window impossible to close.
  struct Fim {
    bool& executando;
    ~Fim() { executando = false; }
  } fim{executando_};
  // The result is not needed: a failure has already gone to Trata_Erro, and lblStatus keeps the
  // text of the last step reached. Without DoEvents the label would not repaint until the run
  // returned.
  Cofrelo::Executa_Cofrelo(opções, [this](const QString& texto) {
    lblStatus->setText(texto);
    desktop::DoEvents();
  });
}

// A marker left by ticking the DLL´s box without running the compaction is taken away, so it does
// not go on announcing one.
void frmCofrelo::cmdSair_Click() {
  Prossegue(Janela, QStringLiteral("cmdSair_Click"), 0, [&] {
    if (QFileInfo(Cofrelo::Marcador_DLLs()).isFile() && !var_Pasta_Programas.isEmpty()) QFile::remove(Cofrelo::Marcador_DLLs());
  });
  Unload();
}

// Splits one message into action, item and percentage. With item Dados.Mdb and 45 percent, the
// line reads the action's description followed by "Dados.Mdb --->>  45%". DoEvents paints it while
// the zip work still holds the thread.
void frmCofrelo::txtZip_Change() {
  Prossegue(Janela, QStringLiteral("txtZip_Change"), 0, [&] {
    const QString mensagem = txtZip->text();
    QString progresso = Zip::Descrição_Ação_Zip(Zip::Código_Ação_Zip(mensagem)) + u' ';
    progresso += Zip::Item_Mensagem_Zip(mensagem) + QStringLiteral(" --->>  ");
    progresso += QString::number(Zip::Percentual_Mensagem_Zip(mensagem)) + u'%';
    lblProgresso->setText(progresso);
    desktop::DoEvents();
  });
}
