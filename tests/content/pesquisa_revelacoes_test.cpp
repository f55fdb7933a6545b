// The quotation search's own rules, apart from its window: the whole-keyword rule, the text a
// search by text looks in, the preview, the quotation path and the not-found text.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "content/frmRevelações_De_Deus.h"
#include "platform/desktop/app.h"
#include "support/program_folder.h"

namespace {

TEST(QuotationKeyword, OnlyAWholeKeywordAtItsFirstOccurrencePasses) {
  struct Caso {
    const char* lista;
    const char* texto;
    bool passa;
    int posição;
  };
  for (const Caso& c : {
           Caso{"amor, fé", "amor", true, 1},
           Caso{"fé, amor", "amor", true, 5},
           Caso{"amor", "amor", true, 1},
           Caso{"amoroso, amor", "amor", false, 1},  // first occurrence inside a longer keyword
           Caso{"fé,amor", "amor", false, 4},        // no blank before it
           Caso{"fé, amorzinho", "amor", false, 5},  // not followed by a comma or the end
           Caso{"desamor, fé", "amor", false, 4},
           Caso{"fé, esperança", "amor", false, 0},
           Caso{"amor, fé", "AMOR", true, 1},
           Caso{"amor, fé", "  amor  ", true, 1},  // the text is trimmed
           Caso{"esperança, fé", "FÉ", true, 12},  // accented capitals
           Caso{"ÉDEN, paz", "éden", true, 1},
           Caso{"fé, amor de deus, paz", "amor de deus", true, 5},
           Caso{"d'ávila, paz", "D'ÁVILA", true, 1},  // an apostrophe is a letter like any other
           Caso{"50%, paz", "50%", true, 1},
           Caso{"500, paz", "5_0", false, 0},  // a wildcard of the Like is no wildcard here
           Caso{"ω, ✓ feito, paz", "Ω", true, 1},
           Caso{"amor, fé", "", false, 0},
           Caso{"", "amor", false, 0},
       }) {
    SCOPED_TRACE(QStringLiteral("'%1' in '%2'").arg(QString::fromUtf8(c.texto), QString::fromUtf8(c.lista)).toStdString());
    std::int32_t posição = -1;
    EXPECT_EQ(Palavra_Chave_Confere(QString::fromUtf8(c.lista), QString::fromUtf8(c.texto), &posição), c.passa);
    EXPECT_EQ(posição, c.posição);
  }
}

TEST(QuotationPreview, WholeLinesEachFollowedByABlankUntil110Characters) {
  const QString a = QString(60, u'a'), b = QString(49, u'b'), c = QString(30, u'c');
  struct Caso {
    QStringList linhas;
    QString prévia;
  };
  for (const Caso& caso : {
           Caso{{}, QString()},
           Caso{{QStringLiteral("Curta."), QString(), QStringLiteral("Fim")}, QStringLiteral("Curta.  Fim ")},
           // 61 + 50 = 111: the second line reaches 110, the third is not taken.
           Caso{{a, b, c}, a + u' ' + b + u' '},
           // 61 + 31 = 92 < 110: the third line is taken whole, well past 110.
           Caso{{a, c, a, c}, a + u' ' + c + u' ' + a + u' '},
           Caso{{QString(200, u'x'), c}, QString(200, u'x') + u' '},
       }) {
    SCOPED_TRACE(caso.linhas.join(u'|').toStdString());
    EXPECT_EQ(Prévia_da_Revelação(caso.linhas), caso.prévia);
  }
}

TEST(QuotationText, LineEndsBecomeOneBlankSoAPhraseSpansTwoLines) {
  const QString texto = Texto_da_Revelação({QStringLiteral("Deus é"), QStringLiteral("amor.")});
  EXPECT_EQ(texto, QStringLiteral("Deus é amor. "));
  EXPECT_GT(texto.indexOf(QStringLiteral("É AMOR"), 0, Qt::CaseInsensitive), 0);
}

TEST(QuotationNotFound, TheSearchTextInCapitalsBetweenQuotes) {
  EXPECT_EQ(Texto_Não_Encontrado(QStringLiteral("amor")),
            QStringLiteral("Expressão \"AMOR\" não encontrada entre as Revelações de Deus..."));
  EXPECT_EQ(Texto_Não_Encontrado(QStringLiteral("fé d'alma")),
            QStringLiteral("Expressão \"FÉ D'ALMA\" não encontrada entre as Revelações de Deus..."));
}

class QuotationPath : public testsupport::ProgramFolderTest {};

TEST_F(QuotationPath, FourDigitsInTheProgramFoldersAjudaAndNothingOutsideTheRange) {
  const QString ajuda = App::File(QStringLiteral("Ajuda")) + u'/';
  struct Caso {
    qint64 número;
    QString nome;
  };
  for (const Caso& c : {Caso{0, "cit_0000.txt"}, Caso{7, "cit_0007.txt"}, Caso{42, "cit_0042.txt"},
                        Caso{315, "cit_0315.txt"}, Caso{9999, "cit_9999.txt"}, Caso{-1, ""}, Caso{10000, ""},
                        Caso{12345, ""}}) {
    SCOPED_TRACE(c.número);
    EXPECT_EQ(Número_de_Revelação_Válido(c.número), !c.nome.isEmpty());
    EXPECT_EQ(Caminho_da_Revelação(c.número), c.nome.isEmpty() ? QString() : ajuda + c.nome);
  }
  // A file shipped under another letter case is the one taken.
  writeFile(QStringLiteral("Ajuda/Cit_0008.TXT"), "x");
  EXPECT_EQ(Caminho_da_Revelação(8), ajuda + QStringLiteral("Cit_0008.TXT"));
}

}  // namespace
