#include "shared/permissão.h"

#include "shared/frmAutentica_Senha.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString Janela_Usuários = QStringLiteral("frmUsuário");

bool Privilegiado(const QString& usuário) {
  return usuário == QStringLiteral("Supervisor") || usuário == QStringLiteral("Rezozadu Vodiri");
}

// A new row for the window and the user, with the default rights, saved without a transaction.
// False when the database refused it (told already): there is then no row to read.
bool Cria_Permissão(const ado::RecordsetPtr& tabela) {
  bool inclusão, alteração, exclusão, consulta;
  if (var_Rotina_Atual == Janela_Usuários) {
    // In the user register only the Supervisor includes and deletes.
    inclusão = exclusão = var_Usuário_Atual == QStringLiteral("Supervisor");
    alteração = consulta = true;
  } else {
    inclusão = alteração = exclusão = consulta = Privilegiado(var_Usuário_Atual);
  }
  tabela->AddNew();
  tabela->Fields("Rotina").setValue(var_Rotina_Atual);
  tabela->Fields("Usuário").setValue(var_Usuário_Atual);
  tabela->Fields("Permissão_De_Inclusão").setValue(inclusão);
  tabela->Fields("Permissão_De_Alteração").setValue(alteração);
  tabela->Fields("Permissão_De_Exclusão").setValue(exclusão);
  tabela->Fields("Permissão_De_Consulta").setValue(consulta);
  return Grava(tabela, false);
}

const char* const Direitos[] = {"Permissão_De_Inclusão", "Permissão_De_Alteração", "Permissão_De_Exclusão",
                                "Permissão_De_Consulta"};

}  // namespace

void Verifica_Permissão_De_Acesso() {
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Alteração.Ico"));
  // Until the row is read the window grants nothing: a failure never leaves the rights of the
  // window opened before.
  var_Permite_Inclusão = var_Permite_Alteração = var_Permite_Exclusão = var_Permite_Consulta = false;
  try {
    Abre_Tabela_Secundária(QStringLiteral("tblPermissão"));
    const ado::RecordsetPtr tabela = var_Tabela_Secundária;

    // A row the database refuses to add (a file this account may only read) leaves the window
    // without rights; the refusal was told once.
    if (Lastrec(tabela->Source(), var_Conexão_Secundária) == 0) {
      if (!Cria_Permissão(tabela)) return;
    } else {
      tabela->MoveFirst();
    }

    bool encontrou = false;
    while (!tabela->EOF_() && !encontrou) {
      if (vb::Trim(tabela->Fields("Rotina").Value().toString()) == var_Rotina_Atual &&
          vb::Trim(tabela->Fields("Usuário").Value().toString()) == var_Usuário_Atual) {
        bool falta_direito = false;
        for (const char* direito : Direitos) falta_direito |= !tabela->Fields(QString::fromUtf8(direito)).Value().toBool();
        if (var_Rotina_Atual != Janela_Usuários && Privilegiado(var_Usuário_Atual) && falta_direito) {
          Inicia_Transação();
          Trava(tabela, var_Conexão_Secundária, true);
          for (const char* direito : Direitos) tabela->Fields(QString::fromUtf8(direito)).setValue(true);
          Grava(tabela, false);
          // Refused, the row is read again: the rights in force are the stored ones.
          (void)Finaliza_Gravação(tabela);
        }
        encontrou = true;
      } else {
        tabela->MoveNext();
      }
    }
    if (!encontrou && !Cria_Permissão(tabela)) return;

    var_Permite_Inclusão = tabela->Fields("Permissão_De_Inclusão").Value().toBool();
    var_Permite_Alteração = tabela->Fields("Permissão_De_Alteração").Value().toBool();
    var_Permite_Exclusão = tabela->Fields("Permissão_De_Exclusão").Value().toBool();
    var_Permite_Consulta = tabela->Fields("Permissão_De_Consulta").Value().toBool();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Verifica_Permissão_De_Acesso"));
  }
}

void Autentica_Senha() {
  var_Senha_Autenticada = false;
  // The re-entry reads the users through var_Tabela_Principal; the register that asked for it gets
  // its own table back, on the row it shows, and its search's text with it.
  const ado::RecordsetPtr tabela_do_chamador = var_Tabela_Principal;
  const QString instrução_do_chamador = var_Instrução_SQL;
  try {
    frmAutentica_Senha janela;
    janela.Show_Modal();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Autentica_Senha"));
  }
  var_Tabela_Principal = tabela_do_chamador;
  var_Instrução_SQL = instrução_do_chamador;
}
