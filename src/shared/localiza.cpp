#include "shared/localiza.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/desktop/desktop.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/literal.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString Processamento = QStringLiteral("Ícones\\Processamento.Ico");
// A text that begins with it is a name, even when digits follow.
const QString Marca_Nome = QStringLiteral("!?!?");

// A search result that is closed or stands at either end has nothing left to show.
bool Resultado_Esgotado() {
  return var_Tabela_Dynaset->State() != ado::adStateOpen || var_Tabela_Dynaset->BOF() || var_Tabela_Dynaset->EOF_();
}

QString Texto_do_Campo(const ado::Field& campo) { return campo.Value().toString(); }

// Opens the search on the table, takes up to 14 candidates into the slots (only those whose
// description begins with `texto`, when `só_iniciais`), and puts the table back on its index.
// Returns how many were taken.
int Busca_Candidatos(const QString& tabela, const QString& índice, const QString& campo, const QString& condição,
                     const QString& texto, bool só_iniciais) {
  var_Instrução_SQL = QStringLiteral("Select * From ") + tabela + QStringLiteral(" Where ") + campo + condição;
  Abre_Tabela_Pesquisa(var_Instrução_SQL);
  int candidatos = 0;
  if (Lastrec(var_Instrução_SQL, var_Conexão_Principal) > 0) {
    const ado::RecordsetPtr pesquisa = var_Tabela_Pesquisa;
    while (!pesquisa->EOF_() && candidatos < 14) {
      const QString descrição = Texto_do_Campo(pesquisa->Fields(campo));
      if (só_iniciais && vb::LCase(vb::Left(descrição, texto.size())) != vb::LCase(texto)) break;
      ++candidatos;
      var_Descrições_Encontradas[candidatos] = descrição;
      var_Códigos_Encontrados[candidatos] = pesquisa->Fields(1).Value().toInt();
      pesquisa->MoveNext();
      desktop::DoEvents();
    }
  }
  Abre_Tabela_Pesquisa(tabela);
  var_Tabela_Pesquisa->setIndex(índice);
  return candidatos;
}

}  // namespace

void Localiza_Registro_Dynaset() {
  desktop::BusyPointer ponteiro(Processamento);
  try {
    const QString índice = QStringLiteral("idxCódigo_") + vb::Mid(var_Tabela_Principal->Source(), 4);
    if (var_Tabela_Principal->Index() != índice) var_Tabela_Principal->setIndex(índice);
    if (var_Operação_Atual == QStringLiteral("Inclusão") && var_Contador_Registros != 0) {
      var_Tabela_Principal->Seek(var_Código_Localizado, ado::adSeekFirstEQ);
    } else if (Resultado_Esgotado()) {
      // No record has the code 0: the table ends past its last record.
      var_Tabela_Principal->Seek(0, ado::adSeekFirstEQ);
    } else {
      var_Tabela_Principal->Seek(var_Código_Localizado, ado::adSeekFirstEQ);
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Localiza_Registro_Dynaset"));
  }
}

bool Encontrou_Roziraação(QString& texto, QLineEdit& caixa, const QString& tabela, const QString& índice,
                          const QString& coluna, QLabel& rótulo, std::int16_t vazio) {
  desktop::BusyPointer ponteiro(Processamento);
  const QString Procedimento = QStringLiteral("Encontrou_Roziraação");
  bool encontrou = false;
  bool escolher = false;
  QString descrição;

  var_Roziraação_Encontrada = true;
  // These tables are keyed by their names: the box shows the name, not the code.
  const bool código_na_caixa = !(tabela == QStringLiteral("tblEstado") || tabela.startsWith(QStringLiteral("tblLote")));

  // The record found is the current row of the search table: the box gets its code or its name.
  auto posiciona = [&](std::int32_t código) {
    encontrou = true;
    texto = QString::number(código);
    var_Tabela_Pesquisa->Seek(texto, ado::adSeekFirstEQ);
    caixa.setText(código_na_caixa ? texto : vb::Trim(Texto_do_Campo(var_Tabela_Pesquisa->Fields(coluna))));
  };

  try {
    for (int vaga = 1; vaga <= 14; ++vaga) {
      var_Descrições_Encontradas[vaga].clear();
      var_Códigos_Encontrados[vaga] = 0;
    }
    texto = vb::Trim(texto);
    var_Código_Escolhido = 0;
    Abre_Tabela_Pesquisa(tabela);

    const bool deixa_vazio = texto == QStringLiteral("0") || ((texto.isEmpty() || texto == Marca_Nome) && vazio != 0);
    if (!deixa_vazio) {
      if (vb::Val(texto) != 0) {
        // A code: 12, 12abc and 007 (which the box shows as 7).
        caixa.setText(vb::CStr(vb::Val(texto)));
        texto = caixa.text();
        var_Tabela_Pesquisa->setIndex(índice);
        var_Tabela_Pesquisa->Seek(texto, ado::adSeekFirstEQ);
        if (var_Tabela_Pesquisa->EOF_()) escolher = true;
        else encontrou = true;
      } else {
        if (texto.startsWith(Marca_Nome)) texto = texto.mid(Marca_Nome.size());
        rótulo.setText(QStringLiteral("Iniciando pesquisa no banco de dados..."));
        desktop::DoEvents();
        const QString campo = var_Tabela_Pesquisa->Fields(coluna).Name();
        // The names that begin with the text, in the column's order, so that the first one that
        // does not begin with it ends the list; failing those, the names that contain the text.
        int candidatos = Busca_Candidatos(tabela, índice, campo,
                                          QStringLiteral(" >= '") + Literal(texto) + QStringLiteral("' Order By ") + campo,
                                          texto, true);
        if (candidatos == 0)
          candidatos = Busca_Candidatos(tabela, índice, campo,
                                        QStringLiteral(" Like '%") + Literal_Like(texto) + QStringLiteral("%'"), texto,
                                        false);
        if (candidatos == 1) posiciona(var_Códigos_Encontrados[1]);
        else escolher = true;
      }

      if (escolher) {
        var_Modo_Seleção = true;
        Mostra_Lista_de_Escolha();
        if (var_Código_Escolhido != 0) posiciona(var_Código_Escolhido);
        else encontrou = false;
      }
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, Procedimento);
  }

  try {
    if (!texto.isEmpty() && texto != QStringLiteral("0") && encontrou) {
      const QVariant nome = var_Tabela_Pesquisa->Fields(coluna).Value();
      const QVariant primeiro = var_Tabela_Pesquisa->Fields(0).Value();
      descrição = vb::Trim(nome.toString());
      if (nome.isValid() && primeiro.isValid() && primeiro.toString() != nome.toString())
        descrição += QStringLiteral(" - ") + vb::Trim(primeiro.toString());
    } else if (vazio == 0) {
      descrição = QStringLiteral("Código não encontrado no sistema! Tente novamente");
    } else if (!encontrou) {
      encontrou = true;
      caixa.setText(QString::number(var_Código_Escolhido));
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, Procedimento);
  }

  desktop::DoEvents();
  var_Modo_Seleção = false;
  rótulo.setText(vb::Trim(descrição));
  var_Roziraação_Encontrada = false;
  return encontrou;
}
