#include "shared/erros.h"

#include "platform/desktop/desktop.h"

// Provisional: every error ends the program. The full routine replaces this.
void Trata_Erro(std::int32_t número, const QString& descrição, std::int32_t, const QString&,
                const QString&) {
  desktop::MsgBox(QString::number(número) + QStringLiteral(" - ") + descrição, desktop::vbCritical,
                  QStringLiteral("Erro"));
  desktop::End(1);
}

bool Prossegue(const QString& título_módulo, const QString& procedimento, std::int32_t linha,
               const std::function<void()>& instrução) {
  try {
    instrução();
    return true;
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, linha, título_módulo, procedimento);
    return false;
  }
}
