/*
 * Runs a routine once, just before SQLite opens a file with a chosen name ending, by replacing
 * only xOpen in a copy of the default file system.
 */
#include "support/pausa_na_abertura.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>

namespace testsupport {
namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs própria;
std::string fim;
std::function<void()> pendente;

int Abre(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saída) {
  if (pendente && nome) {
    const std::size_t n = std::strlen(nome);
    // "Dados.Mdb" matches "/tmp/Dados.Mdb" but not "/tmp/Dados.Mdb-journal".
    if (n >= fim.size() && std::strcmp(nome + n - fim.size(), fim.c_str()) == 0) {
      // Disarmed before it runs, so an open made meanwhile cannot start it again.
      auto rotina = std::move(pendente);
      pendente = nullptr;
      rotina();
    }
  }
  return base->xOpen(base, nome, f, flags, saída);
}

}  // namespace

void Pausa_na_Abertura(const QString& fim_do_nome, std::function<void()> rotina) {
  fim = fim_do_nome.toStdString();
  pendente = std::move(rotina);
  if (base) return;
  base = sqlite3_vfs_find(nullptr);
  própria = *base;
  própria.zName = "pausa-na-abertura";
  própria.xOpen = Abre;
  sqlite3_vfs_register(&própria, 1);
}

}  // namespace testsupport
