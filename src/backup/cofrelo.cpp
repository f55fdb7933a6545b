#include "backup/cofrelo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "backup/funções_sistema.h"
#include "backup/zip.h"
#include "platform/ado/compaction.h"
#include "platform/ado/presence.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "comum/descompacta_zip.h"
#include "comum/log_ocorrencias.h"

namespace Cofrelo {
namespace {

const QString QM = QStringLiteral("\"");
const QString Compactado = QStringLiteral("Compactado.Mdb");

[[noreturn]] void Falha(const QString& caminho, int erro) {
  throw vb::Error(ownfile::errorNumber(erro), caminho + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(erro)));
}

bool Existe_Arquivo(const QString& caminho) { return QFileInfo(caminho).isFile(); }

QString Na_Pasta_Dados(const QString& base, const QString& arquivo) {
  return base + QStringLiteral("/Dados/") + arquivo;
}

// The log must take the run record before anything changes: a run that could not be recorded is
// not started.
void Verifica_Log() {
  const QString log = Log_de_Ocorrências::Arquivo();
  if (ownfile::at(log) == ownfile::Kind::None) {
    if (::access(QFile::encodeName(QFileInfo(log).absolutePath()).constData(), W_OK | X_OK) != 0) Falha(log, errno);
    return;
  }
  // Opened as the run's record will be: a link or another file's second name at the log's name goes
  // as that name alone, and a folder or a pipe there is refused at once, never waited on.
  const int fd = ownfile::openForWriting(log, O_APPEND);
  if (fd < 0) ownfile::fail(log, errno);
  ::close(fd);
}

// The archive's place must be one a file can be written to.
void Verifica_Pasta_Destino(const QString& destino) {
  if (destino.trimmed().isEmpty()) throw vb::Error(75, QStringLiteral("no destination"));
  const QFileInfo informação(destino);
  if (informação.exists() && !informação.isFile())
    throw vb::Error(75, destino + QStringLiteral(": not a file"));
  const QString pasta = informação.absolutePath();
  if (!QFileInfo(pasta).isDir()) throw vb::Error(76, pasta + QStringLiteral(": no such folder"));
  if (::access(QFile::encodeName(pasta).constData(), W_OK | X_OK) != 0) Falha(pasta, errno);
}

bool Mesmo_Nó(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString Dobrado(const QString& nome) { return nome.normalized(QString::NormalizationForm_C).toCaseFolded(); }

// Whether the destination is the file `protegido`: the same file on disk (through any link or
// other path), or its name in the same folder in another letter case.
bool Mesmo_Arquivo(const QFileInfo& destino, const QString& protegido) {
  if (Mesmo_Nó(destino.absoluteFilePath(), protegido)) return true;
  const QFileInfo alvo(protegido);
  return Dobrado(destino.fileName()) == Dobrado(alvo.fileName()) &&
         (Mesmo_Nó(destino.absolutePath(), alvo.absolutePath()) ||
          QDir::cleanPath(destino.absolutePath()) == QDir::cleanPath(alvo.absolutePath()));
}

// A database and the files the database layer keeps beside it (its journals and its lock file).
QStringList Com_Acompanhantes(const QString& banco) {
  const QFileInfo arquivo(banco);
  const QString base = arquivo.absolutePath() + u'/';
  return {banco, banco + QStringLiteral("-journal"), banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm"),
          base + arquivo.completeBaseName() + QStringLiteral(".ldb")};
}

// An existing file is replaced by the archive only when it is an archive itself: a regular file of
// one name, opened through the door of the programs' own files. What any member of the group may
// have put at the name instead (a link, a second name of somebody's file, a pipe swapped in after
// the look) is neither followed, nor read, nor waited on: it is no archive.
bool É_Zip(const QString& caminho) {
  const int fd = ownfile::openForReading(caminho);
  if (fd < 0) return false;
  char início[4];
  qsizetype lidos = 0;
  while (lidos < qsizetype(sizeof início)) {
    const ssize_t n = ::read(fd, início + lidos, sizeof início - lidos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lidos += n;
  }
  ::close(fd);
  const QByteArray cabeçalho(início, lidos);
  return cabeçalho == QByteArrayLiteral("PK\x03\x04") || cabeçalho == QByteArrayLiteral("PK\x05\x06");
}

// The archive may not take the place of a database of the system, of a file the database layer
// keeps beside one, of Cofrelo's own work copy, nor of a file of the program folder; an existing
// file that is not a zip archive is not replaced either.
void Verifica_Destino(const QString& destino) {
  Verifica_Pasta_Destino(destino);
  const QFileInfo informação(destino);

  QStringList bancos = Com_Acompanhantes(Banco_de_Dados()) + Com_Acompanhantes(Banco_Manutenção());
  if (!Funções_Sistema::var_Pasta_Programas.isEmpty()) bancos += Com_Acompanhantes(Banco_DLLs());
  bancos << Na_Pasta_Dados(App::Path(), Compactado);
  if (!Funções_Sistema::var_Pasta_Programas.isEmpty())
    bancos << Na_Pasta_Dados(Funções_Sistema::var_Pasta_Programas, Compactado);
  for (const QString& banco : bancos)
    if (Mesmo_Arquivo(informação, banco))
      throw vb::Error(55, destino + QStringLiteral(": the archive would replace ") + banco);

  for (const QFileInfo& arquivo :
       QDir(App::Path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (Mesmo_Arquivo(informação, arquivo.filePath()))
      throw vb::Error(70, destino + QStringLiteral(": the archive would replace the program's file ") +
                              arquivo.filePath());

  // Whatever stands at the name counts, a link to nothing included.
  const ownfile::Kind existente = ownfile::at(destino);
  if (existente != ownfile::Kind::None && !É_Zip(destino))
    throw vb::Error(58, destino + (existente == ownfile::Kind::Regular
                                       ? QStringLiteral(": an existing file that is not a zip archive")
                                       : QStringLiteral(": an existing name that is no zip archive of its own (a link, "
                                                        "another name of a file, or a special file)")));
}

// Compaction of one database (base folder B, file F), between its start and end texts.
void Compacta(const QString& base, const QString& arquivo, const QString& início, const QString& fim,
              const Exibe_Status& status, bool mantém_cópia = false) {
  status(início);
  ado::forgetRefusedOpen();
  try {
    ado::compactDatabase(Na_Pasta_Dados(base, arquivo), Na_Pasta_Dados(base, Compactado), mantém_cópia);
  } catch (const vb::Error& erro) {
    // An open SQLite made by itself and refused (what stood at a journal's name of the copy, or of
    // the database) is told under the name refused, not under the database's.
    QString recusado;
    int erro_recusa = 0;
    if (ado::lastRefusedOpen(&recusado, &erro_recusa) && erro.number == ownfile::errorNumber(erro_recusa))
      ownfile::fail(recusado, erro_recusa);
    throw;
  }
  status(fim);
}

// A work name of Cofrelo's: whatever stands there goes as what it is (a link as a link, a folder
// with what it holds, entered only through what it held when it was opened), and nothing behind a
// link is touched.
void Remove_Arquivo(const QString& caminho) { ownfile::removeAsItIs(caminho); }

// Whether a name of Dados is one of the restore's work folders, this run's or a stopped one's.
bool É_Pasta_de_Trabalho(const QString& nome) {
  const QString base = QFileInfo(Pasta_Restauração()).fileName();
  return nome == base || (nome.startsWith(base + u'-') && nome.size() == base.size() + 7);
}

// The work folder of a restore whose name no longer leads to it (renamed away and replaced by a
// link or another folder since it was made) is a foreign name: what stands there now is not used.
void Confere_Pasta_de_Trabalho(const ownfile::WorkFolder& pasta) {
  if (!pasta.atItsName()) Falha(pasta.path(), EEXIST);
}

// Cofrelo's work copy and the lock file the opener made beside it, which only Cofrelo opens.
void Remove_Cópia(const QString& caminho) {
  Remove_Arquivo(caminho);
  Remove_Arquivo(ado::lockFileOf(caminho));
}

void Efetua_Cofrelo(const Opções& opções, const Exibe_Status& status) {
  using Funções_Sistema::var_Pasta_Programas;
  const QString dados = Banco_de_Dados();
  const QString cópia = Na_Pasta_Dados(App::Path(), Compactado);

  // The compaction writes the database back into its file; without it the backup only reads it. An
  // account that may only read the database is told so before anything is done.
  if (opções.compactar_dados && ::access(QFile::encodeName(dados).constData(), W_OK) != 0 &&
      ownfile::errorNumber(errno) == 70)
    throw vb::Error(70, dados + QStringLiteral(": ") + Funções_Sistema::Marca_Explicação +
                            QStringLiteral("A compactação precisa gravar o banco de dados, e este usuário só pode "
                                           "lê-lo. Desmarque ") +
                            QM + QStringLiteral("Compactar Dados.MDB") + QM +
                            QStringLiteral(" para fazer a cópia sem compactá-lo"));

  if (opções.compactar_dados)
    Compacta(App::Path(), QStringLiteral("Dados.Mdb"),
             QStringLiteral("Executando 1º processo de compactação do Banco de Dados ") + QM +
                 QStringLiteral("Dados.MDB") + QM + QStringLiteral("; aguarde..."),
             QStringLiteral("1º processo de compactação do Banco de Dados ") + QM + QStringLiteral("Dados.MDB") + QM +
                 QStringLiteral(" realizado com sucesso!!!"),
             status, true);

  // The old archive stays in place until the new one is known to be good.
  status(QStringLiteral("Eliminando antiga cópia do Banco de Dados do sistema; aguarde..."));
  status(QStringLiteral("Copiando Banco de Dados ") + QM + QStringLiteral("Dados.MDB") + QM +
         QStringLiteral("; aguarde..."));
  if (!opções.compactar_dados) {
    // A copy SQLite makes from one consistent view of the database, never the live file.
    ado::HeldDatabase banco(dados, false);
    banco.check();
    banco.copyCompactedTo(cópia);
  }

  status(QStringLiteral("Compactando para formato .ZIP cópia do Banco de Dados; aguarde..."));
  Zip::Compacta_Zip(opções.destino, cópia, QStringLiteral("Dados.Mdb"));
  Remove_Cópia(cópia);
  status(QStringLiteral("Cópia do Banco de Dados do sistema foi criada com sucesso!!!"));

  if (opções.compactar_manutenção)
    Compacta(App::Path(), QStringLiteral("Manutenção.Mdb"),
             QStringLiteral("Compactando o controle de Manutenções efetuadas no Banco de Dados; aguarde..."),
             QStringLiteral("Compactação do controle de Manutenções efetuadas no Banco de Dados realizada com sucesso!!!"),
             status);

  if (Existe_Arquivo(Banco_DLLs()) && opções.compactar_dlls) {
    Compacta(var_Pasta_Programas, QStringLiteral("Dll´s da Norvale Ruverovozod.Mdb"),
             QStringLiteral("Compactando banco de dados das DLL´s da Norvale Ruverovozod; aguarde..."),
             QStringLiteral("Compactação do banco de dados das DLL´s da Norvale Ruverovozod realizada com sucesso!!!"),
             status);
    ownfile::removeAsItIs(Marcador_DLLs());
  }

  Log_de_Ocorrências::Grava_Backup_Cofrelo(opções.destino);
}

void Efetua_Restauração(const Exibe_Status& status) {
  const QString arquivo = Cópia_Padrão();

  // The live database is replaced only once the one in the archive is known to be this system's,
  // and as the last step that can fail: a run that reports a failure has changed nothing.
  // A database another program holds (a copy of Quiribo, Renovex, another Cofrelo) is not
  // replaced under it: the restore is refused (3356) before anything is touched, and before the
  // status tells of a deletion. Until the restore ends, a program that opens the database waits
  // for it.
  const ado::AloneWith sozinho(Banco_de_Dados());
  status(QStringLiteral("Eliminando atual banco de dados ") + QM + QStringLiteral("Dados.MDB") + QM +
         QStringLiteral("; aguarde..."));
  status(QStringLiteral("Descompactando a cópia do banco de dados do sistema; aguarde..."));
  // Only the program's own archive is read under its name: never one behind a link, nor a pipe.
  ownfile::refuseUnlessOwn(arquivo);
  if (!Existe_Arquivo(arquivo)) throw vb::Error(53, arquivo + QStringLiteral(": the archive does not exist"));
  // A new work folder for this restore, of a name no other run has: nothing stands there before it,
  // and it is held by its descriptor from then on, so what the archive brings is written into it
  // and nowhere else, even when its name is given to something else meanwhile.
  const ownfile::WorkFolder pasta(Pasta_Restauração() + QStringLiteral("-XXXXXX"));
  if (!pasta.isValid()) {
    const int erro = errno;
    Falha(pasta.path().isEmpty() ? Pasta_Restauração() : pasta.path(), erro);
  }

  // Only the database comes out of the archive, into the restore's own folder; nothing else the
  // archive holds is written anywhere.
  QString desempacotado;
  switch (Zip::Descompacta_Membro(arquivo, QStringLiteral("Dados.Mdb"), pasta, desempacotado,
                                  Limite_Restauração)) {
    case zipkit::Ok:
      break;
    case zipkit::ArchiveNotFound:
      throw vb::Error(53, arquivo + QStringLiteral(": the archive does not exist"));
    case zipkit::WriteFailed:
      throw vb::Error(75, pasta.path() + QStringLiteral(": the archive could not be unpacked here"));
    case zipkit::NothingMatched:
      throw vb::Error(321, arquivo + QStringLiteral(": no Dados.Mdb in the archive"));
    case zipkit::TooLarge:
      throw vb::Error(321, arquivo + QStringLiteral(": the archive is larger than a copy of the database can be"));
    default:
      throw vb::Error(321, arquivo + QStringLiteral(": a damaged archive"));
  }
  try {
    ado::checkDatabaseFile(desempacotado, QStringLiteral("tblConfigur"));
  } catch (const vb::Error& falha) {
    throw vb::Error(falha.number == 53 || falha.number == 3260 ? falha.number : 321, falha.description);
  }

  // The database that was checked is the one in the work folder, which is read again by its name.
  Confere_Pasta_de_Trabalho(pasta);

  const QString dados = Banco_de_Dados();
  if (QFileInfo::exists(dados) || QFileInfo(dados).isSymLink()) {
    ado::HeldDatabase banco(dados, true);
    banco.replaceContentWith(desempacotado);
  } else if (::renameat2(pasta.descriptor(), QFile::encodeName(QFileInfo(desempacotado).fileName()).constData(),
                         AT_FDCWD, QFile::encodeName(dados).constData(), RENAME_NOREPLACE) != 0) {
    Falha(dados, errno);
  }

  status(QStringLiteral("Restauração do Cofrelo realizada com sucesso!!!"));
  Log_de_Ocorrências::Grava_Restauração_Cofrelo();
}

}  // namespace

QString Banco_de_Dados() { return App::File(QStringLiteral("Dados/Dados.Mdb")); }
QString Banco_Manutenção() { return App::File(QStringLiteral("Dados/Manutenção.Mdb")); }
QString Cópia_Padrão() { return App::File(QStringLiteral("Dados/Cópia do Banco de Dados.Zip")); }
QString Pasta_Restauração() { return App::File(QStringLiteral("Dados/Cofrelo.Tmp")); }
QString Banco_DLLs() {
  return Na_Pasta_Dados(Funções_Sistema::var_Pasta_Programas, QStringLiteral("Dll´s da Norvale Ruverovozod.Mdb"));
}
QString Marcador_DLLs() { return Na_Pasta_Dados(Funções_Sistema::var_Pasta_Programas, QStringLiteral("Compactando.Txt")); }

void Remove_Sobras(const QString& destino) {
  Remove_Cópia(Na_Pasta_Dados(App::Path(), Compactado));
  if (!Funções_Sistema::var_Pasta_Programas.isEmpty())
    Remove_Cópia(Na_Pasta_Dados(Funções_Sistema::var_Pasta_Programas, Compactado));
  const QString dados = QFileInfo(Pasta_Restauração()).absolutePath();
  for (const QString& nome : QDir(dados).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (É_Pasta_de_Trabalho(nome)) Remove_Arquivo(dados + u'/' + nome);
  if (!destino.trimmed().isEmpty()) Zip::Remove_Sobras(destino);
}

bool Executa_Cofrelo(const Opções& opções, const Exibe_Status& status) {
  // A destination refused is told before anything is touched, leftovers included.
  if (opções.cofrelo) {
    try {
      Verifica_Destino(opções.destino);
    } catch (const vb::Error& falha) {
      Funções_Sistema::Trata_Erro(falha.number, falha.description, 0, QStringLiteral("frmCofrelo"),
                                  QStringLiteral("cmdOk_Click"));
      return false;
    }
  }
  try {
    Remove_Sobras(opções.cofrelo ? opções.destino : QString());
    Verifica_Log();
    if (opções.cofrelo)
      Efetua_Cofrelo(opções, status);
    else
      Efetua_Restauração(status);
    return true;
  } catch (const vb::Error& falha) {
    // Nothing of a failed run stays behind; what it replaces was not touched.
    Remove_Sobras(opções.cofrelo ? opções.destino : QString());
    Funções_Sistema::Trata_Erro(falha.number, falha.description, 0, QStringLiteral("frmCofrelo"),
                                QStringLiteral("cmdOk_Click"));
    return false;
  }
}

}  // namespace Cofrelo
