#include "content/importa_suporte.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <cstdio>

#include "comum/descompacta_zip.h"
#include "database/importação.h"
#include "database/intercâmbio.h"
#include "platform/ado/ado.h"
#include "platform/ado/dbase.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/form.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/progresso.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Instrução_Contagem = QStringLiteral("Norvale Where Clien_Norv <> ''");

// A step that cannot go on, with what to tell the user.
struct Falha {
  QString motivo;
};

QString Chave(const QString& nome) { return nome.normalized(QString::NormalizationForm_C).toCaseFolded(); }

// The members the import takes from the archive: the two tables and the memo file of Memorand.
const QStringList& Membros_Usados() {
  static const QStringList nomes = {QStringLiteral("norvale.dbf"), QStringLiteral("memorand.dbf"),
                                    QStringLiteral("memorand.dbt")};
  return nomes;
}

// Removes from the folder every file (or link) named like a member the import takes, in any letter
// case: what an earlier archive left is never read for this one, and what this one brought does not
// stay. Folders of those names are left alone.
void Remove_Tabelas(const QString& pasta) {
  const QDir dir(pasta);
  for (const QString& nome : dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (!Membros_Usados().contains(Chave(nome))) continue;
    struct stat info {};
    const QByteArray caminho = QFile::encodeName(dir.filePath(nome));
    if (::lstat(caminho.constData(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(caminho.constData());
  }
}

// What the archive states it holds, from arj's listing: its files and their unpacked bytes. Empty
// reason when the listing was read.
QString Lista(const QString& arquivo, qint64& membros, qint64& bytes) {
  const desktop::RunResult lista = desktop::RunProgram(
      QStringLiteral("arj"),
      {QStringLiteral("l"), QStringLiteral("-va"), QStringLiteral("-y"), QFileInfo(arquivo).absoluteFilePath()},
      Tempo_Limite_Arj);
  if (!lista.started) return QStringLiteral("o programa arj não foi encontrado ou não pôde ser iniciado");
  if (lista.timedOut)
    return QStringLiteral("o programa arj não terminou em %1 segundos").arg(Tempo_Limite_Arj / 1000);
  if (lista.crashed || lista.exitCode > 1)
    return QStringLiteral("o programa arj não conseguiu descompactá-lo (código %1)").arg(lista.exitCode);
  // The closing line: "     3 files     100008         68 0.001".
  static const QRegularExpression totais(QStringLiteral("^\\s*(\\d+) file[s()]*(?:\\s+(\\d+))?"),
                                         QRegularExpression::MultilineOption);
  QRegularExpressionMatch último;
  for (auto it = totais.globalMatch(lista.output); it.hasNext();) último = it.next();
  if (!último.hasMatch()) return QStringLiteral("o programa arj não conseguiu lê-lo");
  bool ok = true;
  membros = último.captured(1).toLongLong(&ok);
  if (ok && último.hasCaptured(2)) bytes = último.captured(2).toLongLong(&ok);
  if (!ok) return QStringLiteral("o programa arj não conseguiu lê-lo");
  return {};
}

QString Texto_Limite() {
  return QStringLiteral("ele ultrapassa o limite de %1 MB ou de %2 arquivos descompactados")
      .arg(Limite_Descompactação / (1024 * 1024))
      .arg(Limite_Membros);
}

// Unpacks the archive into a fresh work folder inside the extraction folder, under the cap of every
// unpack: the listing's totals are checked before anything is written, no file the unpacker writes
// may pass the cap, and what it wrote is counted again afterwards. Then only the members the import
// uses (the regular files among them with no other link, by their base names) move into the
// extraction folder, each replacing whatever stood under its name (a link is replaced, never written
// through), after every leftover of an earlier archive is gone. Nothing else of the archive stays:
// the work folder goes with all the rest. Hard-link entries are not made into links (-2h): arj would
// link them to a path of the archive's choosing.
QString Descompacta(const QString& arquivo, const QString& extração) {
  if (!QDir().mkpath(extração)) return QStringLiteral("a pasta ") + QDir::toNativeSeparators(extração) +
                                         QStringLiteral(" não pôde ser criada");
  qint64 membros = 0, bytes = 0;
  if (const QString motivo = Lista(arquivo, membros, bytes); !motivo.isEmpty()) return motivo;
  if (membros > Limite_Membros || bytes > Limite_Descompactação) return Texto_Limite();

  const ownfile::WorkFolder trabalho(extração + QStringLiteral("/.descompactando-XXXXXX"));
  // arj, and the walk and the moves after it, reach the work folder only through its descriptor: a
  // copy arj inherits, which is /proc/self/fd/N in arj's process as in this one. A work folder
  // renamed away and replaced meanwhile still receives what arj unpacks, and nothing is written or
  // taken where its name leads then.
  struct Herdado {
    int fd;
    ~Herdado() {
      if (fd >= 0) ::close(fd);
    }
  } const herdado{trabalho.isValid() ? ::fcntl(trabalho.descriptor(), F_DUPFD, 3) : -1};
  if (herdado.fd < 0)
    return QStringLiteral("a pasta de trabalho não pôde ser criada em ") + QDir::toNativeSeparators(extração);
  const QString pasta = QStringLiteral("/proc/self/fd/%1").arg(herdado.fd);

  desktop::RunResult arj;
  {
    const desktop::ChildFileSizeLimit limite(Limite_Descompactação);
    arj = desktop::RunProgram(
        QStringLiteral("arj"),
        {QStringLiteral("x"), QStringLiteral("-r"), QStringLiteral("-va"), QStringLiteral("-hf2"), QStringLiteral("-y"),
         QStringLiteral("-2h"), QFileInfo(arquivo).absoluteFilePath(), pasta + QLatin1Char('/')},
        Tempo_Limite_Arj);
  }
  if (!arj.started) return QStringLiteral("o programa arj não foi encontrado ou não pôde ser iniciado");
  if (arj.timedOut)
    return QStringLiteral("o programa arj não terminou em %1 segundos").arg(Tempo_Limite_Arj / 1000);
  // 1 is arj's warning (a hard-link entry left out, for one); the tables are checked afterwards.
  if (arj.crashed || arj.exitCode > 1)
    return QStringLiteral("o programa arj não conseguiu descompactá-lo (código %1)").arg(arj.exitCode);

  QHash<QString, QString> usados;  // the member's key, its path in the work folder
  qint64 escritos = 0, contados = 0;
  QDirIterator it(pasta, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString origem = it.next();
    struct stat info {};
    if (::lstat(QFile::encodeName(origem).constData(), &info) != 0) continue;
    ++contados;
    if (S_ISREG(info.st_mode)) escritos += info.st_size;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) continue;
    const QString chave = Chave(QFileInfo(origem).fileName());
    if (Membros_Usados().contains(chave) && !usados.contains(chave)) usados.insert(chave, origem);
  }
  if (contados > Limite_Membros || escritos > Limite_Descompactação) return Texto_Limite();

  Remove_Tabelas(extração);
  for (auto u = usados.cbegin(); u != usados.cend(); ++u) {
    const QString destino = extração + QLatin1Char('/') + QFileInfo(u.value()).fileName();
    // rename replaces what stands under the name (a link is replaced, not followed); a folder of
    // that name stays, and the file with it.
    std::rename(QFile::encodeName(u.value()).constData(), QFile::encodeName(destino).constData());
  }
  return {};
}

// The code by which pieces and requests meet, compared as text: a number is its whole digits (or
// its shortest exact writing), a text is itself without its outer blanks. Two long codes that
// differ in their last digit stay two codes.
QString Código(const QVariant& valor) {
  if (valor.isNull()) return {};
  switch (valor.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return QString::number(valor.toLongLong());
    case QMetaType::Double: {
      const double n = valor.toDouble();
      if (n == std::trunc(n) && std::fabs(n) < 9.0e15) return QString::number(static_cast<qint64>(n));
      return QString::number(n, 'g', 17);
    }
    default: return valor.toString().trimmed();
  }
}

// Every request's text: the pieces of Memorand in table order, each after one blank.
QHash<QString, QString> Textos(const ado::RecordsetPtr& memorand) {
  QHash<QString, QString> textos;
  if (memorand->BOF() && memorand->EOF_()) return textos;
  memorand->MoveFirst();
  ado::Field& código = memorand->Fields("Cd_Me_Memo");
  ado::Field& pedaço = memorand->Fields("Memor_Memo");
  for (; !memorand->EOF_(); memorand->MoveNext()) {
    const QString chave = Código(código.Value());
    if (chave.isEmpty()) continue;
    QString& texto = textos[chave];
    texto += QLatin1Char(' ');
    texto += pedaço.Value().toString();
  }
  return textos;
}

// The system's code by its name in tblSistema (var_Tabela_Secundária), 0 when it is not there.
QVariant Código_do_Sistema(const QString& nome) {
  if (var_Tabela_Secundária->State() != ado::adStateOpen) return 0;
  var_Tabela_Secundária->Seek(nome, ado::adSeekFirstEQ);
  if (var_Tabela_Secundária->EOF_()) return 0;
  return var_Tabela_Secundária->Fields("Código_Sistema").Value();
}

void Aviso(const QString& arquivo, const QString& motivo) {
  desktop::MsgBox(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(arquivo) +
                      QStringLiteral(" não pôde ser importado, pois ") + motivo +
                      QStringLiteral(".\r\rNenhuma solicitação foi importada!!!"),
                  desktop::vbExclamation, QStringLiteral("Atenção!!!"));
}

QString Conexão_Dbase(const QString& pasta) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ado::quoteConnectionValue(pasta) +
         QStringLiteral(";Extended Properties=Dbase IV;");
}

// Reads both tables through the connection, so that a missing or damaged one is known before
// anything is written; the connection keeps what it read for the import.
void Verifica_Tabelas(const QString& pasta) {
  for (const auto& [tabela, campos] :
       {std::pair{QStringLiteral("Norvale"), QStringLiteral("Clien_Norv, So_Da_Norv, Cd_Me_Norv")},
        std::pair{QStringLiteral("Memorand"), QStringLiteral("Cd_Me_Memo, Memor_Memo")}}) {
    if (ado::dbase::findTable(pasta, tabela).isEmpty())
      throw Falha{QStringLiteral("a tabela ") + tabela + QStringLiteral(" não está em ") +
                  QDir::toNativeSeparators(pasta)};
    var_Conexão_Dbf->Execute(QStringLiteral("Select ") + campos + QStringLiteral(" From ") + tabela +
                             QStringLiteral(" Where 1 = 0"));
  }
}

}  // namespace

