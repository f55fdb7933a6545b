/*
 * Asks for a report's file name, orientation and highlight colour, then creates the RTF file and
 * writes everything that comes before the report's own lines. Loading fills the controls from the
 * shared report variables, and the option buttons write each choice back to them at once, so the
 * OK handler reads the choices from there and only the name from its box. OK checks the name,
 * clears the way for the file, writes the opening and raises var_Impressão_Confirmada last. Both
 * ways of closing turn that flag into the dialog's result.
 */
#include "shared/frmImpressão.h"

#include <unistd.h>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/relatório.h"
#include "shared/utilitários.h"

using namespace Funções_Públicas;

namespace {

const QString kTítulo = QStringLiteral("Configuração da impressão dos relatórios");

// Eight characters drawn from the digits and the capitals "A" to "Y".
QString Nome_Aleatório() {
  // Codes are drawn from 0 to 89 and drawn again until one is a digit (48 to 57) or a capital (65
  // to 89). A draw of 0.5 gives 45 and is rejected; 0.75 gives 67, the letter C.
  desktop::RandomizeFromTimer();
  QString nome;
  while (nome.size() < 8) {
    int código;
    do {
      código = static_cast<int>(std::floor(desktop::Rnd() * 90));
    } while (código < 48 || código >= 91 || (código >= 58 && código <= 64));
    nome += QChar(código);
  }
  return nome;
}

// Why a typed report name cannot be used, or "" when it can: the report stays in Relatórios.
QString Problema_do_Nome(const QString& nome) {
  // A slash would make the name a path and lead the file out of its folder.
  for (const QChar c : nome) {
    if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
      return QStringLiteral(
          "O nome do relatório não pode conter barras (/ ou \\) nem caracteres de controle!!!");
  }
  // The limit counts encoded bytes, extension included: 251 plain letters fit, but fewer accented
  // ones, which take more than one byte each in UTF-8.
  if (QFile::encodeName(nome + QStringLiteral(".Rtf")).size() > 255)
    return QStringLiteral("O nome do relatório é longo demais!!!");
  return QString();
}

}  // namespace

// The position in this table is the option's index and the value kept in var_Cor_Relatório, so
// reordering the rows changes what each stored number means.
const std::array<frmImpressão::Cor, 11> frmImpressão::Cores = {{
    {"Sem destaque", 0, 0, 0},
    {"Azul", 0, 0, 255},
    {"Vermelho", 255, 0, 0},
    {"Verde", 0, 128, 0},
    {"Oliva", 128, 128, 0},
    {"Magenta", 255, 0, 255},
    {"Cyano", 0, 128, 128},
    {"Cinza", 128, 128, 128},
    {"Piscina", 0, 255, 255},
    {"Roxo", 128, 0, 128},
    {"Rosa", 255, 128, 255},
}};

