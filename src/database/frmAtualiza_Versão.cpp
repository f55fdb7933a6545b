#include "database/frmAtualiza_Versão.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <optional>
#include <utility>

#include "comum/conexão.h"
#include "database/atualizações.h"
#include "database/esquema.h"
#include "database/importação.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/own_file.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmAtualiza_Versão");
const QString CR = QStringLiteral("\r");

// The dBase connection stands on the root of the program folder's drive: the mount point of the
// file system the folder lies on.
QString Conexão_Dbf() {
  QString raiz = desktop::MountOf(App::Path()).point;
  if (!raiz.endsWith(u'/')) raiz += u'/';
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ado::quoteConnectionValue(raiz) + QStringLiteral(";") +
         QStringLiteral("Extended Properties=Dbase IV;");
}

const QString Dados = QStringLiteral("Dados.Mdb");
const QString Manutenção = QStringLiteral("Manutenção.Mdb");
const QString Tabela_Configuração = QStringLiteral("tblConfigur");
const QString Tabela_Manutenção = QStringLiteral("tblManutenção_Banco_de_Dados");

// The configuration table as a new Dados.Mdb gets it; later steps append its other columns.
void Cria_Tabela_Configuração() {
  Cria_Tabela(Tabela_Configuração, {{QStringLiteral("Razão_Social"), ado::adWChar, 50},
                                    {QStringLiteral("Versão_Maior"), ado::adInteger},
                                    {QStringLiteral("Versão_Menor"), ado::adInteger},
                                    {QStringLiteral("Versão_Revisão"), ado::adInteger}});
}

// Whether Manutenção.Mdb exists with its table and indexes (a first start may have stopped between
// making the file and making the table). Leaves the catalog on it.
bool Banco_de_Manutenção_Completo() {
  if (!QFileInfo::exists(App::File(QStringLiteral("Dados\\Manutenção.Mdb")))) return false;
  var_Catálogo->setActiveConnection(Conexão_Dados(Manutenção));
  return Índice_Existe(Tabela_Manutenção, QStringLiteral("idxCódigo_Manutenção_Banco_de_Dados")) &&
         Índice_Existe(Tabela_Manutenção, QStringLiteral("idxUsuário_Data_Manutenção_Hora_Manutenção"));
}

// What the platform shows for an error nobody handled, before the program ends.
[[noreturn]] void Erro_de_Execução(const vb::Error& erro) {
  QString número = QString::number(erro.number);
  if (erro.number < 0)
    número += QStringLiteral(" (%1)").arg(static_cast<std::uint32_t>(erro.number), 8, 16, QLatin1Char('0'));
  desktop::MsgBox(QStringLiteral("Erro em tempo de execução '") + número + QStringLiteral("':") + CR + CR +
                      erro.description,
                  desktop::vbOKOnly + desktop::vbCritical, App::Title());
  desktop::End(1);
}

}  // namespace

frmAtualiza_Versão::frmAtualiza_Versão(QWidget* parent)
    : desktop::Form(Nome_Janela, parent),
      Versão_Maior(App::Major()),
      Versão_Menor(App::Minor()),
      Versão_Revisão(App::Revision()) {
  setQuotationKey(false);
  auto nomeia = [](auto* controle, const char* nome) {
    controle->setObjectName(QString::fromUtf8(nome));
    return controle;
  };
  Image1 = nomeia(new QLabel(this), "Image1");
  const QString logotipo = App::File(QStringLiteral("Ícones\\Norvale Ruverovozod.Ico"));
  Image1->setPixmap(desktop::ProgramIcon(logotipo).pixmap(64, 64));
  Label1 = nomeia(new QLabel(this), "Label1");
  QFont título = Label1->font();
  if (título.pointSizeF() > 0) título.setPointSizeF(título.pointSizeF() * 2);
  título.setBold(true);
  Label1->setFont(título);
  Label2 = nomeia(new QLabel(this), "Label2");
  lblStatus = nomeia(new QLabel(QStringLiteral("Atualizando informações do banco de dados..."), this), "lblStatus");
  pgbBarra_De_Progresso = nomeia(new QProgressBar(this), "pgbBarra_De_Progresso");
  pgbBarra_De_Progresso->setValue(0);
  Label3 = nomeia(new QLabel(QStringLiteral("Sistema desenvolvido por"), this), "Label3");
  Label5 = nomeia(new QLabel(QStringLiteral("Norvale Ruverovozod"), this), "Label5");
  tmrTempo = nomeia(new QTimer(this), "tmrTempo");
  tmrTempo->setSingleShot(true);

  auto* grade = new QGridLayout(this);
  grade->addWidget(Image1, 0, 0, 2, 1);
  grade->addWidget(Label1, 0, 1);
  grade->addWidget(Label2, 1, 1);
  grade->addWidget(lblStatus, 2, 0, 1, 2);
  grade->addWidget(pgbBarra_De_Progresso, 3, 0, 1, 2);
  grade->addWidget(Label3, 4, 0, 1, 2);
  grade->addWidget(Label5, 5, 0, 1, 2);
  setMinimumWidth(520);

  connect(tmrTempo, &QTimer::timeout, this, [this] {
    try {
      try {
        tmrTempo_Timer();
      } catch (const vb::Error& erro) {
        Erro_de_Execução(erro);
      }
    } catch (...) {
      // Only a test's desktop returns from the end of the program: the window closes and the end
      // goes on from exec.
      fim_ = std::current_exception();
      close();
    }
  });
}

