/*
 * Wraps SQLite's default file system in one that counts changes to chosen files and can kill the
 * process at one of them. Morre_na_Escrita sets the watched words and the target, and on its first
 * call registers the wrapper as default. Abre then gives SQLite an Arquivo that holds the real
 * file, and the functions in `métodos` forward to it, with Conta called first where a watched file
 * is about to change. The counters are plain globals without a lock, so the database work belongs
 * on one thread.
 */
#include "support/morte_no_disco.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs própria;
std::vector<std::string> vigiados;
int alvo = 0;
int contadas = 0;

bool Vigiado(const char* nome) {
  // SQLite opens temporary files with a null name; these are never watched.
  if (!nome) return false;
  // Any part of the name matches: "Dados.Mdb" also watches "Dados.Mdb-journal".
  for (const std::string& v : vigiados)
    if (std::strstr(nome, v.c_str())) return true;
  return false;
}

void Conta() {
  ++contadas;
  // Callers count before they forward, so with `alvo` 3 two operations are carried out and the
  // third is not. SIGKILL cannot be caught, so no destructor or SQLite rollback runs.
  if (alvo > 0 && contadas == alvo) ::kill(::getpid(), SIGKILL);
}

struct Arquivo {
  // Must stay the first member: SQLite knows only this part, and the casts in Real and Vigia rely
  // on both addresses being the same.
  sqlite3_file base;
  sqlite3_file* real;
  bool vigiado;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<Arquivo*>(f)->real; }
bool Vigia(sqlite3_file* f) { return reinterpret_cast<Arquivo*>(f)->vigiado; }

int Fecha(sqlite3_file* f) {
  sqlite3_file* r = Real(f);
  const int rc = r->pMethods->xClose(r);
  // Abre allocated the real file separately, so it is freed here, after its own close has used it.
  sqlite3_free(r);
  return rc;
}
int Lê(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Escreve(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (Vigia(f)) Conta();
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Corta(sqlite3_file* f, sqlite3_int64 t) {
  if (Vigia(f)) Conta();
  return Real(f)->pMethods->xTruncate(Real(f), t);
}
int Sincroniza(sqlite3_file* f, int flags) {
  if (Vigia(f)) Conta();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int Tamanho(sqlite3_file* f, sqlite3_int64* t) { return Real(f)->pMethods->xFileSize(Real(f), t); }
int Trava(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Destrava(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int Reservado(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int Controle(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int Setor(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Características(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMapa(sqlite3_file* f, int i, int t, int e, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), i, t, e, p);
}
int ShmTrava(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarreira(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmSolta(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int Busca(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Devolve(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

// Entries follow the field order of sqlite3_io_methods; version 3 is the one that includes xFetch
// and xUnfetch.
sqlite3_io_methods métodos = {3,         Fecha,    Lê,        Escreve,         Corta,    Sincroniza, Tamanho,
                              Trava,     Destrava, Reservado, Controle,        Setor,    Características,
                              ShmMapa,   ShmTrava, ShmBarreira, ShmSolta,      Busca,    Devolve};

int Abre(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saída) {
  auto* a = reinterpret_cast<Arquivo*>(f);
  a->real = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
  if (!a->real) return SQLITE_NOMEM;
  std::memset(a->real, 0, base->szOsFile);
  // Decided once, at opening: a later Morre_na_Escrita does not change the mark of files already
  // open.
  a->vigiado = Vigiado(nome);
  const int rc = base->xOpen(base, nome, a->real, flags, saída);
  // Without methods SQLite will not call xClose, so the real file must be freed now. If a failed
  // open did set them, SQLite still closes the file and Fecha frees it.
  if (!a->real->pMethods) {
    sqlite3_free(a->real);
    f->pMethods = nullptr;
    return rc;
  }
  f->pMethods = &métodos;
  return rc;
}

int Apaga(sqlite3_vfs*, const char* nome, int sincroniza) {
  if (Vigiado(nome)) Conta();
  return base->xDelete(base, nome, sincroniza);
}

}  // namespace

void Morre_na_Escrita(const QStringList& arquivos, int n) {
  vigiados.clear();
  for (const QString& a : arquivos) vigiados.push_back(a.toStdString());
  alvo = n;
  contadas = 0;
  // Later calls only reset the words and counters. Looking up the default again could return
  // `própria` itself, and Abre would then call itself without end.
  if (base) return;
  base = sqlite3_vfs_find(nullptr);
  própria = *base;
  própria.zName = "morte-no-disco";
  // SQLite allocates this many bytes for each file it passes to Abre, so it must cover the whole
  // Arquivo.
  própria.szOsFile = sizeof(Arquivo);
  própria.xOpen = Abre;
  própria.xDelete = Apaga;
  sqlite3_vfs_register(&própria, 1);
}

int Escritas_Contadas() { return contadas; }

}  // namespace testsupport
