/*
 * Builds a backup archive under a temporary name and puts it in place by a rename, once it has
 * been verified and flushed. Packing and both unpacking wrappers leave their status in
 * var_Retorno_Zip, while failed system calls become vb::Error. Progress travels apart from this:
 * the sink writes each message into a line edit, and the functions at the end cut such a message
 * into its fields.
 */
#include "backup/zip.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "backup/funções_sistema.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/vb.h"
#include "comum/descompacta_zip.h"

namespace Zip {
namespace {

[[noreturn]] void Falha_do_Sistema(const QString& caminho, int erro) {
  throw vb::Error(ownfile::errorNumber(erro), caminho + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(erro)));
}

// Flushes a file, or a folder's entries, to the disk.
void Sincroniza(const QString& caminho, bool pasta) {
  const int fd = ::open(QFile::encodeName(caminho).constData(), (pasta ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) Falha_do_Sistema(caminho, errno);
  const int resultado = ::fsync(fd);
  // Kept before close, which may overwrite errno.
  const int erro = errno;
  ::close(fd);
  // Some file systems answer EINVAL to fsync on a folder; that is tolerated for folders, but for a
  // file it is an error.
  if (resultado != 0 && !(pasta && erro == EINVAL)) Falha_do_Sistema(caminho, erro);
}

// The negated range test also catches NaN, which fails both comparisons. 2.5 gives 2, 3.5 gives 4,
// and 32767.5 rounds to 32768 and raises error 6.
std::int16_t Inteiro_16(double valor) {
  const double arredondado = std::nearbyint(valor);  // to the even neighbour at .5, as CInt does
  if (!(arredondado >= -32768.0 && arredondado <= 32767.0)) throw vb::Error(6, QStringLiteral("Overflow"));
  return static_cast<std::int16_t>(arredondado);
}

}  // namespace

void Inicializa_Bibliotecas_Zip(QWidget& formulário, QLineEdit& controle) {
  // libzip is part of the program: there is nothing to load that could fail.
  Q_UNUSED(formulário);
  // The sink holds a reference to the control, so the control must outlive it or the sink be
  // replaced first.
  zipkit::setProgressSink([&controle](const QString& mensagem) { controle.setText(mensagem); });
}

QString Arquivo_Temporário(const QString& arquivo) { return arquivo + QStringLiteral(".Tmp"); }

// For "a.zip" this removes "a.zip.Tmp" and names such as "a.zip.Tmp.AbC123": a dot and six
// characters, hence the 7. Real folders of those names stay.
void Remove_Sobras(const QString& arquivo) {
  const QFileInfo temporário(Arquivo_Temporário(arquivo));
  const QDir pasta = temporário.absoluteDir();
  if (!pasta.exists()) return;
  // The temporary archive, and the file libzip writes it through ("<name>.XXXXXX").
  const QString nome = temporário.fileName();
  // A link at one of these names goes as a link, whatever it points at.
  for (const QFileInfo& sobra : pasta.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if ((sobra.isFile() || sobra.isSymLink()) &&
        (sobra.fileName() == nome || (sobra.fileName().startsWith(nome + u'.') && sobra.fileName().size() == nome.size() + 7)))
      QFile::remove(sobra.filePath());
}

void Compacta_Zip(const QString& arquivo, const QString& incluir, const QString& nome) {
  const QString temporário = Arquivo_Temporário(arquivo);
  Remove_Sobras(arquivo);

  zipkit::ZipSettings opções;
  opções.archive = temporário;
  opções.include = {incluir};
  if (!nome.isEmpty()) opções.names = {nome};
  opções.compressionLevel = 3;
  zipkit::ZipResult resultado = zipkit::zip(opções);
  // Stored before the switch, so the status is there even when a case throws.
  Funções_Sistema::var_Retorno_Zip = resultado.status;
  switch (resultado.status) {
    case zipkit::Ok:
      break;
    case zipkit::SourceNotFound:
    case zipkit::NothingMatched:
      throw vb::Error(53, resultado.detail);
    default:
      QFile::remove(temporário);
      throw vb::Error(ownfile::errorNumber(resultado.systemError), resultado.detail);
  }

  // From here to the rename, a failure deletes the temporary file and goes on to the caller, with
  // the archive at the final name untouched.
  try {
    resultado = zipkit::verify(temporário);
    Funções_Sistema::var_Retorno_Zip = resultado.status;
    if (resultado.status != zipkit::Ok) throw vb::Error(75, temporário + QStringLiteral(": ") + resultado.detail);
    // Flushed before the rename, or a crash could leave the final name on contents that never
    // reached the disk.
    Sincroniza(temporário, false);
    if (::rename(QFile::encodeName(temporário).constData(), QFile::encodeName(arquivo).constData()) != 0) {
      const int erro = errno;
      throw vb::Error(ownfile::errorNumber(erro), arquivo + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(erro)));
    }
  } catch (...) {
    QFile::remove(temporário);
    throw;
  }
  // Makes the rename itself durable. It stands outside the try: if it raises, the new archive has
  // already replaced the old one.
  Sincroniza(QFileInfo(arquivo).absolutePath(), true);
}

zipkit::Status Descompacta_Zip(const QString& arquivo, const QString& incluir, const QString& destino,
                               std::int16_t restaurarEstrutura, const QStringList& protegidos) {
  // The leading :: picks the shared routine; unqualified, the lookup would also find this wrapper.
  // If the call throws, var_Retorno_Zip keeps its earlier value.
  const zipkit::Status resultado = ::Descompacta_Zip(arquivo, incluir, destino, restaurarEstrutura, protegidos);
  Funções_Sistema::var_Retorno_Zip = resultado;
  return resultado;
}

zipkit::Status Descompacta_Membro(const QString& arquivo, const QString& membro, const ownfile::WorkFolder& pasta,
                                  QString& caminho, qint64 limite) {
  const zipkit::Status resultado = ::Descompacta_Membro(arquivo, membro, pasta, caminho, limite);
  Funções_Sistema::var_Retorno_Zip = resultado;
  return resultado;
}

QString Campo_Mensagem_Zip(const QString& texto, const QString& separador, std::int16_t posição) {
  // An empty separator would match at 0 without shortening the text, so the loop would run on
  // until the overflow error.
  if (separador.isEmpty()) return posição == 1 ? texto : QString();
  // The added separator closes the last field too. With "a|b|c" and position 2, the loop drops
  // "a|", finds "b" before the next bar and returns it. Position 0 or below matches nothing and
  // gives a null string.
  QString trabalho = texto + separador;
  qsizetype p = trabalho.indexOf(separador);
  std::int16_t contador = 0;
  while (p >= 0) {
    // Checked before the increment, so the 16-bit counter can't wrap.
    if (contador == 32767) throw vb::Error(6, QStringLiteral("Overflow"));
    ++contador;
    if (contador == posição) return trabalho.left(p);
    trabalho = trabalho.mid(p + separador.size());
    p = trabalho.indexOf(separador);
  }
  return QString();
}

// "x|12|x|Dados.Mdb|x|x|40" gives action 12 here, item "Dados.Mdb" and percentage 40 from the two
// functions below.
std::int16_t Código_Ação_Zip(const QString& mensagem) {
  return Inteiro_16(vb::Val(Campo_Mensagem_Zip(mensagem, QStringLiteral("|"), 2)));
}

QString Item_Mensagem_Zip(const QString& mensagem) { return Campo_Mensagem_Zip(mensagem, QStringLiteral("|"), 4); }

std::int16_t Percentual_Mensagem_Zip(const QString& mensagem) {
  return Inteiro_16(vb::Val(Campo_Mensagem_Zip(mensagem, QStringLiteral("|"), 7)));
}

// Codes outside the list, 0 among them, get the default text instead of an error.
QString Descrição_Ação_Zip(std::int32_t código) {
  switch (código) {
    case 10: return QStringLiteral(" Procurando");
    case 11: return QStringLiteral(" Comentário");
    case 12: return QStringLiteral(" Compactando");
    case 13: return QStringLiteral(" Compactado");
    case 14: return QStringLiteral(" Descompactando");
    case 15: return QStringLiteral(" Descompactado");
    case 16: return QStringLiteral(" Testando");
    case 17: return QStringLiteral(" Testado");
    case 18: return QStringLiteral(" Excluindo");
    case 19: return QStringLiteral(" Excluído");
    case 20: return QStringLiteral(" Troca Disco");
    case 21: return QStringLiteral(" Visualizar");
    case 22: return QStringLiteral(" Erro");
    case 23: return QStringLiteral(" Aviso");
    case 24: return QStringLiteral(" Sobrescrever");
    case 25: return QStringLiteral(" Copiando");
    case 26: return QStringLiteral(" Copiado");
    case 255: return QStringLiteral(" Abortando");
    default: return QStringLiteral(" -=Desconhecido=-");
  }
}

}  // namespace Zip
