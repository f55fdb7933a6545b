#include "content/importa_suporte.h"

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>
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

bool Protegido(const QString& nome) {
  const QString chave = Chave(nome);
  for (const QString& protegido : Arquivos_Protegidos())
    if (Chave(protegido) == chave) return true;
  return false;
}

// Unpacks the archive into a fresh work folder inside the extraction folder, then moves into the
// extraction folder, under their base names, only the regular files that have no other link: never
// a link, never a protected database file, never anything outside the work folder. A name already
// standing in the extraction folder (a link included) is replaced, never written through. The work
// folder goes afterwards. Hard-link entries are not made into links (-2h): arj would link them to a
// path of the archive's choosing.
QString Descompacta(const QString& arquivo, const QString& extração) {
  if (!QDir().mkpath(extração)) return QStringLiteral("a pasta ") + QDir::toNativeSeparators(extração) +
                                         QStringLiteral(" não pôde ser criada");
  QTemporaryDir trabalho(extração + QStringLiteral("/.descompactando-XXXXXX"));
  if (!trabalho.isValid())
    return QStringLiteral("a pasta de trabalho não pôde ser criada em ") + QDir::toNativeSeparators(extração);

  const desktop::RunResult arj = desktop::RunProgram(
      QStringLiteral("arj"),
      {QStringLiteral("x"), QStringLiteral("-r"), QStringLiteral("-va"), QStringLiteral("-hf2"), QStringLiteral("-y"),
       QStringLiteral("-2h"), QFileInfo(arquivo).absoluteFilePath(), trabalho.path() + QLatin1Char('/')},
      Tempo_Limite_Arj);
  if (!arj.started) return QStringLiteral("o programa arj não foi encontrado ou não pôde ser iniciado");
  if (arj.timedOut)
    return QStringLiteral("o programa arj não terminou em %1 segundos").arg(Tempo_Limite_Arj / 1000);
  // 1 is arj's warning (a hard-link entry left out, for one); the tables are checked afterwards.
  if (arj.crashed || arj.exitCode > 1)
    return QStringLiteral("o programa arj não conseguiu descompactá-lo (código %1)").arg(arj.exitCode);

  QStringList movidos;
  QDirIterator it(trabalho.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString origem = it.next();
    struct stat info {};
    if (::lstat(QFile::encodeName(origem).constData(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) continue;
    const QString nome = QFileInfo(origem).fileName();
    if (Protegido(nome) || movidos.contains(Chave(nome))) continue;
    const QString destino = extração + QLatin1Char('/') + nome;
    // rename replaces what stands under the name (a link is replaced, not followed); a folder of
    // that name stays, and the file with it.
    if (std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0)
      movidos << Chave(nome);
  }
  return {};
}

// The code by which pieces and requests meet, the same for a number and for its text.
QString Código(const QVariant& valor) {
  if (valor.isNull()) return {};
  switch (valor.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double: return QString::number(valor.toDouble(), 'g', 17);
    default: {
      const QString texto = valor.toString().trimmed();
      bool número = false;
      const double n = texto.toDouble(&número);
      return número ? QString::number(n, 'g', 17) : texto;
    }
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
  for (const QString& tabela : {QStringLiteral("Norvale.Dbf"), QStringLiteral("Memorand.Dbf")}) {
    const QString caminho = Arquivo_da_Pasta_Dados(tabela);
    if (QFileInfo::exists(caminho)) QFile::remove(caminho);
  }
  return true;
}