frmImpressão::frmImpressão(QWidget* parent) : desktop::Form(QStringLiteral("frmImpressão"), parent) {
  setHelpTopic(QStringLiteral("Impressão"));
  auto nomeia = [](QWidget* w, const QString& nome) {
    w->setObjectName(nome);
    return w;
  };

  fraImpressão = new QGroupBox(this);
  nomeia(fraImpressão, QStringLiteral("fraImpressão"));
  Image1 = new QLabel(fraImpressão);
  nomeia(Image1, QStringLiteral("Image1"));
  Label1 = new QLabel(QStringLiteral("Nome do arquivo:"), fraImpressão);
  nomeia(Label1, QStringLiteral("Label1"));
  txtCaminho = new QLineEdit(fraImpressão);
  nomeia(txtCaminho, QStringLiteral("txtCaminho"));
  txtCaminho->setFont(desktop::FixedFont(QFont().pointSize()));
  Label11 = new QLabel(QStringLiteral("Local onde será gerado o relatório:"), fraImpressão);
  nomeia(Label11, QStringLiteral("Label11"));
  lblCaminho = new QLabel(fraImpressão);
  nomeia(lblCaminho, QStringLiteral("lblCaminho"));
  lblCaminho->setFrameShape(QFrame::Panel);
  lblCaminho->setFrameShadow(QFrame::Sunken);

  auto* nomeLayout = new QGridLayout(fraImpressão);
  nomeLayout->addWidget(Image1, 0, 0, 4, 1);
  nomeLayout->addWidget(Label1, 0, 1);
  nomeLayout->addWidget(txtCaminho, 1, 1);
  nomeLayout->addWidget(Label11, 2, 1);
  nomeLayout->addWidget(lblCaminho, 3, 1);

  fraDados = new QGroupBox(QStringLiteral("Selecione a orientação do relatório:"), this);
  nomeia(fraDados, QStringLiteral("fraDados"));
  auto* orientação = new QHBoxLayout(fraDados);
  optOrientação_Relatório[1] = new QRadioButton(QStringLiteral("&Retrato"), fraDados);
  optOrientação_Relatório[0] = new QRadioButton(QStringLiteral("&Paisagem"), fraDados);
  // The index carries the meaning (1 portrait, 0 landscape); the loop runs from 1 to 0 so that
  // Retrato stands first in the row.
  for (int i : {1, 0}) {
    nomeia(optOrientação_Relatório[i], QStringLiteral("optOrientação_Relatório(%1)").arg(i));
    orientação->addWidget(optOrientação_Relatório[i]);
    // The signal fires for the button being released as well as for the one being chosen; only the
    // chosen one may store its index.
    connect(optOrientação_Relatório[i], &QRadioButton::toggled, this, [this, i](bool marcada) {
      if (marcada) optOrientação_Relatório_Click(i);
    });
  }

  fraDestaca_Impressão = new QGroupBox(QStringLiteral("Destaca informações impressas no relatório?"), this);
  nomeia(fraDestaca_Impressão, QStringLiteral("fraDestaca_Impressão"));
  auto* destaque = new QGridLayout(fraDestaca_Impressão);
  for (int i = 0; i < 11; ++i) {
    optDestaca_Impressão[i] = new QRadioButton(QString::fromUtf8(Cores[i].legenda), fraDestaca_Impressão);
    nomeia(optDestaca_Impressão[i], QStringLiteral("optDestaca_Impressão(%1)").arg(i));
    // Six options to a column: option 7 lands in row 1 of the second column.
    destaque->addWidget(optDestaca_Impressão[i], i % 6, i / 6);
    connect(optDestaca_Impressão[i], &QRadioButton::toggled, this, [this, i](bool marcada) {
      if (marcada) optDestaca_Impressão_Click(i);
    });
  }

  cmdOk = new QPushButton(QStringLiteral("&OK"), this);
  nomeia(cmdOk, QStringLiteral("cmdOk"));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  nomeia(cmdSair, QStringLiteral("cmdSair"));
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });
  connect(txtCaminho, &QLineEdit::textChanged, this, [this] { txtCaminho_Change(); });

  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdOk);
  botões->addWidget(cmdSair);
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraImpressão);
  janela->addWidget(fraDados);
  janela->addWidget(fraDestaca_Impressão);
  janela->addLayout(botões);

  // Loading comes last because Form_Load fills the controls made above and relies on their signals
  // being connected.
  Load();
}

void frmImpressão::Form_Load() {
  try {
    var_Rotina_Atual = QStringLiteral("frmImpressão");
    setWindowIcon(QIcon());
    setWindowTitle(kTítulo);
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    // The orientation of the previous report is offered again, while the highlight below goes back
    // to option 1 each time.
    optOrientação_Relatório[var_Impressão_Retrato ? 1 : 0]->setChecked(true);
    var_Impressão_Confirmada = false;
    lblCaminho->setText(App::Path() + QStringLiteral("/Relatórios/"));
    // The title is offered as it stands, so one holding a slash is refused at OK until it is
    // edited. Setting the text also fires txtCaminho_Change, which completes the path shown in
    // lblCaminho.
    txtCaminho->setText(vb::Trim(var_Título_Relatório).isEmpty() ? QStringLiteral("Nome do Relatório")
                                                                 : var_Título_Relatório);
    var_Cor_Relatório = 1;
    var_Destaque_Ativo = true;
    optDestaca_Impressão[1]->setChecked(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, kTítulo, QStringLiteral("Form_Load"));
  }
}

