#include "shared/progresso.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QTime>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"

using namespace Funções_Públicas;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString Procedimento = QStringLiteral("Barra_de_Progresso");
constexpr int Segundos_do_Dia = 24 * 60 * 60;

// The clock in whole seconds, as VB's Time gives it.
int Segundos(const QTime& hora) { return hora.msecsSinceStartOfDay() / 1000; }

int Inteiro(double valor) {
  if (valor >= INT_MAX) return INT_MAX;
  if (valor <= INT_MIN) return INT_MIN;
  return static_cast<int>(std::floor(valor));
}

// The screen takes at most about 20 refreshes a second: the next item of the loop last shown,
// before the last item and within this time of the last refresh, leaves the screen as it is.
constexpr qint64 Intervalo_Mínimo_ms = 50;

struct Última_Exibição {
  QPointer<QWidget> janela;
  std::int32_t início = 0;
  double total = 0;
  double atual = 0;
  QElapsedTimer relógio;
};
Última_Exibição última;

bool Pode_Esperar(std::int32_t início, double total, double atual, QWidget& janela) {
  const bool seguinte = última.janela == &janela && última.início == início && última.total == total &&
                        atual == última.atual + 1 && atual < total;
  if (seguinte && última.relógio.isValid() && última.relógio.elapsed() < Intervalo_Mínimo_ms) {
    última.atual = atual;
    return true;
  }
  última.janela = &janela;
  última.início = início;
  última.total = total;
  última.atual = atual;
  última.relógio.start();
  return false;
}

// `cheia`: the work is done, the bar stands at its end.
void Mostra_Progresso(std::int32_t início, double total, double atual, QWidget& janela, bool cheia) {
  Prossegue(Módulo, Procedimento, __LINE__, [&] {
    auto& barra = desktop::Control<QProgressBar>(&janela, QStringLiteral("pgbBarra_De_Progresso"));
    const int máximo = (total <= 0 || total == início) ? início + 1 : Inteiro(total);
    barra.setRange(início, máximo);
    // A bar out of its range would keep its old place: it stands at its start or end instead.
    barra.setValue(cheia ? barra.maximum() : std::clamp(Inteiro(atual), barra.minimum(), barra.maximum()));
  });

  Prossegue(Módulo, Procedimento, __LINE__, [&] {
    int decorrido = Segundos(desktop::Time()) - Segundos(var_Início_Processamento);
    if (decorrido < 0) decorrido += Segundos_do_Dia;  // the loop went past midnight
    var_Tempo_Decorrido = QTime(0, 0).addSecs(decorrido);

    // Nothing done yet, nothing to go, or nothing to count: no time left and 0 %.
    const double por_item = atual > 0 ? decorrido / atual : 0;
    const double restante = std::max(0.0, (total - atual) * por_item);
    const long long segundos = std::llround(restante);
    const double percentual = (atual > 0 && total > 0) ? atual / total * 100 : 0;

    janela.setWindowTitle(
        QStringLiteral("Terminará em ") + vb::FormatNumberBR(static_cast<double>(segundos / Segundos_do_Dia)) +
        QStringLiteral(" dias e ") +
        QTime(0, 0).addSecs(static_cast<int>(segundos % Segundos_do_Dia)).toString(QStringLiteral("HH:mm:ss")) +
        QStringLiteral(" hs    Processando ") + vb::FormatNumberBR(atual) + QStringLiteral(" de ") +
        vb::FormatNumberBR(total) + QStringLiteral("    (") + vb::FormatNumberBR(percentual, 2, false) +
        QStringLiteral("%)"));
  });
}

}  // namespace

void Barra_de_Progresso(std::int32_t início, double total, double atual, QWidget& janela) {
  if (Pode_Esperar(início, total, atual, janela)) return;  // nothing shown, nor the pointer
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Processamento.Ico"));
  Mostra_Progresso(início, total, atual, janela, false);
}

void Barra_de_Progresso_Concluída(std::int32_t início, double total, QWidget& janela) {
  if (total <= 0) return;
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Processamento.Ico"));
  última.janela = nullptr;  // the next loop starts afresh
  Mostra_Progresso(início, total, total, janela, true);
}
