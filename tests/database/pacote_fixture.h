#pragma once
// Databases for the content import, made the way the program makes them (through the catalog, with
// the tables as the final schema has them): the main database in a program folder with every
// connection of the start-up run open, and delivered files (Temp.Mdb, zipped or not) built inside
// the test.
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "platform/ado/ado.h"

namespace pacote {

struct Pergunta {
  QString pergunta;
  QString correta;
  QString incorreta_1, incorreta_2, incorreta_3;
  QString tipo = QStringLiteral("G");
  bool comparada = false;
  bool verificada = false;
  QVariant original;  // Pergunta_Original
};

struct Dinâmica {
  QString nome;
  QVariant materiais;
  QString instruções;
  QString tipo = QStringLiteral("Abertura");
};

struct Revelação {
  QString palavras;
  int citação = 0;
  int linhas = 0;
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Jet OLEDB:Database Password=pravo"
QString conexão(const QString& caminho);

// The tables as the main database holds them at its final version.
void criaPergunta(const ado::CatalogPtr& catálogo);
void criaDinâmica(const ado::CatalogPtr& catálogo);
void criaRevelação(const ado::CatalogPtr& catálogo);

// Rows added through a recordset on the table, in one transaction.
void acrescenta(const ado::ConnectionPtr& conexão, const std::vector<Pergunta>& perguntas);
void acrescenta(const ado::ConnectionPtr& conexão, const std::vector<Dinâmica>& dinâmicas);
void acrescenta(const ado::ConnectionPtr& conexão, const std::vector<Revelação>& revelações);

// A database file being built; closed (and its handle let go) by fecha() or at the end.
class Arquivo {
 public:
  explicit Arquivo(const QString& caminho);
  ~Arquivo();
  Arquivo& perguntas(const std::vector<Pergunta>& linhas);
  Arquivo& dinâmicas(const std::vector<Dinâmica>& linhas);
  Arquivo& revelações(const std::vector<Revelação>& linhas);
  ado::CatalogPtr catálogo;
  ado::ConnectionPtr conexão;
  void fecha();
};

// The main database Dados.Mdb in the program folder with tblPergunta and tblDinâmica (and, when
// asked, a tblRevelação), then every connection opened as the start-up run opens them and the
// catalog on the main connection.
void criaDados(bool comRevelação);
void abreConexões();

// Packs the file into an archive under its own name.
void compacta(const QString& arquivo, const QString& zip);

// The database window's stand-in: a widget with the progress bar the loops drive.
struct Janela {
  Janela();
  QWidget widget;
  QProgressBar* barra;
};

// Rows of the main database, one text each: "Pergunta|Correta|I1|I2|I3|Tipo|Comparada|Verificada|Original"
// by code; "Dinâmica|Materiais|Instruções|Tipo|Data" by code; "Palavras|Código|Citação|Linhas" by code.
QStringList perguntas();
QStringList dinâmicas();
QStringList revelações();
QString texto(const QVariant& valor);  // "<null>" for Null

}  // namespace pacote