void frmImpressão::txtCaminho_Change() {
  lblCaminho->setText(App::Path() + QStringLiteral("/Relatórios/") + txtCaminho->text());
}

void frmImpressão::optOrientação_Relatório_Click(int Index) { var_Impressão_Retrato = Index != 0; }

void frmImpressão::optDestaca_Impressão_Click(int Index) {
  var_Cor_Relatório = Index;
  var_Destaque_Ativo = Index != 0;
}

// The name is checked before the disk is touched, and the confirmation flag is raised after the
// last opening line is written, so a refusal or an error on the way leaves the report unconfirmed.
void frmImpressão::cmdOk_Click() {
  try {
    // The header line: company, date and time, page number, spread with blanks to 130 characters.
    QString esquerda = var_Razão_Social_Atual;
    const QDateTime agora = desktop::Now();
    QString meio = QStringLiteral("Impresso em ") + vb::FormatDate(agora.date()) + QStringLiteral(", às ") +
                   vb::FormatTime(agora.time()) + QStringLiteral(" hs");
    QString direita = QStringLiteral("Página: ");
    var_Contador_Longo = 0;
    // Blanks are dealt in turn to the end of the left text, the end of the middle one and the
    // front of the right one. Texts of 30, 40 and 8 characters lack 52, dealt as 18, 17 and 17.
    // Texts that already reach 130 are neither padded nor cut.
    for (;;) {
      var_Contador_Longo = var_Contador_Longo % 3 + 1;
      if (esquerda.size() + meio.size() + direita.size() >= 130) break;
      if (var_Contador_Longo == 1) esquerda += u' ';
      if (var_Contador_Longo == 2) meio += u' ';
      if (var_Contador_Longo == 3) direita.prepend(u' ');
    }

    const bool retrato = var_Impressão_Retrato;
    // The sizes are RTF half-points: 14 prints at 7 points, 18 at 9. Portrait keeps a size already
    // set in the shared variable; landscape replaces it.
    if (retrato) {
      if (var_Tamanho_Fonte == 0) var_Tamanho_Fonte = 14;
    } else {
      var_Tamanho_Fonte = 18;
    }

    QString nome = txtCaminho->text();
    if (nome.isEmpty()) nome = Nome_Aleatório();
    const QString problema = Problema_do_Nome(nome);
    if (!problema.isEmpty()) {
      desktop::MsgBox(problema, desktop::vbExclamation, QStringLiteral("Atenção!!!"));
      txtCaminho->setFocus();
      return;
    }
    const QString pasta = App::File(QStringLiteral("Relatórios"));
    QDir().mkpath(pasta);
    var_Arquivo_Relatório = pasta + u'/' + nome + QStringLiteral(".Rtf");

    // A link at the name, even one pointing at nothing, stands there as much as a file does: it is
    // replaced as that name alone, never written through.
    if (ownfile::at(var_Arquivo_Relatório) != ownfile::Kind::None) {
      Mensagem(15);
      var_Operação_Atual = QStringLiteral("exclusão do relatório para a geração de um novo");
      // Declining leaves the existing file untouched and the dialog open for another name.
      if (!Confirma(*this)) {
        txtCaminho->setFocus();
        return;
      }
      // A folder at the name is somebody's: told as what it is (75), never emptied.
      if (ownfile::at(var_Arquivo_Relatório) == ownfile::Kind::Folder) ownfile::fail(var_Arquivo_Relatório, EISDIR);
      // Unlinking removes a link itself and not its target. A name that vanished in the meantime
      // (ENOENT) is already free, so it counts as done.
      if (::unlink(QFile::encodeName(var_Arquivo_Relatório).constData()) != 0 && errno != ENOENT)
        ownfile::fail(var_Arquivo_Relatório, errno);
    }

    Abre_Arquivo_Rtf(var_Arquivo_Relatório);
    // The size without its sign position: 14 or 18.
    const QString tamanho = vb::Right(vb::Str(var_Tamanho_Fonte), Lennum(var_Tamanho_Fonte));
    // The outer group stays open here, since the report's lines belong inside it. The fixed-pitch
    // font is what makes alignment by blanks work.
    Grava_Linha_Rtf(QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}"));
    if (var_Cor_Relatório >= 1 && var_Cor_Relatório <= 10) {
      const Cor& cor = Cores[var_Cor_Relatório];
      // The empty first entry stands for the reader's default colour, so the chosen one is entry 1
      // whichever option was taken.
      Grava_Linha_Rtf(QStringLiteral("{\\colortbl ;\\red%1\\green%2\\blue%3;}")
                          .arg(cor.vermelho)
                          .arg(cor.verde)
                          .arg(cor.azul));
    }
    if (!var_Título_Relatório.isEmpty()) {
      // The header group opened here closes only with the last line of this branch, so the title
      // and the rule repeat on each page along with the page number. Without a title no page
      // header is written.
      Grava_Linha_Rtf(QStringLiteral("\\viewkind4\\uc1\\pard\\f0\\fs") + tamanho +
                      QStringLiteral("\\i0\\b0 {\\info}{\\header\\fs") + tamanho + u'{' +
                      Texto_Rtf(esquerda + meio + direita) + QStringLiteral(" }{\\chpgn}\\par"));
      Grava_Linha_Rtf(QStringLiteral("\\par"));
      // A title too long to centre starts at the margin.
      const double centro = retrato ? 29 : 37;
      // The title prints at 16 points, and 29 or 37 is its centre column in characters of that
      // size: 20 letters get 19 blanks in portrait and 27 in landscape.
      const auto brancos = static_cast<qsizetype>(std::floor(centro - var_Título_Relatório.size() / 2.0));
      Grava_Linha_Rtf(QStringLiteral("\\fs32\\b ") + vb::Space(brancos) + Texto_Rtf(var_Título_Relatório) +
                      QStringLiteral("\\b0\\par"));
      // At size 14 a character is 4.2 points wide, so the 135 underscores take 567 of the 568.4
      // points between the portrait margins; a longer rule would wrap.
      Grava_Linha_Rtf(QStringLiteral("\\fs") + tamanho + u' ' + QString(135, u'_') + QStringLiteral("\\par"));
      Grava_Linha_Rtf(QStringLiteral("\\par}"));
    } else {
      Grava_Linha_Rtf(QStringLiteral("\\viewkind4\\uc1\\pard\\f0\\fs") + tamanho);
    }
    // Measures are in twips, 20 to a point. Landscape swaps the paper's height and width besides
    // giving the keyword.
    Grava_Linha_Rtf(
        retrato ? QStringLiteral("\\paperh17010\\paperw12242\\margl437\\margr437\\margt102\\margb663")
                : QStringLiteral(
                      "\\landscape\\paperh12242\\paperw17010\\margl232\\margr731\\margt936\\margb731"));

    var_Linha_Impressão = vb::Space(137);
    var_Impressão_Confirmada = true;
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, kTítulo, QStringLiteral("cmdOk_Click"));
  }
}

void frmImpressão::cmdSair_Click() {
  var_Exibe_Duplicidade = false;
  // The result follows the flag, so this one handler serves both a finished OK and a plain exit.
  setResult(var_Impressão_Confirmada ? QDialog::Accepted : QDialog::Rejected);
  Unload();
}

void frmImpressão::reject() {
  var_Exibe_Duplicidade = false;
  done(var_Impressão_Confirmada ? QDialog::Accepted : QDialog::Rejected);
}