void frmAtualiza_Versão::Form_Load() {
  try {
    iniciada_ = false;
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral(" "));
    Label1->setText(App::Title());
    Label2->setText(QStringLiteral("versão ") + QString::number(Versão_Maior) + u'.' + QString::number(Versão_Menor) +
                    u'.' + QString::number(Versão_Revisão));
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    var_Última_Instrução.clear();
    tmrTempo->setInterval(1);
    tmrTempo->start();
  } catch (const vb::Error& erro) {
    Trata_Erro(erro.number, erro.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

int frmAtualiza_Versão::exec() {
  const int resultado = desktop::Form::exec();
  if (fim_) std::rethrow_exception(std::exchange(fim_, nullptr));
  return resultado;
}

void frmAtualiza_Versão::tmrTempo_Timer() {
  // A tick that arrives while the run lets events through does not start it again.
  if (iniciada_) return;
  iniciada_ = true;
  tmrTempo->stop();
  // The window does not close while the run works on the databases: it closes itself at the end.
  std::optional<desktop::Busy> em_execução(std::in_place, *this);
  passos_executados_.clear();

  // The databases, when missing (and their folder with them).
  QDir().mkpath(App::File(QStringLiteral("Dados")));
  if (!QFileInfo::exists(App::File(QStringLiteral("Dados\\Dados.Mdb")))) var_Catálogo->Create(Criação_Dados(Dados));
  if (!Banco_de_Manutenção_Completo()) Cria_Banco_de_Dados_Manutenção();

  // Every connection of the program.
  var_Conexão_Principal->Open(Conexão_Dados(Dados), QString(), QString(), -1);
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  var_Conexão_Secundária->Open(Conexão_Dados(Dados), QString(), QString(), -1);
  var_Conexão_Terciária->Open(Conexão_Dados(Dados), QString(), QString(), -1);
  var_Conexão_Quaternária->Open(Conexão_Dados(Dados), QString(), QString(), -1);
  var_Conexão_Temporária->Open(Conexão_Dados(Dados), QString(), QString(), -1);
  var_Conexão_Dbf->Open(Conexão_Dbf(), QString(), QString(), -1);
  var_Conexão_Manutenção->Open(Conexão_Dados(Manutenção), QString(), QString(), -1);

  // A new Dados.Mdb starts with its configuration table alone (also one whose first start stopped
  // before the table was made).
  Cria_Tabela_Configuração();

  Abre_Tabela(Tabela_Configuração);
  Abre_Tabela_Manutenção(Tabela_Manutenção);

  // The configuration row, when there is none.
  if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) <= 0) {
    Inicia_Transação();
    var_Tabela_Principal->AddNew();
    var_Tabela_Principal->Fields("Razão_Social").setValue(QStringLiteral("Colocar aqui a razão social da empresa!!!!!!"));
    var_Tabela_Principal->Fields("Versão_Maior").setValue(0);
    var_Tabela_Principal->Fields("Versão_Menor").setValue(0);
    var_Tabela_Principal->Fields("Versão_Revisão").setValue(0);
    Grava(var_Tabela_Principal, false);
    // Without its configuration row the start cannot go on: the refusal was told, and the next
    // start makes the row again.
    if (!Finaliza_Transação()) {
      desktop::End(0);
      return;
    }
  }
  if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) > 0) var_Tabela_Principal->MoveFirst();

  // The versions, compared as numbers.
  const qint64 código_banco =
      Versão_Numérica(var_Tabela_Principal->Fields("Versão_Maior").Value().toInt(),
                      var_Tabela_Principal->Fields("Versão_Menor").Value().toInt(),
                      var_Tabela_Principal->Fields("Versão_Revisão").Value().toInt())
          .toLongLong();
  const qint64 código_programa = Versão_Numérica(Versão_Maior, Versão_Menor, Versão_Revisão).toLongLong();
  Libera(var_Tabela_Principal);

  // Whatever stands at the name is looked at (and told, when it is no file of the programs').
  const bool pacote_de_citações =
      ownfile::at(Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Mdb"))) != ownfile::Kind::None;
  if (código_banco < código_programa || pacote_de_citações) {
    Cria_Banco_de_Dados_Manutenção();
    var_Conexão_Manutenção->Open(Conexão_Dados(Manutenção), QString(), QString(), -1);
    Abre_Tabela_Manutenção(Tabela_Manutenção);

    Executa_Passos(código_banco, código_programa);
    // The two tables that only content packs used to bring: every installation has them.
    Cria_Tabela_Adaptação();
    Cria_Tabela_Revelação();

    if (código_banco < código_programa) {
      Finaliza_Instalação_da_Nova_Versão();
      desktop::End(0);
    }
    Importação_de_Conteúdo(*this);
  }

  if (código_banco >= Versão_Numérica(1, 11, 5).toLongLong()) Retoma_Erro_Txt();

  Importação_de_Conteúdo_Zip(*this);

  em_execução.reset();
  Unload();
}