bool Importa_Suporte_Arj(QWidget& janela, const QString& arquivo) {
  janela.setWindowTitle(QStringLiteral("Aguarde; descompactando arquivo .ARJ..."));
  const QString extração = desktop::OnDrive(var_Unidade_Norvale, QStringLiteral("\\Norvale\\Dados"));
  // The unpacked tables go however the import ends.
  struct Limpeza {
    QString extração;
    ~Limpeza() {
      Remove_Tabelas(extração);
      for (const QString& tabela : {QStringLiteral("Norvale.Dbf"), QStringLiteral("Memorand.Dbf")}) {
        const QString caminho = Arquivo_da_Pasta_Dados(tabela);
        if (QFileInfo::exists(caminho)) QFile::remove(caminho);
      }
    }
  } limpeza{extração};
  if (const QString motivo = Descompacta(arquivo, extração); !motivo.isEmpty()) {
    Aviso(arquivo, motivo);
    return false;
  }

  // The tables are read from the program's drive: the same folder on the maker's installation.
  const QString pasta = desktop::OnDrive(desktop::MountOf(App::Path()).point, QStringLiteral("\\Norvale\\Dados"));
  const QString conexão = Conexão_Dbase(pasta);
  bool importou = false;
  bool emTransação = false;
  bool recusada = false;
  QString motivo;
  try {
    if (!var_Conexão_Dbf->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Dbf);
    var_Conexão_Dbf->Open(conexão);
    Verifica_Tabelas(pasta);
    var_Instrução_SQL = Instrução_Contagem;
    var_Total_Registros = Lastrec(var_Instrução_SQL, var_Conexão_Dbf);

    if (!var_Conexão_Temporária->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Temporária);
    var_Conexão_Temporária->Open(conexão);
    var_Tabela_Temporária = ado::make_recordset();
    var_Tabela_Temporária->Open(QStringLiteral("Memorand"), var_Conexão_Dbf, ado::adOpenKeyset, ado::adLockPessimistic,
                                ado::adCmdTable);
    Abre_Tabela_Dbf(QStringLiteral("Norvale"));
    if (var_Tabela_Dbf->State() != ado::adStateOpen)
      throw Falha{QStringLiteral("a tabela Norvale não pôde ser aberta")};
    const QHash<QString, QString> textos = Textos(var_Tabela_Temporária);

    const desktop::Busy ocupada(dynamic_cast<desktop::Form*>(&janela));
    // The whole archive is one batch: a request the register refuses leaves it as it was.
    Inicia_Lote(QStringLiteral("Nenhuma solicitação foi importada"));
    emTransação = true;
    if (var_Total_Registros != 0) {
      var_Tabela_Dbf->MoveFirst();
      var_Contador_Progresso = 0;
      var_Início_Processamento = desktop::Time();
      ado::Field& cliente = var_Tabela_Dbf->Fields("Clien_Norv");
      ado::Field& data = var_Tabela_Dbf->Fields("So_Da_Norv");
      ado::Field& código = var_Tabela_Dbf->Fields("Cd_Me_Norv");
      for (; !var_Tabela_Dbf->EOF_(); var_Tabela_Dbf->MoveNext()) {
        const QString nome = cliente.Value().toString();
        // A request without a client is not counted, and not imported.
        if (nome.isEmpty()) continue;
        ++var_Contador_Progresso;
        Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, janela);
        const QString texto = textos.value(Código(código.Value()));
        // A value the register refuses is told, once, by the save.
        try {
          var_Tabela_Principal->AddNew();
          // A request without pieces has no text: the column takes no empty one.
          var_Tabela_Principal->Fields("Adaptação").setValue(texto.isEmpty() ? QVariant() : QVariant(texto));
          var_Tabela_Principal->Fields("Data_Solicitação").setValue(data.Value());
          var_Tabela_Principal->Fields("Código_Sistema").setValue(Código_do_Sistema(nome));
          var_Tabela_Principal->Fields("Nome_Sistema").setValue(nome);
        } catch (const vb::Error& e) {
          if (!Valor_Recusado(e.number, e.description)) throw;
          Trata_Erro(e.number, e.description, __LINE__, QStringLiteral("Importa_Suporte_Arj"),
                     QStringLiteral("Importa_Suporte_Arj"));
        }
        if (!Grava(var_Tabela_Principal, false)) break;
        desktop::DoEvents();
      }
      Barra_de_Progresso_Concluída(1, var_Total_Registros, janela);
    }
    // A refused batch was told and rolled back by the save.
    recusada = !Finaliza_Lote();
    emTransação = false;
    importou = !recusada;
  } catch (const Falha& f) {
    motivo = f.motivo;
  } catch (const vb::Error& e) {
    motivo = QStringLiteral("as tabelas descompactadas não puderam ser lidas (") + e.description + QLatin1Char(')');
  }
  if (!importou) {
    if (emTransação) Desfaz_Lote();
    Descarta_Edição();
  }
  var_Tabela_Dbf = ado::make_recordset();
  var_Tabela_Temporária = ado::make_recordset();
  Temporária_em_Dados();
  if (!importou) {
    if (!recusada) Aviso(arquivo, motivo);
    return false;
  }
  return true;
}
