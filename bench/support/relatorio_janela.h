#pragma once
// A report window run as a person runs it: shown, filled, OK clicked, and the report dialog
// answered (no highlight, OK), timed from the click to the report's end.
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "platform/desktop/desktop.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"

namespace bancada {

// The seconds the report took, or a negative number when it ended the program. `prepara` fills the
// window's fields before OK is clicked.
template <class Janela>
double Roda_Relatório(const std::function<void(Janela&)>& prepara = {}) {
  double segundos = 0;
  Janela janela;
  QTimer::singleShot(0, &janela, [&] {
    if (prepara) prepara(janela);
    QTimer::singleShot(0, [] {
      auto* diálogo = dynamic_cast<frmImpressão*>(QApplication::activeModalWidget());
      if (!diálogo) return;
      diálogo->optDestaca_Impressão[1]->setChecked(true);
      diálogo->cmdOk->click();
    });
    QElapsedTimer relógio;
    relógio.start();
    janela.cmdOk->click();
    segundos = relógio.elapsed() / 1000.0;
  });
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    std::fprintf(stderr, "the report ended the program\n");
    return -1;
  }
  return segundos;
}

// The bytes of the report the last run wrote, which is then deleted.
inline QByteArray Lê_Relatório_Gerado() {
  QFile relatório(Funções_Públicas::var_Arquivo_Relatório);
  relatório.open(QIODevice::ReadOnly);
  const QByteArray bytes = relatório.readAll();
  relatório.close();
  QFile::remove(Funções_Públicas::var_Arquivo_Relatório);
  return bytes;
}

}  // namespace bancada
