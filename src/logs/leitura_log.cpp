/*
 * Turns the bytes of a log into the figures of its summary, one line at a time. The line reader
 * cuts blocks of the file into raw lines. The caller makes text of each and hands it to
 * Leitor_do_Log, which looks for fixed phrases and tells what the line records. Resumo_do_Log adds
 * the results up. Lines must reach the summary in file order, since one without a date counts
 * under the last date read.
 */
#include "logs/leitura_log.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/desktop/drives.h"
#include "platform/desktop/own_file.h"
#include "platform/text/vb.h"
#include "shared/relatório.h"

namespace Log_de_Ocorrências {

namespace {

constexpr qsizetype Tamanho_Bloco = 1 << 16;

const QString Separador = QStringLiteral("______");
const QString Backup = QStringLiteral("Cofrelo realizado em");
const QString Destino = QStringLiteral("Destino do Backup");
const QString Restauração = QStringLiteral("Restauração do Cofrelo foi efetuado em");
const QString Data = QStringLiteral("Data: ");
const QString Em = QStringLiteral("em ");

// The date in the ten characters from `posição`, or a null date when they are no dd/MM/yyyy date
// (or the line ends before ten).
QDate Data_em(const QString& linha, qsizetype posição) {
  // The length is tested first, so the indexing below stays inside the line.
  if (posição < 0 || posição + 10 > linha.size()) return {};
  const QStringView texto = QStringView(linha).mid(posição, 10);
  for (qsizetype i = 0; i < 10; ++i) {
    const bool barra = i == 2 || i == 5;
    if (barra ? texto[i] != u'/' : !(texto[i] >= u'0' && texto[i] <= u'9')) return {};
  }
  // Ten characters of the right shape may still name no day: 31/02/2024 gives an invalid QDate, so
  // callers test isValid().
  return QDate(texto.mid(6, 4).toInt(), texto.mid(3, 2).toInt(), texto.mid(0, 2).toInt());
}

// The first "em " of the line counts: "Cofrelo realizado em 05/03/2024" gives 5 March 2024.
QDate Data_após_em(const QString& linha) {
  const qsizetype em = linha.indexOf(Em);
  return em < 0 ? QDate() : Data_em(linha, em + Em.size());
}

QString Data_do_Resumo(const QDate& data) {
  return data.isValid() ? vb::FormatDate(data) : QStringLiteral("00:00:00");
}

}  // namespace

// --- the lines of a file --------------------------------------------------------------------------

bool Leitor_de_Linhas::Abre(const QString& arquivo) {
  // Clears what an earlier file left, so one reader can serve several files. Fecha() leaves the
  // open error alone, hence the reset after it.
  Fecha();
  erro_abertura_ = 0;
  if (!ownfile::openForReading(arquivo_, arquivo)) {
    // Taken at once, before another call can overwrite errno.
    erro_abertura_ = errno;
    return false;
  }
  // A file already past the bound is not read at all.
  tamanho_ = arquivo_.size();
  // Opening still succeeds here; the first Próxima() returns false and Excedido() gives the
  // reason.
  if (tamanho_ > limite_arquivo_) {
    excesso_ = Excesso::Tamanho;
    fim_ = true;
  }
  return true;
}

// Also forgets the bound passed and the line count, so Excedido() and Linha_Excedida() must be
// asked before closing.
void Leitor_de_Linhas::Fecha() {
  arquivo_.close();
  bloco_.clear();
  posição_ = 0;
  fim_ = false;
  cr_pendente_ = false;
  excesso_ = Excesso::Nenhum;
  linhas_ = 0;
  lidos_ = 0;
  tamanho_ = 0;
}

bool Leitor_de_Linhas::Enche() {
  if (fim_) return false;
  bloco_.resize(Tamanho_Bloco);
  const qint64 lidos = arquivo_.read(bloco_.data(), Tamanho_Bloco);
  // Zero is the end of the file and a negative count a failed read. Both end the lines the same
  // way; Erro() tells them apart.
  if (lidos <= 0) {
    bloco_.clear();
    fim_ = true;
    return false;
  }
  bloco_.resize(lidos);
  posição_ = 0;
  // A file that grew past the bound while it was read.
  lidos_ += lidos;
  // The block that crosses the bound is dropped whole, including complete lines in it.
  if (lidos_ > limite_arquivo_) {
    bloco_.clear();
    excesso_ = Excesso::Tamanho;
    tamanho_ = std::max(tamanho_, lidos_);
    fim_ = true;
    return false;
  }
  return true;
}

bool Leitor_de_Linhas::Próxima(QByteArray& linha) {
  linha.clear();
  if (excesso_ != Excesso::Nenhum) return false;
  bool alguma = false;  // a byte or an end of line was met: there is a line
  // Appends to the line unless that takes it past the bound.
  auto acrescenta = [&](const char* início, qsizetype bytes) {
    // Tested before the bytes are added, so a line of exactly the bound passes. linhas_ is not
    // raised, which makes Linha_Excedida() name the refused line.
    if (linha.size() + bytes > limite_linha_) {
      excesso_ = Excesso::Linha;
      linha.clear();
      bloco_.clear();
      posição_ = 0;
      fim_ = true;
      return false;
    }
    linha.append(início, bytes);
    return true;
  };
  for (;;) {
    if (posição_ >= bloco_.size() && !Enche()) {
      if (excesso_ != Excesso::Nenhum) {
        linha.clear();
        return false;
      }
      // Gives a last line that has no end. After a final end of line nothing was met, so no extra
      // empty line follows.
      if (alguma) ++linhas_;
      return alguma;
    }
    if (cr_pendente_) {
      cr_pendente_ = false;
      if (bloco_[posição_] == '\n') ++posição_;
      // Back to the top because that LF may have been the block's last byte.
      continue;
    }
    const char* início = bloco_.constData() + posição_;
    const qsizetype resta = bloco_.size() - posição_;
    const char* cr = static_cast<const char*>(std::memchr(início, '\r', size_t(resta)));
    const qsizetype até_cr = cr ? cr - início : resta;
    // LF is sought only before the CR, so fim is the earlier of the two: in "ab\ncd\r" the LF at 2
    // wins over the CR at 5.
    const char* lf = static_cast<const char*>(std::memchr(início, '\n', size_t(até_cr)));
    const char* fim = lf ? lf : cr;
    if (!fim) {
      if (!acrescenta(início, resta)) return false;
      posição_ = bloco_.size();
      alguma = true;
      continue;
    }
    if (!acrescenta(início, fim - início)) return false;
    posição_ += fim - início + 1;
    if (*fim == '\r') {
      if (posição_ < bloco_.size()) {
        if (bloco_[posição_] == '\n') ++posição_;
      } else {
        // The line is given now, without reading ahead; the next call drops the LF if one comes.
        cr_pendente_ = true;
      }
    }
    ++linhas_;
    return true;
  }
}

// --- one line -------------------------------------------------------------------------------------

Leitor_do_Log::Leitor_do_Log(const QString& pasta_do_programa)
    : pasta_(pasta_do_programa),
      montagem_do_programa_(desktop::MountOf(pasta_do_programa).point),
      unidades_(desktop::DriveRoots()) {}

bool Leitor_do_Log::Externo(const QString& destino) {
  const auto conhecido = externos_.constFind(destino);
  if (conhecido != externos_.constEnd()) return *conhecido;

  bool externo = true;
  const bool rede = destino.startsWith(QStringLiteral("\\\\")) || destino.startsWith(QStringLiteral("//"));
  const bool letra = destino.size() >= 2 && destino[1] == u':' && destino[0].isLetter() && destino[0].unicode() < 128;
  if (destino.isEmpty() || rede) {
    externo = true;
  } else if (letra) {
    // C is 0 and D is 1. A and B come out negative and, like letters past the list, keep externo
    // true.
    const int índice = destino[0].toUpper().unicode() - u'C';
    if (índice >= 0 && índice < unidades_.size())
      externo = desktop::MountOf(desktop::OnDrive(unidades_[índice], destino.mid(2))).point != montagem_do_programa_;
  } else {
    // A relative path is taken from the program folder; an absolute one stays as it is.
    externo = desktop::MountOf(QDir(pasta_).absoluteFilePath(destino)).point != montagem_do_programa_;
  }
  // Keeps the cache bounded; emptying it only costs judging destinations again.
  if (externos_.size() >= 4096) externos_.clear();
  externos_.insert(destino, externo);
  return externo;
}

Linha_do_Log Leitor_do_Log::Lê(const QString& linha) {
  Linha_do_Log lida;
  lida.separador = linha.contains(Separador);
  if (linha.contains(Backup)) {
    lida.backup = true;
    if (const QDate data = Data_após_em(linha); data.isValid()) lida.data = data;
  }
  if (const qsizetype destino = linha.indexOf(Destino); destino >= 0) {
    lida.destino = true;
    // Skips the 17 characters of the phrase and the two after it. A line that ends sooner gives an
    // empty destination, which counts as external.
    lida.externo = Externo(linha.mid(destino + 19));
  }
  if (linha.contains(Restauração)) {
    lida.restauração = true;
    if (const QDate data = Data_após_em(linha); data.isValid()) lida.data = data;
  }
  // Comes last, so a valid date here replaces one found after "em "; an invalid one leaves it.
  if (const qsizetype data = linha.indexOf(Data); data >= 0) {
    if (const QDate d = Data_em(linha, data + Data.size()); d.isValid()) lida.data = d;
  }
  return lida;
}

// --- the summary ----------------------------------------------------------------------------------

void Resumo_do_Log::Acrescenta(const Linha_do_Log& linha) {
  if (linha.backup) ++backups;
  // Counted from destination lines, apart from the backup count.
  if (linha.externo) ++externos;
  if (linha.restauração) ++restaurações;
  if (linha.data.isValid()) última_lida = linha.data;
  // última_lida follows the log's order, not the calendar: after 10/03, 05/03 and 12/03 the period
  // is 05/03 to 12/03. Until a date is read, primeira stays null.
  if (!primeira.isValid() || (última_lida.isValid() && última_lida < primeira)) primeira = última_lida;
  if (última_lida.isValid() && (!última.isValid() || última_lida > última)) última = última_lida;
}

QString Resumo_do_Log::Cabeçalho() const {
  return QStringLiteral("Resumo do Log de Ocorrências do Período de ") + Data_do_Resumo(primeira) +
         QStringLiteral(" a ") + Data_do_Resumo(última) + u':';
}

QStringList Resumo_do_Log::Quantidades() const {
  return {
      QStringLiteral("QUANTIDADE DE BACKUP´S REALIZADOS .........:") + Formata_Expressão(backups, 7, 0, false),
      QStringLiteral("QUANTIDADE DE BACKUP´S RESTAURADOS ........:") + Formata_Expressão(restaurações, 7, 0, false),
      QStringLiteral("QUANTIDADE DE BACKUP´S EXTERNOS REALIZADOS :") + Formata_Expressão(externos, 7, 0, false),
  };
}

}  // namespace Log_de_Ocorrências
