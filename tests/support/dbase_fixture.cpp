/*
 * Builds dBase table and memo files in memory, byte by byte, then writes each out whole; it also
 * makes ARJ archives with the external arj program and can alter one afterwards. Grava_Dbf lays
 * out the header from the field list and then the records, growing the memo file alongside because
 * each memo field stores the number of the block where its text starts. The Tabela_ functions only
 * fill in a TabelaDbf for it. Declara_Tamanho_Arj works on a finished archive, walking its headers
 * to patch one and recompute its checksum.
 */
#include "support/dbase_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

#include "platform/text/cp1252.h"
#include "platform/text/oem.h"

namespace testsupport {
namespace {

void put16(QByteArray& b, qsizetype at, quint32 v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, qsizetype at, quint32 v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A QByteArray passes through unencoded, so a test can place bytes in a field that no encoding
// would give. Text becomes cp1252 for drivers 0x57 and 0x03 and cp850 for every other value.
QByteArray codifica(const QVariant& v, unsigned char driver) {
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  const QString s = v.toString();
  return driver == 0x57 || driver == 0x03 ? text::toCp1252(s) : text::toCp850(s);
}

// Throws on failure or a short write, so a test stops here rather than reading a partial file.
void escreve(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
    throw std::runtime_error("cannot write " + caminho.toStdString());
}

}  // namespace

// Sizes come first, since the header states them: a record is one deletion-mark byte plus the
// field widths, and the header is 32 bytes, 32 per field and a terminator. Three fields of widths
// 40, 8 and 8 give a 57-byte record and a 129-byte header.
void Grava_Dbf(const QString& caminho, const TabelaDbf& t) {
  bool memo = false;
  int registro = 1;
  for (const CampoDbf& c : t.campos) {
    registro += c.tamanho;
    memo = memo || c.tipo == 'M';
  }
  const int cabeçalho = 32 + 32 * static_cast<int>(t.campos.size()) + 1;
  QByteArray dbf(cabeçalho, '\0');
  // Without a memo field the version byte is 0x03, whatever memoDbase4 says.
  dbf[0] = char(!memo ? 0x03 : t.memoDbase4 ? 0x8B : 0x83);
  // The last-update date, with the year counted from 1900; being fixed, it lets equal tables give
  // equal bytes.
  dbf[1] = char(126);
  dbf[2] = 12;
  dbf[3] = 12;
  put32(dbf, 4, static_cast<quint32>(t.linhas.size()));
  put16(dbf, 8, cabeçalho);
  put16(dbf, 10, registro);
  dbf[29] = char(t.driver);
  for (size_t i = 0; i < t.campos.size(); ++i) {
    const CampoDbf& c = t.campos[i];
    const qsizetype at = 32 + 32 * static_cast<qsizetype>(i);
    // At most 10 bytes of the name are copied, so the 11th keeps the zero that ends it.
    for (int k = 0; k < c.nome.size() && k < 10; ++k) dbf[at + k] = c.nome[k];
    dbf[at + 11] = c.tipo;
    // The width has a single byte here while registro added the full value, so a field must stay
    // within 255 for header and records to agree.
    dbf[at + 16] = char(c.tamanho);
    dbf[at + 17] = char(c.decimais);
  }
  dbf[cabeçalho - 1] = '\x0D';

  const int bloco = t.memoDbase4 ? t.blocoMemo : 512;
  QByteArray dbt(512, '\0');
  if (t.memoDbase4) put16(dbt, 20, bloco);
  // Rounds the memo file's size up to whole blocks, which gives the number of the first block not
  // yet used. With 512-byte blocks, 512 bytes give 1 and 525 give 2.
  auto próximoBloco = [&] { return static_cast<quint32>((dbt.size() + bloco - 1) / bloco); };

  for (size_t r = 0; r < t.linhas.size(); ++r) {
    const bool excluída = std::find(t.excluídas.begin(), t.excluídas.end(), static_cast<int>(r)) != t.excluídas.end();
    QByteArray rec(1, excluída ? '*' : ' ');
    for (size_t i = 0; i < t.campos.size(); ++i) {
      const CampoDbf& c = t.campos[i];
      // A row shorter than the field list leaves its remaining fields blank.
      const QVariant v = i < t.linhas[r].size() ? t.linhas[r][i] : QVariant();
      QByteArray campo;
      if (!v.isNull()) {
        switch (c.tipo) {
          case 'C': campo = codifica(v, t.driver).left(c.tamanho); break;
          case 'N':
          case 'F':
            campo = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                         : QByteArray::number(v.toDouble(), 'f', c.decimais);
            // Numbers sit at the right of their field; one that is too wide keeps its leftmost
            // characters.
            campo = campo.rightJustified(c.tamanho, ' ', true);
            break;
          case 'D': campo = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toDate().toString("yyyyMMdd").toLatin1(); break;
          case 'L': campo = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray(v.toBool() ? "T" : "F"); break;
          case 'M': {
            // Padding to a block boundary must come before taking the number, so that the text
            // appended next really starts at that block.
            dbt.resize(static_cast<qsizetype>(próximoBloco()) * bloco, '\0');
            const quint32 número = próximoBloco();
            const QByteArray texto = codifica(v, t.driver);
            if (t.memoDbase4) {
              QByteArray cab(8, '\0');
              cab[0] = char(0xFF);
              cab[1] = char(0xFF);
              cab[2] = 0x08;
              // The stated length counts these 8 header bytes too: a 5-byte text is stored as 13.
              put32(cab, 4, static_cast<quint32>(texto.size() + 8));
              dbt += cab + texto;
            } else {
              dbt += texto + "\x1A\x1A";
            }
            campo = QByteArray::number(número).rightJustified(c.tamanho, ' ');
            break;
          }
        }
      }
      // Pads or cuts to the exact width, since readers find fields by offset alone; a null value
      // becomes all blanks here.
      rec += campo.leftJustified(c.tamanho, ' ', true);
    }
    dbf += rec;
  }
  dbf += '\x1A';
  escreve(caminho, dbf);
  if (memo) {
    dbt.resize(static_cast<qsizetype>(próximoBloco()) * bloco, '\0');
    // Block 0 opens with the number of the next free block, so the file is padded to whole blocks
    // first.
    put32(dbt, 0, próximoBloco());
    const QFileInfo info(caminho);
    const QString extensão = info.suffix() == info.suffix().toUpper() ? ".DBT" : ".dbt";
    escreve(info.absolutePath() + "/" + info.completeBaseName() + extensão, dbt);
  }
}

TabelaDbf Tabela_Norvale(const std::vector<Solicitação_Dbf>& solicitações) {
  TabelaDbf t;
  t.campos = {{"CLIEN_NORV", 'C', 40}, {"SO_DA_NORV", 'D', 8}, {"CD_ME_NORV", 'N', 8}};
  for (const auto& s : solicitações) t.linhas.push_back({s.cliente, s.data, s.código});
  return t;
}

TabelaDbf Tabela_Memorand(const std::vector<Pedaço_Dbf>& pedaços) {
  TabelaDbf t;
  t.campos = {{"CD_ME_MEMO", 'N', 8}, {"MEMOR_MEMO", 'M', 10}};
  for (const auto& p : pedaços) t.linhas.push_back({p.código, p.texto});
  return t;
}

// The archive and member names are resolved inside `pasta`. Failing to start arj and running past
// 60 seconds both return false.
bool Cria_Arj(const QString& pasta, const QString& arquivo, const QStringList& membros, const QStringList& opções) {
  QProcess arj;
  arj.setWorkingDirectory(pasta);
  arj.setProcessChannelMode(QProcess::MergedChannels);
  arj.start(QStringLiteral("arj"), QStringList{QStringLiteral("a"), QStringLiteral("-y")} + opções +
                                       QStringList{arquivo} + membros);
  if (!arj.waitForFinished(60000)) return false;
  return arj.exitStatus() == QProcess::NormalExit && arj.exitCode() == 0;
}

namespace {

// Bitwise CRC-32, lowest bit first; the subtraction yields an all-ones mask when that bit is set
// and zero otherwise, replacing a branch.
quint32 Crc32(const char* dados, qsizetype tamanho) {
  quint32 crc = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < tamanho; ++i) {
    crc ^= static_cast<unsigned char>(dados[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

// Only the header changes: the packed data stays as it was. False also covers a file that cannot
// be opened or rewritten.
bool Declara_Tamanho_Arj(const QString& arquivo, const QByteArray& membro, quint32 tamanho) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray b = f.readAll();
  f.close();
  const auto le16 = [&](qsizetype at) { return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8; };
  const auto le32 = [&](qsizetype at) { return le16(at) | le16(at + 2) << 16; };
  const auto põe32 = [&](qsizetype at, quint32 v) {
    for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xFF);
  };
  // Every header: 0x60 0xEA, the basic header's size, the basic header, its CRC-32, then extended
  // headers (a size, the header, its CRC-32) up to a size of 0; a file's data follows its headers.
  qsizetype p = 0;
  bool principal = true;
  while (p + 4 <= b.size() && quint8(b[p]) == 0x60 && quint8(b[p + 1]) == 0xEA) {
    const qsizetype tamanho_básico = le16(p + 2);
    if (tamanho_básico == 0) break;  // the archive's end
    const qsizetype básico = p + 4;
    qsizetype seguinte = básico + tamanho_básico + 4;
    while (seguinte + 2 <= b.size() && le16(seguinte) != 0) seguinte += 2 + le16(seguinte) + 4;
    seguinte += 2;
    if (!principal) {
      // The basic header's first byte is the length of its fixed part, and the zero-terminated
      // name follows that part.
      const qsizetype nome = básico + quint8(b[básico]);
      const QByteArray nome_membro = b.mid(nome, b.indexOf('\0', nome) - nome);
      if (nome_membro == membro) {
        põe32(básico + 16, tamanho);
        // Must follow the size change, because the checksum covers the bytes just patched.
        põe32(básico + tamanho_básico, Crc32(b.constData() + básico, tamanho_básico));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        return f.write(b) == b.size();
      }
      seguinte += le32(básico + 12);  // the member's compressed bytes
    }
    // The first header describes the archive itself, so it is neither compared by name nor
    // followed by packed data.
    principal = false;
    p = seguinte;
  }
  return false;
}

}  // namespace testsupport
