#include "backup/funções_sistema.h"

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pointer.h"
#include "platform/error.h"
#include "comum/abre_arquivo.h"
#include "comum/fabricante.h"
#include "comum/log_ocorrencias.h"
#include "comum/textos_de_erro.h"

namespace Funções_Sistema {
namespace {

const QString CR = QStringLiteral("\r");
const QString Módulo = QStringLiteral("Funções do Sistema");

constexpr std::int32_t Erro_Múltiplas_Etapas = vb::hresult(0x80040E21);
constexpr std::int32_t Erro_Não_Especificado = vb::hresult(0x80004005);

struct Texto_Fixo {
  std::int32_t número;
  const char16_t* texto;
};

// Cofrelo's own wording of these numbers; every other number has the common text.
const Texto_Fixo Tabela_de_Erros[] = {
    {380, u"O valor da propriedade é inválida. Se essa mensagem de erro está ocorrendo em um micro onde o Windows foi instalado recentemente, no PAINEL DE CONTROLE acesse CONFIGURAÇÕES REGIONAIS, guia DATA, e na opção ESTILO DATA ABREVIADA selecione dd/MM/aaaa"},
    {430, u"Esta classe não aceita automação"},
    {458, u"A variável utiliza um tipo de dado que não é suportado pelo sistema"},
    {3108, u"As informações não puderam ser alteradas no Banco de dados porque o usuário não possui permissão para alterar dados"},
    {3109, u"As imformações não puderam ser eliminadas do Banco de dados porque o usuário não possui permissão para eliminar dados"},
};

// 1 while the routine reports a failure of its own (the log could not be written): that report
// shows its box only, writes nothing and does not end the program, so the routine never calls
// itself without end and the error that brought it here is still told.
int g_profundidade = 0;

QString Caixa_Curta(std::int32_t número, const QString& texto, std::int32_t linha, const QString& módulo,
                    const QString& rotina) {
  return QStringLiteral("Ocorrência de erro...") + CR + CR + QStringLiteral("(Código ") + QString::number(número) +
         QStringLiteral(") -> ") + texto + u'.' + CR + CR + QStringLiteral("Código-Fonte: ") + módulo + CR + CR +
         QStringLiteral("Sub-Rotina ..: ") + rotina + QStringLiteral("()") + CR + CR +
         QStringLiteral("Nº. da Linha .: ") + QString::number(linha);
}

}  // namespace

QString Texto_do_Erro(std::int32_t número, const QString& descrição) {
  if (número == Erro_Não_Especificado) return descrição;
  for (const Texto_Fixo& linha : Tabela_de_Erros)
    if (linha.número == número) return QString::fromUtf16(linha.texto);
  const QString fixo = Texto_Fixo_de_Erro(número);
  if (fixo.isNull()) return descrição;
  QString texto = Texto_com_Arquivo(número, fixo, descrição);
  // Where the run says why in words of its own, they follow the file's name.
  const QString arquivo = Arquivo_do_Erro(descrição);
  if (!arquivo.isEmpty() && descrição.mid(arquivo.size() + 2).startsWith(Marca_Explicação))
    texto += QStringLiteral(". ") + descrição.mid(arquivo.size() + 2 + Marca_Explicação.size());
  return texto;
}

void Trata_Erro(std::int32_t número, const QString& descrição, std::int32_t linha, const QString& módulo,
                const QString& rotina) {
  const QString texto = Texto_do_Erro(número, descrição);

  if (número == Erro_Múltiplas_Etapas) return;
  if (número == 3022 || número == Erro_Não_Especificado) {
    desktop::MsgBox(texto + u'.', desktop::vbExclamation, App::Title());
    return;
  }

  if (g_profundidade == 0) {
    try {
      Log_de_Ocorrências::Grava_Erro_Cofrelo(texto, módulo, rotina, linha, número, var_Operação_Atual,
                                             var_Usuário_Atual);
    } catch (const vb::Error& falha) {
      // The log refusing its own record is the very error being told: one box tells it.
      const QString arquivo = Arquivo_do_Erro(falha.description);
      if (falha.number != número || arquivo.isEmpty() || arquivo != Arquivo_do_Erro(descrição)) {
        ++g_profundidade;
        Trata_Erro(falha.number, falha.description, 0, Módulo, QStringLiteral("Trata_Erro"));
        --g_profundidade;
      }
    }
  }

  QString caixa = Caixa_Curta(número, texto, linha, módulo, rotina);
  const bool recuperável = número == 3167 || número == 3197;
  if (!recuperável)
    caixa += CR + CR + QStringLiteral("Contacte o suporte técnico da NORVALE ") +
             QStringLiteral("ROZIRAÁTICA para relatar este problema, através do e-mail ") + Fabricante::Endereço_Email;
  desktop::MsgBox(caixa, desktop::vbCritical, App::Title());

  if (!recuperável && g_profundidade == 0) desktop::End(1);
}

bool Prossegue(const QString& módulo, const QString& rotina, std::int32_t linha,
               const std::function<void()>& instrução) {
  try {
    instrução();
    return true;
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, linha, módulo, rotina);
    return false;
  }
}

void Ajuda(const QString& tópico) {
  Prossegue(Módulo, QStringLiteral("Ajuda"), 0, [&] {
    desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Relógio.Ico"));
    Abre_Arquivo(App::File(QStringLiteral("Ajuda\\") + tópico + QStringLiteral(".Html")));
  });
}

}  // namespace Funções_Sistema
