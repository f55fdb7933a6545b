#include "logs/frmImpressão_Log_De_Ocorrências.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "comum/log_ocorrencias.h"
#include "logs/leitura_log.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/janela_relatório.h"
#include "shared/progresso.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

using Janela = frmImpressão_Log_De_Ocorrências;

const QString Nome_Janela = QStringLiteral("frmImpressão_Log_De_Ocorrências");
const QString Título = QStringLiteral("Impressão do Log de Ocorrências");

// The number of a work name, or 0 for any other name.
int Número_de_Trabalho(const QString& nome) {
  const QString base = QFileInfo(Janela::Arquivo_de_Trabalho()).fileName();
  if (nome == base) return 1;
  if (!nome.startsWith(base + u'.')) return 0;
  bool ok = false;
  const int número = nome.mid(base.size() + 1).toInt(&ok);
  return ok && número >= 2 && QString::number(número) == nome.mid(base.size() + 1) ? número : 0;
}

// The files this report prints, in order: the work files earlier runs left, oldest first, then the
// log, always moved first to the next work name (given in `movido`), so that what the programs
// append meanwhile goes to a new log. A log the folder's rights keep from being moved (another
// member's, in a folder where only a name's owner may rename it) is copied into a work file of this
// user's and emptied instead, which stands where a moved log would (`movido` too). A log that can
// be neither is read where it is and kept.
// Only the programs' own files are printed. A link, another name of some file or a pipe at a work
// name goes as that name alone, and nothing behind it is read; a folder there is passed over. A
// link or a second name at the log's name goes as that name alone; a folder or a pipe there, which
// no program writes to, is an error.
// The numbers of the work names standing beside the log, whatever stands there.
QList<int> Números_de_Trabalho() {
  const QDir pasta = QFileInfo(Log_de_Ocorrências::Arquivo()).absoluteDir();
  QList<int> números;
  for (const QString& nome : pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (const int número = Número_de_Trabalho(nome)) números << número;
  return números;
}

// How long the report waits for the programs writing a record into the log (a record takes far
// less); a lock somebody holds longer than that is not waited for.
constexpr int Espera_Trava_ms = 10 * 1000;

// Waits until the programs that hold the file at `arquivo` open for a record have written it: each
// holds its shared lock from before it looks at the log's name until its record is whole.
void Espera_Escritores(const QString& arquivo) {
  const int aberto = ownfile::openForReading(arquivo);
  if (aberto < 0) return;  // the reading tells what stands there
  ownfile::lockWithin(aberto, LOCK_EX, Espera_Trava_ms);
  ::close(aberto);
}

// Copies the log into a new work file of this user's, at the first free work name from `número`,
// and empties it, both under the exclusive lock every writer of the log waits for: a record is in
// the copy or in the emptied log, never in both, never in neither. The work file's name; empty when
// nothing was copied: a log larger than the report reads (the reading then tells it), a log another
// report took meanwhile, or any failure on the way, which leaves the log whole and removes the
// partial copy.
QString Copia_e_Esvazia(const QString& log, int número) {
  const int fonte = ownfile::openOwn(log, O_RDWR);
  if (fonte < 0) return {};
  const bool travado = ownfile::lockWithin(fonte, LOCK_EX, Espera_Trava_ms);
  struct stat aberto {}, no_nome {};
  if (!travado || ::fstat(fonte, &aberto) != 0 || aberto.st_size > Log_de_Ocorrências::Limite_Arquivo ||
      ::lstat(QFile::encodeName(log).constData(), &no_nome) != 0 || no_nome.st_dev != aberto.st_dev ||
      no_nome.st_ino != aberto.st_ino) {
    ::close(fonte);
    return {};
  }
  QString cópia;
  int destino = -1;
  for (const int último = número + 100; número < último && destino < 0; ++número) {
    destino = ownfile::createExclusive(Janela::Trabalho(número), O_WRONLY, 0666);
    if (destino >= 0) cópia = Janela::Trabalho(número);
    else if (errno != EEXIST) break;
  }
  if (destino < 0) {
    ::close(fonte);
    return {};
  }
  bool copiado = true;
  std::vector<char> bloco(std::size_t(1) << 20);
  // Only a writer that ignores the lock could make the log grow meanwhile: past the bound the copy
  // is given up, as for a log that was too large from the start.
  for (qint64 total = 0;;) {
    const ssize_t lidos = ::read(fonte, bloco.data(), bloco.size());
    if (lidos < 0 && errno == EINTR) continue;
    if (lidos <= 0) {
      copiado = lidos == 0;
      break;
    }
    total += lidos;
    if (total > Log_de_Ocorrências::Limite_Arquivo) {
      copiado = false;
      break;
    }
    for (ssize_t gravados = 0; copiado && gravados < lidos;) {
      const ssize_t n = ::write(destino, bloco.data() + gravados, std::size_t(lidos - gravados));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) copiado = false;
      else gravados += n;
    }
    if (!copiado) break;
  }
  copiado = copiado && ::fsync(destino) == 0;
  copiado = ::close(destino) == 0 && copiado;
  copiado = copiado && ::ftruncate(fonte, 0) == 0;
  if (!copiado) ::unlink(QFile::encodeName(cópia).constData());
  ::close(fonte);  // the lock goes with it
  return copiado ? cópia : QString();
}

