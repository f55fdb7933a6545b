#pragma once
// What tests of the program's databases share: a fixture that starts and ends every test with the
// shared state as a program finds it, a row put into a table, and another copy of the program (a
// second process) holding a row lock.
#include <QProcess>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/ado/connection.h"
#include "support/program_folder.h"

namespace testsupport {

// A fresh program folder and fresh shared state (Reinicia_Estado_Compartilhado) before and after.
class EstadoLimpoTest : public ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Adds a row to a table of the program folder's Dados.Mdb, through `conexão`, or, when none is given,
// through a connection of its own (the row is then committed at once whatever the program's
// connections hold open). Gives back the row's second field (the code).
using Valores = std::initializer_list<std::pair<const char*, QVariant>>;
int Insere_Linha(const QString& tabela, Valores valores, const ado::ConnectionPtr& conexão = nullptr);

// Adds `quantas` rows to a table of Dados.Mdb in one transaction of a connection of its own, as a
// register of a real size: `preenche` fills the new row number n (1, 2 …) before it is stored.
void Acrescenta_Linhas(const QString& tabela, int quantas, const std::function<void(ado::Recordset&, int)>& preenche);

// Another copy of the program, in its own process, on the Dados.Mdb of `pasta`: puts a row of
// `tabela` into editing (its first row, or the row of `chave` through `índice`), prints "READY",
// and keeps the row locked until it is sent "fim\n" (its input closed ends it too).
std::unique_ptr<QProcess> Inicia_Cópia_Travando(const QString& pasta, const QString& tabela,
                                                const QString& índice = QString(), const QString& chave = QString());

// Another program reading a database: a plain SQLite handle holding a read transaction (the file's
// shared lock) from "READY" until it is sent "fim\n", as a long report or a compaction does.
std::unique_ptr<QProcess> Inicia_Leitor(const QString& banco);

}  // namespace testsupport
