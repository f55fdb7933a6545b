/*
 * Runs the program's start with nobody at the screen: boxes are answered in code, and the
 * program's end travels as an exception from endProgram through Show_Modal to Executa_Início,
 * which turns it into true.
 */
#include "bancada.h"

#include <cstdio>

#include "database/frmAtualiza_Versão.h"
#include "platform/desktop/app.h"
#include "shared/tabelas.h"

namespace bancada {

Mesa::Mesa() : real_(desktop::makeRealDesktop()) {}

int Mesa::msgBox(const QString& texto, int, const QString&) {
  std::fprintf(stderr, "box: %s\n", qPrintable(texto));
  ++caixas;
  return desktop::vbOK;
}

// Throwing satisfies [[noreturn]] while the benchmark's own process lives on.
void Mesa::endProgram(int code) { throw desktop::ProgramEnded{code}; }

bool Executa_Início() {
  Reinicia_Estado_Compartilhado();
  frmAtualiza_Versão janela;
  janela.Versão_Maior = App::Major();
  janela.Versão_Menor = App::Minor();
  janela.Versão_Revisão = App::Revision();
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    return true;
  }
  return false;
}

}  // namespace bancada