QStringList Arquivos_a_Imprimir(QString& movido) {
  movido.clear();
  const QString log = Log_de_Ocorrências::Arquivo();
  QMap<int, QString> sobras;
  int último = 0;
  for (const int número : Números_de_Trabalho()) {
    último = std::max(último, número);
    switch (ownfile::at(Janela::Trabalho(número))) {
      case ownfile::Kind::Regular:
        sobras.insert(número, Janela::Trabalho(número));
        break;
      case ownfile::Kind::Folder:  // somebody's folder: left as it is, its number passed over
      case ownfile::Kind::None:
        break;
      default:
        ownfile::removeAsItIs(Janela::Trabalho(número));
        break;
    }
  }
  QStringList arquivos = sobras.values();
  switch (ownfile::at(log)) {
    case ownfile::Kind::None:
      return arquivos;
    case ownfile::Kind::Link:
    case ownfile::Kind::SecondName:
      ownfile::clearForeign(log);
      return arquivos;
    case ownfile::Kind::Folder:
      ownfile::fail(log, EISDIR, true);
    case ownfile::Kind::Other:
      ownfile::fail(log, ENXIO, true);
    case ownfile::Kind::Regular:
      break;
  }
  for (int número = último + 1; número <= último + 100 && movido.isEmpty(); ++número) {
    if (Janela::Renomeia(log, Janela::Trabalho(número))) {
      movido = Janela::Trabalho(número);
      // A program that opened the log before it was moved finishes its record before the file is
      // read; a later one finds the log gone from the file and writes to a new one.
      Espera_Escritores(movido);
      break;
    }
    const int erro = errno;
    if (ownfile::at(Janela::Trabalho(número)) != ownfile::Kind::None) continue;  // the name is taken
    // Refused for another reason than a name taken: by the folder's rights, the log is copied.
    if (erro == EPERM || erro == EACCES) movido = Copia_e_Esvazia(log, número);
    break;
  }
  arquivos << (movido.isEmpty() ? log : movido);
  return arquivos;
}

// A file of the run that passes a bound of the reading (see Leitor_de_Linhas): nothing of the
// report is kept, and the file is put back as it is.
struct Recusa {
  QString arquivo;
  Log_de_Ocorrências::Excesso excesso;
  qint64 linha;    // the line too long (1 the first)
  qint64 tamanho;  // the file's size
};

void Confere_Limites(const QString& arquivo, const Log_de_Ocorrências::Leitor_de_Linhas& leitor) {
  if (leitor.Excedido() != Log_de_Ocorrências::Excesso::Nenhum)
    throw Recusa{arquivo, leitor.Excedido(), leitor.Linha_Excedida(), leitor.Tamanho()};
}

// A refused file kept aside: the log's name followed by ".Recusado", ".Recusado.2", and so on; no
// work name, so that no later report takes it up again.
QString Guardado(int número) {
  const QString nome = Log_de_Ocorrências::Arquivo() + QStringLiteral(".Recusado");
  return número == 1 ? nome : nome + u'.' + QString::number(número);
}

// The log this run moved to a work name goes back under its own name when the run prints nothing,
// unless a new log stands there meanwhile: then it stays a work file, the first the next report
// prints, ahead of the records that came after it. So does a copy of the log, whose emptied log
// always stands there.
void Devolve_Log(const QString& movido) {
  if (!movido.isEmpty()) Janela::Renomeia(movido, Log_de_Ocorrências::Arquivo());
}

// Where a refused file goes: under the log's name, when nothing stands there (the log this run moved
// is back there first); else aside under a name of its own, never over a log the programs started
// meanwhile. Nothing of it is ever removed. Gives its name afterwards.
QString Põe_de_Lado(const QString& recusado, const QString& movido) {
  if (movido != recusado) Devolve_Log(movido);
  const QString log = Log_de_Ocorrências::Arquivo();
  if (recusado == log || Janela::Renomeia(recusado, log)) return log;
  for (int número = 1; número <= 100; ++número) {
    if (Janela::Renomeia(recusado, Guardado(número))) return Guardado(número);
    if (ownfile::at(Guardado(número)) == ownfile::Kind::None) break;  // refused for another reason
  }
  return recusado;
}

