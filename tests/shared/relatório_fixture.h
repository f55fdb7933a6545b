#pragma once
// A program folder with the report state as the program starts, and helpers to read a report back.
#include <QString>
#include <QStringList>

#include "platform/text/cp1252.h"
#include "shared/estado.h"
#include "support/program_folder.h"

namespace testsupport {

class RelatórioTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    using namespace Funções_Públicas;
    var_Título_Relatório.clear();
    var_Impressão_Confirmada = false;
    var_Impressão_Retrato = true;
    var_Tamanho_Fonte = 0;
    var_Cor_Relatório = 1;
    var_Destaque_Ativo = true;
    var_Linha_Impressão.clear();
    var_Arquivo_Relatório.clear();
    var_Razão_Social_Atual = QStringLiteral("Norvale Ruverovozod");
    var_Operação_Atual.clear();
  }
  void TearDown() override {
    Funções_Públicas::var_Canal_Relatório.close();
    ProgramFolderTest::TearDown();
  }

  // The lines of a report file (Windows-1252, CR LF), without the empty piece after the last CR LF.
  QStringList linhas(const QString& relative) const {
    const QByteArray bytes = readFile(relative);
    QStringList out = text::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
};

}  // namespace testsupport