void frmAtualiza_Versão::Executa_Passos(qint64 código_banco, qint64 código_programa) {
  for (const Passo_de_Atualização& passo : Passos_de_Atualização()) {
    if (código_banco >= passo.limiar || passo.limiar > código_programa) continue;
    passos_executados_ << passo.limiar;
    passo.executa(*this);
    if (Após_Passo) Após_Passo(passo.limiar);
  }
}

void frmAtualiza_Versão::Cria_Banco_de_Dados_Manutenção() {
  try {
    if (QFileInfo::exists(App::File(QStringLiteral("Dados\\Manutenção.Mdb")))) {
      if (!var_Conexão_Manutenção->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Manutenção);
      // The database keeps its rows; the table and its indexes are made again only when a start
      // stopped before they were.
      var_Catálogo->setActiveConnection(Conexão_Dados(Manutenção));
    } else {
      var_Catálogo->Create(Criação_Dados(Manutenção));
    }
    Cria_Tabela(Tabela_Manutenção,
                {{QStringLiteral("Manutenção"), ado::adWChar, 100},
                 {QStringLiteral("Código_Manutenção_Banco_de_Dados"), ado::adInteger, 0, true},
                 {QStringLiteral("Usuário"), ado::adWChar, 20},
                 {QStringLiteral("Data_Manutenção"), ado::adDate},
                 {QStringLiteral("Hora_Manutenção"), ado::adWChar, 8}},
                {{QStringLiteral("idxCódigo_Manutenção_Banco_de_Dados"), {QStringLiteral("Código_Manutenção_Banco_de_Dados")}},
                 {QStringLiteral("idxUsuário_Data_Manutenção_Hora_Manutenção"),
                  {QStringLiteral("Usuário"), QStringLiteral("Data_Manutenção"), QStringLiteral("Hora_Manutenção")}}});
    // Back on the main database, for the schema steps.
    if (!var_Conexão_Principal->ConnectionString().isEmpty()) var_Catálogo->setActiveConnection(var_Conexão_Principal);
  } catch (const vb::Error& erro) {
    Trata_Erro(erro.number, erro.description, __LINE__, Nome_Janela, QStringLiteral("Cria_Banco_de_Dados_Manutenção"));
  }
}

void frmAtualiza_Versão::Finaliza_Instalação_da_Nova_Versão() {
  try {
    Inicia_Transação();
    Abre_Tabela(Tabela_Configuração);
    Trava(var_Tabela_Principal, var_Conexão_Principal, true);
    var_Tabela_Principal->Fields("Versão_Maior").setValue(Versão_Maior);
    var_Tabela_Principal->Fields("Versão_Menor").setValue(Versão_Menor);
    var_Tabela_Principal->Fields("Versão_Revisão").setValue(Versão_Revisão);
    Grava(var_Tabela_Principal, false);
    // A refused version leaves the stored one: nothing is told as installed, and the next start
    // goes through the steps again (each skips what is already there) and installs once.
    const bool instalada = Finaliza_Transação();
    Libera(var_Tabela_Principal);
    Libera(var_Tabela_Pesquisa);
    if (instalada) Mensagem(25);
  } catch (const vb::Error& erro) {
    Trata_Erro(erro.number, erro.description, __LINE__, Nome_Janela, QStringLiteral("Finaliza_Instalação_da_Nova_Versão"));
  }
}