QString Texto_Recusa(const Recusa& recusa, const QString& nome) {
  using namespace Log_de_Ocorrências;
  const auto número = [](qint64 n) { return Formata_Expressão(double(n), 0, 0, false); };
  const QString motivo =
      recusa.excesso == Excesso::Linha
          ? QStringLiteral("a sua linha %1 tem mais de %2 bytes, e nenhum registro dos programas é tão longo")
                .arg(número(recusa.linha), número(Limite_Linha))
          : QStringLiteral("ele tem %1 bytes, e o relatório não imprime um arquivo de mais de %2 bytes")
                .arg(número(recusa.tamanho), número(Limite_Arquivo));
  QString texto = QStringLiteral("O arquivo ") + QDir::toNativeSeparators(nome) +
                  QStringLiteral(" não pôde ser impresso, pois ") + motivo +
                  QStringLiteral(".\r\rNada foi impresso e nada do arquivo foi apagado");
  if (nome != Log_de_Ocorrências::Arquivo() && nome != recusa.arquivo)
    texto += QStringLiteral(": ele foi guardado com este nome, pois há outro Log de Ocorrências");
  return texto + QStringLiteral("!!!");
}

// Empties a printed work file through the door (no link followed); false when it cannot be.
bool Esvazia(const QString& arquivo) {
  const int aberto = ownfile::openOwn(arquivo, O_WRONLY);
  if (aberto < 0) return false;
  const bool esvaziado = ::ftruncate(aberto, 0) == 0;
  return ::close(aberto) == 0 && esvaziado;
}

[[noreturn]] void Falha_de_Leitura(QFileDevice::FileError erro) {
  if (erro == QFileDevice::PermissionsError) throw vb::Error(70, QStringLiteral("Permission denied"));
  if (erro == QFileDevice::OpenError) throw vb::Error(53, QStringLiteral("File not found"));
  throw vb::Error(57, QStringLiteral("Device I/O error"));
}

}  // namespace

QString frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho() {
  return Log_de_Ocorrências::Arquivo() + QStringLiteral(".Imprimindo");
}

QString frmImpressão_Log_De_Ocorrências::Trabalho(int número) {
  return número == 1 ? Arquivo_de_Trabalho() : Arquivo_de_Trabalho() + u'.' + QString::number(número);
}

int frmImpressão_Log_De_Ocorrências::Último_Trabalho() {
  const QList<int> números = Números_de_Trabalho();
  return números.isEmpty() ? 0 : *std::max_element(números.begin(), números.end());
}

bool frmImpressão_Log_De_Ocorrências::Renomeia(const QString& de, const QString& para) {
  const QByteArray origem = QFile::encodeName(de);
  const QByteArray destino = QFile::encodeName(para);
  if (::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a second name for the same file, then the first one gone.
  // Whatever is appended in between reaches the same file under both names.
  if (::link(origem.constData(), destino.constData()) != 0) return false;
  if (::unlink(origem.constData()) == 0) return true;
  const int erro = errno;
  ::unlink(destino.constData());
  errno = erro;
  return false;
}

frmImpressão_Log_De_Ocorrências::frmImpressão_Log_De_Ocorrências(QWidget* parent)
    : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(Título);
  const Controles_Relatório controles = Monta_Janela_Relatório(*this);
  pgbBarra_De_Progresso = controles.pgbBarra_De_Progresso;
  cmdOk = controles.cmdOk;
  cmdSair = controles.cmdSair;
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });
}

