#include "shared/erros.h"

#include <cstdio>

#include "comum/textos_de_erro.h"
#include "platform/ado/errors.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "comum/fabricante.h"
#include "comum/log_ocorrencias.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString QM = QStringLiteral("\"");

// 1 while the routine reports its own failure to write the log: that report does not end the
// program (the call that met the failure goes on to tell the user and ends it) and does not report
// a second failure of its own.
int g_profundidade = 0;

struct Profundidade {
  Profundidade() { ++g_profundidade; }
  ~Profundidade() { --g_profundidade; }
};


QString Caixa_de_Erro(std::int32_t número, const QString& texto, std::int32_t linha,
                      const QString& título_módulo, const QString& procedimento) {
  return QStringLiteral("Ocorrência de erro...") + CR + CR + QStringLiteral("(Código ") + QString::number(número) +
         QStringLiteral(") -> ") + texto + u'.' + CR + CR + QStringLiteral("Código-Fonte: ") + título_módulo + CR +
         CR + QStringLiteral("Sub-Rotina ..: ") + procedimento + QStringLiteral("()") + CR + CR +
         QStringLiteral("Nº. da Linha .: ") + QString::number(linha) + CR + CR + QStringLiteral("Sistema ......: ") +
         App::Path() + CR + CR +
         QStringLiteral("Estas mensagens de erro podem ser resolvidas consultando o artigo RESPOSTAS ÀS PERGUNTAS "
                        "MAIS COMUNS que acompanha esse software.") +
         CR + CR + QStringLiteral("As mesmas podem ser acessadas através do atalho MENU INICIAR, PROGRAMAS, ") +
         vb::UCase(App::Title()) + QStringLiteral(", RESPOSTAS ÀS PERGUNTAS MAIS COMUNS.") + CR + CR +
         QStringLiteral("Caso o problema persista após ter consultado o artigo, relate-nos este problema ") +
         QStringLiteral("através do endereço de e-mail ") + Fabricante::Endereço_Email;
}

// The record goes to the standard error stream when the log cannot take it.
void Registro_no_Console(const QStringList& linhas) {
  for (const QString& linha : linhas) std::fprintf(stderr, "%s\n", linha.toUtf8().constData());
  std::fflush(stderr);
}

// Whether the failure to write the log is the very error being told (the log refused).
bool Mesma_Falha(const vb::Error& falha, std::int32_t número, const QString& descrição) {
  const QString arquivo = Arquivo_do_Erro(falha.description);
  return falha.number == número && !arquivo.isEmpty() && arquivo == Arquivo_do_Erro(descrição);
}

}  // namespace

QString Texto_do_Erro(std::int32_t número, const QString& descrição, const QString& procedimento) {
  switch (número) {
    case Erro_Múltiplas_Etapas: {
      const QString início = vb::Left(descrição, 25);
      if (início == QStringLiteral("As alterações solicitadas") || início == QStringLiteral("The changes you requested"))
        return Texto_Duplicidade;
      return descrição;
    }
    case Erro_Índices_em_Excesso:
      return QStringLiteral("Propriedade INDEX da tabela foi definida em excesso. ") + CR + CR +
             QStringLiteral("É necessário rearranjar a ordem de disposição das tabelas e dos índices.") + CR + CR +
             descrição;
    case Erro_Não_Especificado: {
      QString texto = QStringLiteral(
          "Ou informação foi excluída do banco de dados, ou não foi possível executar a instrução SQL, ou a "
          "informação encontra-se atualmente bloqueada para sofrer atualização");
      if (vb::Left(procedimento, 11) == QStringLiteral("Abre_Tabela"))
        texto += u'.' + CR + CR + QStringLiteral("É necessário reinstalar os softwares MDAC 2.8 e JET 4 neste computador");
      return texto;
    }
    case 339:
      return QStringLiteral("As DLL´s do sistema não foram instaladas. Baixe-as ") + QStringLiteral("através do link ") +
             Fabricante::Endereço_Pacote_Runtime;
    case 430:
      return QStringLiteral("O sistema ") + App::Title() +
             QStringLiteral(" requer que os driver´s de acesso a banco de dados da Microsoft estejam instalados no "
                            "computador.") +
             CR + CR +
             QStringLiteral("Para instalá-los, basta novamente executar o programa de instalação do sistema ") +
             App::Title() + QStringLiteral(" e, na tela ") + QM + QStringLiteral("ATENÇÃO!!!") + QM +
             QStringLiteral(" que lhe for mostrada, clicar nos link´s correspondentes à sua versão do Windows para "
                            "iniciar o download dos driver´s e instalá-los");
    case 458:
      return QStringLiteral("A variável utiliza um tipo de dado que não é suportado pelo sistema");
    default:
      break;
  }
  const QString fixo = Texto_Fixo_de_Erro(número);
  return fixo.isNull() ? descrição : Texto_com_Arquivo(número, fixo, descrição);
}

bool Valor_Recusado(std::int32_t número, const QString& descrição) {
  if (número != Erro_Múltiplas_Etapas || Texto_do_Erro(número, descrição, QString()) == Texto_Duplicidade) return false;
  // A step that met a lock may go through at the next attempt.
  return !descrição.contains(QStringLiteral("locked"), Qt::CaseInsensitive) &&
         !descrição.contains(QStringLiteral("bloquead"), Qt::CaseInsensitive) &&
         !ado::retryMayCure(vb::Error(número, descrição));
}

