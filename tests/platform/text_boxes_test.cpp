// The length limit of text boxes: counted in characters (code points) as the database counts them,
// never splitting a character in half, whether the text is typed, pasted or set.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/controls.h"

namespace {

// One code point, but two UTF-16 units, so counting characters and counting QString units give
// different results.
const QString Emoji = QStringLiteral("\U0001F600");

// Tells whether each surrogate in the text has its partner: a high one must be followed by a low
// one, and a low one may not stand alone. A text cut through the middle of an emoji ends in a high
// surrogate and gives false.
bool Inteiro(const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i].isHighSurrogate()) {
      if (i + 1 >= texto.size() || !texto[i + 1].isLowSurrogate()) return false;
      ++i;
    } else if (texto[i].isLowSurrogate()) {
      return false;
    }
  }
  return true;
}

// Sends the text in a single key event, so both halves of an emoji arrive together.
void Digita(QWidget* caixa, const QString& texto) {
  QTest::sendKeyEvent(QTest::Click, caixa, Qt::Key_unknown, texto, Qt::NoModifier);
}

struct Caso {
  const char* nome;
  QString antes;                                   // the box's text first (cursor at its end)
  std::function<void(QWidget* caixa)> entrada;     // what the user does
  // The text expected at the end; null stands for a box filled to the limit with emojis.
  QString depois;
};

std::vector<Caso> Casos(int limite) {
  // One character short of the limit, 99 letters when the limit is 100. The paste cases only fill
  // the clipboard; the test does the pasting afterwards.
  const QString a99 = QString(limite - 1, u'a');
  return {
      {"an emoji typed as the last character", a99, [](QWidget* c) { Digita(c, Emoji); }, a99 + Emoji},
      {"an emoji typed into a full box", a99 + u'b', [](QWidget* c) { Digita(c, Emoji); }, a99 + u'b'},
      {"emojis pasted beyond the limit", QString(),
       [limite](QWidget*) { QApplication::clipboard()->setText(QString(limite + 50, u'x').replace(u'x', Emoji)); },
       QString()},
      {"a paste cut at its end", QString(limite - 2, u'a'),
       [](QWidget*) { QApplication::clipboard()->setText(QStringLiteral("bc") + Emoji + u'd'); },
       QString(limite - 2, u'a') + QStringLiteral("bc")},
      {"a paste ending in an emoji that passes the limit", a99,
       [](QWidget*) { QApplication::clipboard()->setText(QStringLiteral("b") + Emoji); }, a99 + u'b'},
  };
}

TEST(TextBoxLimit, CountsCharactersAndNeverSplitsOneTypedOrPasted) {
  constexpr int limite = 100;
  for (const bool plano : {false, true}) {
    for (const Caso& c : Casos(limite)) {
      SCOPED_TRACE(std::string(c.nome) + (plano ? " (multi-line box)" : " (line box)"));
      QLineEdit linha;
      QPlainTextEdit várias;
      QWidget* caixa = plano ? static_cast<QWidget*>(&várias) : static_cast<QWidget*>(&linha);
      if (plano) {
        desktop::SetMaxLength(&várias, limite, true);
        várias.setPlainText(c.antes);
        várias.moveCursor(QTextCursor::End);
      } else {
        desktop::SetMaxLength(&linha, limite);
        linha.setText(c.antes);
        linha.end(false);
      }
      // An empty clipboard marks a typing case. Left over from the case before, its text would be
      // pasted on top of what was typed.
      QApplication::clipboard()->clear();
      c.entrada(caixa);
      if (!QApplication::clipboard()->text().isEmpty()) {
        if (plano)
          várias.paste();
        else
          linha.paste();
      }
      const QString texto = plano ? várias.toPlainText() : linha.text();
      // For the null case this builds 100 emojis, which are 200 units long.
      const QString esperado = c.depois.isNull() ? QString(limite, u'x').replace(u'x', Emoji) : c.depois;
      EXPECT_EQ(texto, esperado);
      EXPECT_TRUE(Inteiro(texto));
      EXPECT_LE(desktop::CharacterCount(texto), limite);
    }
  }
}

TEST(TextBoxLimit, TextSetInCodeIsCutInWholeCharactersAndTheLimitIsKnown) {
  QLineEdit caixa;
  desktop::SetMaxLength(&caixa, 8);
  EXPECT_EQ(desktop::MaxLength(&caixa), 8);
  caixa.setText(QString(7, u'a') + Emoji + Emoji);
  // Seven letters and one emoji make 8 characters in 9 units; the second emoji is dropped whole.
  EXPECT_EQ(caixa.text(), QString(7, u'a') + Emoji);
  caixa.setText(QString(8, u'x').replace(u'x', Emoji));
  EXPECT_EQ(desktop::CharacterCount(caixa.text()), 8);
  EXPECT_EQ(caixa.text().size(), 16);

  // A box limited through Qt's own setter, without SetMaxLength, reports its limit too.
  QLineEdit simples;
  simples.setMaxLength(12);
  EXPECT_EQ(desktop::MaxLength(&simples), 12);
}

}  // namespace
