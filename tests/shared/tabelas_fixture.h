#pragma once
// A program folder whose databases are open as the start-up run leaves them: Dados.Mdb with a
// small question table, Manutenção.Mdb with the audit table, and the seven connections open. The
// shared state is reset before and after every test.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/ado/ado_fixture.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/registros.h"

namespace tabelastest {

// "Provider=…; Data Source=<folder>/Dados/<file>;…" for a database of another program folder.
QString connectionString(const QString& folder, const QString& file);

// What tests read back from the open databases, for any fixture whose connections are open.
class Consultas {
 protected:
  int conta(const QString& tabela, const ado::ConnectionPtr& conexão);
  // The audit rows, each as "Manutenção|Usuário|dd/MM/yyyy|Hora_Manutenção".
  QStringList auditoria();
  // "99 <program folder>/Ícones/<icon>"
  QString ponteiro(const QString& ícone) const;
};

class BancoTest : public testsupport::EstadoLimpoTest, public Consultas {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds questions to tblPergunta (Pergunta text 100 with a unique key, Código_Pergunta
  // auto-increment, Tipo text 1), committed at once.
  void inserePerguntas(const QStringList& perguntas, const QString& tipo = QStringLiteral("B"));
};

}  // namespace tabelastest