void frmImpressão_Log_De_Ocorrências::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setWindowTitle(Título);
    var_Exibe_Duplicidade = true;
    var_Instrução_SQL.clear();
    var_Operação_Atual = QStringLiteral("Impressão");
    Finaliza_Transação();
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
    }
    Abre_Tabelas();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmImpressão_Log_De_Ocorrências::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblConfigur"));
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmImpressão_Log_De_Ocorrências::cmdOk_Click() {
  try {
    // A click that arrives while a run is under way does nothing; no path enables OK again.
    if (!cmdOk->isEnabled()) return;
    cmdOk->setEnabled(false);

    QStringList arquivos;
    QString movido;
    std::optional<Recusa> recusa;
    bool íntegro = false;
    const bool feito = Gera_Relatório(this, Título, [&] {
      const desktop::Busy ocupada(this, {cmdSair});
      arquivos = Arquivos_a_Imprimir(movido);
      try {
        if (!Imprime_Log(arquivos, ocupada)) {
          Abandona_Relatório();
          return;
        }
      } catch (const Recusa& recusada) {
        recusa = recusada;
        Abandona_Relatório();
        return;
      } catch (const vb::Error&) {
        // A file that cannot be read: the log is back under its name before the error is told.
        Devolve_Log(movido);
        throw;
      }
      Destaca_Impressão(true);
      íntegro = var_Canal_Relatório.isOpen() && var_Canal_Relatório.error() == QFileDevice::NoError;
    });
    if (recusa) {
      // Told once; the window stays with Sair alone, as after a cancelled dialog.
      const QString nome = Põe_de_Lado(recusa->arquivo, movido);
      desktop::MsgBox(Texto_Recusa(*recusa, nome), desktop::vbExclamation, QStringLiteral("Atenção!!!"));
      return;
    }
    if (!feito) return;

    // The report now holds the records: only now do the printed files go.
    if (íntegro) {
      for (const QString& arquivo : arquivos) {
        if (arquivo == Log_de_Ocorrências::Arquivo()) continue;  // read in place: what came meanwhile stays
        Prossegue(Nome_Janela, QStringLiteral("cmdOk_Click"), __LINE__, [&] {
          const QByteArray nome = QFile::encodeName(arquivo);
          if (::unlink(nome.constData()) == 0) return;
          const int erro = errno;
          // Another member's work file, in a folder where only a name's owner may remove it: emptied,
          // it prints nothing more at the next reports.
          if ((erro == EPERM || erro == EACCES) && Esvazia(arquivo)) return;
          throw vb::Error(QFileInfo::exists(arquivo) ? 70 : 53, QString::fromLocal8Bit(std::strerror(erro)));
        });
      }
    }
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

bool frmImpressão_Log_De_Ocorrências::Imprime_Log(const QStringList& arquivos, const desktop::Busy& ocupada) {
  Log_de_Ocorrências::Resumo_do_Log resumo;
  Log_de_Ocorrências::Leitor_de_Linhas leitor;
  QByteArray bytes;

  // First pass: the lines, for the progress's total.
  double linhas = 0;
  for (const QString& arquivo : arquivos) {
    if (!leitor.Abre(arquivo)) ownfile::fail(arquivo, leitor.Erro_Abertura(), true);
    while (leitor.Próxima(bytes)) {
      ++linhas;
      desktop::DoEvents();
      if (ocupada.CloseRequested()) return false;
    }
    if (leitor.Erro() != QFileDevice::NoError) Falha_de_Leitura(leitor.Erro());
    Confere_Limites(arquivo, leitor);
    leitor.Fecha();
  }

  // Second pass: every line printed as it stands, read for the summary.
  Log_de_Ocorrências::Leitor_do_Log leitura(App::Path());
  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  if (!arquivos.isEmpty()) Destaca_Impressão(false);
  for (const QString& arquivo : arquivos) {
    if (!leitor.Abre(arquivo)) ownfile::fail(arquivo, leitor.Erro_Abertura(), true);
    while (leitor.Próxima(bytes)) {
      ++var_Contador_Progresso;
      Barra_de_Progresso(1, linhas, var_Contador_Progresso, *this);
      var_Linha_Arquivo = text::fromCp1252(bytes);
      const Log_de_Ocorrências::Linha_do_Log lida = leitura.Lê(var_Linha_Arquivo);
      if (lida.separador) Destaca_Impressão(false);
      Imprime(var_Linha_Arquivo, 0, false);
      resumo.Acrescenta(lida);
      desktop::DoEvents();
      if (ocupada.CloseRequested()) return false;
    }
    if (leitor.Erro() != QFileDevice::NoError) Falha_de_Leitura(leitor.Erro());
    Confere_Limites(arquivo, leitor);
    leitor.Fecha();
  }
  Barra_de_Progresso_Concluída(1, linhas, *this);

  // The summary, also when there was no log.
  Destaca_Impressão(true);
  Imprime(QString(), 0, false);
  Configura_Impressora(false, true, false);
  Centraliza_Relatório(resumo.Cabeçalho(), false);
  for (const QString& quantidade : resumo.Quantidades()) {
    Imprime(QString(), 0, false);
    vb::SetMid(var_Linha_Impressão, 1, -1, quantidade);
    Imprime(var_Linha_Impressão, 0, false);
  }
  return true;
}

void frmImpressão_Log_De_Ocorrências::cmdSair_Click() {
  var_Exibe_Duplicidade = false;
  Unload();
}
