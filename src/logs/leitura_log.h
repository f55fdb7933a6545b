#pragma once
// Reading "Log de Ocorrências.Log" for its report: the file as a stream of lines, what one line
// tells the summary, and the summary itself.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Log_de_Ocorrências {

// The bounds of a read of the log. Every record line the programs write is a few hundred bytes
// (a path at most a few kilobytes), so a line of more than a megabyte is no record; a log of more
// than a gigabyte is twenty times the size the report is timed on and more than any report should
// be made of.
constexpr qint64 Limite_Linha = qint64(1) << 20;
constexpr qint64 Limite_Arquivo = qint64(1) << 30;

// What made a reader stop before the end of its file.
enum class Excesso {
  Nenhum,
  Linha,    // a line longer than the line bound
  Tamanho,  // a file larger than the file bound
};

// The lines of a file, one at a time and never the whole file in memory. A line ends at CR LF, at
// LF or at CR alone, as Line Input reads them; a last line without its end is a line too. A line
// longer than `limite_linha` bytes, or a file of more than `limite_arquivo` bytes (by its size
// when opened, or by what is read of it when it grows), ends the reading there, told by Excedido():
// memory never holds more than one line of the bound.
class Leitor_de_Linhas {
 public:
  explicit Leitor_de_Linhas(qint64 limite_linha = Limite_Linha, qint64 limite_arquivo = Limite_Arquivo)
      : limite_linha_(limite_linha), limite_arquivo_(limite_arquivo) {}

  // Opens the program's own file for reading (never through a link, never a pipe: see own_file.h);
  // false when it cannot be opened, with the system's error in Erro_Abertura().
  bool Abre(const QString& arquivo);
  int Erro_Abertura() const { return erro_abertura_; }
  // The next line's bytes, without its end; false at the end of the file or at a bound passed.
  bool Próxima(QByteArray& linha);
  void Fecha();
  QFileDevice::FileError Erro() const { return arquivo_.error(); }

  // The bound the reading stopped at, if any; for a line, its number (1 the first); for the size,
  // the file's size when opened (or what was read of it, when more).
  Excesso Excedido() const { return excesso_; }
  qint64 Linha_Excedida() const { return linhas_ + 1; }
  qint64 Tamanho() const { return tamanho_; }

 private:
  bool Enche();

  qint64 limite_linha_;
  qint64 limite_arquivo_;
  QFile arquivo_;
  QByteArray bloco_;
  qsizetype posição_ = 0;
  bool fim_ = false;
  bool cr_pendente_ = false;  // the block ended in CR: an LF that opens the next belongs to it
  int erro_abertura_ = 0;
  Excesso excesso_ = Excesso::Nenhum;
  qint64 linhas_ = 0;  // lines given so far
  qint64 lidos_ = 0;   // bytes read so far
  qint64 tamanho_ = 0;
};

// What one line of the log means to the report.
struct Linha_do_Log {
  bool separador = false;    // holds "______": the highlight switches before it
  bool backup = false;       // "Cofrelo realizado em"
  bool restauração = false;  // "Restauração do Cofrelo foi efetuado em"
  bool destino = false;      // "Destino do Backup"
  bool externo = false;      // ... and the destination lies on another file system than the program
  QDate data;                // the date the line carries (null: none, or ten characters that are no date)
};

// Reads lines as the report reads them. A destination is external when it lies on another file
// system than the program folder: a Windows path ("D:\…") stands for the folder the drive list gives
// its letter (C: the first) and is external when the letter has none; a network path ("\\…",
// "//…") and an empty destination are external.
class Leitor_do_Log {
 public:
  explicit Leitor_do_Log(const QString& pasta_do_programa);
  Linha_do_Log Lê(const QString& linha);

 private:
  bool Externo(const QString& destino);

  QString pasta_;
  QString montagem_do_programa_;
  QStringList unidades_;
  QHash<QString, bool> externos_;  // destinations already judged: a log repeats its few
};

// The summary of a log: its period and its counts.
struct Resumo_do_Log {
  QDate primeira;        // earliest date (null: zero)
  QDate última;          // latest date
  QDate última_lida;     // date of the latest line that carried one
  double backups = 0;
  double restaurações = 0;
  double externos = 0;

  void Acrescenta(const Linha_do_Log& linha);

  // The heading and the three count lines as the report prints them (the count lines 51
  // characters: a label of 44 and the count in 7).
  QString Cabeçalho() const;
  QStringList Quantidades() const;
};

}  // namespace Log_de_Ocorrências
