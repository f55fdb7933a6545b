#pragma once
// A rollback journal as SQLite writes it, planted beside a database by someone who may write into
// the data folder: first byte not zero (so SQLite takes it as hot), one page record holding the
// database's own first page (its rollback changes nothing), and at its end the name of a
// super-journal: a file anywhere, which SQLite, rolling the journal back, would look for, open, read
// and delete.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace testsupport {

inline void Acrescenta_32(QByteArray& bytes, std::uint32_t valor) {
  for (int deslocamento : {24, 16, 8, 0}) bytes.append(static_cast<char>((valor >> deslocamento) & 0xFF));
}

// Writes the journal at `banco` + "-journal"; false when the database cannot be read.
inline bool Planta_Diário_Quente(const QString& banco, const QString& super_diário) {
  QFile arquivo(banco);
  if (!arquivo.open(QIODevice::ReadOnly)) return false;
  const QByteArray conteúdo = arquivo.readAll();
  if (conteúdo.size() < 100) return false;
  std::uint32_t página =
      (static_cast<unsigned char>(conteúdo[16]) << 8) | static_cast<unsigned char>(conteúdo[17]);
  if (página == 1) página = 65536;
  const std::uint32_t páginas = static_cast<std::uint32_t>(conteúdo.size() / página);
  constexpr int setor = 512;
  const QByteArray mágica("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
  const std::uint32_t semente = 0x5eed1234;

  QByteArray diário = mágica;
  Acrescenta_32(diário, 1);        // page records in this header
  Acrescenta_32(diário, semente);  // the checksums' starting value
  Acrescenta_32(diário, páginas);  // the database's size in pages before the transaction
  Acrescenta_32(diário, setor);
  Acrescenta_32(diário, página);
  diário.append(QByteArray(setor - diário.size(), '\0'));

  const QByteArray primeira = conteúdo.left(página);
  std::uint32_t soma = semente;
  for (int i = static_cast<int>(página) - 200; i > 0; i -= 200)
    soma += static_cast<unsigned char>(primeira[i]);
  Acrescenta_32(diário, 1);
  diário.append(primeira);
  Acrescenta_32(diário, soma);

  // The super-journal record starts where the next header would, on a sector's boundary.
  diário.append(QByteArray((setor - diário.size() % setor) % setor, '\0'));
  const QByteArray nome = QFile::encodeName(super_diário);
  std::uint32_t soma_nome = 0;
  for (char c : nome) soma_nome += static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(c)));
  Acrescenta_32(diário, 0x40000000u / página + 1);  // the page number that marks the record
  diário.append(nome);
  Acrescenta_32(diário, static_cast<std::uint32_t>(nome.size()));
  Acrescenta_32(diário, soma_nome);
  diário.append(mágica);

  QFile saída(banco + QStringLiteral("-journal"));
  if (!saída.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return saída.write(diário) == diário.size();
}

}  // namespace testsupport
