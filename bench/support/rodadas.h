#pragma once
// Several runs of one measure, side by side: the measured side's time and the plain side's, run
// after run. The line printed gives the median of each side and of the run-by-run ratios, each
// with its least and greatest value, so that a figure quoted from it is one a rerun reproduces
// within its range. The number of runs is the environment's RODADAS when set (at least 1), else
// the benchmark's own.
#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace bancada {

inline int Rodadas(int padrão) {
  bool ok = false;
  const int pedidas = qEnvironmentVariableIntValue("RODADAS", &ok);
  return ok && pedidas > 0 ? pedidas : padrão;
}

// The values of one side, run after run.
class Série {
 public:
  void acrescenta(double valor) { valores_.push_back(valor); }
  bool vazia() const { return valores_.empty(); }
  int tamanho() const { return static_cast<int>(valores_.size()); }
  double mediana() const {
    if (valores_.empty()) return 0;
    std::vector<double> v = valores_;
    std::sort(v.begin(), v.end());
    const size_t meio = v.size() / 2;
    return v.size() % 2 ? v[meio] : (v[meio - 1] + v[meio]) / 2;
  }
  double mínimo() const { return valores_.empty() ? 0 : *std::min_element(valores_.begin(), valores_.end()); }
  double máximo() const { return valores_.empty() ? 0 : *std::max_element(valores_.begin(), valores_.end()); }

 private:
  std::vector<double> valores_;
};

// One measure: the measured side and the plain side of each run, and their ratio.
class Medida {
 public:
  void acrescenta(double medido, double simples) {
    medido_.acrescenta(medido);
    simples_.acrescenta(simples);
    razão_.acrescenta(simples > 0 ? medido / simples : 0);
  }
  const Série& medido() const { return medido_; }
  const Série& simples() const { return simples_; }
  const Série& razão() const { return razão_; }

  // "<nome>: <lado> 1.234 s (1.200-1.300), <plano> 0.500 s (0.490-0.520), ratio 2.46 (2.40-2.55), median of 5 runs"
  // `escala` turns the recorded values into the unit printed (1000 prints seconds as ms).
  void imprime(const char* nome, const char* lado, const char* plano, const char* unidade = "s", int casas = 3,
               double escala = 1) const {
    std::printf("%s: %s %s, %s %s, ratio %.2f (%.2f-%.2f), median of %d run%s\n", nome, lado,
                texto(medido_, unidade, casas, escala).constData(), plano,
                texto(simples_, unidade, casas, escala).constData(), razão_.mediana(), razão_.mínimo(), razão_.máximo(),
                razão_.tamanho(), razão_.tamanho() == 1 ? "" : "s");
    std::fflush(stdout);
  }

 private:
  static QByteArray texto(const Série& s, const char* unidade, int casas, double escala) {
    return QByteArray::number(s.mediana() * escala, 'f', casas) + ' ' + unidade + " (" +
           QByteArray::number(s.mínimo() * escala, 'f', casas) + '-' + QByteArray::number(s.máximo() * escala, 'f', casas) +
           ')';
  }
  Série medido_, simples_, razão_;
};

// The median, least and greatest of a measure without a plain side: "1.234 s (1.200-1.300), median of 3 runs".
inline void Imprime_Série(const char* nome, const Série& s, const char* unidade = "s", int casas = 3) {
  std::printf("%s: %.*f %s (%.*f-%.*f), median of %d run%s\n", nome, casas, s.mediana(), unidade, casas, s.mínimo(), casas,
              s.máximo(), s.tamanho(), s.tamanho() == 1 ? "" : "s");
  std::fflush(stdout);
}

}  // namespace bancada
