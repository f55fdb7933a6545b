// The layers of the code: each folder includes only from the layers below it, and Cofrelo and
// Renovex carry nothing of Quiribo's windows nor its error routine.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Guards the layering by reading the sources as text and the built programs as symbol lists.
// Permitidos says which folders a layer may include from, and Arquivos supplies the files to scan;
// hits are gathered in a list so that one failure shows them together. The last test takes window
// names from Quiribo's headers and looks for them in what nm prints, so Cofrelo and Renovex must
// be built first and nm must be on the path.
const QString Fontes = QStringLiteral(QUIRIBO_SOURCE_DIR "/src");

// What each folder may include from, besides itself and the system's and Qt's headers.
const QMap<QString, QStringList> Permitidos = {
    {QStringLiteral("platform"), {}},
    {QStringLiteral("comum"), {QStringLiteral("platform")}},
    {QStringLiteral("shared"), {QStringLiteral("platform"), QStringLiteral("comum")}},
    {QStringLiteral("backup"), {QStringLiteral("platform"), QStringLiteral("comum")}},
    {QStringLiteral("updater"), {QStringLiteral("platform"), QStringLiteral("comum")}},
};

// Goes down into subfolders. A folder that does not exist gives an empty list, not an error.
QStringList Arquivos(const QString& pasta) {
  QStringList arquivos;
  QDirIterator it(Fontes + u'/' + pasta, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) arquivos << it.next();
  return arquivos;
}

TEST(Camadas, NoFolderIncludesFromALayerAboveIt) {
  // Captures the part before the first slash, so "platform/zip/zip_fixture.h" gives platform.
  // Includes in angle brackets, or without a folder, do not match. The multiline option lets ^
  // match at the start of each line.
  static const QRegularExpression inclusão(QStringLiteral(R"(^\s*#\s*include\s+"([^/"]+)/)"),
                                           QRegularExpression::MultilineOption);
  QStringList violações;
  for (auto camada = Permitidos.cbegin(); camada != Permitidos.cend(); ++camada) {
    for (const QString& arquivo : Arquivos(camada.key())) {
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
      const QString texto = QString::fromUtf8(f.readAll());
      for (auto m = inclusão.globalMatch(texto); m.hasNext();) {
        const QString pasta = m.next().captured(1);
        // A file in backup may include from backup, platform or comum; "shared/x.h" there would be
        // listed. A folder missing from the table is refused as well.
        if (pasta != camada.key() && !camada.value().contains(pasta))
          violações << QDir(Fontes).relativeFilePath(arquivo) + QStringLiteral(" includes ") + pasta;
      }
    }
  }
  EXPECT_TRUE(violações.isEmpty()) << violações.join(u'\n').toStdString();
}

TEST(Camadas, ThePlatformNamesNoneOfQuiribosWindowsNorItsState) {
  // The raw text is searched, so a name in a comment or a string counts too.
  static const QRegularExpression nome(QStringLiteral(R"(\b(frm[A-Z]\w*|var_\w+|Funções_Públicas|Trata_Erro)\b)"));
  QStringList achados;
  for (const QString& arquivo : Arquivos(QStringLiteral("platform"))) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    for (auto m = nome.globalMatch(texto); m.hasNext();)
      achados << QDir(Fontes).relativeFilePath(arquivo) + QStringLiteral(": ") + m.next().captured(1);
  }
  EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}

// Quiribo's windows: every class frm… declared in its own folders.
QSet<QString> Janelas_do_Quiribo() {
  // The colon or brace must follow the name, which leaves out forward declarations such as "class
  // frmPrincipal;".
  static const QRegularExpression classe(QStringLiteral(R"(\bclass\s+(frm\w+)\s*(:|\{))"));
  QSet<QString> janelas;
  for (const QString& pasta : {QStringLiteral("shared"), QStringLiteral("database"), QStringLiteral("main"),
                               QStringLiteral("search"), QStringLiteral("quiz"), QStringLiteral("content"),
                               QStringLiteral("logs")})
    for (const QString& arquivo : Arquivos(pasta)) {
      if (!arquivo.endsWith(QStringLiteral(".h"))) continue;
      QFile f(arquivo);
      if (!f.open(QIODevice::ReadOnly)) continue;
      for (auto m = classe.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) janelas << m.next().captured(1);
    }
  return janelas;
}

TEST(Camadas, CofreloAndRenovexLinkNoneOfQuiribosWindowsNorItsErrorRoutine) {
  const QSet<QString> janelas = Janelas_do_Quiribo();
  // Proves that the scan found windows; with an empty set the loop over janelas would check
  // nothing and pass.
  ASSERT_TRUE(janelas.contains(QStringLiteral("frmPrincipal")));
  // Quiribo's error routine is the global one; the other programs' own live in namespaces.
  static const QRegularExpression erro_do_quiribo(QStringLiteral(R"((^|[^:\w])Trata_Erro\()"),
                                                  QRegularExpression::MultilineOption);
  for (const char* programa : {"Cofrelo", "Renovex"}) {
    QProcess nm;
    // -C turns symbols back into C++ names, which the patterns below rely on, and --defined-only
    // leaves out those the program merely refers to.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-C"), QStringLiteral("--defined-only"),
                                    QStringLiteral(QUIRIBO_PROGRAM_DIR "/") + QString::fromLatin1(programa)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0) << programa;
    const QString símbolos = QString::fromUtf8(nm.readAllStandardOutput());
    // A program stripped of its symbols would give no output and so pass the checks below.
    ASSERT_FALSE(símbolos.isEmpty()) << programa;
    // The character before the name may be neither a colon nor part of a word: "T Trata_Erro(" is
    // found, "Funções_Sistema::Trata_Erro(" is not.
    EXPECT_FALSE(símbolos.contains(erro_do_quiribo)) << programa << " carries Quiribo's Trata_Erro";
    for (const QString& janela : janelas) {
      // Looks for members of the window, such as "frmPrincipal::Load()"; \b keeps a longer name
      // with the same ending from matching.
      const QRegularExpression uso(QStringLiteral(R"(\b%1::)").arg(janela));
      EXPECT_FALSE(símbolos.contains(uso)) << programa << " carries " << janela.toStdString();
    }
  }
}

}  // namespace