QString Texto_Valor_Recusado(const QString& descrição) {
  // The database names the field last, between apostrophes.
  const qsizetype fim = descrição.lastIndexOf(u'\'');
  const qsizetype início = fim > 0 ? descrição.lastIndexOf(u'\'', fim - 1) : -1;
  const QString campo = início >= 0 ? descrição.mid(início + 1, fim - início - 1).trimmed() : QString();
  if (campo.isEmpty()) return QStringLiteral("O banco de dados recusou um dos valores informados");
  return QStringLiteral("O banco de dados recusou o valor informado no campo ") + campo;
}

void Trata_Erro(std::int32_t número, const QString& descrição, std::int32_t linha,
                const QString& título_módulo, const QString& procedimento) {
  using namespace Funções_Públicas;

  // A value a column refuses is no fault of the program and no retry cures it: it is told once per
  // save, the row being written is dropped so that no half of it is stored later, and the save
  // reports nothing saved (Grava sees var_Valor_Recusado).
  if (Valor_Recusado(número, descrição) && procedimento != QStringLiteral("Exibir_Campos")) {
    var_Mensagem_Erro = Texto_Valor_Recusado(descrição);
    var_Repetições_Erro = 0;
    if (!var_Valor_Recusado) {
      var_Valor_Recusado = true;
      Exibe_Recusa(número, descrição);
    }
    for (const ado::RecordsetPtr& tabela : {var_Tabela_Principal, var_Tabela_Secundária, var_Tabela_Terciária,
                                            var_Tabela_Quaternária, var_Tabela_Temporária, var_Tabela_Dbf,
                                            var_Tabela_Critério_de_Consulta}) {
      try {
        if (tabela->State() == ado::adStateOpen && tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
      } catch (const vb::Error&) {
      }
    }
    // A batch goes back whole at once, whatever its loop does next.
    if (var_Lote_Aberto) {
      var_Lote_Recusado = true;
      Desfaz_Transação();
    }
    return;
  }

  const QString texto = Texto_do_Erro(número, descrição, procedimento);
  var_Mensagem_Erro = texto;

  bool fim = false;
  bool registra = false;

  // A duplicate key met while saving: told once per save, when the save wants it told.
  const bool duplicidade = número == Erro_Múltiplas_Etapas && texto == Texto_Duplicidade;
  if (duplicidade) {
    if (var_Exibe_Duplicidade && !var_Duplicidade_Exibida)
      desktop::MsgBox(texto + u'.', desktop::vbExclamation, App::Title());
    var_Duplicidade_Tratada = true;
    var_Duplicidade_Exibida = true;
    var_Repetições_Erro = 0;
  } else if (número == Erro_Múltiplas_Etapas) {
    ++var_Repetições_Erro;
  } else {
    var_Repetições_Erro = 0;
  }

  // The duplicate exempts itself only; var_Duplicidade_Tratada stays for the save that met it, and
  // the errors that follow are judged on their own.
  if (!duplicidade) fim = registra = true;

  if (número == Erro_Informação_Já_Cadastrada || número == Erro_Não_Especificado) {
    fim = registra = false;
    desktop::MsgBox(texto + u'.', desktop::vbCritical, App::Title());
  }

  // Up to 100 other multiple-step errors in a row pass (the save's retries); in Exibir_Campos none.
  if (var_Repetições_Erro > 100)
    fim = registra = true;
  else if (número == Erro_Múltiplas_Etapas && procedimento != QStringLiteral("Exibir_Campos"))
    fim = registra = false;

  if (registra) {
    try {
      Log_de_Ocorrências::Grava_Erro_Quiribo(texto, título_módulo, procedimento, linha, número, var_Operação_Atual,
                                             var_Usuário_Atual);
    } catch (const vb::Error& falha) {
      Registro_no_Console(Log_de_Ocorrências::Registro_Erro_Quiribo(texto, título_módulo, procedimento, linha,
                                                                    número, var_Operação_Atual, var_Usuário_Atual));
      // The log refusing its own record is the error being told: told once.
      if (g_profundidade == 0 && !Mesma_Falha(falha, número, descrição)) {
        const Profundidade aninhado;
        Trata_Erro(falha.number, falha.description, 0, QStringLiteral("Funções Públicas"),
                   QStringLiteral("Trata_Erro"));
      }
    }
    if (!App::StartedWithArguments())
      desktop::MsgBox(Caixa_de_Erro(número, texto, linha, título_módulo, procedimento), desktop::vbCritical,
                      App::Title());
  }

  if (fim && g_profundidade == 0) desktop::End(1);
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

void Avisa_Falha_de_Arquivo(const vb::Error& erro, const QString& complemento, const QString& título_módulo,
                            const QString& procedimento) {
  using namespace Funções_Públicas;
  const QString texto = Texto_do_Erro(erro.number, erro.description, procedimento);
  var_Mensagem_Erro = texto;
  // The record goes into the log unless the log is the file refused; a log that refuses it keeps
  // it on the console, and the box below tells the error once.
  if (Arquivo_do_Erro(erro.description) != Log_de_Ocorrências::Arquivo()) {
    try {
      Log_de_Ocorrências::Grava_Erro_Quiribo(texto, título_módulo, procedimento, 0, erro.number, var_Operação_Atual,
                                             var_Usuário_Atual);
    } catch (const vb::Error&) {
      Registro_no_Console(Log_de_Ocorrências::Registro_Erro_Quiribo(texto, título_módulo, procedimento, 0,
                                                                    erro.number, var_Operação_Atual, var_Usuário_Atual));
    }
  }
  if (App::StartedWithArguments()) return;
  QString caixa = QStringLiteral("Ocorrência de erro...") + CR + CR + QStringLiteral("(Código ") +
                  QString::number(erro.number) + QStringLiteral(") -> ") + texto + u'.';
  if (!complemento.isEmpty()) caixa += CR + CR + complemento;
  desktop::MsgBox(caixa, desktop::vbCritical, App::Title());
}
