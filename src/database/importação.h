#pragma once
// Content that arrives from outside and is taken into the main database at start, through two files
// in the Dados folder:
//  - Temp.Mdb, delivered by the quotation updater with a fresh quotation index (tblRevelação);
//  - Temp.Zip, a content pack put there from outside, whose Temp.Mdb carries questions (tblPergunta)
//    and group dynamics (tblDinâmica).
// Both use Dados/Temp.Mdb under its hand-over (presence.h), which Renovex holds while it puts a new
// delivery there: a delivery that arrives meanwhile is never the file they remove.
// Both run inside the database window at start, with every connection of the program open and the
// temporary connection on Dados.Mdb; both leave it there. The window shows their progress (its
// pgbBarra_De_Progresso and its caption). Neither asks the user anything; a file that cannot be
// used is told in a box, and the databases are then left as they were.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QWidget;

// What a delivered database holds, table by table: absent, present with every column to be taken and
// every value of those columns readable to its last row, or damaged (a column missing, a value that
// cannot be read).
enum class Tabela_Entregue { Ausente, Legível, Danificada };
struct Exame {
  bool legível = true;  // the file opened as a database and no table examined is damaged
  std::vector<Tabela_Entregue> tabelas;
};
// Opens var_Conexão_Temporária on the database at `caminho` (closing it first when open) and
// examines each table with the columns named, through var_Catálogo (back on the main connection
// afterwards). Nothing is written; the temporary connection is left on the file.
Exame Examina_Arquivo(const QString& caminho, const std::vector<std::pair<QString, QStringList>>& tabelas);

// The Temp.Mdb import (does nothing when there is no Temp.Mdb): makes sure the main database has
// tblAdaptação; when the file holds a tblRevelação, the main database's tblRevelação is rebuilt from
// it in one transaction, so that the old index stays whole unless the new one was copied whole;
// then the file is deleted. A file that cannot be read is left where it is and nothing is changed.
// Only such a delivery, taken in, is deleted: a file whose tblPergunta, tblDinâmica or tblAdaptação
// holds rows (an export not taken away yet), and any file without an index, is renamed in Dados to
// "<what it holds> <yyyy-MM-dd HHmmss> Temp.Mdb" ("Perguntas e Dinâmicas …", "Adaptações …", or
// "Não importado …"), which one box tells; when the name cannot be given, it is kept as it is and
// the box says so. A Temp.Mdb byte for byte the one of a waiting Temp.Zip (left by a merge cut
// short) is deleted unread: the merge unpacks it again.
void Importação_de_Conteúdo(QWidget& janela);

// The Temp.Zip merge (does nothing when there is no Temp.Zip; a Temp.Mdb still in Dados is one
// the start has kept, and the pack then waits for a later start, which a box tells): unpacks the archive into Dados (its
// members flattened to their base names; never Dados.Mdb or Manutenção.Mdb, nor the journal or the
// lock file beside either, never a link), then adds each question of the pack whose
// Pergunta_Original no stored question has, and each dynamic whose name is not stored yet, each in
// a transaction of its own; stored rows are never changed. The
// archive is deleted only once the merge has gone through, so a merge cut short is simply run again
// at the next start (what was added is then found and skipped). A damaged archive, or a pack whose
// tables cannot be read, is told in a box and left in place, and nothing is added from it.
void Importação_de_Conteúdo_Zip(QWidget& janela);

// tblAdaptação and tblRevelação as the main database holds them, each created (empty, with its
// index) through var_Catálogo on the main connection when the main database lacks it. Return true
// when they created the table.
bool Cria_Tabela_Adaptação();
bool Cria_Tabela_Revelação();

// The path of a file in the Dados folder named `nome` without regard to letter case (files put
// there from another system may be "TEMP.ZIP" or "temp.mdb"); the exact name wins. When there is no
// such file, the path under the exact name.
QString Arquivo_da_Pasta_Dados(const QString& nome);
